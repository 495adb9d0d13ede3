// The document's automatic parameters: asked for by a placed component's GUID, added once, and
// one asked for before the protocol has a top-level node added by the next update.
#include <memory>

#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "kestrel/iParameter.h"

namespace DocumentTest {
namespace {

// Adds one automatic parameter, "Auto One", to the fixture's services. A document asks for it by
// name, or by the GUID of a placed component, and receives it on its root node's component.
class WyvNetDocAutoParams : public DocumentFixture {
protected:
    WyvNetDocAutoParams() {
        definitions = newComponent(u"Definitions");
        definitions->setParameter(u"Auto One", u"StringType", 0, u"", u"");
        // Looked up after it was declared on `definitions`, which the fixture keeps for the length
        // of the test.
        services.autoParams[u"Auto One"] = kestrel::Ptr<kestrel::iParameter>(definitions->findParameter(u"Auto One"));
    }
    kestrel::Ptr<kestrel::iComponentInfo> definitions;
};

TEST_F(WyvNetDocAutoParams, ANameAskedTwiceIsAddedOnce) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    kestrel::iComponentInfo* top = doc->GetRootNode()->GetComponentInfo();
    doc->EnsureAutoParamAdded(u"Auto One");
    // The same name in other case must meet the entry of the first call; a map that minded case
    // would count 2.
    doc->EnsureAutoParamAdded(u"auto one");
    EXPECT_EQ(doc->GetAutoParamMap().GetCount(), 1u);
    EXPECT_TRUE(doc->GetAutoParamMap().IsAdded(u"AUTO ONE"));
    EXPECT_NE(top->getParameterValues()->find(u"Auto One"), nullptr);
    // Nothing is waiting to be added, so the update reports no change.
    EXPECT_FALSE(doc->UpdateAutoParams());
}

TEST_F(WyvNetDocAutoParams, APlacedComponentAsksForItsGuidsParameters) {
    CWyvNetDoc* doc = newDocument();
    // The two spellings for one GUID must also end as a single entry.
    services.autoParamNames[u"{COMPONENT-GUID}"] = {u"Auto One", u"AUTO ONE"};
    kestrel::Ptr<kestrel::iComponentInfo> component = newComponent(u"C");
    // The GUID is the key to the names above, so it is set before the document is asked.
    setText(component.get(), VLT_ComponentGUID, u"{COMPONENT-GUID}");
    CLinkNode* node = doc->NewItem(component.get(), QPoint(0, 0), false);
    ASSERT_NE(node, nullptr);
    doc->EnsureAutoParamsAdded(node);
    EXPECT_EQ(doc->GetAutoParamMap().GetCount(), 1u);
    // The parameter lands on the root node's component, although the placed component caused the
    // request.
    EXPECT_NE(doc->GetRootNode()->GetComponentInfo()->getParameterValues()->find(u"Auto One"), nullptr);
}

TEST_F(WyvNetDocAutoParams, ANameAskedBeforeTheTopLevelNodeExistsIsAddedByTheNextUpdate) {
    // Built directly, because a document from newDocument() already has its root node.
    auto doc = std::make_unique<CWyvNetDoc>();
    ASSERT_EQ(doc->GetRootNode(), nullptr);
    // The connection comes before the request: changing it empties the map, as the end of this
    // test shows, and would lose a name asked for earlier.
    doc->SetDocServerConnection(services.connection.get(), true);
    kestrel::Ptr<kestrel::iComponentInfo> root = newProtocol(u"Later", VLT_ProtocolNode);
    root->setParameter(u"Existing", u"StringType", 0, u"", u"");
    doc->EnsureAutoParamAdded(u"Auto One");
    // Has() knows the name as soon as it is asked for; IsAdded() waits until the parameter has
    // been placed on a node.
    EXPECT_TRUE(doc->GetAutoParamMap().Has(u"Auto One"));
    EXPECT_FALSE(doc->GetAutoParamMap().IsAdded(u"Auto One"));
    ASSERT_TRUE(doc->SetProtocolNode(root.get(), services.connection.get()));
    // Returns true because the waiting name is added now that a root node exists.
    EXPECT_TRUE(doc->UpdateAutoParams());
    EXPECT_TRUE(doc->GetAutoParamMap().IsAdded(u"Auto One"));
    EXPECT_NE(doc->GetRootNode()->GetComponentInfo()->getParameterValues()->find(u"Auto One"), nullptr);

    // Another server may define other parameters: the map starts again.
    doc->SetDocServerConnection(nullptr, true);
    EXPECT_EQ(doc->GetAutoParamMap().GetCount(), 0u);
}

}  // namespace
}  // namespace DocumentTest
