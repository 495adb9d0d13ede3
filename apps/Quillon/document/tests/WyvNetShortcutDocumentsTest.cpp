// Tests of the internal-shortcut rules over real documents and subprotocol nodes, offscreen: the
// open documents as the rules see them, a parameter edit and a sticky note reaching the other members
// of a group, an undo in a member's window, the main frame's contents and a node that is gone.
#include "document/model/ClipboardContents.h"
#include "nodes/ui/CommentNode.h"
#include "document/tests/DocumentFixture.h"
#include "document/model/InternalShortcutPropertyHelper.h"
#include "grids/ui/LinkGridNode.h"
#include "frame/ui/MainFrame.h"
#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "document/ui/ProtocolHistory.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetShortcutDocuments.h"
#include "Xylem/ComponentIdentity.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"

namespace DocumentTest {
namespace {

// Returns the parameter's text, or "(absent)" when the node has no such parameter, so a missing
// parameter and an empty one give different results.
std::u16string parameterText(CLinkNode* node, const char16_t* name) {
    const kestrel::iProperty* found = node->GetParameters()->find(name);
    if (found == nullptr) {
        return u"(absent)";
    }
    kestrel::WideString text;
    found->getRawValue().getString(text);
    return wide(text);
}

// A subprotocol as its definition makes it: with the plain subprotocol's GUID.
kestrel::Ptr<kestrel::iComponentInfo> subprotocol(const char16_t* name) {
    // Both GUID and node kind matter here: newProtocol makes the component, then the plain
    // subprotocol GUID is written over whatever GUID it was given.
    kestrel::Ptr<kestrel::iComponentInfo> made = newProtocol(name, u"SubProtocolNode");
    setText(made.get(), VLT_ComponentGUID, VLT_SubprotocolGUID);
    return made;
}

// A missing notes property and a stored empty list both come back as an empty vector, so an
// empty() check does not tell the two apart.
std::vector<std::u16string> storedNotes(CLinkNode* node) {
    std::vector<std::u16string> items;
    const kestrel::iProperty* found = node->GetParameters()->find(VLT_ProtocolStickyNotes);
    if (found != nullptr) {
        kestrel::Array<kestrel::WideString> list;
        found->getRawValue().getArray(list);
        for (std::uint32_t i = 0; i < list.getSize(); ++i) {
            items.push_back(wide(list[i]));
        }
    }
    return items;
}

// One protocol window holding three subprotocol nodes: two members of one internal shortcut group
// and a plain subprotocol; the rules see that window as the active one.
class ShortcutDocumentsTest : public DocumentFixture {
protected:
    // The two lambdas read doc when they are called, not when they are made. That is needed
    // because documents is declared before doc and is therefore built while doc is not yet
    // initialised.
    ShortcutDocumentsTest()
        : documents([this] { return std::vector<CWyvNetDoc*>{doc}; }, [this] { return doc; }) {
        // Registered before the document and its nodes are made, so that code run by the steps
        // below already finds these documents.
        iShortcutDocuments::Set(&documents);
        doc = newDocument();
        first = dynamic_cast<CProtocolNode*>(doc->NewItem(subprotocol(u"SubProtocol").get(), QPoint(0, 0), false));
        second = dynamic_cast<CProtocolNode*>(doc->NewItem(subprotocol(u"SubProtocol").get(), QPoint(300, 0), false));
        plain = dynamic_cast<CProtocolNode*>(doc->NewItem(subprotocol(u"Plain").get(), QPoint(600, 0), false));
        // The order counts: first has to be an internal shortcut before second can be linked to
        // it. The link is made on second's protocol info, behind the node's back, so the node is
        // refreshed afterwards.
        first->MakeInternalShortcut();
        CNodeUtils::LocalShortcut::MakeShortcutLocalShortcut(second->GetProtocolInfo(), first->GetProtocolInfo());
        second->RefreshComponentInfo();
        // The root's model holds the drawn nodes, as it does for a protocol drawn from its model.
        doc->UpdateProtocol();
    }
    // The registered pointer is global while documents dies with the fixture. The destructor body
    // runs before members are destroyed, so the pointer is cleared while it still names a living
    // object.
    ~ShortcutDocumentsTest() override { iShortcutDocuments::Set(nullptr); }

    // Its list of open documents is just doc. A further window that a test opens with newDocument
    // does not enter that list.
    CWyvNetShortcutDocuments documents;
    CWyvNetDoc* doc = nullptr;
    CProtocolNode* first = nullptr;
    CProtocolNode* second = nullptr;
    CProtocolNode* plain = nullptr;
};

// Checks membership, lookup and parents on the untouched fixture; the other fixture tests build on
// these answers.
TEST_F(ShortcutDocumentsTest, TheDocumentsAnswerWithTheGroupsNodesAndTheActiveRoot) {
    ASSERT_TRUE(first->IsInternalShortcut());
    ASSERT_TRUE(second->IsInternalShortcut());
    EXPECT_EQ(documents.GetActiveRootProtocol(), doc->GetRootNode()->GetProtocolInfo());

    ShortcutGuidSet group;
    AddShortcutGuid(group, first->GetGUID(), true);
    ShortcutNodeList nodes;
    documents.FindAllLocalShortcutNodes(group, nodes);
    // This call gets the list the first one has already filled. Adding the two members blindly
    // would make 4 entries, so 2 shows that a repeated search leaves no duplicates.
    documents.FindAllLocalShortcutNodes(group, nodes);
    ASSERT_EQ(nodes.getSize(), 2u) << "each member once, however often asked";
    EXPECT_EQ(nodes[0], static_cast<iShortcutNode*>(first));
    EXPECT_EQ(nodes[1], static_cast<iShortcutNode*>(second));

    EXPECT_TRUE(documents.FindProtocolNode(second));
    EXPECT_TRUE(documents.FindProtocolNode(doc->GetRootNode()));
    EXPECT_EQ(documents.AsShortcutNode(first), static_cast<iShortcutNode*>(first));
    EXPECT_EQ(second->GetEnclosingNode(), nullptr) << "a top-level window encloses nothing";
    // The two ways upwards differ at the top level: there is no enclosing node, yet the parent
    // shortcut node is the window's root.
    EXPECT_EQ(second->GetParentShortcutNode(), static_cast<iShortcutNode*>(doc->GetRootNode()));
}

// A member that lost its group's content (as a copy or a load leaves it) shares the first member's
// component and connection lists again; the plain subprotocol keeps its own.
TEST_F(ShortcutDocumentsTest, RestoringTheConnectionsMakesAMemberShareItsGroupsContentAgain) {
    kestrel::iProtocolInfo* one = first->GetProtocolInfo();
    kestrel::iProtocolInfo* two = second->GetProtocolInfo();
    // Sharing means the same list object, so pointers are compared and not contents. Unsharing
    // must first make them differ, or the check after the restore would prove nothing.
    ASSERT_EQ(two->getComponentList(), one->getComponentList());
    two->unshareComponentInfo();
    ASSERT_NE(two->getComponentList(), one->getComponentList());
    // Kept from before the restore, to show that plain still has the very same list object and not
    // an equal new one.
    kestrel::iComponentList* plainList = plain->GetProtocolInfo()->getComponentList();

    doc->RestoreLinkedInternalShortcutConnections();
    EXPECT_EQ(two->getComponentList(), one->getComponentList());
    EXPECT_EQ(two->getConnectionList(), one->getConnectionList());
    EXPECT_EQ(plain->GetProtocolInfo()->getComponentList(), plainList);

    // With no documents registered there is no active root to search from, so the same unshare and
    // restore must leave the member on its own.
    iShortcutDocuments::Set(nullptr);
    two->unshareComponentInfo();
    doc->RestoreLinkedInternalShortcutConnections();
    EXPECT_NE(two->getComponentList(), one->getComponentList()) << "no active root protocol, nothing reconnected";
    iShortcutDocuments::Set(&documents);
}

// A member's open window draws its protocol again when its group changed elsewhere; a window of
// another GUID is left alone.
TEST_F(ShortcutDocumentsTest, TheOpenWindowOfAMemberOfTheGroupIsDrawnAgain) {
    // The window shows second while the component is added through first. It can appear here only
    // because both members share one component list.
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(second);
    const std::uint32_t before = inside->GetNodeMap().getCount();
    // Goes straight into the model and past any window, so the count of drawn nodes must not move
    // until a redraw is asked for.
    first->GetProtocolInfo()->addComponent(newComponent(u"Added").get(), true);
    ASSERT_EQ(inside->GetNodeMap().getCount(), before) << "nothing drawn yet";

    kestrel::Array<kestrel::WideString> guids;
    CWyvNetDoc::ClearAndRedrawInternalShortcutDocuments(guids);
    EXPECT_EQ(inside->GetNodeMap().getCount(), before) << "an empty list draws nothing";
    guids.add(kestrel::WideString(u"{00000000-0000-0000-0000-00000000000F}"));
    CWyvNetDoc::ClearAndRedrawInternalShortcutDocuments(guids);
    EXPECT_EQ(inside->GetNodeMap().getCount(), before) << "another group's windows only";
    // The list still holds the foreign GUID from the step before. Over the three calls it grows
    // from no GUID to one and then two, and only the last, which names the group, raises the node
    // count by one.
    guids.add(first->GetGUID());
    CWyvNetDoc::ClearAndRedrawInternalShortcutDocuments(guids);
    EXPECT_EQ(inside->GetNodeMap().getCount(), before + 1) << "the shared content's new component is drawn";
}

TEST_F(ShortcutDocumentsTest, AParameterEditedInTheGridReachesTheOtherMemberOnly) {
    // Threshold is never set on second here, so the 42 found there must come from the update.
    // Plain gets a Threshold of its own with 7, which an update reaching too far would replace.
    first->GetComponentInfo()->setParameter(u"Threshold", u"StringType", 0, u"", u"");
    first->GetParameters()->find(u"Threshold")->setValue(u"42");
    plain->GetComponentInfo()->setParameter(u"Threshold", u"StringType", 0, u"", u"");
    plain->GetParameters()->find(u"Threshold")->setValue(u"7");

    CLinkGridNode(*first).UpdateLinkedInternalShortcuts();

    EXPECT_EQ(parameterText(second, u"Threshold"), u"42");
    EXPECT_EQ(parameterText(plain, u"Threshold"), u"7") << "a plain subprotocol is no member";
}

// A node inside a subprotocol's window links to that subprotocol: the grid has its component as the
// parent, and promotions follow into it; a node of the top-level window has no parent.
TEST_F(ShortcutDocumentsTest, ANodeInsideASubprotocolWindowHasTheSubprotocolAsItsParent) {
    // The window shows plain's content, so reader becomes a node inside plain although the two are
    // drawn in different windows.
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(plain);
    CLinkNode* reader = inside->NewItem(newComponent(u"Reader").get(), QPoint(0, 0), false);
    ASSERT_NE(reader, nullptr);
    CLinkGridNode readerView(*reader);
    ASSERT_NE(readerView.GetEnclosingLevel(), nullptr);
    EXPECT_EQ(readerView.GetEnclosingLevel()->GetComponentInfo(), plain->GetComponentInfo());

    CParamPropertyGrid grid(0);
    grid.SetLinkNode(&readerView);
    EXPECT_EQ(grid.GetParentComponentInfo(), plain->GetComponentInfo());
    CLinkGridNode plainView(*plain);
    grid.SetLinkNode(&plainView);
    EXPECT_FALSE(grid.HasParentComponentInfo()) << "the subprotocol's own node lies in the top-level window";
    // The grid keeps a link to the view it was given. plainView is declared after grid and so is
    // destroyed before it, which is why the link is dropped first.
    grid.SetLinkNode(nullptr);
}

// The step is recorded through the member's window but undone through the top-level document's
// history, so that history has to know steps made in either window.
TEST_F(ShortcutDocumentsTest, UndoingAStepInAMembersWindowBringsTheOtherMemberAlong) {
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(first);
    ASSERT_TRUE(inside->PreCheckPoint(u"Edit", false));
    // Setting a parameter on the component info does not by itself carry it to the group, so both
    // members are given the value within the one step.
    for (CProtocolNode* member : {first, second}) {
        member->GetComponentInfo()->setParameter(u"Threshold", u"StringType", 0, u"", u"");
        member->GetParameters()->find(u"Threshold")->setValue(u"42");
    }
    inside->PostCheckPoint(u"Edit");

    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());

    // After the undo the edited member is read through its window's root node and not through
    // first.
    ASSERT_NE(inside->GetRootNode(), nullptr);
    EXPECT_EQ(parameterText(inside->GetRootNode(), u"Threshold"), u"(absent)");
    EXPECT_EQ(parameterText(second, u"Threshold"), u"(absent)") << "the other member follows the restored one";
}

TEST_F(ShortcutDocumentsTest, ANoteAddedToOneMemberIsWrittenIntoTheOtherAndReadThere) {
    ASSERT_NE(first->AddProtocolComment(QPoint(10, 20), nullptr), nullptr);

    const std::vector<std::u16string> stored = storedNotes(second);
    // A note takes three elements after the version element, so one note gives 1 + 3 = 4.
    ASSERT_EQ(stored.size(), 4u) << "the version element and one note";
    EXPECT_EQ(stored[0], u"%VERSION 3%");
    EXPECT_EQ(stored, storedNotes(first));
    ASSERT_EQ(second->GetProtocolComments().getSize(), 1u) << "the other member read its notes again";
    // A new note starts with the display name of the node it was added to, and the other member
    // receives that text unchanged.
    EXPECT_EQ(wide(second->GetProtocolComments()[0]->GetComment()), wide(first->GetDisplayName()));
    EXPECT_EQ(plain->GetProtocolComments().getSize(), 0u);

    // Deleting the note object is itself the removal: it empties the stored list of the other
    // member and the notes held by its node. Index 0 of first's notes must not be used after this.
    delete first->GetProtocolComments()[0];
    EXPECT_TRUE(storedNotes(second).empty());
    EXPECT_EQ(second->GetProtocolComments().getSize(), 0u);
}

// Saving may replace the stored list only once the node has read it; otherwise a save would wipe
// notes the node does not know of.
TEST_F(ShortcutDocumentsTest, StoredNotesStayUntilReadAndAnUnversionedListGivesNone) {
    const kestrel::Array<kestrel::WideString> one = [] {
        kestrel::Array<kestrel::WideString> items;
        items.add(kestrel::WideString(u"%VERSION 3%"));
        items.add(kestrel::WideString(u"1 2 0 0"));
        items.add(kestrel::WideString(u"255 255 0"));
        items.add(kestrel::WideString(u"Kept"));
        return items;
    }();
    // Written into the protocol info directly, so the node holds no notes yet while four elements
    // are stored. The save that follows must not take "none held" for "none wanted".
    kestrel::SetProtocolComments(plain->GetProtocolInfo(), one);
    plain->SaveComments();
    EXPECT_EQ(storedNotes(plain).size(), 4u) << "notes never read are not written over";
    doc->UpdateProtocol();
    EXPECT_EQ(storedNotes(plain).size(), 4u);
    // After the update the node holds the note, whose text is the fourth element of the list.
    ASSERT_EQ(plain->GetProtocolComments().getSize(), 1u);
    EXPECT_EQ(wide(plain->GetProtocolComments()[0]->GetComment()), u"Kept");

    // Without a leading version element nothing is read, yet the call still replaces what the node
    // held: one note before, none after. The next save then writes that empty state.
    kestrel::Array<kestrel::WideString> unversioned;
    unversioned.add(kestrel::WideString(u"1 2"));
    unversioned.add(kestrel::WideString(u"Old"));
    plain->AddProtocolComments(unversioned);
    EXPECT_EQ(plain->GetProtocolComments().getSize(), 0u);
    plain->SaveComments();
    EXPECT_TRUE(storedNotes(plain).empty()) << "no notes: an empty list, no version element";

    // Differs from the readable list only in its version element, so the version alone causes the
    // exceptions below.
    kestrel::Array<kestrel::WideString> newer = one;
    newer[0] = kestrel::WideString(u"%VERSION 4%");
    kestrel::SetProtocolComments(plain->GetProtocolInfo(), newer);
    EXPECT_THROW(plain->AddComments(), kestrel::Exception);
    EXPECT_THROW(plain->AddProtocolComments(newer), kestrel::Exception) << "a newer client's notes";
    EXPECT_THROW(plain->AddProtocolComment(QPoint(0, 0), nullptr), kestrel::Exception);
    // Neither the save nor the update may throw on the unreadable list, although reading it
    // directly does.
    plain->SaveComments();
    doc->UpdateProtocol();
    const std::vector<std::u16string> kept = storedNotes(plain);
    ASSERT_EQ(kept.size(), 4u) << "a list this client cannot read is never written over";
    EXPECT_EQ(kept[0], u"%VERSION 4%");
}

// Covers a node deleted while the clipboard contents still refer to it.
TEST_F(ShortcutDocumentsTest, AClipboardSourceThatIsGoneReadsAsNoneAndIsNotLookedInto) {
    CClipboardContents contents(1);
    contents.AddObject(second, second->Copy(0));
    ASSERT_EQ(contents.GetOriginal(), second);
    // From here on second is a bare address. The lookups below may compare it with living nodes
    // but must not follow it.
    delete second;
    doc->RefreshNodeMap(false);
    EXPECT_EQ(contents.GetOriginal(), nullptr);
    EXPECT_EQ(documents.AsShortcutNode(second), nullptr);
    EXPECT_FALSE(documents.FindProtocolNode(second));
}

// Uses no fixture, since the frame has to register its own documents. The first check relies on
// earlier fixtures having cleared the global pointer in their destructors.
TEST(MainFrameShortcutDocuments, TheFrameSetsTheDocumentsWhileItLivesAndOwnsOneContents) {
    ASSERT_EQ(iShortcutDocuments::Find(), nullptr);
    {
        // The inner scope ends the frame's life before the last check, which expects the
        // registration to be gone with it.
        CMainFrame frame(QSize(1280, 1024), true);
        EXPECT_EQ(iShortcutDocuments::Find(), &frame.GetShortcutDocuments());
        EXPECT_EQ(frame.GetClipboardContents().GetCount(true), 0);
        EXPECT_EQ(frame.GetShortcutDocuments().GetActiveRootProtocol(), nullptr) << "no window is open";
    }
    EXPECT_EQ(iShortcutDocuments::Find(), nullptr);
}

}  // namespace
}  // namespace DocumentTest
