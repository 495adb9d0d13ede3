// The older SOAP connector's mapping over the real WSDL reader: the method list, the operation
// details, the input parameters and the return rows.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/model/WsdlBuilderRules.h"
#include "dialogs/model/WsdlParamMapper.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "zqParser/ParameterCollection.h"

namespace {

using wsdlbuilder::Text;

// Null reads as empty text and each unit from 128 up turns into '?', so a stray character shows in
// a failed comparison instead of being cut down to some other letter.
std::string narrowOf(const char16_t* text) {
    std::string out;
    for (const char16_t* at = text != nullptr ? text : u""; *at != 0; ++at) {
        out += static_cast<char>(*at < 128 ? *at : '?');
    }
    return out;
}
std::string narrowOf(const Text& text) { return narrowOf(text.c_str()); }

// Copies each byte into one unit without decoding, which is right for ASCII only; the paths and
// parameter names passed here must keep to that.
std::u16string widenAscii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string wsdlFixture(const std::string& name) {
    return std::string(QUILLON_DIALOGS_TEST_DATA) + "/wsdl/" + name;
}

// The widened path is a temporary that lives until Parse returns.
void parseFile(CWsdlParser& reader, const std::string& path) {
    reader.Parse(widenAscii(path).c_str());
}

// Drops the target namespace, which only the test of the operation details needs.
std::vector<CWsdlParser::COperation> operationsOf(CWsdlParser& reader) {
    Text target;
    return wsdlbuilder::SoapOperations(reader, target);
}

// The static_cast checks nothing at run time, so the tag asked for and the pointer type must name
// the same interface, and property must not be null.
kestrel::iParameter* asParameter(kestrel::iProperty* property) {
    return static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

// A working copy as the grid hands it over: the group "SOAP Parameter Names" and nothing else.
kestrel::Ptr<CParameterCollection> inputCollection() {
    kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    kestrel::iParameter* names = collection->declare(VLT_Soap_ParameterNames);
    names->setType(VLT_GroupType);
    // The value 2 is the visible bit alone, the same flags that the expected trees show for
    // members that are not required.
    names->setFlags(2);
    return collection;
}

// The tree below a group: one line per member, "name|type|flags|help", legal values after "=" with
// "!" when enforced; members of a member indented.
void appendTree(kestrel::iPropertyCollection& collection, const char16_t* group, int depth, std::string& out) {
    kestrel::Array<kestrel::WideString> members;
    static_cast<kestrel::iGroupParameter*>(collection.get(group)->getAs(kestrel::iGroupParameter::Tag()))
        ->getMembers(members);
    // The lines keep the order in which the group returns its members, so the expected trees pin
    // that order as well as the contents.
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        // Members at all depths sit in the one flat collection under their full names: the child x
        // of p is looked up as "p x", and that full name is also what the line prints.
        kestrel::iParameter* member = asParameter(collection.get(members[i].c_str()));
        // Two blanks per level come first, so "p x" at depth 1 prints as "  p x|ExpressionType|3|"
        // and a top-level member starts at the margin.
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + narrowOf(members[i]) + "|" +
               narrowOf(member->getType()) + "|" + std::to_string(member->getFlags()) + "|" +
               narrowOf(member->getHelp());
        const kestrel::Array<kestrel::WideString>& legal = member->getLegalValues();
        if (legal.getSize() != 0) {
            out += member->getLegalValuesAreEnforced() ? "=!" : "=";
            for (std::uint32_t k = 0; k < legal.getSize(); ++k) {
                out += (k != 0 ? "," : "") + narrowOf(legal[k]);
            }
        }
        out += "\n";
        // Only groups have members to descend into. The recursion ends at groups without nested
        // groups, so it relies on the names forming a tree.
        if (narrowOf(member->getType()) == "GroupType") {
            appendTree(collection, members[i].c_str(), depth + 1, out);
        }
    }
}

// The root group itself is not printed, only what lies below it, so an emptied group gives "".
std::string treeOf(kestrel::iPropertyCollection& collection) {
    std::string out;
    appendTree(collection, VLT_Soap_ParameterNames, 0, out);
    return out;
}

// Returns a reference into the caller's vector, which must outlive its use. An unknown name throws
// and so fails the test, instead of mapping some other operation.
const CWsdlParser::COperation& operationNamed(const std::vector<CWsdlParser::COperation>& operations,
                                              const char* name) {
    for (const CWsdlParser::COperation& operation : operations) {
        if (narrowOf(operation.name) == name) {
            return operation;
        }
    }
    throw std::runtime_error(std::string("no operation ") + name);
}

TEST(WsdlBuilderRules, MethodListShowsPartsWithoutPrefixes) {
    CWsdlParser reader;
    parseFile(reader, wsdlFixture("RpcCalc.wsdl"));
    const std::vector<CWsdlParser::COperation> operations = operationsOf(reader);
    // Stops the test here when the count is wrong, since the next lines index both entries.
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(narrowOf(wsdlbuilder::MethodListText(operations[0])), "Add( int a, int b )");
    // The two blanks are the padding on either side of an empty parameter list.
    EXPECT_EQ(narrowOf(wsdlbuilder::MethodListText(operations[1])), "Ping(  )") << "no input parts";

    CWsdlParser docReader;
    parseFile(docReader, wsdlFixture("DocShapes.wsdl"));
    const std::vector<CWsdlParser::COperation> docOperations = operationsOf(docReader);
    EXPECT_EQ(narrowOf(wsdlbuilder::MethodListText(docOperations[0])), "SetPoint( Point p )")
        << "a part without type shows its element";
}

TEST(WsdlBuilderRules, SelectionFollowsTheStoredMethodAndMessage) {
    CWsdlParser reader;
    parseFile(reader, wsdlFixture("RpcCalc.wsdl"));
    const std::vector<CWsdlParser::COperation> operations = operationsOf(reader);
    struct Row {
        const char16_t* method;
        const char16_t* message;
        int expected;
        const char* why;
    };
    // Index 0 is both a real match and the fallback, so it is the rows expecting 1 that prove a
    // match. In the fourth row Ping fits by name, but tns:AddIn is not its message, so the choice
    // falls back to 0.
    const Row rows[] = {
        {u"", u"", 0, "no stored method: the first"},
        {u"ping", u"", 1, "the name matches with A-Z folded"},
        {u"Ping", u"tns:pingin", 1, "the input message matches too"},
        {u"Ping", u"tns:AddIn", 0, "a method whose message differs is not taken"},
        {u"Gone", u"", 0, "an unknown method falls back to the first"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(wsdlbuilder::SelectOperation(operations, Text(row.method), Text(row.message)), row.expected);
    }
    // The fallback to the first entry needs at least one operation; for an empty list the caller
    // gets -1 and must not use it as an index.
    EXPECT_EQ(wsdlbuilder::SelectOperation({}, Text(u"Add"), Text(u"")), -1) << "no operations, no selection";
}

TEST(WsdlBuilderRules, DetailsTakeTheBodyNamespaceElseTheTargetNamespace) {
    CWsdlParser reader;
    parseFile(reader, wsdlFixture("RpcCalc.wsdl"));
    Text target;
    // SoapOperations fills target as a second result, and DetailsOf needs it as the namespace for
    // operations whose body names none.
    const std::vector<CWsdlParser::COperation> operations = wsdlbuilder::SoapOperations(reader, target);
    EXPECT_EQ(narrowOf(target), "http://example.com/calc");
    const wsdlbuilder::OperationDetails add = wsdlbuilder::DetailsOf(operations[0], target);
    EXPECT_EQ(narrowOf(add.action), "urn:calc#Add");
    EXPECT_EQ(narrowOf(add.port), "tns:CalcPortType");
    EXPECT_EQ(narrowOf(add.inputMessage), "tns:AddIn") << "as the operation names it";
    EXPECT_EQ(narrowOf(add.outputMessage), "tns:AddOut");
    EXPECT_EQ(narrowOf(add.methodNamespace), "urn:calc-body");
    // Ping has no body namespace of its own, so the namespace handed in comes back. Add above
    // keeps urn:calc-body although a target was passed for it too.
    const wsdlbuilder::OperationDetails ping = wsdlbuilder::DetailsOf(operations[1], Text(u"http://example.com/calc"));
    EXPECT_EQ(narrowOf(ping.methodNamespace), "http://example.com/calc");
    EXPECT_EQ(narrowOf(operations[0].location), "http://calc.example.com/soap") << "the port address for the endpoint";
}

TEST(WsdlParamMapper, OperationsBecomeTypedParameterTrees) {
    struct Row {
        const char* fixture;
        const char* method;
        bool backwardCompatible;
        const char* expected;
        const char* why;
    };
    // The third field of an expected line is a sum of bits: 3 is required (1) plus visible (2),
    // and 6 is visible (2) plus multi-select (4). The two SetPalette rows map the same operation
    // and differ only in the compatibility mode, which turns a group with one member into a single
    // expression.
    const Row rows[] = {
        {"RpcCalc.wsdl", "Add", true, "a|ExpressionType|3|xsd:int\nb|ExpressionType|3|xsd:int\n",
         "atomic RPC parts: required and visible expressions with their type as help"},
        {"RpcCalc.wsdl", "Ping", true, "", "no input parts, no parameters"},
        {"DocShapes.wsdl", "SetPoint", false,
         "p|GroupType|2|tns:Point\n  p x|ExpressionType|3|\n  p y|ExpressionType|2|\n",
         "a sequence: the required member is required, the optional one only visible, neither has help"},
        {"DocShapes.wsdl", "SetEither", false,
         "p|GroupType|2|tns:Either\n  p left|ExpressionType|2|\n  p right|ExpressionType|2|\n",
         "members of a choice are never required"},
        {"DocShapes.wsdl", "SetShape", false,
         "p|GroupType|2|tns:Shape\n  p d|ExpressionType|3|\n  p b|ExpressionType|3|\n",
         "an extension lists its own members, then its base's; the base's base is not followed"},
        {"DocShapes.wsdl", "SetPaint", false, "p|StringType|2|tns:Paint=!red,green\n",
         "an enumeration as a plain value: enforced legal values"},
        {"DocShapes.wsdl", "SetPalette", false,
         "p|GroupType|2|tns:Palette\n"
         "  p c|StringType|6|tns:Colour[]<p>Legal Values are:<ul><li>red</li><li>green</li></ul></p>=!red,green\n",
         "an enumeration array in document style: multi-select, the values listed in the help"},
        {"DocShapes.wsdl", "SetPalette", true,
         "p|ExpressionType|2|tns:Palette<p>Legal Values are:<ul><li>red</li><li>green</li></ul></p>\n",
         "backward compatible: the repeated member makes the part an array of one item type, an expression "
         "with the values only in its help"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        CWsdlParser reader;
        // The mode goes in before the document is parsed, so reader and mapper work under the same
        // setting for the whole row.
        reader.SetBackwardCompatible70(row.backwardCompatible);
        parseFile(reader, wsdlFixture(row.fixture));
        const std::vector<CWsdlParser::COperation> operations = operationsOf(reader);
        // Each row gets its own collection, since parts named p occur in several rows and would
        // otherwise meet in one tree.
        kestrel::Ptr<CParameterCollection> collection = inputCollection();
        // The callback writes to this local by reference, so it is declared before the mapper that
        // holds the callback.
        bool okDisabled = false;
        CWsdlParamMapper mapper(reader, *collection, [&] { okDisabled = true; });
        mapper.HandleInputParamsNew(operationNamed(operations, row.method));
        EXPECT_EQ(treeOf(*collection), row.expected);
        // The callback belongs to the failure path; a mapping that succeeds must leave the OK
        // button alone.
        EXPECT_FALSE(okDisabled);
    }
}

TEST(WsdlParamMapper, ResetKeepsOnlyTheEmptiedGroup) {
    CWsdlParser reader;
    parseFile(reader, wsdlFixture("DocShapes.wsdl"));
    const std::vector<CWsdlParser::COperation> operations = operationsOf(reader);
    kestrel::Ptr<CParameterCollection> collection = inputCollection();
    CWsdlParamMapper mapper(reader, *collection, [] {});
    mapper.HandleInputParamsNew(operationNamed(operations, "SetPoint"));
    // Four entries: the names group, p, "p x" and "p y". Members count singly because the
    // collection is flat, and after the reset only the names group is left.
    ASSERT_EQ(collection->getSize(), 4u);
    mapper.ResetInputParams();
    EXPECT_EQ(collection->getSize(), 1u);
    EXPECT_EQ(treeOf(*collection), "");
    mapper.HandleInputParamsNew(operationNamed(operations, "SetPaint"));
    EXPECT_EQ(treeOf(*collection), "p|StringType|2|tns:Paint=!red,green\n") << "the next method maps from scratch";
}

// A document whose part nests `levels` structures, each holding the next, the last an atomic leaf.
std::string nestedWsdl(int levels) {
    std::ostringstream types;
    for (int i = 1; i <= levels; ++i) {
        types << "<xs:complexType name=\"T" << i << "\"><xs:sequence>";
        // Every type but the last points to the next one; the last holds the atomic leaf that ends
        // the chain.
        if (i < levels) {
            types << "<xs:element name=\"v\" type=\"tns:T" << i + 1 << "\"/>";
        } else {
            types << "<xs:element name=\"leaf\" type=\"xs:string\"/>";
        }
        types << "</xs:sequence></xs:complexType>";
    }
    // The names must agree for the operation to be found: port P uses binding B, B uses port type
    // PT, Deep takes message In, and the part p of In refers to the element Top.
    return "<?xml version=\"1.0\"?>"
           "<definitions targetNamespace=\"urn:n\" xmlns=\"http://schemas.xmlsoap.org/wsdl/\""
           " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:tns=\"urn:n\"><types><xs:schema targetNamespace=\"urn:n\">" +
           types.str() +
           "<xs:element name=\"Top\" type=\"tns:T1\"/></xs:schema></types>"
           "<message name=\"In\"><part name=\"p\" element=\"tns:Top\"/></message>"
           "<portType name=\"PT\"><operation name=\"Deep\"><input message=\"tns:In\"/></operation></portType>"
           "<binding name=\"B\" type=\"tns:PT\"><soap:binding style=\"document\""
           " transport=\"http://schemas.xmlsoap.org/soap/http\"/><operation name=\"Deep\">"
           "<soap:operation soapAction=\"urn:Deep\"/><input><soap:body use=\"literal\"/></input></operation>"
           "</binding><service name=\"S\"><port name=\"P\" binding=\"tns:B\">"
           "<soap:address location=\"http://n.example.com/\"/></port></service></definitions>";
}

TEST(WsdlParamMapper, NestingBeyondFifteenLevelsFailsAndDisablesOk) {
    kestrel::test::TempFolder folder;
    struct Row {
        int levels;
        bool fails;
        const char* why;
    };
    // The two rows stand on either side of the limit, so a shift by one in the mapper's level
    // count fails one of them.
    const Row rows[] = {
        {15, false, "fifteen open levels are allowed"},
        {16, true, "the sixteenth is refused"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const std::string path = folder.pathOf("Nested" + std::to_string(row.levels) + ".wsdl");
        // The stream is a temporary, closed at the end of this statement, so the document is
        // completely written before the reader opens it.
        std::ofstream(path) << nestedWsdl(row.levels);
        CWsdlParser reader;
        reader.SetBackwardCompatible70(false);
        parseFile(reader, path);
        const std::vector<CWsdlParser::COperation> operations = operationsOf(reader);
        kestrel::Ptr<CParameterCollection> collection = inputCollection();
        // A counter instead of a flag, so that a callback fired twice for one failure would be
        // noticed.
        int disabled = 0;
        CWsdlParamMapper mapper(reader, *collection, [&] { ++disabled; });
        // Stays empty when nothing is thrown, which is what the passing row checks.
        std::string message;
        try {
            mapper.HandleInputParamsNew(operations.at(0));
        } catch (const kestrel::Exception& e) {
            message = narrowOf(e.what());
        }
        if (!row.fails) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(disabled, 0);
            // The part p is already the level of T1, so 15 levels take 14 steps of " v" before "
            // leaf".
            std::string deepest = "p";
            for (int i = 1; i < row.levels; ++i) {
                deepest += " v";
            }
            EXPECT_NE(collection->find(widenAscii(deepest + " leaf").c_str()), nullptr) << "the leaf is mapped";
            // The checks below hold only for the row that fails.
            continue;
        }
        EXPECT_EQ(message, narrowOf(CWsdlParamMapper::kInfiniteLoopText));
        // The position of the first line break equals the length of the first sentence, so the
        // break follows that sentence directly.
        EXPECT_EQ(message.find('\n'), std::string("Potential infinite loop detected.").size()) << "a line break";
        EXPECT_EQ(disabled, 1);
        // A failure does not roll back: the collection keeps the part of the tree built so far,
        // and whoever maps into it next has to reset it first.
        EXPECT_NE(collection->find(u"p"), nullptr) << "what was declared before the failure stays";

        // The failed run closed its levels: a shallow document maps with the same mapper.
        CWsdlParser shallow;
        parseFile(shallow, wsdlFixture("DocShapes.wsdl"));
        CWsdlParamMapper again(shallow, *collection, [&] { ++disabled; });
        // Clears what the failed run left in this collection; SetPoint also declares a p and would
        // otherwise meet the old one.
        again.ResetInputParams();
        const std::vector<CWsdlParser::COperation> shapes = operationsOf(shallow);
        again.HandleInputParamsNew(operationNamed(shapes, "SetPoint"));
        // The count is shared with the failed run, so it staying at 1 means that this mapping did
        // not fail.
        EXPECT_EQ(disabled, 1);
        // The same mapper, after its failure, maps fifteen levels again.
        kestrel::Ptr<CParameterCollection> fresh = inputCollection();
        const std::string fifteen = folder.pathOf("Again15.wsdl");
        std::ofstream(fifteen) << nestedWsdl(15);
        CWsdlParser deepReader;
        deepReader.SetBackwardCompatible70(false);
        parseFile(deepReader, fifteen);
        CWsdlParamMapper reused(deepReader, *fresh, [&] { ++disabled; });
        // The vector returned by operationsOf is a temporary that lasts until the end of this
        // statement, long enough for the mapping to use the operation by reference.
        reused.HandleInputParamsNew(operationsOf(deepReader).at(0));
        EXPECT_EQ(disabled, 1);
    }
}

TEST(WsdlBuilderRules, ReturnRowsFollowTheSavedNames) {
    CWsdlParser reader;
    parseFile(reader, wsdlFixture("RpcCalc.wsdl"));
    const std::vector<CWsdlParser::COperation> operations = operationsOf(reader);
    struct Row {
        const char16_t* names;
        const char16_t* properties;
        const char* expected;
        const char* why;
    };
    // Names and properties are comma lists paired by position: in the first row Count is second
    // and so takes C. In the last row count matches at position 0, but the property list is empty
    // there, so the part is checked with an empty property.
    const Row rows[] = {
        {u"Result,Count", u"R,C", "[x]result=R [x]count=C [ ]Extra=", "saved names match folded; a new part unchecked"},
        {u"", u"", "[x]result=result [x]count=count [x]Extra=Extra", "nothing saved: every part as itself"},
        {u"", u"Only", "[x]result=Only [x]count=Only [x]Extra=Only", "no names: the first saved property"},
        {u"count", u"", "[ ]result= [x]count= [ ]Extra=", "a match without a property name at its position"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::string text;
        for (const wsdlbuilder::ReturnRow& r :
             wsdlbuilder::ReturnRows(operations[0], Text(row.names), Text(row.properties))) {
            // Prints the check mark apart from the property, so a checked row with an empty
            // property, "[x]count=", differs from an unchecked one, "[ ]Extra=".
            text += std::string(text.empty() ? "" : " ") + (r.checked ? "[x]" : "[ ]") + narrowOf(r.name) + "=" +
                    narrowOf(r.property);
        }
        EXPECT_EQ(text, row.expected);
    }

    CWsdlParser docReader;
    parseFile(docReader, wsdlFixture("DocShapes.wsdl"));
    const std::vector<wsdlbuilder::ReturnRow> docRows =
        wsdlbuilder::ReturnRows(operationsOf(docReader)[0], Text(u""), Text(u""));
    ASSERT_EQ(docRows.size(), 1u);
    EXPECT_EQ(narrowOf(docRows[0].name), "Done") << "document style names the row by its element";
}

TEST(WsdlBuilderRules, OnlyCheckedRowsAreSaved) {
    // Pairs the lists by position, giving a=A, b=B and c with an empty property. The rows come
    // back checked, as a and c are saved below without being touched.
    std::vector<wsdlbuilder::ReturnRow> rows = wsdlbuilder::SavedRows(Text(u"a,b,c"), Text(u"A,B"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(narrowOf(rows[2].property), "") << "the shorter list is padded";
    rows[1].checked = false;
    wsdlbuilder::SavedReturns saved = wsdlbuilder::SavedReturnLists(rows);
    EXPECT_EQ(narrowOf(saved.names), "a,c");
    // The trailing comma stands for the empty property of c. It keeps both lists at two entries,
    // so the positions still match when they are read back.
    EXPECT_EQ(narrowOf(saved.properties), "A,");
    for (wsdlbuilder::ReturnRow& row : rows) {
        row.checked = false;
    }
    // With no row checked both lists are empty, the same input that ReturnRows treats as nothing
    // saved.
    saved = wsdlbuilder::SavedReturnLists(rows);
    EXPECT_EQ(narrowOf(saved.names), "");
    EXPECT_EQ(narrowOf(saved.properties), "");
}

TEST(WsdlBuilderRules, BackwardCompatibilityIsOnUnlessTheComponentSaysOtherwise) {
    EXPECT_TRUE(wsdlbuilder::BackwardCompatible(nullptr)) << "no component";
    kestrel::Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    EXPECT_TRUE(wsdlbuilder::BackwardCompatible(parameters.get())) << "no such parameter";
    parameters->define(u"Backward Compatible 7.0", u"False", 0);
    EXPECT_FALSE(wsdlbuilder::BackwardCompatible(parameters.get()));
    // Changing the value in the same collection changes the next answer, so the setting is read on
    // each call and not remembered.
    parameters->get(u"Backward Compatible 7.0")->setValue(u"True");
    EXPECT_TRUE(wsdlbuilder::BackwardCompatible(parameters.get()));
}

}  // namespace
