// Pasting pieces that hold internal shortcuts: the flags of each pasted node, the same-protocol
// repair of content that would hold its own container, and the cross-protocol separation of pasted
// groups from their source.
#include <gtest/gtest.h>

#include "document/model/InternalShortcutPasteHelper.h"
#include "document/tests/ShortcutFixture.h"

namespace {

using shortcuttest::addChild;
using shortcuttest::componentOf;
using shortcuttest::DocumentsDouble;
using shortcuttest::guidOf;
using shortcuttest::makeGroup;
using shortcuttest::makeProtocol;
using shortcuttest::NodeDouble;
using shortcuttest::ProtocolPtr;

// A copy as the view makes one: a member's copy shares the group's content.
ProtocolPtr copyOf(const ProtocolPtr& protocol) {
    // The clone is made through the component interface and then asked for its protocol interface,
    // which the helper's nodes need.
    kestrel::Object* copy = componentOf(protocol.get())->clone();
    return ProtocolPtr(static_cast<kestrel::iProtocolInfo*>(copy->getAs(kestrel::iProtocolInfo::Tag())));
}

// Tells whether two protocols hold the very same member list. A copy separated from its group has
// to give false even though its members look alike.
bool sharesContent(kestrel::iProtocolInfo* a, kestrel::iProtocolInfo* b) {
    return a->getComponentList() == b->getComponentList();
}

// One root protocol holding both members of a shortcut group, with a node double as the paste
// target. The field order matters: the documents double registers itself before the protocols are
// made and is unregistered after they are gone, and the root must exist before its node is built
// from it.
class ShortcutPaste : public ::testing::Test {
protected:
    // Both members are placed under the root, so pasting into rootNode is pasting into the group's
    // own protocol. The GUID is noted before a test can change it.
    ShortcutPaste() {
        addChild(root.get(), members[0].get());
        addChild(root.get(), members[1].get());
        groupGuid = guidOf(members[0].get());
    }

    DocumentsDouble documents;
    ProtocolPtr root = makeProtocol(u"Root", u"{ROOT}");
    NodeDouble rootNode{root};
    std::vector<ProtocolPtr> members = makeGroup(2, u"Inside");
    std::u16string groupGuid;
};

TEST_F(ShortcutPaste, APieceWithoutShortcutsGivesNoFlagsAndIsLeftAlone) {
    ProtocolPtr plain = makeProtocol(u"SubProtocol", u"{PLAIN}");
    // The nested subprotocol shows that the content is plain as well, not just the pasted node.
    addChild(plain.get(), makeProtocol(u"Inner", u"{INNER}").get());
    NodeDouble pasted(plain);
    CInternalShortcutPasteHelper helper(&rootNode);
    helper.AddPastee(&pasted);
    helper.AddPastee(nullptr);
    EXPECT_EQ(helper.GetFlags(), 0);
    EXPECT_FALSE(helper.HasPastedShortcuts());
    EXPECT_EQ(helper.GetPastees().getSize(), 1u) << "a null node adds no pastee";
    // In these tests the second argument is false for a paste inside the protocol that the piece
    // came from and true for one into another protocol.
    helper.UpdatePastedShortcuts(&rootNode, false);
    EXPECT_EQ(guidOf(plain.get()), u"{PLAIN}");

    CInternalShortcutPasteHelper noTarget(nullptr);
    noTarget.AddPastee(&pasted);
    EXPECT_EQ(noTarget.GetPastees().getSize(), 0u) << "nothing without a target";
}

TEST_F(ShortcutPaste, AMemberCopyPastedAtTheTopOfItsOwnRootKeepsItsShortcut) {
    ProtocolPtr copy = copyOf(members[0]);
    NodeDouble pasted(copy);
    CInternalShortcutPasteHelper helper(&rootNode);
    // The order of a paste: the helper gets the node first, the copy then joins the target
    // protocol, and the shortcuts are updated last.
    helper.AddPastee(&pasted);
    EXPECT_EQ(helper.GetFlags(), CShortcutPasteeData::kShortcuts) << "shortcuts, none recursive";
    addChild(root.get(), copy.get());
    helper.UpdatePastedShortcuts(&rootNode, false);
    // The same GUID and shared content together mean that the copy is one more member of the old
    // group.
    EXPECT_EQ(guidOf(copy.get()), groupGuid);
    EXPECT_TRUE(IsLocalShortcut(copy.get()));
    EXPECT_EQ(shortcuttest::text(kestrel::GetName(copy.get())), u"Local Shortcut");
    EXPECT_TRUE(sharesContent(copy.get(), members[1].get()));
}

TEST_F(ShortcutPaste, AMemberPastedInsideItsOwnGroupBecomesAPlainSubprotocol) {
    // The document of members[0] (its root node is a node of the member), and a subprotocol
    // document opened inside it.
    NodeDouble memberWindow(members[0]);
    ProtocolPtr inner = makeProtocol(u"Inner", u"{INNER}");
    NodeDouble innerWindow(inner);
    // The inner protocol is no shortcut itself. The recursion shows only by walking from its
    // window out to the member's window.
    innerWindow.enclosing = &memberWindow;
    struct Case {
        NodeDouble* target;
        const char* proves;
    };
    const Case cases[] = {
        {&memberWindow, "pasted into the shortcut's own document"},
        {&innerWindow, "pasted into a subprotocol inside the shortcut"},
    };
    // The update rewrites the pasted protocols, so each case builds its own holder and member
    // copy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        // The group member sits one level below the pasted node, so the helper has to search the
        // content to find it. The holder has the shortcut's display name but a GUID of its own.
        ProtocolPtr holder = makeProtocol(u"Local Shortcut", u"{HOLDER}");
        ProtocolPtr member = copyOf(members[1]);
        addChild(holder.get(), member.get());
        NodeDouble pasted(holder);
        CInternalShortcutPasteHelper helper(c.target);
        helper.AddPastee(&pasted);
        // The recursive flag comes in addition to the plain one, so a caller should test the bits
        // and not compare the whole value.
        EXPECT_EQ(helper.GetFlags(), CShortcutPasteeData::kRecursiveShortcuts | CShortcutPasteeData::kShortcuts);
        helper.UpdatePastedShortcuts(c.target, false);
        // The holder is restored along with the member inside it: its "{HOLDER}" GUID is replaced
        // too.
        for (kestrel::iProtocolInfo* restored : {holder.get(), member.get()}) {
            EXPECT_EQ(guidOf(restored), std::u16string(VLT_SubprotocolGUID));
            // Pins the value itself, since the check against the constant would still pass if the
            // constant changed.
            EXPECT_EQ(guidOf(restored), u"{17001C74-63CE-4B4B-B37C-F0EAA19CE4AA}");
            EXPECT_FALSE(IsLocalShortcut(restored));
            EXPECT_EQ(shortcuttest::text(kestrel::GetName(restored)), u"SubProtocol") << "\"Local Shortcut\" renamed";
        }
        EXPECT_FALSE(sharesContent(member.get(), members[0].get())) << "the pasted copy has its own content";
        EXPECT_EQ(guidOf(members[0].get()), groupGuid) << "the group itself is untouched";
    }
}

TEST_F(ShortcutPaste, TwoMembersPastedIntoAnotherProtocolShareOneNewGroup) {
    ProtocolPtr otherRoot = makeProtocol(u"Other", u"{OTHER}");
    NodeDouble otherNode(otherRoot);
    ProtocolPtr first = copyOf(members[0]);
    ProtocolPtr second = copyOf(members[1]);
    NodeDouble firstNode(first);
    NodeDouble secondNode(second);
    CInternalShortcutPasteHelper helper(&otherNode);
    helper.AddPastee(&firstNode);
    helper.AddPastee(&secondNode);
    addChild(otherRoot.get(), first.get());
    addChild(otherRoot.get(), second.get());
    ASSERT_TRUE(helper.HasPastedShortcuts());

    helper.UpdatePastedShortcuts(&otherNode, true);
    EXPECT_EQ(otherNode.protocolUpdates, 1) << "the document's model brought up to date first";
    // This check and the next belong together: leaving the old GUID would satisfy the first, and
    // giving each copy its own would satisfy the second. Both hold only for one new group.
    EXPECT_EQ(guidOf(first.get()), guidOf(second.get()));
    EXPECT_NE(guidOf(first.get()), groupGuid);
    // A GUID in braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(guidOf(first.get()).size(), 38u);
    EXPECT_TRUE(sharesContent(first.get(), second.get()));
    EXPECT_FALSE(sharesContent(first.get(), members[0].get())) << "separated from the source group";
    EXPECT_EQ(guidOf(members[0].get()), groupGuid);
}

TEST(ShortcutPasteeData, CopiesAreDeep) {
    std::vector<ProtocolPtr> members = makeGroup(1, u"Inside");
    ProtocolPtr root = makeProtocol(u"Root", u"{ROOT}");
    NodeDouble target(root);
    NodeDouble node(members[0]);
    CShortcutPasteeData data;
    // Without a target nothing is reported, although the node is a shortcut.
    EXPECT_EQ(data.SetPastee(nullptr, &node), 0);
    EXPECT_EQ(data.SetPastee(&target, &node), CShortcutPasteeData::kShortcuts);
    CShortcutPasteeData copy(data);
    // Resets the original after the copy was made. If the two shared one set, the copy would lose
    // its GUID here.
    data.SetPastee(nullptr, nullptr);
    ShortcutGuidSet guids;
    copy.GetShortcutGuids(guids);
    EXPECT_EQ(guids.getCount(), 1u);
    EXPECT_EQ(data.GetShortcutSet().getCount(), 0u);
}

}  // namespace
