// Tests of the data-tree built-ins that reach nodes by reference: the references themselves (their
// form, forged and stale bytes), the tree built-ins, node properties and metadata, and the node
// queries with their options, over a small tree of real data nodes.
#include <gtest/gtest.h>

#include <string>

#include "ObjectReferences.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/StringValue.h"
#include "kestrel/iContext.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/RegisteredLibrary.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/ExpressionParser.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::iNode;
using kestrel::Ptr;
using zqParserTest::narrow;
using zqParserTest::Scripted;

iNode* addChild(iNode* parent, const char16_t* name) {
    Ptr<iNode> child(CBaseNode::newInstance());
    child->setName(name);
    parent->appendChild(child.get());
    return child.get();
}

// A server configuration whose only XML object is a "NodeTypes" map: "molecule" is a
// "Veltrane.data.BaseNode" (which names itself), "bogus" a class that is no node. The server's
// configuration lies outside the suite, so it is a double.
class NodeTypesConfiguration final : public kestrel::test::UnusedServerConfigAndDB {
    KESTREL_CLASS(NodeTypesConfiguration, kestrel::kNoPool)

    static NodeTypesConfiguration* make() { return new NodeTypesConfiguration(); }

    using UnusedServerConfigAndDB::getXMLObject;

    bool getXMLObject(const char16_t* name, Ptr<kestrel::iPropertyCollection>& object, int) override {
        if (std::u16string(name) != u"NodeTypes") {
            return false;
        }
        object = m_types.get();
        return true;
    }

private:
    NodeTypesConfiguration() {
        m_types->define(u"molecule", kestrel::StringValue(u"Veltrane.data.BaseNode"), 0u);
        m_types->define(u"bogus", kestrel::StringValue(u"Veltrane.value.StringValue"), 0u);
    }
    ~NodeTypesConfiguration() override = default;

    Ptr<CPropertyCollection> m_types{CPropertyCollection::newInstance()};
};
KESTREL_DEFINE_CLASS(NodeTypesConfiguration, "Veltrane.test.NodeTypesConfiguration", kestrel::iServerConfigAndDB)

// A host context that has a server configuration, and nothing else.
class ConfiguredContext final : public kestrel::test::UnusedContext {
    KESTREL_CLASS(ConfiguredContext, kestrel::kNoPool)

    static ConfiguredContext* make() { return new ConfiguredContext(); }

    kestrel::iDataTree* getGlobalData() const override { return nullptr; }
    const kestrel::iPropertyCollection* getComponentParameters() const override { return nullptr; }
    const kestrel::iPropertyCollection* findComponentParameters() const override { return nullptr; }
    kestrel::iPropertyCollection* _getComponentParameters() override { return nullptr; }
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override { return m_configuration.get(); }

private:
    ConfiguredContext() = default;
    ~ConfiguredContext() override = default;

    Ptr<NodeTypesConfiguration> m_configuration{NodeTypesConfiguration::make()};
};
KESTREL_DEFINE_CLASS(ConfiguredContext, "Veltrane.test.ConfiguredContext", kestrel::iContext)

// data
//   atom            (x = 1)
//   b
//   b
//     leaf
//   b
// The record's properties root, atom, b1, b2, b3 and leaf hold references to them.
class NodeFunctions : public zqParserTest::ScriptFixture {
protected:
    NodeFunctions() {
        m_root->setName(u"data");
        m_atom = addChild(m_root.get(), u"atom");
        m_atom->getProperties()->define(u"x", 1.0, 0u);
        m_b1 = addChild(m_root.get(), u"b");
        m_b2 = addChild(m_root.get(), u"b");
        m_b3 = addChild(m_root.get(), u"b");
        m_leaf = addChild(m_b2, u"leaf");
        refer(u"root", m_root.get());
        refer(u"atom", m_atom);
        refer(u"b1", m_b1);
        refer(u"b2", m_b2);
        refer(u"b3", m_b3);
        refer(u"leaf", m_leaf);
    }
    ~NodeFunctions() override {
        m_root = nullptr;
        zqReleaseUnheldObjectReferences();
    }

    void refer(const char16_t* name, iNode* node) {
        kestrel::ByteArrayValue reference;
        zqEncodeObjectReference(node, reference);
        m_record->define(name, reference, 0u);
    }

    // The script in a context whose configuration has a "NodeTypes" map.
    std::string runConfigured(const char16_t* text) {
        try {
            kestrel::Ptr<zqExpressionListImp> script =
                zqExpressionParser::ParseExpression(kestrel::WideString(text), m_configured.get());
            script->doesSomethingCheck(false);
            return narrow(script->getString(m_context).c_str());
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }

    void expectAll(std::initializer_list<Scripted> cases) {
        for (const Scripted& each : cases) {
            EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
        }
    }

    std::string childNames(const iNode* node) const {
        std::string names;
        for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
            names += (i > 0 ? "," : "") + narrow(node->getChildAt(i)->getName());
        }
        return names;
    }

    Ptr<iNode> m_root{CBaseNode::newInstance()};
    iNode* m_atom;
    iNode* m_b1;
    iNode* m_b2;
    iNode* m_b3;
    iNode* m_leaf;
    Ptr<ConfiguredContext> m_configured{ConfiguredContext::make()};
};

// ---- References

TEST_F(NodeFunctions, ReferencesRefuseWhatNoEncoderIssued) {
    expectAll({
        // 8 zero bytes are the null reference: accepted only where null is.
        {u"NodeIsNull(convertfromhex('0000000000000000'))", "true"},
        {u"NodeType(convertfromhex('0000000000000000'))", "Found NULL object reference where not allowed"},
        {u"NodeType(convertfromhex('00000000000000'))",
         "Object reference size is wrong: should contain at least 8 bytes, contained 7 bytes"},
        // Extra bytes are refused where only a node may stand.
        {u"NodeType(convertfromhex('000000000000000000'))",
         "Object reference size is wrong: should contain 8 bytes, contained 9 bytes"},
        {u"NodeType('data')", "Expected an object reference of ByteArray type, found a Veltrane.value.StringValue"},
        // Bytes that name no slot, or a slot of another generation, name nothing.
        {u"NodeType(convertfromhex('ffffff7f01000000'))", "Object reference does not name a live data node"},
        {u"NodeType(convertfromhex('0000000077777777'))", "Object reference does not name a live data node"},
        {u"NodeType(leaf)", "leaf"},
    });
}

TEST_F(NodeFunctions, AReferenceToADeletedNodeIsRefused) {
    EXPECT_EQ(run(u"#gone := NodeIthChild(root, 2); NodeDelete(#gone); NodeType(#gone)"),
              "Object reference does not name a live data node");
    // Still refused once the table has let the node go and its slot serves another node.
    zqReleaseUnheldObjectReferences();
    EXPECT_EQ(run(u"#x := NodeIthChild(root, 2); NodeType(b1)"), "Object reference does not name a live data node");
    EXPECT_EQ(childNames(m_root.get()), "atom,b,b");
}

TEST_F(NodeFunctions, RandomBytesNeverNameANode) {
    // Every 8-byte value near the live handles: the slot numbers in use, each with a wrong
    // generation, and generations in use with slot numbers beyond the table.
    for (std::uint32_t slot = 0; slot < 64; ++slot) {
        for (std::uint32_t generation : {0u, 2u, 0x10000u, 0xFFFFFFFFu}) {
            kestrel::ByteArrayValue forged;
            for (int i = 0; i < 4; ++i) {
                forged.getArray().add(static_cast<unsigned char>(slot >> (8 * i)));
            }
            for (int i = 0; i < 4; ++i) {
                forged.getArray().add(static_cast<unsigned char>(generation >> (8 * i)));
            }
            try {
                iNode* found = zqDecodeNodeReference(forged, true);
                // Only a handle that is live for a node of this tree may give a node.
                EXPECT_TRUE(found == nullptr || found->getRoot() == m_root.get()) << slot << "/" << generation;
            } catch (const kestrel::Exception&) {
            }
        }
    }
}

TEST_F(NodeFunctions, PropertyNameBytesRoundTrip) {
    kestrel::Array<unsigned char> bytes;
    zqTextToBytes(kestrel::WideString(u"N\u00e4me"), bytes);
    ASSERT_EQ(bytes.getSize(), 8u);
    EXPECT_EQ(bytes[2], 0xE4);
    EXPECT_EQ(bytes[3], 0x00);
    bytes.add(0x41);  // an odd last byte is ignored
    kestrel::WideString text;
    zqBytesToText(bytes, text);
    EXPECT_EQ(std::u16string(text.c_str()), u"N\u00e4me");
    // Encoding without extra bytes gives exactly 8.
    kestrel::ByteArrayValue reference;
    zqEncodeObjectReference(m_leaf, reference, &bytes);
    EXPECT_EQ(reference.getArray().getSize(), 17u);
    zqEncodeObjectReference(m_leaf, reference);
    EXPECT_EQ(reference.getArray().getSize(), 8u);
}

// ---- Trees

TEST_F(NodeFunctions, TreeBuiltInsWalkTheTree) {
    expectAll({
        {u"NodeType(root)", "data"},
        {u"NodeNumChildren(root)", "4"},
        // The index is cut toward zero: 2.9 is the second child.
        {u"NodesEqual(NodeIthChild(root, 2.9), b1)", "true"},
        {u"NodeIthChild(root, 0)", "An invalid index value (-1) has been detected; legal values are between 0 and 3"},
        {u"NodesEqual(NodeParent(leaf), b2)", "true"},
        // A root's parent is the null reference.
        {u"NodeIsNull(NodeParent(root))", "true"},
        {u"NodeNumChildren(NodeParent(root))", "0"},
        {u"NodesEqual(NodeParent(root), NodeParent(root))", "true"},
        {u"NodesEqual(b1, b2)", "false"},
        // Names match with A-Z folded; an empty name matches only an empty one.
        {u"NodeHasChild(root, 'B')", "true"},
        {u"NodeHasChild(root, '')", "false"},
        {u"NodeHasChild(leaf)", "false"},
        {u"NodesEqual(NodeGetFirstChild(root, 'ATOM'), atom)", "true"},
        {u"NodesEqual(NodeGetFirstChild(root), atom)", "true"},
        {u"NodeGetFirstChild(leaf)",
         "Failed to locate the specified child node. You can use the NodeHasChild() function to filter for a "
         "specific child node."},
    });
}

TEST_F(NodeFunctions, PathLocationsCountTheSiblingsThatMatter) {
    expectAll({
        // Neither flag: the node's index path.
        {u"NodePathLocation(leaf)", "/*[3]/*[1]"},
        {u"NodePathLocation(root, TRUE)", "/*"},
        {u"NodePathLocation(leaf, TRUE)", "/*/*[3]/*[1]"},
        // With names, a position only among siblings of the same name.
        {u"NodePathLocation(b2, FALSE, TRUE)", "/b[2]"},
        {u"NodePathLocation(atom, FALSE, TRUE)", "/atom"},
        {u"NodePathLocation(leaf, TRUE, TRUE)", "/data/b[2]/leaf"},
    });
}

TEST_F(NodeFunctions, AppendChildAppendsNewNodesCopiesAndSerializedNodes) {
    // The parent alone: a base node, named as the class names it.
    EXPECT_EQ(run(u"NodeType(NodeAppendChild(leaf))"), "generic");
    EXPECT_EQ(childNames(m_leaf), "generic");
    // A copy is a new node; without the flag the node itself moves.
    EXPECT_EQ(run(u"NodesEqual(NodeAppendChild(b1, leaf, TRUE), leaf)"), "false");
    EXPECT_EQ(run(u"NodesEqual(NodeAppendChild(b3, leaf), leaf)"), "true");
    EXPECT_EQ(childNames(m_b1), "leaf");
    EXPECT_EQ(childNames(m_b2), "");
    EXPECT_EQ(childNames(m_b3), "leaf");
    EXPECT_EQ(m_b1->getChildAt(0)->getNumberOfChildren(), 1u);
    // 32 bytes are still read as a reference; the serialized form appends an equal copy.
    EXPECT_EQ(run(u"NodeAppendChild(root, convertfromhex('"
                  u"0000000000000000000000000000000000000000000000000000000000000000'))"),
              "Object reference size is wrong: should contain 8 bytes, contained 32 bytes");
    EXPECT_EQ(run(u"#c := NodeAppendChild(atom, NodeSerialize(b3)); "
                  u"NodeType(#c) + NodeType(NodeIthChild(#c, 1)) + NodesEqual(#c, b3)"),
              "bleaffalse");
    EXPECT_EQ(run(u"NodeProperty(NodeAppendChild(b2, NodeSerialize(atom)), 'x')"), "1");
    EXPECT_EQ(run(u"NodeAppendChild(root, convertfromhex('"
                  u"21000000000000000000000000000000000000000000000000000000000000000000'))"),
              "Class  not registered.");
}

TEST_F(NodeFunctions, AppendChildMakesTypesThroughTheNodeTypesMap) {
    // No configuration, as in parameter validation.
    EXPECT_EQ(run(u"NodeAppendChild(root, 'molecule')"),
              "Could not load the 'NodeTypes' map. Please contact HALCYRA Support.");
    // A type the map holds: the mapped class names the node; one it does not: a base node of the
    // type's name.
    EXPECT_EQ(runConfigured(u"NodeType(NodeAppendChild(root, 'molecule'))"), "generic");
    EXPECT_EQ(runConfigured(u"NodeType(NodeAppendChild(root, 'ion'))"), "ion");
    EXPECT_EQ(runConfigured(u"NodeAppendChild(root, 'bogus')"), "Interface not supported: Veltrane.interface.iNode");
    EXPECT_EQ(childNames(m_root.get()), "atom,b,b,b,generic,ion");
}

TEST_F(NodeFunctions, TreeChangesAndTheirRefusals) {
    expectAll({
        {u"NodeDelete(root); 1", "line 1, cannot call NodeDelete on the root node."},
        {u"NodeDelete(convertfromhex('0000000000000000')); 1", "Found NULL object reference where not allowed"},
        {u"NodeDelete(nosuch); 1", "line 1, Unbound exception, could not get value for property 'nosuch'. "},
        {u"NodeSetType(atom, 'ion'); NodeType(atom)", "ion"},
        {u"NodeDeleteChild(root, b3); NodeNumChildren(root)", "3"},
        {u"NodeDeleteAllChildren(b2); NodeHasChild(b2)", "false"},
    });
    EXPECT_EQ(childNames(m_root.get()), "ion,b,b");
}

// ---- Properties and metadata

TEST_F(NodeFunctions, NodePropertiesReadAndAssign) {
    expectAll({
        {u"NodeProperty(leaf, 'y') := 5; NodeProperty(leaf, 'Y')", "5"},
        {u"NodeProperty(leaf, 'z') := 'a'; NodeProperty(leaf, 'z') IS DEFINED", "true"},
        {u"NodeProperty(leaf, 'w') IS DEFINED", "false"},
        {u"NodeProperty(atom)", "Expected a noderef containing a node query property result, but found only a node"},
        {u"NodeIthProperty(atom, 1)", "1"},
        {u"NodeIthPropertyName(atom, 1)", "x"},
        {u"NodeIthProperty(atom, 0)", "An invalid index value (-1) has been detected; only legal value is 0"},
        {u"NodeIthPropertyName(b1, 1)", "Node has no property collection"},
        {u"NodeNumProperties(atom) + NodeNumProperties(b1) + NodeNumProperties(convertfromhex('0000000000000000'))",
         "1"},
        {u"NodeProperty(atom, 'p') := 1; NodeProperty(atom, 'q') := 2; NodeRemoveProperty(atom, rsplit('x,q', ','), "
         u"'none'); NodeNumProperties(atom) + NodeIthPropertyName(atom, 1)",
         "1p"},
        {u"NodeRemoveAll(atom); NodeNumProperties(atom)", "0"},
        {u"NodeRemoveProperty(atom, nosuch); 1",
         "line 1, Unbound exception, could not get value for property 'nosuch'. "},
        {u"NodeRemoveMetaData(convertfromhex('0000000000000000'), 'm'); 1",
         "Found NULL object reference where not allowed"},
        {u"NodeRemoveAll(convertfromhex('0000000000000000')); 1", "Found NULL object reference where not allowed"},
    });
}

TEST_F(NodeFunctions, NodeMetaDataReadAndAssign) {
    // Run as the last statement, its result would be lost.
    try {
        zqExpressionParser::ParseExpression(kestrel::WideString(u"NodeMetaDataProperties(leaf)"), m_testContext.get())
            ->evaluate(m_context, true);
        ADD_FAILURE() << "ran";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "line 1, must assign result of nodemetadataproperties");
    }
    expectAll({
        {u"#n := NodeMetaDataProperties(leaf); numvalues(#n)", "0"},
        {u"NodeMetaDataProperty(leaf, 'm') IS DEFINED", "false"},
        {u"NodeMetaDataProperty(leaf, 'm') := 'v'; NodeMetaDataProperty(leaf, 'M')", "v"},
        {u"NodeMetaDataProperty(leaf, 'm') IS DEFINED", "true"},
        {u"NodeMetaDataProperty(leaf, 'm') := 1; NodeMetaDataProperty(leaf, 'n') := 2; "
         u"NodeRemoveMetaData(leaf, 'm'); #n := NodeMetaDataProperties(leaf); #n",
         "n"},
        // Without metadata there is nothing to remove.
        {u"NodeRemoveMetaData(b1, 'm'); NodeNumChildren(b1)", "0"},
        {u"NodeMetaDataProperty(convertfromhex('0000000000000000'), 'm')",
         "Found NULL object reference where not allowed"},
    });
}

// ---- Queries

TEST_F(NodeFunctions, QueryOptionsChooseTheEngineAndTheStart) {
    expectAll({
        // The path engine: "/*" in front unless the start node is included.
        {u"#q := NodeQuery(root, '/b', 'f'); numvalues(#q)", "3"},
        {u"#q := NodeQuery(root, '/data/b', 'fi'); numvalues(#q)", "3"},
        {u"#q := NodeQuery(root, '/data/b', 'f'); numvalues(#q)", "0"},
        {u"NodeQuery(root, '/b', 'Fi')", "Illegal option to NodeQuery: F"},
        {u"NodeQuery(root, '/b', 'fx')", "Illegal option to NodeQuery: x"},
        {u"NodePropertyQuery(root, 'b', 'f')", "Found an element query when expecting a attribute query: /*b"},
        {u"NodeQuery(root, '/@x', 's')", "Found an attribute query when expecting a element query: /*/@x"},
        // A property hit is a property reference, which NodeProperty reads alone.
        {u"#p := NodePropertyQuery(root, '/atom/x', 's'); NodeProperty(#p[1])", "1"},
        {u"#p := NodePropertyQuery(root, '/atom/x', 's'); NodeProperty(#p[1]) := 7; NodeProperty(atom, 'x')", "7"},
        {u"#q := NodeQuery(root, '/nothing', 'f'); numvalues(#q)", "0"},
    });
}

// XPath queries run on the engine of the Xylem library, which the tests register in a classes
// folder of their own: the query makes the engine by its tag, which loads the library, as in a
// program that does not link it.
TEST_F(NodeFunctions, XPathQueriesRunFromTheNodeOrAnIsolatedCopyOfItsPlace) {
    const kestrel::test::RegisteredLibrary xylem("libXylem.so");
    expectAll({
        {u"#q := NodeQuery(root, 'b'); numvalues(#q)", "3"},
        {u"#q := NodeQuery(root, 'b', FALSE); NodesEqual(#q[2], b2)", "true"},
        // Isolated, the start node is the one child of a root: "/b" finds it alone.
        {u"#q := NodeQuery(b2, '/b', 'TRUE'); numvalues(#q)", "1"},
        {u"#q := NodeQuery(b2, '/b', TRUE); NodesEqual(#q[1], b2)", "true"},
        {u"#q := NodeQuery(b2, '/b', 'false'); numvalues(#q)", "0"},
    });
    EXPECT_EQ(childNames(m_root.get()), "atom,b,b,b");
    EXPECT_EQ(m_root->getChildAt(2), m_b2);
}

TEST_F(NodeFunctions, XPathPropertyQueriesAnswerPropertyReferences) {
    const kestrel::test::RegisteredLibrary xylem("libXylem.so");
    expectAll({
        // "atom/x" becomes the attribute query "atom/@x"; the hit names its node and property.
        {u"#p := NodePropertyQuery(root, 'atom/x'); numvalues(#p)", "1"},
        {u"#p := NodePropertyQuery(root, 'atom/x'); NodeProperty(#p[1]) := 3; NodeProperty(atom, 'x')", "3"},
        {u"#p := NodePropertyQuery(root, 'b/x'); numvalues(#p)", "0"},
        {u"#p := NodePropertyQuery(root, '//x'); NodeProperty(#p[1])", "3"},
    });
}

TEST_F(NodeFunctions, AFailedIsolatedQueryPutsTheNodeBack) {
    const kestrel::test::RegisteredLibrary xylem("libXylem.so");
    // The engine refuses the query while the node is lifted.
    EXPECT_EQ(run(u"NodeQuery(b2, '/b[', 'i')").rfind("Error in XPath processing query: ", 0), 0u);
    EXPECT_EQ(m_root->getChildAt(2), m_b2);
    EXPECT_EQ(m_b2->findParent(), m_root.get());
    EXPECT_EQ(childNames(m_root.get()), "atom,b,b,b");
}

// ---- Failure paths

TEST_F(NodeFunctions, TreeChangesFailCleanlyWhenMemoryRunsOut) {
    // Each pass runs a script on a copy of b2's subtree, named t in the record, and lets it go at the end.
    for (const char16_t* script : {u"NodeType(NodeAppendChild(t, NodeSerialize(t)))",
                                   u"NodeProperty(NodeIthChild(t, 1), 'p') := 1; "
                                   u"numvalues(NodePropertyQuery(t, '/leaf/p', 'f'))",
                                   u"NodeDelete(NodeIthChild(t, 1)); NodeNumChildren(t)",
                                   u"NodePathLocation(NodeIthChild(t, 1), TRUE, TRUE)"}) {
        SCOPED_TRACE(narrow(script));
        kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& failing) {
            Ptr<iNode> tree(m_b2->cloneNode(true));
            refer(u"t", tree.get());
            kestrel::Ptr<zqExpressionListImp> parsed;
            failing([&] {
                try {
                    parsed = zqExpressionParser::ParseExpression(kestrel::WideString(script), m_testContext.get());
                    parsed->getString(m_context);
                } catch (const kestrel::Exception&) {
                    // A script's own refusal is a complete outcome; only a failed allocation passes.
                    if (kestrel::AllocFailure::hasFailed()) {
                        throw;
                    }
                }
            });
            // Whatever happened, the subtree is whole: its first child, if it still has one, is leaf.
            EXPECT_TRUE(tree->getNumberOfChildren() == 0 || narrow(tree->getChildAt(0)->getName()) == "leaf");
            parsed = nullptr;
            tree = nullptr;
            zqReleaseUnheldObjectReferences();
        });
    }
}

}  // namespace
