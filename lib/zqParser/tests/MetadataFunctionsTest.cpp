// Tests of the built-ins over a property's metadata: metadataproperty, MetaDataProperties,
// PropertyMetaDataFlags and removemetadata, with the property named by text or by reference.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/Value.h"
#include "zqParser/AssignmentNodes.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/ReferenceNodes.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::failureOf;
using zqParserTest::narrow;
using Node = zqRefCount<zqValueExprImp>;

// Gives the tests a record with three properties: x with metadata a, b and c in that order, bare
// with none, and null, which exists but holds a null value. Tests that change metadata start from
// this state, as the fixture is built anew for each test.
class MetadataFunctions : public zqParserTest::VariableFixture {
protected:
    MetadataFunctions() {
        m_record->define(u"x", u"value", 0);
        m_record->define(u"bare", 1.0, 0);
        m_record->define(u"null", static_cast<const kestrel::Value&>(kestrel::NullValue()), 0);
        kestrel::iPropertyCollection* metadata = m_record->get(u"x")->getInfo()->getMetaData();
        metadata->define(u"a", u"1", 0);
        metadata->define(u"b", u"2", 0);
        metadata->define(u"c", u"3", 0);
    }

    // Builds the call node through the function factory with its arguments in the order given, and
    // does not evaluate it. Errors that depend on the record therefore appear when the test reads
    // or evaluates the node. The line is the one expected in messages that carry a line.
    Node call(const char16_t* name, std::initializer_list<Node> arguments, int line = 7) {
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        for (const Node& each : arguments) {
            list->Add(each);
        }
        return zqFunctionFactory::GetFunctionByName(name, line, *m_factory, list);
    }
    static Node text(const char16_t* value) { return makeRef<zqStringLiteralExprImp>(1, value, 0); }
    // Names the property by reference instead of by text. The name need not exist: the node for
    // nosuch is built without error, and what follows is up to the function that reads it.
    Node sigil(const char16_t* name) { return makeRef<zqVariableExprImp>(1, m_factory->GetLocalVariable(name)); }
    // The names of x's metadata, joined by commas.
    std::string metadataOfX() {
        // Uses findMetaData, which gives null for a property without metadata, so looking does not
        // create a collection. An empty result can thus mean no collection or an empty one.
        const kestrel::iPropertyCollection* metadata = m_record->get(u"x")->getInfo()->findMetaData();
        std::string names;
        for (std::uint32_t i = 0; metadata != nullptr && i < metadata->getSize(); ++i) {
            names += (i > 0 ? "," : "") + narrow(metadata->get(i)->getName());
        }
        return names;
    }
    // Gives the node's text, or the message if reading it raises, so that a test can compare
    // either outcome with one string.
    std::string shown(const Node& node) {
        try {
            return narrow(node->AsString(m_context).c_str());
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }
};

TEST_F(MetadataFunctions, AMetadataPropertyIsCreatedByAssignmentAndTestedWithIsDefined) {
    // Runs the same steps with the property named by text and then by reference. Both rounds use
    // bare, so the metadata made in the first must be cleared at the end, or the second would find
    // unit already defined.
    for (const auto& owner : {text(u"bare"), sigil(u"bare")}) {
        const Node unit = call(u"metadataproperty", {owner, text(u"unit")});
        // Wraps the same node that is assigned to below. Its answer changes from false to true, so
        // the lookup is made at each test and not kept from the first.
        const Node isDefined = makeRef<zqIsDefinedExprImp>(1, unit);
        EXPECT_FALSE(isDefined->AsBool(m_context));
        EXPECT_EQ(m_record->get(u"bare")->getInfo()->findMetaData(), nullptr) << "IS DEFINED creates nothing";
        makeRef<zqAssignExprImp>(1, unit, text(u"mm"))->Evaluate(m_context);
        EXPECT_TRUE(isDefined->AsBool(m_context));
        EXPECT_EQ(shown(unit), "mm");
        EXPECT_EQ(zqParserTest::describe(*m_record->get(u"bare")->getInfo()->getMetaData(), u"unit"), "StringValue[mm]");
        m_record->get(u"bare")->getInfo()->clearMetaData();
    }
}

TEST_F(MetadataFunctions, MetadataPropertyOfAPropertyThatIsNotThere) {
    const Node byName = call(u"metadataproperty", {text(u"nosuch"), text(u"unit")});
    EXPECT_EQ(shown(byName), "metadataproperty: property nosuch is not defined");
    EXPECT_FALSE(byName->IsDefined(m_context));
    // The property named null is in the record, but its null value makes it count as not defined
    // when it is reached by reference.
    EXPECT_EQ(shown(call(u"metadataproperty", {sigil(u"null"), text(u"unit")})),
              "metadataproperty: property null is not defined");
    // Asking whether it is defined answers false for a missing reference, while reading the same
    // kind of node throws, as the next block shows.
    EXPECT_FALSE(call(u"metadataproperty", {sigil(u"nosuch"), text(u"unit")})->IsDefined(m_context));
    // A missing property named by reference is an unbound read, with the call's line.
    try {
        call(u"metadataproperty", {sigil(u"nosuch"), text(u"unit")}, 11)->AsString(m_context);
        FAIL() << "nothing thrown";
    } catch (const zqExpressionUnboundException& unbound) {
        EXPECT_EQ(narrow(unbound.name.c_str()), "nosuch");
        EXPECT_EQ(unbound.line, 11u);
    }
}

TEST_F(MetadataFunctions, MetaDataPropertiesListsTheNamesInOrder) {
    struct Case {
        Node owner;
        const char* names;
    };
    // A missing property gives an empty list when named by text but an error when named by
    // reference. The error text has the function name in lower case, although the call is written
    // MetaDataProperties.
    const Case cases[] = {
        {text(u"x"), "Veltrane.value.StringArrayValue[a,b,c]"},
        {sigil(u"x"), "Veltrane.value.StringArrayValue[a,b,c]"},
        {text(u"bare"), "Veltrane.value.StringArrayValue[]"},
        {text(u"nosuch"), "Veltrane.value.StringArrayValue[]"},
        {sigil(u"nosuch"), "metadataproperties: property nosuch is not defined"},
    };
    for (const Case& c : cases) {
        std::string result;
        try {
            const Node node = call(u"MetaDataProperties", {c.owner});
            const kestrel::Value& names = node->AsValue(m_context);
            kestrel::Array<kestrel::WideString> items;
            names.getArray(items);
            result = std::string(names.getClassTag().getName()) + "[";
            for (std::uint32_t i = 0; i < items.getSize(); ++i) {
                result += (i > 0 ? "," : "") + narrow(items[i].c_str());
            }
            result += "]";
        } catch (const kestrel::Exception& e) {
            // Replaces the whole result, so no partly built list is left in front of the message.
            result = narrow(e.what());
        }
        EXPECT_EQ(result, c.names);
    }
}

TEST_F(MetadataFunctions, PropertyMetaDataFlagsGivesTheWholeWord) {
    // The top bit is set on purpose, to show that the word comes back whole but signed: 0x80000005
    // is 2147483653, and less 4294967296 that is -2147483643, in both the integer and the double
    // form.
    m_record->get(u"x")->getInfo()->getMetaDataFlags().setWord(0x80000005u);
    const Node flags = call(u"PropertyMetaDataFlags", {sigil(u"x")});
    EXPECT_EQ(flags->AsValue(m_context).getInteger(), static_cast<std::int32_t>(0x80000005u));
    EXPECT_EQ(flags->AsDouble(m_context), -2147483643.0);
    EXPECT_EQ(shown(call(u"PropertyMetaDataFlags", {sigil(u"nosuch")})),
              "PropertyMetaDataFlags: property nosuch is not defined");
    // This function takes a reference and nothing else: even the name of an existing property is
    // refused when given as text, and this message carries the line.
    EXPECT_EQ(shown(call(u"PropertyMetaDataFlags", {text(u"x")}, 4)),
              "line 4, The parameter for the 'PropertyMetaDataFlags' function must be a property reference.");
}

TEST_F(MetadataFunctions, ValueFunctionsUsedAsStatementsFail) {
    // Evaluating the node as a statement would drop its result, so it fails with the line of the
    // call. The names in the two messages differ in letter case and are compared exactly.
    EXPECT_EQ(failureOf([&] { call(u"MetaDataProperties", {text(u"x")}, 3)->Evaluate(m_context); }),
              "line 3, must assign result of metadataproperties");
    EXPECT_EQ(failureOf([&] { call(u"PropertyMetaDataFlags", {sigil(u"x")}, 3)->Evaluate(m_context); }),
              "line 3, must assign result of PropertyMetaDataFlags");
    // Removing metadata has an effect of its own, so the call passes the check for statements that
    // do nothing. The check does not run the removal.
    EXPECT_NO_THROW(call(u"removemetadata", {text(u"x"), text(u"a")})->DoesSomethingCheck());
}

TEST_F(MetadataFunctions, RemoveMetadataByNamesOrByAnArrayOfNames) {
    kestrel::Array<kestrel::WideString> names;
    names.add(kestrel::WideString(u"a"));
    // There is no metadata named zz. It stands between two names that exist, to show that an
    // unknown one is skipped and the rest of the array is still handled.
    names.add(kestrel::WideString(u"zz"));
    names.add(kestrel::WideString(u"c"));
    kestrel::util::defineStringArrayValue(m_record.get(), u"names", names);

    // Goes from a,b,c to a,c: b is removed, and nothere is passed over without an error.
    call(u"removemetadata", {text(u"x"), text(u"b"), text(u"nothere")})->Evaluate(m_context);
    EXPECT_EQ(metadataOfX(), "a,c");
    // One argument that holds an array counts as several names: a and c go, which leaves x with no
    // metadata names.
    call(u"removemetadata", {sigil(u"x"), sigil(u"names")})->Evaluate(m_context);
    EXPECT_EQ(metadataOfX(), "");

    // A property without metadata is left alone; a missing one is refused.
    call(u"removemetadata", {text(u"bare"), text(u"a")})->Evaluate(m_context);
    EXPECT_EQ(m_record->get(u"bare")->getInfo()->findMetaData(), nullptr);
    EXPECT_EQ(failureOf([&] { call(u"removemetadata", {text(u"nosuch"), text(u"a")})->Evaluate(m_context); }),
              "removemetadata: property nosuch is not defined");
    // Text and reference give the same message here, whereas reading metadataproperty through a
    // missing reference raises the unbound exception.
    EXPECT_EQ(failureOf([&] { call(u"removemetadata", {sigil(u"nosuch"), text(u"a")})->Evaluate(m_context); }),
              "removemetadata: property nosuch is not defined");
}

TEST_F(MetadataFunctions, RemoveMetadataKeepsWhatItRemovedBeforeAnUnboundName) {
    // The names are handled from left to right. The unbound one stands in the middle, so a is
    // already gone when the call fails and b is never reached.
    const Node remove = call(u"removemetadata", {text(u"x"), text(u"a"), sigil(u"unknown"), text(u"b")}, 6);
    EXPECT_EQ(failureOf([&] { remove->Evaluate(m_context); }),
              "line 6, Unbound exception, could not get value for property 'unknown'. ");
    // The removal of a is not undone by the failure, so a caller that catches the exception finds
    // the metadata partly changed.
    EXPECT_EQ(metadataOfX(), "b,c");
}

TEST_F(MetadataFunctions, AMetadataPropertyNamedByAnotherOfTheSameNameIsRemoved) {
    // The name read is a metadata property that the call removes: the name must outlive it.
    m_record->get(u"x")->getInfo()->getMetaData()->define(u"self", u"self", 0);
    call(u"removemetadata", {text(u"x"), call(u"metadataproperty", {text(u"x"), text(u"self")})})->Evaluate(m_context);
    // The list was a,b,c,self before the call, and just the entry that supplied its own name is
    // gone.
    EXPECT_EQ(metadataOfX(), "a,b,c");
}

}  // namespace
