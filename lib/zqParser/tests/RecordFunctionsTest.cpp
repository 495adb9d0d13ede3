// Tests of the built-ins over the job's data record: its root and the global root as references,
// ports and copies routed to them, ReturnData's signal, the new-data marker, the record's binary
// form and its restoring, the extension gate, and what they do without a record.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Array.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"
#include "zqParserTestSupport/JobHostDouble.h"
#include "zqParserTestSupport/JobScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqParserTestSupport/VariableFixture.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/MemoryByteStream.h"

namespace {

using kestrel::iNode;
using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::describe;
using zqParserTest::JobContextDouble;
using zqParserTest::JobRecordDouble;
using zqParserTest::narrow;

Ptr<iNode> newNode(const char16_t* name) {
    Ptr<iNode> node(CBaseNode::newInstance());
    node->setName(name);
    return node;
}

using RecordFunctions = zqParserTest::JobScriptFixture;

// ---- Ports

TEST_F(RecordFunctions, DataSetPortSetsTheReturnCodeByNumberOrName) {
    const struct {
        const char16_t* script;
        const char* outcome;
        int code;  // the return code afterwards (99 when untouched)
    } cases[] = {
        {u"DataSetPort('passport')", "ran", 1},  // names match in any letter case
        {u"DataSetPort('FAILPORT')", "ran", 2},
        {u"DataSetPort('DefaultPort')", "ran", -1},
        {u"DataSetPort('noport')", "ran", 0},
        {u"DataSetPort('Pass')", "line 1, Illegal port name: Pass", 99},
        {u"DataSetPort(7)", "ran", 7},  // any number is a port; only names are checked
        {u"DataSetPort(-7.9)", "ran", -7},
        {u"DataSetPort(1 + 2)", "ran", 3},  // an expression of number kind
        {u"DataSetPort('Fail' . 'Port')", "ran", 2},
        // A property is of neither kind, whatever it holds.
        {u"DataSetPort(a)", "line 1, DataSetPort can only accept a number or a string", 99},
        {u"\nDataSetPort(DataRoot())", "line 2, DataSetPort can only accept a number or a string", 99},
        // A copying call leaves the return code alone.
        {u"DataSetPort(2, true)", "ran", 99},
        {u"DataSetPort(2, 0)", "ran", 2},
    };
    for (const auto& each : cases) {
        m_context.setReturnCode(99);
        EXPECT_EQ(run(each.script), each.outcome) << narrow(each.script);
        EXPECT_EQ(m_context.getReturnCode(), each.code) << narrow(each.script);
    }
}

TEST_F(RecordFunctions, CopyingDataSetPortAddsADeepCopyOfTheRootPerCall) {
    m_record->root->appendChild(newNode(u"atom").get());
    EXPECT_EQ(run(u"DataSetPort('failport', true); DataSetPort(5, 'true')"), "ran");
    kestrel::Array<Ptr<iNode>> nodes;
    kestrel::Array<int> ports;
    m_context.getOutputData(nodes, ports);
    ASSERT_EQ(nodes.getSize(), 2u);
    EXPECT_EQ(ports[0], 2);
    EXPECT_EQ(ports[1], 5);
    for (std::uint32_t i = 0; i < 2; ++i) {
        EXPECT_NE(nodes[i].get(), m_record->root.get());
        EXPECT_EQ(narrow(nodes[i]->getName()), "molecule");
        ASSERT_EQ(nodes[i]->getNumberOfChildren(), 1u);  // deep
        EXPECT_NE(nodes[i]->getChildAt(0), m_record->root->getChildAt(0));
    }
}

TEST_F(RecordFunctions, DataSetPortReadsALiteralOnceAndAnExpressionEachTime) {
    Ptr<zqExpressionListImp> computed = parse(u"DataSetPort(a + 0)");
    Ptr<zqExpressionListImp> literal = parse(u"DataSetPort(4)");
    for (const double port : {1.0, 3.0}) {
        m_record->properties->define(u"a", port, 0);
        computed->evaluate(m_context, true);
        EXPECT_EQ(m_context.getReturnCode(), static_cast<int>(port));
    }
    literal->evaluate(m_context, true);
    m_context.setReturnCode(0);
    literal->Reset();
    literal->evaluate(m_context, true);
    EXPECT_EQ(m_context.getReturnCode(), 4);
}

// ---- ReturnData

TEST_F(RecordFunctions, ReturnDataSignalsItsStateAndPort) {
    const struct {
        const char16_t* script;
        const char* outcome;
    } cases[] = {
        {u"ReturnData()", "signal 1 on 1"},
        {u"ReturnData(2, 'haltprotocol')", "signal 260 on 2"},
        {u"ReturnData(0, 'DONEprocessingDATA')", "signal 0 on 0"},
        {u"ReturnData(3.7, 'ReadyForNewData')", "signal 2 on 3"},
        {u"ReturnData(1, 'ReadyForInputThenNewData')", "signal 3 on 1"},
        {u"ReturnData(1, 'TerminatePipeline')", "signal 256 on 1"},
        {u"ReturnData(-1)", "signal 1 on -1"},
        // Read only: no script can give it.
        {u"ReturnData(1, 'ReadyForInputOrNewData')", "Component state \"ReadyForInputOrNewData\" not known"},
        {u"ReturnData(1, '')", "Component state \"\" not known"},
        {u"ReturnData(1, 2, 3)", "line 1, The function 'ReturnData' requires 0 to 2 parameters."},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(run(each.script), each.outcome) << narrow(each.script);
    }
}

// ---- Marker, output port, roots

TEST_F(RecordFunctions, MarkerOutputPortAndRootsAsScriptsSeeThem) {
    const struct {
        const char16_t* script;
        const char* result;
    } cases[] = {
        {u"DataSetOutputPort(5); DataOutputPort()", "5"},
        {u"DataSetOutputPort(2.9); DataOutputPort()", "2"},
        {u"DataSetIsNew(); DataIsNew()", "true"},
        {u"DataSetIsNew(false); DataIsNew()", "false"},
        {u"DataSetIsNew(1); DataIsNew()", "true"},
        {u"NodeType(DataRoot())", "molecule"},
        {u"NodeType(GlobalRoot())", "root"},
        {u"DataSetRoot(0); NodeIsNull(DataRoot())", "true"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(value(each.script), each.result) << narrow(each.script);
    }
    EXPECT_EQ(m_record->getOutputPort(), 2u);
    EXPECT_EQ(m_record->root.get(), nullptr);
}

TEST_F(RecordFunctions, WithoutARecordTheQueriesGiveNothingAndTheRootFunctionsFail) {
    kestrel::ExpressionContext bare(m_host.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr, nullptr,
                                    nullptr);
    const struct {
        const char16_t* script;
        const char* result;
    } cases[] = {
        {u"DataOutputPort()", "0"},
        {u"DataIsNew()", "false"},
        {u"DataSetOutputPort(3); DataSetIsNew(); DataSetPort(2, true); 'done'", "done"},
        {u"DataRoot()", "DataRoot: No data is available."},
        {u"DataSerialize()", "DataSerialize: No data is available."},
        {u"DataSetRoot(0); 1", "DataSetRoot: No data is available."},
        {u"DataSetFromSerialized('x'); 1", "DataSetFromSerialized: No data is available."},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(value(each.script, bare), each.result) << narrow(each.script);
    }
    EXPECT_FALSE(bare.hasOutputData());
}

TEST_F(RecordFunctions, DataSetRootTakesAReferenceASerializedNodeOrNothing) {
    const struct {
        const char16_t* script;
        const char* result;
    } cases[] = {
        // A reference: that node becomes the root (here one kept in the global tree).
        {u"c := NodeAppendChild(GlobalRoot()); NodeSetType(c, 'atom'); DataSetRoot(c); NodeType(DataRoot())", "atom"},
        // The bytes of NodeSerialize: a copy of the node.
        {u"c := NodeAppendChild(GlobalRoot()); NodeSetType(c, 'bond'); DataSetRoot(NodeSerialize(c)); "
         u"NodesEqual(c, DataRoot()) . ' ' . NodeType(DataRoot())",
         "false bond"},
        {u"DataSetRoot(1); 1", "Did not find a legal node reference to set data root"},
        {u"DataSetRoot(true); 1", "Did not find a legal node reference to set data root"},
        // 32 bytes are still a reference, and one of the wrong size.
        {u"DataSetRoot(convertstringtobytes('0123456789abcdef0123456789abcdef')); 1",
         "Object reference size is wrong: should contain 8 bytes, contained 32 bytes"},
        // A type text needs the server's node types, which this job has not.
        {u"DataSetRoot('molecule'); 1", "Could not load the 'NodeTypes' map. Please contact HALCYRA Support."},
    };
    for (const auto& each : cases) {
        m_record->root = newNode(u"molecule");
        EXPECT_EQ(value(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(RecordFunctions, SerializedRootsAreMadeOnlyOfClassesAlreadyBound) {
    // The bytes of a serialized node whose class no library of the process has bound.
    kestrel::ByteArrayValue bytes;
    {
        zqMemoryByteOutputStream out(bytes.getArray());
        out.writeString("Veltrane.test.NeverBound");
        const unsigned char padding[40] = {};
        out.writeBytes(padding, sizeof padding);
    }
    m_record->properties->define(u"s", bytes, 0);
    EXPECT_EQ(run(u"DataSetRoot(s)"), "Class Veltrane.test.NeverBound not registered.");
    EXPECT_EQ(narrow(m_record->root->getName()), "molecule");
}

TEST_F(RecordFunctions, ReplacingTheRootPointsTheScriptAtTheRecordsProperties) {
    // The evaluation starts on another list; after the root changes, a reads the record's.
    Ptr<CPropertyCollection> other = CPropertyCollection::newInstance();
    other->define(u"a", 7.0, 0);
    m_context.setPropertyList(other.get());
    EXPECT_EQ(value(u"#x := a; DataSetRoot(0); #x . ',' . a"), "7,1");
}

// ---- Binary form

TEST_F(RecordFunctions, DataSetFromSerializedRestoresWhatDataSerializeWrote) {
    m_record->root->getProperties()->define(u"p", u"stored", 0);
    m_record->root->getProperties()->define(u"q", u"stored", 0);
    EXPECT_EQ(run(u"s := DataSerialize(); a := 5; DataSetRoot(0); DataSetOutputPort(9); DataSetFromSerialized(s)"),
              "ran");
    EXPECT_EQ(describe(*m_record->properties, u"a"), "DoubleValue[1]");
    EXPECT_EQ(describe(*m_record->properties, u"s"), "(missing)") << "s was written after the bytes";
    ASSERT_NE(m_record->root.get(), nullptr);
    EXPECT_EQ(narrow(m_record->root->getName()), "molecule");
    EXPECT_EQ(describe(*m_record->root->getProperties(), u"q"), "StringValue[stored]");
    EXPECT_EQ(m_record->getOutputPort(), 0u);
}

TEST_F(RecordFunctions, KeepingPropertiesCarriesTheOldRootsOverTheStoredOnes) {
    m_record->root->getProperties()->define(u"p", u"stored", 0);
    m_record->root->getProperties()->define(u"q", u"stored", 0);
    const kestrel::ByteArrayValue bytes(
        static_cast<const kestrel::ByteArrayValue&>(parse(u"DataSerialize()")->getValue(m_context)));
    const struct {
        const char16_t* script;
        const char* p;
        const char* extra;
    } cases[] = {
        {u"DataSetFromSerialized(s, true)", "StringValue[old]", "StringValue[old]"},
        {u"DataSetFromSerialized(s, 1 = 2)", "StringValue[stored]", "(missing)"},
        {u"DataSetFromSerialized(s)", "StringValue[stored]", "(missing)"},
    };
    for (const auto& each : cases) {
        m_record->root = newNode(u"changed");
        m_record->root->getProperties()->define(u"p", u"old", 0);
        m_record->root->getProperties()->define(u"extra", u"old", 0);
        m_record->properties->define(u"s", bytes, 0);
        EXPECT_EQ(run(each.script), "ran") << narrow(each.script);
        const kestrel::iPropertyCollection& root = *m_record->root->getProperties();
        EXPECT_EQ(narrow(m_record->root->getName()), "molecule") << narrow(each.script);
        EXPECT_EQ(describe(root, u"p"), each.p) << narrow(each.script);
        EXPECT_EQ(describe(root, u"q"), "StringValue[stored]") << narrow(each.script);
        EXPECT_EQ(describe(root, u"extra"), each.extra) << narrow(each.script);
    }
}

TEST_F(RecordFunctions, BytesThatDoNotReadLeaveTheRecordItsRoot) {
    const Ptr<iNode> root = m_record->root;
    for (const char16_t* script :
         {u"DataSetFromSerialized('x')", u"DataSetFromSerialized(DataRoot())", u"DataSetFromSerialized(1.5)"}) {
        EXPECT_NE(run(script), "ran") << narrow(script);
        EXPECT_EQ(m_record->root.get(), root.get()) << narrow(script);
    }
}

TEST_F(RecordFunctions, AFailedAllocationWhileRestoringLeavesTheRecordItsRoot) {
    m_record->root->getProperties()->define(u"p", u"stored", 0);
    const kestrel::ByteArrayValue bytes(
        static_cast<const kestrel::ByteArrayValue&>(parse(u"DataSerialize()")->getValue(m_context)));
    Ptr<zqExpressionListImp> script = parse(u"DataSetFromSerialized(s, true)");
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        Ptr<JobRecordDouble> record(JobRecordDouble::make());
        record->root = newNode(u"old");
        record->root->getProperties()->define(u"kept", u"old", 0);
        record->properties->define(u"s", bytes, 0);
        const Ptr<iNode> old = record->root;
        {
            kestrel::ExpressionContext context(m_host.get(), record.get(), nullptr, nullptr, nullptr);
            if (run([&] { script->evaluate(context, true); })) {
                EXPECT_EQ(record->root.get(), old.get()) << "failing allocation " << run.n();
            } else {
                EXPECT_EQ(narrow(record->root->getName()), "molecule");
                EXPECT_EQ(describe(*record->root->getProperties(), u"kept"), "StringValue[old]");
            }
        }
        script->Reset();
    });
}

// ---- The gate and the validation context

TEST_F(RecordFunctions, GatedBuiltInsParseOnlyWhereTheComponentNamesThem) {
    m_parameters->define(kExtensions, u"", 0);
    EXPECT_EQ(parses(u"DataIsNew()"), "Unknown function 'DataIsNew' found in expression.");
    EXPECT_EQ(parses(u"ReturnData(1)"), "Unknown function 'ReturnData' found in expression.");
    EXPECT_EQ(parses(u"DataSetPort(1); NodeType(DataRoot())"), "parsed");  // not gated
    m_parameters->define(kExtensions, u"dataisnew,dataserialize", 0);
    EXPECT_EQ(parses(u"DataIsNew() . DataSerialize()"), "parsed");
    EXPECT_EQ(parses(u"DataSetFromSerialized('')"), "Unknown function 'DataSetFromSerialized' found in expression.");
    m_parameters->remove(kExtensions);
    EXPECT_EQ(parses(u"DataSetIsNew()"), "Unknown function 'DataSetIsNew' found in expression.");
}

TEST_F(RecordFunctions, UnderTheValidationContextThereIsNoRecordAndNoGlobalRoot) {
    Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    Ptr<CValidationContext> validation(CValidationContext::newInstance());
    validation->setParameters(parameters.get());
    kestrel::ExpressionContext validating(validation.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr,
                                          nullptr, nullptr);
    const auto valueOf = [&](const char16_t* text) {
        try {
            return narrow(zqExpressionParser::ParseExpression(WideString(text), validation.get())
                              ->getString(validating)
                              .c_str());
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    };
    EXPECT_EQ(valueOf(u"DataRoot()"), "DataRoot: No data is available.");
    EXPECT_EQ(valueOf(u"NodeIsNull(GlobalRoot())"), "true");
    // Parsed without a context, GlobalRoot has none to ask.
    kestrel::ExpressionContext none;
    EXPECT_EQ(zqParserTest::failureOf([&] {
                  zqExpressionParser::ParseExpression(WideString(u"GlobalRoot()"), nullptr)->getValue(none);
              }),
              "Cannot dereference a NULL pointer");
}

}  // namespace
