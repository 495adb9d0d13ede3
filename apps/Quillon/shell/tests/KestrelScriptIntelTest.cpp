// The KestrelScript word lists read from the stand-in's data objects: names from signatures, the
// sorted lists and descriptions of the four script types, the keywords, the reader extension map,
// one read per server, and the server's functions declared to the language.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "shell/model/IntellisenseLists.h"
#include "core/model/IntellisenseText.h"
#include "shell/tests/ServerDataFixture.h"
#include "kestrel/Constants.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ExpressionParser.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/FunctionFactory.h"

namespace {

using kestrel::test::narrow;
using shelltest::arrayList;
using shelltest::textList;

// A list without text may return a null pointer, from which a std::string must not be built; it
// counts as empty here.
std::string text(const kestrel::NarrowString& list) { return list.c_str() != nullptr ? list.c_str() : ""; }

// "(none)" stands for a name that is not in the table, so a missing entry cannot be mistaken for
// an empty description.
std::string description(IntellisenseTable& table, const char16_t* name) {
    const auto found = table.descriptions.find(name);
    return found == table.descriptions.end() ? "(none)" : text(found->getValue());
}

// Every data object the lists read, with two signatures of abs differing in case.
std::map<std::string, std::string> everyList(bool withKeywords = true) {
    // Keyed by data object name, so a test can erase or replace one entry and leave the others as
    // they are.
    std::map<std::string, std::string> objects = {
        {"ReaderExtensions", textList({{"csv", "CsvReader"}, {"tar.gz", "TarReader"}})},
        {"KestrelScriptFunctions", arrayList({{"Functions", {"Number abs(x)", "String Left(s, n)", "f(a b)", "g"}}})},
        {"ServerKestrelScriptFunctions", arrayList({{"Functions", {"Number ABS(y, z)"}}})},
        {"ServerKestrelScriptFunctionDecls", arrayList({{"Functions", {"shellTestServerOnly, 1, 3"}}})},
        {"AllValidationScriptFunctions", arrayList({{"Functions", {"Bool valid()"}}})},
        {"ValidationScriptFunctions", arrayList({{"Functions", {"Bool check(v)"}}})},
        {"EnabledScriptFunctions", arrayList({{"Functions", {"Bool enable()"}}})},
        {"LegalValuesScriptFunctions", arrayList({{"Functions", {"Array legal()"}}})},
    };
    if (withKeywords) {
        objects["ExpKeyWords"] = arrayList({{"Keywords", {"WHILE", "if", "Return"}}});
    }
    return objects;
}

// The first cut drops everything up to the first blank, the second everything from the opening
// bracket on. The order matters: "f(a b)" is cut to "b)" by the blank, and no opening bracket is
// left for the second cut. With the bracket first it would give "f".
TEST(KestrelScriptIntel, SignaturesGiveTheirNamesByTheTwoCuts) {
    struct Case {
        const char16_t* signature;
        const char* name;
        const char* proves;
    };
    const Case cases[] = {
        {u"Number abs(x)", "abs", "the return type and the arguments go"},
        {u"f(a b)", "b)", "a blank inside the arguments counts when none comes before"},
        {u"g", "g", "no blank and no bracket: the whole entry"},
        {u"left(s)", "left", "no blank: up to the bracket"},
        {u"Number pi", "pi", "no bracket: after the blank"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(intellisense::NameOfSignature(kestrel::WideString(c.signature)).c_str()), c.name) << c.proves;
    }
}

// The entries are sorted without regard to case, so lower-case "f(a b)" and "g" come before
// "Number abs(x)". The colouring list keeps this order of signatures, while the completion list is
// sorted by the names themselves with the keywords mixed in.
TEST(KestrelScriptIntel, TheListsOfTheFourTypesComeFromTheServersDataObjects) {
    shelltest::ServerData data(everyList());
    CIntellisenseLists lists(data.source(), data.ui);
    // An empty set keeps the language's own keywords and built-ins out, so the expected lists
    // depend on the data objects alone.
    lists.SetLanguageWords({});  // the server's words alone
    lists.BuildExpressionIntel();
    ASSERT_TRUE(data.ui.reports.empty()) << data.ui.reports[0][0];

    IntellisenseTable& general = lists.GetIntellisense(IntellisenseGeneral);
    // Sorted by whole signature: "Number abs(x)" before "Number ABS(y, z)"; the name stands twice.
    EXPECT_EQ(text(general.functionNames), "b)\ng\nabs\nabs\nleft") << "lower case";
    EXPECT_EQ(text(general.completionList), "abs\nABS\nb)\ng\nif\nLeft\nReturn\nWHILE") << "the server's case";
    // Descriptions are keyed by name without case, so both signatures of abs share one entry and
    // the second one added replaces the first.
    EXPECT_EQ(description(general, u"abs"), "Number ABS(y, z)") << "the later in sorted order describes it";
    EXPECT_EQ(description(general, u"LEFT"), "String Left(s, n)") << "looked up without case";

    IntellisenseTable& validation = lists.GetIntellisense(IntellisenseValidation);
    // The validation functions are sorted together with the general ones by signature: the two
    // beginning with "Bool" come first, then "f(a b)" and "g". The abs of the server's own
    // functions is missing, so the name stands once.
    EXPECT_EQ(text(validation.functionNames), "check\nvalid\nb)\ng\nabs\nleft");
    EXPECT_EQ(description(validation, u"abs"), "Number abs(x)") << "the server's functions are type 0's only";
    // "valid" comes from AllValidationScriptFunctions, which feeds the validation, enabled and
    // legal-values types but not the general one. "enable" stays with its own type.
    EXPECT_EQ(text(lists.GetIntellisense(IntellisenseEnabled).functionNames), "enable\nvalid\nb)\ng\nabs\nleft");
    // "Left" comes before "legal" because the comparison ignores case and f sorts before g.
    EXPECT_EQ(text(lists.GetIntellisense(IntellisenseLegalValues).completionList),
              "abs\nb)\ng\nif\nLeft\nlegal\nReturn\nvalid\nWHILE");

    // The keyword list is lowered to a-z as well as sorted, while the completion lists above keep
    // the server's spelling.
    EXPECT_EQ(text(lists.KestrelScriptKeywords()), "if\nreturn\nwhile");
    const auto& extensions = lists.ReaderExtensions();
    EXPECT_EQ(extensions.getCount(), 2u);
    const auto tar = extensions.find(u"TAR.GZ");
    ASSERT_NE(tar, extensions.end()) << "multi-part extensions, keys without case";
    EXPECT_EQ(narrow(tar->getValue().c_str()), "TarReader");
}

// A missing keyword object is no error: the keyword list stays empty, the function names are
// listed as before, and nothing is reported.
TEST(KestrelScriptIntel, WithoutKeywordsTheCompletionListsHoldTheNamesOnly) {
    shelltest::ServerData data(everyList(false));
    CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
    lists.BuildExpressionIntel();
    EXPECT_EQ(text(lists.KestrelScriptKeywords()), "");
    EXPECT_EQ(text(lists.GetIntellisense(IntellisenseGeneral).completionList), "abs\nABS\nb)\ng\nLeft");
    EXPECT_TRUE(data.ui.reports.empty());
}

// Data objects the server lacks count as empty lists, so the general function alone fills the four
// types without a report.
TEST(KestrelScriptIntel, OnlyTheGeneralFunctionsReachEveryTypeWhenTheOthersAreMissing) {
    shelltest::ServerData data({{"ReaderExtensions", textList({{"csv", "CsvReader"}})},
                                {"KestrelScriptFunctions", arrayList({{"Functions", {"Number abs(x)"}}})}});
    CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
    lists.BuildExpressionIntel();
    for (int type = 0; type < CIntellisenseLists::kScriptTypes; ++type) {
        EXPECT_EQ(text(lists.GetIntellisense(type).completionList), "abs") << "type " << type;
    }
    EXPECT_TRUE(data.ui.reports.empty());
}

// The language's own keywords and built-in functions are offered beside the server's in every
// script type, and alone where the server declares none; a server's signature of a built-in's
// name describes it, and the others are described by their argument counts.
TEST(KestrelScriptIntel, TheLanguagesWordsAreOfferedBesideTheServersAndAloneWithoutThem) {
    // A small fixed set in place of the language's real words, so the expected texts do not change
    // when the language gains a function. The two numbers are the least and greatest argument
    // counts, and -1 means no upper limit.
    CIntellisenseLists::LanguageWords language;
    language.keywords.add(kestrel::WideString(u"while"));
    language.keywords.add(kestrel::WideString(u"foreach"));
    language.functions = {{kestrel::WideString(u"abs"), 1, 1}, {kestrel::WideString(u"mid"), 2, 3},
                          {kestrel::WideString(u"concat"), 1, -1}};
    shelltest::ServerData data(everyList());
    CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords(language);
    lists.BuildExpressionIntel();
    ASSERT_TRUE(data.ui.reports.empty()) << data.ui.reports[0][0];
    EXPECT_EQ(text(lists.KestrelScriptKeywords()), "foreach\nif\nreturn\nwhile") << "WHILE once, A-Z folded";
    for (int type = 0; type < CIntellisenseLists::kScriptTypes; ++type) {
        IntellisenseTable& table = lists.GetIntellisense(type);
        // A line break at both ends lets the search match whole entries, the first and last
        // included; "mid" cannot then be found inside a longer name.
        const std::string completion = "\n" + text(table.completionList) + "\n";
        EXPECT_NE(completion.find("\nmid\n"), std::string::npos) << "type " << type << ": " << completion;
        EXPECT_NE(completion.find("\nforeach\n"), std::string::npos) << "type " << type;
        // The description is made from the counts 2 and 3: two required arguments, then the third
        // in square brackets as optional.
        EXPECT_EQ(description(table, u"mid"), "value mid(a1, a2, [a3])") << type;
        // With a least count of 1 and no upper limit, one argument is named and dots stand for the
        // rest.
        EXPECT_EQ(description(table, u"concat"), "value concat(a1, ...)") << type;
    }
    EXPECT_EQ(description(lists.GetIntellisense(IntellisenseGeneral), u"abs"), "Number ABS(y, z)")
        << "the server's own signature, not the built-in's";

    // This server has the reader extensions but no functions or keywords, so whatever the lists
    // hold comes from the language words set above.
    shelltest::ServerData none({{"ReaderExtensions", textList({{"csv", "CsvReader"}})}});
    CIntellisenseLists bare(none.source(), none.ui);
    bare.SetLanguageWords(language);
    bare.BuildExpressionIntel();
    EXPECT_EQ(text(bare.GetIntellisense(IntellisenseValidation).completionList), "abs\nconcat\nforeach\nmid\nwhile");
    // Keywords are in the completion list but not among the function names.
    EXPECT_EQ(text(bare.GetIntellisense(IntellisenseGeneral).functionNames), "abs\nconcat\nmid") << "coloured as functions";
    EXPECT_EQ(text(bare.KestrelScriptKeywords()), "foreach\nwhile");

    // The language's own are those the parser builds: its keywords and built-ins, "calculate" among them.
    const CIntellisenseLists::LanguageWords own = CIntellisenseLists::LanguageWords::OfTheLanguage();
    // This part uses the real language in place of the fixed set. npos is the answer for a word
    // that is not found, so the check is for anything else.
    EXPECT_NE(own.keywords.findNoCase(u"foreach"), kestrel::Array<kestrel::WideString>::npos);
    EXPECT_TRUE(std::any_of(own.functions.begin(), own.functions.end(),
                            [](const zqFunctionShape& f) { return f.name.equalsNoCase(u"calculate"); }));
}

// Requests are counted by the names asked for. The first build asks for nine data objects, the
// second for none, and the one after the reset for the same nine again, which makes 18.
TEST(KestrelScriptIntel, TheListsAreReadOncePerServerUnlessTheyAreUnmarked) {
    shelltest::ServerData data(everyList());
    CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
    lists.BuildExpressionIntel();
    const std::vector<std::string> first = data.dataObjectsAsked();
    // The order is checked along with the names: the reader extensions come first and the keywords
    // last.
    EXPECT_EQ(first, (std::vector<std::string>{"ReaderExtensions", "KestrelScriptFunctions",
                                               "ServerKestrelScriptFunctions", "ServerKestrelScriptFunctionDecls",
                                               "AllValidationScriptFunctions", "ValidationScriptFunctions",
                                               "EnabledScriptFunctions", "LegalValuesScriptFunctions", "ExpKeyWords"}));
    EXPECT_EQ(data.loans, 1) << "one loan of the database client per build";

    lists.BuildExpressionIntel();
    EXPECT_EQ(data.dataObjectsAsked().size(), first.size()) << "a second build makes no request";

    // The reset drops the mark that the lists were read; without it the next build would return
    // with the old server's words.
    lists.ResetExpressionIntel();  // a new primary server
    lists.BuildExpressionIntel();
    EXPECT_EQ(data.dataObjectsAsked().size(), 2 * first.size());
    EXPECT_EQ(text(lists.GetIntellisense(IntellisenseGeneral).functionNames), "b)\ng\nabs\nabs\nleft")
        << "built anew, not appended";
}

// Without the reader extensions the first build does not count as done, so the second borrows the
// database client again. The lists must be replaced and not extended, or the names would appear
// twice.
TEST(KestrelScriptIntel, AServerWithoutReaderExtensionsIsReadAgainWithTheSameResult) {
    std::map<std::string, std::string> objects = everyList();
    objects.erase("ReaderExtensions");
    shelltest::ServerData data(objects);
    CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
    lists.BuildExpressionIntel();
    lists.BuildExpressionIntel();
    EXPECT_EQ(data.loans, 2);
    EXPECT_EQ(text(lists.GetIntellisense(IntellisenseGeneral).completionList), "abs\nABS\nb)\ng\nif\nLeft\nReturn\nWHILE");
    EXPECT_EQ(text(lists.KestrelScriptKeywords()), "if\nreturn\nwhile");
}

// The types run from 0 to 3, so 4 and -1 are the nearest numbers outside at either end. The check
// comes before the table is touched, and asking for a table makes no request to the server.
TEST(KestrelScriptIntel, AnUnknownScriptTypeFailsWithItsNumber) {
    shelltest::ServerData data;
    CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
    EXPECT_EQ(kestrel::test::raised([&] { lists.GetIntellisense(4); }), "WyvNet::GetIntellisense: Unknown script type: 4");
    EXPECT_EQ(kestrel::test::raised([&] { lists.GetIntellisense(-1); }), "WyvNet::GetIntellisense: Unknown script type: -1");
    EXPECT_EQ(data.requests("GetDataObject"), 0) << "it never builds";
}

TEST(KestrelScriptIntel, DeclaredServerFunctionsPassTheLanguagesCheck) {
    std::map<std::string, std::string> objects = everyList();
    // Declarations go into the language's function table, which is shared by the whole process.
    // The name must be used by no other test, or the check before the build would already find it
    // declared.
    objects["ServerKestrelScriptFunctionDecls"] = arrayList({{"Functions", {"shellTestCheckOnly, 1, 3"}}});
    shelltest::ServerData data(objects);
    CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
    kestrel::Array<kestrel::WideString> messages;
    // CheckExpression returns true when it finds an error, so true here means that the call was
    // refused.
    EXPECT_TRUE(zqExpressionParser::CheckExpression(kestrel::WideString(u"shellTestCheckOnly(1, 2)"), messages))
        << "unknown before the build";
    lists.BuildExpressionIntel();
    // Two arguments lie within the declared range of 1 to 3, so no error is found.
    EXPECT_FALSE(zqExpressionParser::CheckExpression(kestrel::WideString(u"shellTestCheckOnly(1, 2)"), messages))
        << (messages.getSize() > 0 ? narrow(messages[0].c_str()) : std::string());
    // The name is matched without case, so the refusal is about the number of arguments and not an
    // unknown function.
    EXPECT_TRUE(zqExpressionParser::CheckExpression(kestrel::WideString(u"SHELLTESTCHECKONLY(1, 2, 3, 4)"), messages))
        << "four arguments are more than the declaration allows";
}

// A declaration is a name, the least and the greatest argument count, separated by commas. They
// are handled in order: the two before the short one stay declared, and the exception leaves the
// one after it untouched.
TEST(KestrelScriptIntel, DeclarationsReadTheirNumbersAndStopAtAShortOne) {
    const kestrel::Array<kestrel::WideString> declarations = kestrel::test::wideTexts(
        {u"shellTestNoLeast,,2", u"shellTestSigned, +2 , -1", u"shellTestShort, 1", u"shellTestAfterShort,1,1"});
    try {
        CIntellisenseLists::DeclareServerFunctions(declarations);
        FAIL() << "a declaration of two fields fails";
    } catch (kestrel::InvalidIndexException&) {
    }
    // -5 is a value no declaration here gives, so a result that was not written would show.
    std::int32_t least = -5;
    std::int32_t greatest = -5;
    ASSERT_TRUE(zqFunctionFactory::GetNumArguments(u"shellTestNoLeast", least, greatest));
    // ",," leaves the middle field empty, which is read as 0 and not refused.
    EXPECT_EQ(least, 0) << "a field without digits counts as 0";
    EXPECT_EQ(greatest, 2);
    ASSERT_TRUE(zqFunctionFactory::GetNumArguments(u"shellTestSigned", least, greatest));
    EXPECT_EQ(least, 2) << "sign and blanks around the digits";
    EXPECT_EQ(greatest, -1);
    // "shellTestShort, 1" lacks its third field and fails before the function is registered, so no
    // half-read declaration remains.
    EXPECT_FALSE(zqFunctionFactory::GetNumArguments(u"shellTestShort", least, greatest));
    EXPECT_FALSE(zqFunctionFactory::GetNumArguments(u"shellTestAfterShort", least, greatest)) << "the rest are not declared";
}

// The counts of abs are read before and after the declaration and compared, so the test does not
// depend on their actual values. "ABS, 5, 9" names the same function without regard to case and is
// passed over without an error.
TEST(KestrelScriptIntel, ADeclarationKeepsAFunctionTheLanguageKnows) {
    std::int32_t least = 0;
    std::int32_t greatest = 0;
    ASSERT_TRUE(zqFunctionFactory::GetNumArguments(u"abs", least, greatest));
    CIntellisenseLists::DeclareServerFunctions(kestrel::test::wideTexts({u"ABS, 5, 9"}));
    std::int32_t leastAfter = 0;
    std::int32_t greatestAfter = 0;
    ASSERT_TRUE(zqFunctionFactory::GetNumArguments(u"abs", leastAfter, greatestAfter));
    EXPECT_EQ(leastAfter, least);
    EXPECT_EQ(greatestAfter, greatest);
}

// Three failures, each with its own server and UI so that the reports do not add up. In a report
// the first entry is the error's text and the last names the place where it was caught.
TEST(KestrelScriptIntel, FailuresAreReportedAndALostSessionOnlyPostsItsMessage) {
    {
        std::map<std::string, std::string> objects = everyList();
        // Two fields in place of three make the declaration step throw in the middle of a build.
        objects["ServerKestrelScriptFunctionDecls"] = arrayList({{"Functions", {"shellTestBroken, 1"}}});
        shelltest::ServerData data(objects);
        CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
        lists.BuildExpressionIntel();
        ASSERT_EQ(data.ui.reports.size(), 1u);
        EXPECT_EQ(data.ui.reports[0].back(), "CWyvNetApp::BuildExpressionIntel: Quillon exception caught");
        EXPECT_EQ(data.ui.lostSessions, 0);
        // The functions and keywords are in place before the declarations are made, so the failure
        // costs the declarations but not the word lists.
        EXPECT_EQ(text(lists.GetIntellisense(IntellisenseGeneral).completionList),
                  "abs\nABS\nb)\ng\nif\nLeft\nReturn\nWHILE")
            << "the lists before the declarations stay";
    }
    {
        shelltest::ServerData data(everyList(), u"S-gone");
        CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
        lists.BuildExpressionIntel();
        // A lost session is passed to the UI by a call of its own and must not appear as an error
        // report too.
        EXPECT_TRUE(data.ui.reports.empty());
        EXPECT_EQ(data.ui.lostSessions, 1);
    }
    {
        // The data object exists but has no "Functions" entry. That is an error, unlike a data
        // object that is missing altogether, which counts as an empty list.
        shelltest::ServerData data({{"ReaderExtensions", textList({{"csv", "CsvReader"}})},
                                    {"KestrelScriptFunctions", arrayList({{"Names", {"x"}}})}});
        CIntellisenseLists lists(data.source(), data.ui);
    lists.SetLanguageWords({});  // the server's words alone
        lists.BuildExpressionIntel();
        ASSERT_EQ(data.ui.reports.size(), 1u);
        EXPECT_EQ(data.ui.reports[0][0], "Property 'Functions' not found");
    }
}

// The source throws before there is a reader to ask. The build catches this too and reports it
// with the same closing text, so the exception does not reach the caller.
TEST(KestrelScriptIntel, NoServerIsReportedAsTheServerListsIndexError) {
    shelltest::RecordingUI ui;
    CIntellisenseLists lists([]() -> std::unique_ptr<iServerDataReader> { throw kestrel::InvalidIndexException(0, -1); },
                             ui);
    lists.BuildExpressionIntel();
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].back(), "CWyvNetApp::BuildExpressionIntel: Quillon exception caught");
}

}  // namespace

namespace {

// The two Add methods are called directly, without BuildExpressionIntel, which would catch the
// failures and report them. The source returns no reader and is not needed, since the signatures
// and keywords are given here.
TEST(KestrelScriptIntel, AFailedAllocationWhileBuildingEndsInAnErrorAndKeepsNothing) {
    const kestrel::Array<kestrel::WideString> signatures =
        kestrel::test::wideTexts({u"Number abs(x)", u"String Left(s, n)", u"f(a b)", u"g", u"Number ABS(y, z)"});
    const kestrel::Array<kestrel::WideString> keywords = kestrel::test::wideTexts({u"WHILE", u"if"});
    shelltest::RecordingUI ui;
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // Made anew for each pass and outside run, so a pass starts with empty tables and not with
        // what an earlier, broken-off one left.
        CIntellisenseLists lists([]() -> std::unique_ptr<iServerDataReader> { return nullptr; }, ui);
        run([&] {
            // A copy for each run, as the method receives the array to work on and the next pass
            // needs the signatures in their first order.
            kestrel::Array<kestrel::WideString> sorted(signatures);
            kestrel::Array<kestrel::WideString> names;
            // This call fills names, which the keyword step then takes to build the completion
            // list, so the two cannot change places.
            lists.AddFunctionsToIntel(IntellisenseGeneral, sorted, names);
            lists.AddKeywordsToIntel(IntellisenseGeneral, names, keywords);
        });
    });
    // A low bound shows that the loop really went through the allocations of both steps; the exact
    // number may change with the containers.
    EXPECT_GT(allocations, 10u);
}

}  // namespace
