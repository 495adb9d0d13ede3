// Tests of the lookups of CWyvNetUtils and the structure workers of CWyvNetDoc (linked internal
// shortcuts, automatic parameters), offscreen.
#include <QtWidgets/QApplication>

#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"

namespace DocumentTest {
namespace {

using WyvNetUtilsLookups = DocumentFixture;

// Each shortcut made below starts with this GUID, which lets a test address the whole group by one
// text.
constexpr const char16_t* kSharedGuid = u"{11111111-2222-3333-4444-555555555555}";

// The protocol part of a component that must have one: getAs throws where it has none.
kestrel::iProtocolInfo* requiredProtocolOf(kestrel::iComponentInfo* component) {
    return static_cast<kestrel::iProtocolInfo*>(component->getAs(kestrel::iProtocolInfo::Tag()));
}

// An internal shortcut of the GUID that shares the content of the given one (or has its own).
kestrel::Ptr<kestrel::iComponentInfo> shortcut(const char16_t* name, kestrel::iProtocolInfo* sharing) {
    // The flag is made in two steps: the parameter is first declared with an empty value, then
    // found among the values and set to "1".
    kestrel::Ptr<kestrel::iComponentInfo> made = newProtocol(name, nullptr);
    setText(made.get(), u"ComponentGUID", kSharedGuid);
    made->setParameter(u"ByLocalReference", u"BoolType", 0, u"", u"");
    made->getParameterValues()->find(u"ByLocalReference")->setValue(u"1");
    if (sharing != nullptr) {
        // Handing over the lists of the other protocol makes both shortcuts hold the same list
        // objects, which the disconnect test later checks by comparing pointers.
        requiredProtocolOf(made.get())->shareComponentInfo(sharing->getComponentList(), sharing->getConnectionList());
    }
    return made;
}

TEST_F(WyvNetUtilsLookups, NodesByIdAndPath) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    // An id that matches no node and a null document both answer null, so callers must test the
    // result.
    EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, -1), nullptr);
    EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, 42), nullptr);
    EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(nullptr, 1), nullptr);
    EXPECT_EQ(CWyvNetUtils::FindNodeInDoc(doc, node(doc, u"Write")->GetComponentInfo()), node(doc, u"Write"));
    kestrel::iComponentInfo* sub = node(doc, u"Sub")->GetComponentInfo();
    EXPECT_EQ(CWyvNetUtils::FindProtocolInDoc(doc, requiredProtocolOf(sub)), node(doc, u"Sub"));
    // Starts at 99 so that the -1 expected below must have been written by the call.
    int lastId = 99;
    // The ids before the last one lead through subprotocol nodes, and the last names a node in the
    // document reached. With "7" alone there is nothing to pass through.
    EXPECT_EQ(CWyvNetUtils::FindNodeOwnerDoc(doc, u"7", lastId), doc);
    EXPECT_EQ(lastId, -1) << "a path of one id is the document itself";
    EXPECT_EQ(CWyvNetUtils::FindNodeOwnerDoc(doc, u"1:8", lastId), nullptr) << "1 is a component node";
    EXPECT_EQ(CWyvNetUtils::FindNodeOwnerDoc(doc, u"3:9", lastId), nullptr) << "3's window is not open";
    EXPECT_EQ(CWyvNetUtils::FindNodeOwnerDoc(doc, u"-1:4", lastId), nullptr);
    EXPECT_EQ(CWyvNetUtils::FindNodeOwnerDoc(doc, u"", lastId), nullptr);
    CWyvNetDoc* inside = newDocument();
    // Tying a second document to Sub stands for opening its window. The path "3:9", which found
    // nothing above, now passes through node 3 into this document and leaves 9 as the last id.
    inside->SetProtocolNode(static_cast<CProtocolNode*>(node(doc, u"Sub")));
    EXPECT_EQ(CWyvNetUtils::FindNodeOwnerDoc(doc, u"3:9", lastId), inside);
    EXPECT_EQ(lastId, 9);
    // From the inner document the lookups lead back up: to the outer document as root and search
    // document, and to Sub as the node that holds it. The outer document has no such node and
    // answers null.
    EXPECT_EQ(CWyvNetUtils::GetDocRootDoc(inside), doc);
    EXPECT_EQ(CWyvNetUtils::GetSubNodeInTopLevelDoc(inside), node(doc, u"Sub"));
    EXPECT_EQ(CWyvNetUtils::GetSubNodeInTopLevelDoc(doc), nullptr);
    EXPECT_TRUE(CWyvNetUtils::HasOpenSubprotocolDocument(static_cast<CProtocolNode*>(node(doc, u"Sub"))));
    EXPECT_EQ(CWyvNetUtils::GetSearchDocument(inside), doc);
    // The inner document refers to Sub, a node of the outer one, so its window is deleted while
    // the outer document still stands.
    delete inside->views().front()->parentWidget();
}

TEST_F(WyvNetUtilsLookups, ParentRunIds) {
    // The argument is changed in place: "4:17:2" loses its last part and becomes "4:17". An empty
    // id has no parent and gives false.
    kestrel::WideString runId(u"4:17:2");
    EXPECT_TRUE(CWyvNetUtils::GetParentRunID(runId));
    EXPECT_EQ(wide(runId), u"4:17");
    kestrel::WideString empty(u"");
    EXPECT_FALSE(CWyvNetUtils::GetParentRunID(empty));
}

TEST_F(WyvNetUtilsLookups, BlankNewProtocols) {
    CWyvNetDoc* doc = newDocument();
    EXPECT_TRUE(CWyvNetUtils::IsBlankNewProtocol(doc));
    // The title may carry a number after the words, as in "new protocol7", and still count as that
    // of a new protocol.
    doc->SetTitle(u"new protocol7");
    EXPECT_TRUE(CWyvNetUtils::IsBlankNewProtocol(doc)) << "letters in any case";
    // A note or any other object makes it no longer blank.
    doc->AddObjectAtTail(new CGoObject(GoRect{0, 0, 10, -10}));
    EXPECT_FALSE(CWyvNetUtils::IsBlankNewProtocol(doc));
    EXPECT_FALSE(CWyvNetUtils::IsBlankNewProtocol(nullptr));
    EXPECT_FALSE(CWyvNetUtils::IsBlankNewProtocol(openFile("Demo.qnxml")));
}

TEST_F(WyvNetUtilsLookups, UpstreamAndDownstreamNodes) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    kestrel::Array<CLinkNode*> down;
    // The search follows links beyond the direct neighbours: Read leads to Filter, and Filter to
    // Write and Sub. Read itself is not counted.
    CWyvNetUtils::GetDownstreamLinkNodes(doc, node(doc, u"Read"), down);
    EXPECT_EQ(down.getSize(), 3u) << "Filter, then Write and Sub";
    kestrel::Array<CLinkNode*> up;
    CWyvNetUtils::GetUpstreamLinkNodes(doc, node(doc, u"Write"), up);
    ASSERT_EQ(up.getSize(), 2u);
    // The nearest node comes first: Filter feeds Write, and Read feeds Filter. Sub hangs on Filter
    // too, but lies beside Write and is not upstream of it.
    EXPECT_EQ(up[0], node(doc, u"Filter"));
    EXPECT_EQ(up[1], node(doc, u"Read"));
    // The array still holds Filter and Read from the first call, so plain appending would give 4.
    CWyvNetUtils::GetUpstreamLinkNodes(doc, node(doc, u"Write"), up);
    EXPECT_EQ(up.getSize(), 2u) << "never a node twice";
}

TEST_F(WyvNetUtilsLookups, TheNetworkOfANode) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    CLinkNode* lonely = doc->NewItem(newComponent(u"Lonely").get(), QPoint(0, -900), false);
    kestrel::Array<CLinkNode*> network;
    // Links count in both directions here: from Write the way goes up to Filter and Read, and from
    // Filter down again to Sub.
    CWyvNetUtils::GetMyNetwork(doc, node(doc, u"Write"), network);
    EXPECT_EQ(network.getSize(), 4u) << "every linked node, itself included";
    // The array goes in with the four nodes of the previous call and comes out with one, so the
    // result replaces the old content.
    CWyvNetUtils::GetMyNetwork(doc, lonely, network);
    ASSERT_EQ(network.getSize(), 1u) << "a node linked to nothing is its own network";
    EXPECT_EQ(network[0], lonely);
    EXPECT_EQ(CWyvNetUtils::GetLinkNode(lonely), lonely);
    // A component node is a link node but no protocol node, so this lookup answers null.
    EXPECT_EQ(CWyvNetUtils::GetProtocolNode(lonely), nullptr);
    EXPECT_EQ(CWyvNetUtils::GetCWyvNetDoc(doc), doc);
}

TEST_F(WyvNetUtilsLookups, DisconnectedShortcutsShareOneNewGuid) {
    CWyvNetDoc* doc = newDocument();
    kestrel::Ptr<kestrel::iComponentInfo> first = shortcut(u"S1", nullptr);
    // The second and third shortcuts both take their lists from the first, which makes the three
    // one group with one content.
    kestrel::Ptr<kestrel::iComponentInfo> second = shortcut(u"S2", requiredProtocolOf(first.get()));
    kestrel::Ptr<kestrel::iComponentInfo> third = shortcut(u"S3", requiredProtocolOf(first.get()));
    kestrel::iProtocolInfo* root = doc->GetRootNode()->GetProtocolInfo();
    root->addComponent(first.get(), true);
    root->addComponent(second.get(), true);
    root->addComponent(third.get(), true);
    kestrel::Array<kestrel::WideString> guids;
    guids.add(kestrel::WideString(kSharedGuid));
    // The array names the GUIDs whose shortcuts are to be disconnected; here it holds the one that
    // all three carry.
    doc->DisconnectInternalShortcuts(guids, false);
    // Read from the first shortcut and then expected on the other two: the new GUID is made once
    // for the group, not once for each member.
    const kestrel::WideString newGuid = kestrel::GetComponentGuid(requiredProtocolOf(first.get()));
    EXPECT_NE(wide(newGuid), kSharedGuid);
    EXPECT_EQ(wide(kestrel::GetComponentGuid(requiredProtocolOf(second.get()))), wide(newGuid));
    EXPECT_EQ(wide(kestrel::GetComponentGuid(requiredProtocolOf(third.get()))), wide(newGuid));
    // This compares pointers, so equal copies of the list would fail; the members must still hold
    // the very same object.
    EXPECT_EQ(requiredProtocolOf(second.get())->getComponentList(), requiredProtocolOf(first.get())->getComponentList())
        << "the group still shares one content";
    EXPECT_EQ(requiredProtocolOf(third.get())->getComponentList(), requiredProtocolOf(first.get())->getComponentList());
    // The group now answers to the new GUID, so the second call has to be given that one. A
    // further change shows that the GUID is generated anew each time.
    guids[0] = newGuid;
    doc->DisconnectInternalShortcuts(guids, false);
    EXPECT_NE(wide(kestrel::GetComponentGuid(requiredProtocolOf(first.get()))), wide(newGuid)) << "a second call, another GUID";
}

TEST_F(WyvNetUtilsLookups, AutomaticParameters) {
    CWyvNetDoc* doc = newDocument();
    kestrel::iComponentInfo* top = doc->GetRootNode()->GetComponentInfo();
    // A definition made the way the list makes them: a parameter of a collection.
    kestrel::Ptr<kestrel::iComponentInfo> definitions = newComponent(u"Definitions");
    definitions->setParameter(VLT_ReportingStylesheet, u"StringType", 0, u"", u"");
    // The map of the fixture's services is where AddAutoParamInternal finds a definition by name,
    // so the entry must be there before the call.
    services.autoParams[VLT_ReportingStylesheet] =
        kestrel::Ptr<kestrel::iParameter>(definitions->findParameter(VLT_ReportingStylesheet));
    // The revision has to be set before the call, because it decides which style sheet is written:
    // 789 is the last to get the classic one.
    setText(top, VLT_ComponentRevision, u"789");
    EXPECT_TRUE(doc->AddAutoParamInternal(VLT_ReportingStylesheet));
    kestrel::WideString value;
    top->getParameterValues()->find(VLT_ReportingStylesheet)->getValue().getString(value);
    EXPECT_EQ(wide(value), VLT_ClassicStylesheet) << "revision 789 keeps the classic style sheet";

    // A fresh document is needed, since the first one already has the parameter from the call
    // above.
    CWyvNetDoc* newer = newDocument();
    kestrel::iComponentInfo* newerTop = newer->GetRootNode()->GetComponentInfo();
    setText(newerTop, VLT_ComponentRevision, u"790");
    EXPECT_TRUE(newer->AddAutoParamInternal(VLT_ReportingStylesheet));
    newerTop->getParameterValues()->find(VLT_ReportingStylesheet)->getValue().getString(value);
    EXPECT_EQ(wide(value), u"server sheet") << "from 790 on the server's";

    // True does not mean that the parameter exists: an unknown name also returns true, and only
    // the lookup below shows that nothing was added.
    EXPECT_TRUE(doc->AddAutoParamInternal(u"Not An Automatic One")) << "no definition: nothing added";
    EXPECT_EQ(top->getParameterValues()->find(u"Not An Automatic One"), nullptr);
}

TEST_F(WyvNetUtilsLookups, AnExistingGroupGainsTheMissingMembers) {
    CWyvNetDoc* doc = newDocument();
    kestrel::iComponentInfo* top = doc->GetRootNode()->GetComponentInfo();
    kestrel::Ptr<kestrel::iComponentInfo> definitions = newComponent(u"Definitions");
    // Members are parameters of the same collection.
    for (const char16_t* member : {u"a", u"b", u"c"}) {
        definitions->setParameter(member, u"StringType", 0, u"", u"");
        // The document's top component has a, b and c as parameters too; what it lacks is c's
        // membership in its group.
        top->setParameter(member, u"StringType", 0, u"", u"");
    }
    kestrel::iParameter* defined = definitions->setParameter(u"Group", u"GroupType", 0, u"", u"");
    auto* definedGroup = static_cast<kestrel::iGroupParameter*>(defined->findAs(kestrel::iGroupParameter::Tag()));
    // findAs may answer null, so the group interface is checked before members are added through
    // it.
    ASSERT_NE(definedGroup, nullptr);
    for (const char16_t* member : {u"a", u"b", u"c"}) {
        definedGroup->addMember(member);
    }
    services.autoParams[u"Group"] = kestrel::Ptr<kestrel::iParameter>(defined);
    kestrel::iParameter* existing = top->setParameter(u"Group", u"GroupType", 0, u"", u"");
    auto* existingGroup = static_cast<kestrel::iGroupParameter*>(existing->findAs(kestrel::iGroupParameter::Tag()));
    existingGroup->addMember(u"a");
    existingGroup->addMember(u"b");
    // Both sizes are pinned before the call, so that the 3 at the end can only come from it: a and
    // b stay, c joins, and nothing is doubled to make 5.
    ASSERT_EQ(existingGroup->getMembersSize(), 2u);
    ASSERT_EQ(definedGroup->getMembersSize(), 3u);
    EXPECT_TRUE(doc->AddAutoParamInternal(u"Group"));
    EXPECT_TRUE(existingGroup->isMember(u"c"));
    EXPECT_EQ(existingGroup->getMembersSize(), 3u);
}

TEST_F(WyvNetUtilsLookups, RefreshOfLinkedShortcutWindows) {
    CWyvNetDoc* doc = newDocument();
    kestrel::Ptr<kestrel::iComponentInfo> first = shortcut(u"S1", nullptr);
    kestrel::Ptr<kestrel::iComponentInfo> second = shortcut(u"S2", requiredProtocolOf(first.get()));
    // NewItem returns a general link node; the cast holds because the shortcuts were built as
    // protocols.
    auto* edited = static_cast<CProtocolNode*>(doc->NewItem(first.get(), QPoint(0, -100), false));
    auto* linked = static_cast<CProtocolNode*>(doc->NewItem(second.get(), QPoint(300, -100), false));
    CWyvNetDoc* editedWindow = newDocument();
    editedWindow->SetProtocolNode(edited);
    CWyvNetDoc* linkedWindow = newDocument();
    linkedWindow->SetProtocolNode(linked);
    kestrel::Array<CProtocolNode*> refreshed;
    // Both windows show the same GUID, but the edited node is passed along and left out, so only
    // the linked one lands in the array.
    doc->UpdateLinkedInternalShortcuts(kSharedGuid, edited, refreshed);
    ASSERT_EQ(refreshed.getSize(), 1u) << "not the edited node's own window";
    EXPECT_EQ(refreshed[0], linked);
    // Emptied so that the zero counts below speak for the calls that follow and not for this one.
    refreshed.resize(0);
    doc->UpdateLinkedInternalShortcuts(u"{11111111-2222-3333-4444-55555555555A}", edited, refreshed);
    EXPECT_EQ(refreshed.getSize(), 0u) << "another GUID";
    // The linked node gets a GUID in small letters and is then searched for in capitals. The
    // comparison is exact, so it is not found.
    setText(linked->GetComponentInfo(), u"ComponentGUID", u"{aaaaaaaa-2222-3333-4444-555555555555}");
    doc->UpdateLinkedInternalShortcuts(u"{AAAAAAAA-2222-3333-4444-555555555555}", edited, refreshed);
    EXPECT_EQ(refreshed.getSize(), 0u) << "a GUID that differs in letter case only is another";
    // Both windows refer to nodes of the first document and are therefore deleted while it still
    // exists.
    delete linkedWindow->views().front()->parentWidget();
    delete editedWindow->views().front()->parentWidget();
}

}  // namespace
}  // namespace DocumentTest
