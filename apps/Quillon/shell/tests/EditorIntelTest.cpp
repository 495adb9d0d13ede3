// The word and member lists of the VBScript, SQL, Perl, JavaScript and Python editors read from the
// stand-in's data objects, their look-ups by object name, and the member chains of JavaScript.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/model/IntellisenseLists.h"
#include "shell/tests/ServerDataFixture.h"

namespace {

using kestrel::test::narrow;
using shelltest::arrayList;

std::string listText(const kestrel::NarrowString* list) {
    return list == nullptr ? "(null)" : list->c_str() != nullptr ? list->c_str() : "";
}

// Tells two misses apart: "(null)" means that there is no map, "(none)" that the map lacks the
// name.
std::string entryOf(const IntellisenseDescriptionMap* map, const char16_t* name) {
    if (map == nullptr) {
        return "(null)";
    }
    const auto found = map->find(name);
    return found == map->end() ? "(none)" : found->getValue().c_str();
}

// Compares names with their case, so "GLOBALS" and "Globals" are different here, which the Perl
// test needs. The pointer leads into the given list and is good only until that list is rebuilt.
const IntellisenseObject* object(const IntellisenseObjects& objects, const char* name) {
    for (const IntellisenseObject& o : objects) {
        if (std::string(o.name.c_str()) == name) {
            return &o;
        }
    }
    return nullptr;
}

// The entries are chosen for their edge cases: "ref EXPR" stands in two objects that treat it
// differently, GLOBALS is in capitals to test the merge, and Math is a prefix of MathUtils.
std::map<std::string, std::string> perlObjects() {
    return {{"PerlFunctions",
             arrayList({{"Functions", {"ref EXPR", "length(EXPR)"}},
                        {"POSIX", {"ref EXPR", "num floor(x)"}},
                        {"GLOBALS", {"scalar $ARGV", "hash %ENV", "list @INC"}},
                        {"Math", {"num sqrt(x)"}},
                        {"MathUtils", {"num clamp(x, lo, hi)"}}})},
            {"PerlKeyWords", arrayList({{"Keywords", {"my", "Foreach", "if"}}})}};
}

TEST(EditorIntel, PerlObjectsKeepTheBuiltInsWholeAndMergeTheGlobals) {
    shelltest::ServerData data(perlObjects());
    CIntellisenseLists lists(data.source(), data.ui);
    lists.BuildPerlIntel();
    ASSERT_TRUE(data.ui.reports.empty()) << data.ui.reports[0][0];
    // An entry is cut at its bracket, so "length(EXPR)" gives "length". In Functions the first
    // word belongs to the name and "ref EXPR" stays whole.
    EXPECT_EQ(listText(lists.GetPerlMemberList(u"Functions")), "length\nref EXPR") << "no first word dropped";
    // In other objects the first word is taken as a type and dropped: "num floor(x)" gives
    // "floor", and the same "ref EXPR" gives "EXPR".
    EXPECT_EQ(listText(lists.GetPerlMemberList(u"POSIX")), "EXPR\nfloor");
    // Property names are unique without case in a collection: one "globals" in any case.
    EXPECT_EQ(listText(lists.GetPerlMemberList(u"gLoBaLs")), "$ARGV\n%ENV\n@INC");
    EXPECT_EQ(object(lists.Perl().objects, "GLOBALS"), nullptr) << "merged into the one object Globals";
    EXPECT_NE(object(lists.Perl().objects, "Globals"), nullptr);
    // Both Math and MathUtils are prefixes of this name, and the longer one must win.
    EXPECT_EQ(listText(lists.GetPerlMemberList(u"MathUtils")), "clamp");
    EXPECT_EQ(listText(lists.GetPerlMemberList(u"Mathx")), "sqrt") << "the longest prefix that matches";
    // The object's name must be a prefix of the text asked for, not the other way round, so "Mat"
    // does not find Math.
    EXPECT_EQ(listText(lists.GetPerlMemberList(u"Mat")), "(null)");
    // Keywords are put in lower case and sorted: "Foreach" becomes "foreach" and moves to the
    // front.
    EXPECT_EQ(std::string(lists.Perl().keywords.c_str()), "foreach\nif\nmy");
    // One loan covers both Perl objects, and the many look-ups above added none.
    EXPECT_EQ(data.loans, 1) << "built once";
}

TEST(EditorIntel, PerlFunctionMapsOfAnEmptyObjectAskTheGlobalsThenTheBuiltIns) {
    shelltest::ServerData data(perlObjects());
    // No build call follows, so the first request for a map has to build the lists itself.
    CIntellisenseLists lists(data.source(), data.ui);
    struct Case {
        const char16_t* objectName;
        const char16_t* function;
        const char* used;
        const char* description;
    };
    // With an empty name, "%ENV" is found in the globals and "length" in the built-ins. "nothing"
    // is in neither, so the last object asked is named and there is no map. A named object has no
    // such fallback: POSIX does not lead on to "length".
    const Case cases[] = {
        {u"", u"%ENV", "globals", "hash %ENV"},
        {u"", u"length", "Functions", "length(EXPR)"},
        {u"", u"nothing", "Functions", "(null)"},
        {u"POSIX", u"floor", "POSIX", "num floor(x)"},
        {u"POSIX", u"length", "POSIX", "(null)"},
    };
    for (const Case& c : cases) {
        // The name goes in and comes out: an empty one is replaced by the object that was asked
        // last.
        kestrel::WideString name(c.objectName);
        const IntellisenseDescriptionMap* map = lists.GetPerlFunctionMap(name, c.function);
        EXPECT_EQ(narrow(name.c_str()), c.used) << narrow(c.function);
        EXPECT_EQ(entryOf(map, c.function), c.description) << narrow(c.function);
    }
}

TEST(EditorIntel, WithoutPerlFunctionsPerlHasItsGlobalsObjectOnly) {
    shelltest::ServerData data;
    CIntellisenseLists lists(data.source(), data.ui);
    lists.BuildPerlIntel();
    // Asserted, because the next line reads the first object.
    ASSERT_EQ(lists.Perl().objects.size(), 1u);
    EXPECT_EQ(std::string(lists.Perl().objects[0].name.c_str()), "Globals");
    // A server without the Perl objects is a normal case and shows the user no error.
    EXPECT_TRUE(data.ui.reports.empty());
}

// The types matter as much as the names: parentNode has the type Node, which is itself an object
// here, so a chain can go on through it. The object form serves chains that index forms.
std::map<std::string, std::string> javaScriptObjects() {
    return {{"JavaScriptFunctions",
             arrayList({{"Functions", {"Number parseInt(s)"}},
                        {"Math", {"Number abs(x)", "Number PI"}},
                        {"document", {"Node parentNode", "Element getElementById(id)"}},
                        {"Node", {"Node firstChild", "String getAttribute(name)"}},
                        {"form", {"String action", "None submit()"}}})},
            {"JavaScriptKeywords", arrayList({{"Keywords", {"var", "Function"}}})}};
}

TEST(EditorIntel, JavaScriptEntriesAreFunctionsOrPropertiesWithTheirTypes) {
    shelltest::ServerData data(javaScriptObjects());
    CIntellisenseLists lists(data.source(), data.ui);
    lists.BuildJavaScriptIntel();
    ASSERT_TRUE(data.ui.reports.empty()) << data.ui.reports[0][0];
    const IntellisenseObject* math = object(lists.JavaScript().objects, "Math");
    ASSERT_NE(math, nullptr);
    // The mark ?1 stands for a function and ?2 for a property, told apart by the bracket in the
    // entry. The order ignores case, as "abs" comes before "PI".
    EXPECT_EQ(listText(&math->completionList), "abs?1\nPI?2");
    EXPECT_EQ(listText(&math->memberList), "PI\nabs") << "properties, then functions";
    EXPECT_EQ(entryOf(&math->descriptions, u"abs"), "Number abs(x)");
    // The first word of an entry is kept as the member's type, for look-ups along a chain.
    EXPECT_EQ(entryOf(&math->memberTypes, u"abs"), "Number");
    EXPECT_EQ(entryOf(&math->descriptions, u"PI"), "(none)") << "a property has no call tip";
    const IntellisenseObject* document = object(lists.JavaScript().objects, "document");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(listText(&document->completionList), "getElementById?1\nparentNode?2");
    EXPECT_EQ(entryOf(&document->memberTypes, u"parentNode"), "Node");
    EXPECT_EQ(std::string(lists.JavaScript().keywords.c_str()), "function\nvar");
}

// The parts come out nearest to the caret first: "x = a.b." gives b, then a. The final dot or open
// bracket marks the caret's place and adds no part of its own.
TEST(EditorIntel, MemberChainsSplitBackwardsFromTheCaret) {
    struct Case {
        const char16_t* text;
        std::vector<std::string> parts;
        // True when the chain holds an index such as [0]. The part then loses its plural s, so
        // "forms[0]" becomes "form".
        bool indexed;
        const char* proves;
    };
    const Case cases[] = {
        {u"document.forms[0].", {"form", "document"}, true, "the element of forms is a form"},
        {u"'a.b.", {"b"}, false, "an open single quote drops the first part"},
        {u"x = a.b.", {"b", "a"}, false, "a blank ends the chain"},
        {u"f(a.b(", {"b", "a"}, false, "an open bracket ends the chain"},
        {u"foo(a, b).bar.", {"bar", "foo"}, false, "an argument list is skipped"},
        {u"s = \"a.b\" + c.", {"c"}, false, "a quoted text is no part"},
        {u".", {""}, false, "one character: one empty part"},
        {u"", {""}, false, "no character: one empty part"},
    };
    for (const Case& c : cases) {
        kestrel::Array<kestrel::WideString> parts;
        const bool indexed = CIntellisenseLists::SplitMemberChain(c.text, parts);
        std::vector<std::string> got;
        for (std::uint32_t i = 0; i < parts.getSize(); ++i) {
            got.push_back(narrow(parts[i].c_str()));
        }
        // Comparing whole vectors checks the number of parts as well as their order.
        EXPECT_EQ(got, c.parts) << c.proves;
        EXPECT_EQ(indexed, c.indexed) << c.proves;
    }
}

TEST(EditorIntel, JavaScriptLooksUpMembersAndCallTipsThroughTheTypesOfAChain) {
    shelltest::ServerData data(javaScriptObjects());
    CIntellisenseLists lists(data.source(), data.ui);
    // The look-up starts at document, finds that parentNode has the type Node, and takes the
    // description of getAttribute from the object Node.
    EXPECT_EQ(listText(lists.GetJavaScriptCallTip(u"document.parentNode.getAttribute(")), "String getAttribute(name)")
        << "parentNode is a Node";
    EXPECT_EQ(listText(lists.GetJavaScriptCallTip(u"parseInt(")), "Number parseInt(s)") << "a call of the language's own";
    EXPECT_EQ(listText(lists.GetJavaScriptCallTip(u"Math.abs(")), "Number abs(x)");
    // Math is known but has no floor, while the next case fails earlier because the object itself
    // is unknown. Both give null.
    EXPECT_EQ(listText(lists.GetJavaScriptCallTip(u"Math.floor(")), "(null)");
    EXPECT_EQ(listText(lists.GetJavaScriptCallTip(u"nothing.abs(")), "(null)");

    // The same walk ends at Node, whose whole completion list is given. A property comes first
    // here, so the list is sorted by name and not by kind.
    EXPECT_EQ(listText(lists.GetJavaScriptMemberList(u"document.parentNode.")), "firstChild?2\ngetAttribute?1");
    EXPECT_EQ(listText(lists.GetJavaScriptMemberList(u"document.forms[0].")), "action?2\nsubmit?1")
        << "not a member of document, but indexed: the object of the part itself";
    // Without an index there is no second try, so a part that is not a member of document gives
    // null.
    EXPECT_EQ(listText(lists.GetJavaScriptMemberList(u"document.unknown.")), "(null)");
    // A text without a dot or bracket is taken as the name of an object.
    EXPECT_EQ(listText(lists.GetJavaScriptMemberList(u"Functions")), "parseInt?1");
    // The order of this test matters: had the member lists been asked first, there would have been
    // nothing to find.
    EXPECT_EQ(data.loans, 1) << "the call tip built the lists; member lists never build";
}

TEST(EditorIntel, PythonListsKeepTheServersOrderAndAreReplacedWhenReadAgain) {
    shelltest::ServerData data({{"PythonFunctions", arrayList({{"Functions", {"len(s)", "int abs(x)", "len(s)"}},
                                                               {"os.path", {"str join(a, b)"}}})}});
    CIntellisenseLists lists(data.source(), data.ui);
    // The leading type is dropped where there is one: "int abs(x)" gives "abs", and "len(s)" gives
    // "len". Nothing is sorted, unlike in the Perl lists.
    EXPECT_EQ(listText(lists.GetPythonMemberList(u"Functions")), "len\nabs\nlen\n") << "duplicates and the final line feed";
    EXPECT_EQ(listText(lists.GetPythonMemberList(u"os.path")), "join\n");
    // Without "PythonKeywords" Python is read at each request.
    EXPECT_EQ(listText(lists.GetPythonMemberList(u"os.path")), "join\n");
    // One loan for each of the three member list requests above.
    EXPECT_EQ(data.loans, 3);
    EXPECT_EQ(lists.Python().objects.size(), 2u) << "replaced, not added again";

    kestrel::WideString name;
    EXPECT_EQ(entryOf(lists.GetPythonFunctionMap(name, u"abs"), u"abs"), "int abs(x)");
    EXPECT_EQ(narrow(name.c_str()), "Functions") << "an empty name asks the built-ins only";
    // The name is longer than that of any object, and os.path is found as its prefix.
    name = u"os.path.x";
    EXPECT_EQ(entryOf(lists.GetPythonFunctionMap(name, u"join"), u"join"), "str join(a, b)");
    EXPECT_TRUE(data.ui.reports.empty());
}

TEST(EditorIntel, PythonWithoutItsFunctionsCountsAsBuiltAfterItsKeywords) {
    // The keywords are served but the functions are not, so the build fails halfway.
    shelltest::ServerData data({{"PythonKeywords", arrayList({{"Keywords", {"def", "Class"}}})}});
    CIntellisenseLists lists(data.source(), data.ui);
    lists.BuildPythonIntel();
    ASSERT_EQ(data.ui.reports.size(), 1u);
    // The first line of a report is the cause and the last is the context of the outermost method.
    EXPECT_EQ(data.ui.reports[0][0], "Cannot dereference a NULL pointer");
    EXPECT_EQ(data.ui.reports[0].back(), "CWyvNetApp::BuildPythonIntel(): Quillon exception caught");
    // The keywords were read before the failure and stay usable.
    EXPECT_EQ(std::string(lists.Python().keywords.c_str()), "class\ndef");
    // A second build does nothing, although the first one failed. The count of 1 proves that the
    // failure is not repeated at each request.
    lists.BuildPythonIntel();
    EXPECT_EQ(data.loans, 1);
}

TEST(EditorIntel, VBScriptAndSQLListsWithTheFixedVBScriptTables) {
    shelltest::ServerData data({{"VBFunctions", arrayList({{"Functions", {"MsgBox", "Abs", "CStr"}}})},
                                {"VBKeyWords", arrayList({{"Keywords", {"Dim", "End", "If"}}})},
                                {"SQLKeyWords", arrayList({{"Keywords", {"SELECT", "from", "Where"}}})}});
    CIntellisenseLists lists(data.source(), data.ui);
    lists.BuildVBIntel();
    lists.BuildSQLIntel();
    lists.BuildVBIntel();
    lists.BuildSQLIntel();
    // Four build calls make two loans, one for VBScript and one for SQL.
    EXPECT_EQ(data.loans, 2) << "each built once";
    const IntellisenseVBScript& vb = lists.VBScript();
    // Function names keep their case and are sorted, while the keywords below are also put in
    // lower case.
    EXPECT_EQ(std::string(vb.functions.c_str()), "Abs\nCStr\nMsgBox") << "own case";
    EXPECT_EQ(std::string(vb.keywords.c_str()), "dim\nend\nif");
    // No served object holds these names, so they come from the lists class itself.
    EXPECT_EQ(std::string(vb.componentFunctions.c_str()),
              "Calculate\nExtractAbsolutePathsForReading\nGetAbsolutePath\nGetHTMLGUIProgID\nProcessState\nReturnCode");
    // The first 43 characters are the first two names with their line feeds: 18 + 1 and 23 + 1.
    EXPECT_EQ(std::string(vb.propertyFunctions.c_str()).substr(0, 43), "GetIthPropertyName\nGetNumPropertiesDefined\n");
    EXPECT_EQ(vb.descriptions.getCount(), 18u);
    EXPECT_EQ(entryOf(&vb.descriptions, u"ReturnCode"), "[PassData, FailData, DeleteData]");
    EXPECT_EQ(std::string(lists.SQLKeywords().c_str()), "from\nselect\nwhere");
}

TEST(EditorIntel, AKeywordObjectWithoutItsPropertyIsReportedWithTheBuildersContext) {
    // The object is there, but its property is called "Words", so the failure comes from the
    // property and not from a missing object.
    shelltest::ServerData data({{"SQLKeyWords", arrayList({{"Words", {"SELECT"}}})}});
    CIntellisenseLists lists(data.source(), data.ui);
    lists.BuildSQLIntel();
    ASSERT_EQ(data.ui.reports.size(), 1u);
    const std::vector<std::string>& lines = data.ui.reports[0];
    EXPECT_EQ(lines.front(), "Property 'Keywords' not found");
    // The next line reads the last line but one. With fewer than two lines, size() - 2 would wrap
    // round to a huge index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "CWyvNetApp::buildKeywordListString(): Quillon exception caught");
    EXPECT_EQ(lines.back(), "CWyvNetApp::BuildSQLIntel: Quillon exception caught");
    // The failed build leaves the list empty, so the editor gets no half-read keywords.
    EXPECT_EQ(std::string(lists.SQLKeywords().c_str()), "");
}

}  // namespace
