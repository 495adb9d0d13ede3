// The members of an internal shortcut group kept in step: the parameter rules after an edit, the
// entry the grids and the undo history call, the sticky notes of a member passed to the others, the
// searches the nodes use and the parameter texts the rules read.
#include <gtest/gtest.h>

#include "document/model/InternalShortcutPropertyHelper.h"
#include "nodes/model/InternalShortcutSearches.h"
#include "document/tests/ShortcutFixture.h"
#include "document/model/ShortcutParameterText.h"

namespace {

using shortcuttest::addChild;
using shortcuttest::DocumentsDouble;
using shortcuttest::makeGroup;
using shortcuttest::makeProtocol;
using shortcuttest::names;
using shortcuttest::NodeDouble;
using shortcuttest::parameterOf;
using shortcuttest::parameters;
using shortcuttest::ProtocolPtr;
using shortcuttest::setParam;
using shortcuttest::valueOf;

// Three members of one group in a root protocol; the first is the one the user edited.
class ShortcutGroup : public ::testing::Test {
protected:
    ShortcutGroup() {
        for (int i = 0; i < 3; ++i) {
            setParam(members[i].get(), u"Keep", u"k");
            setParam(members[i].get(), u"Gone", u"g");
            addChild(root.get(), members[i].get());
        }
        guid = kestrel::GetComponentGuid(members[0].get());
    }

    ProtocolPtr root = makeProtocol(u"Root", u"{ROOT}");
    std::vector<ProtocolPtr> members = makeGroup(3, u"Inside");
    kestrel::WideString guid;
};

TEST_F(ShortcutGroup, AnEditReachesEveryOtherMember) {
    kestrel::iProtocolInfo* edited = members[0].get();
    parameters(edited).remove(u"Gone");
    setParam(edited, u"Keep", u"changed");
    setParam(edited, u"Reference", u"$(x)");
    setParam(edited, u"Plain", u"p");
    setParam(members[1].get(), VLT_ComponentPoint, u"10 20", 0);
    setParam(edited, u"Impl", u"i", 1);
    setParam(members[1].get(), u"Impl", u"i", 2);
    setParam(members[2].get(), u"Impl", u"i", 2);

    const int changes = CInternalShortcutPropertyHelper::UpdateInternalShortcuts(guid, edited, root.get());
    EXPECT_GT(changes, 0);
    for (int i = 1; i < 3; ++i) {
        kestrel::iProtocolInfo* other = members[i].get();
        SCOPED_TRACE(i);
        EXPECT_EQ(valueOf(other, u"Gone"), u"(absent)") << "missing in the edited member: gone here too";
        EXPECT_EQ(valueOf(other, u"Keep"), u"changed") << "an implementation parameter's value copied";
        EXPECT_EQ(valueOf(other, u"Reference"), u"") << "a new reference arrives empty";
        EXPECT_EQ(valueOf(other, u"Plain"), u"p") << "a new parameter arrives with its value";
        EXPECT_EQ(parameterOf(other, u"Impl")->getUserImpl(), 1) << "the implementation state copied";
    }
    EXPECT_EQ(valueOf(members[1].get(), VLT_ComponentPoint), u"10 20") << "infrastructure parameters stay";
    EXPECT_EQ(valueOf(edited, u"Keep"), u"changed") << "the source itself is left alone";
}

TEST_F(ShortcutGroup, TheOthersOrderFollowsTheSourceAfterAChange) {
    kestrel::iProtocolInfo* edited = members[0].get();
    setParam(edited, u"Added", u"a");
    parameters(edited).reorderProperty(parameters(edited).getIndex(u"Added"), 0);
    EXPECT_GT(CInternalShortcutPropertyHelper::UpdateProperties(guid, edited, members[1].get()), 0);
    EXPECT_EQ(names(members[1].get()), names(edited));
}

TEST_F(ShortcutGroup, AnEqualMemberReportsNoChangeAndKeepsItsOrder) {
    kestrel::iProtocolInfo* other = members[1].get();
    parameters(other).reorderProperty(parameters(other).getIndex(u"Gone"), 0);
    const std::u16string before = names(other);
    EXPECT_EQ(CInternalShortcutPropertyHelper::UpdateProperties(guid, members[0].get(), other), 0);
    EXPECT_EQ(names(other), before);
}

TEST_F(ShortcutGroup, TheSearchStopsAtMembersAndSkipsTheSourceAndNullModels) {
    // A member inside the content of another member is not reached: the content is shared.
    ProtocolPtr nested = makeProtocol(u"Nested", u"{N}");
    setParam(nested.get(), u"Keep", u"k");
    kestrel::SetComponentGuid(nested.get(), guid.c_str());
    kestrel::SetByLocalReference(nested.get(), true);
    addChild(members[1].get(), nested.get());
    setParam(members[0].get(), u"Keep", u"changed");
    EXPECT_EQ(CInternalShortcutPropertyHelper::UpdateInternalShortcuts(guid, members[0].get(), root.get()), 2);
    EXPECT_EQ(valueOf(nested.get(), u"Keep"), u"k") << "the children of a match are not searched";
    EXPECT_EQ(CInternalShortcutPropertyHelper::UpdateInternalShortcuts(guid, nullptr, root.get()), 0);
    EXPECT_EQ(CInternalShortcutPropertyHelper::UpdateInternalShortcuts(guid, root.get(), root.get()), 0);
}

TEST_F(ShortcutGroup, TheEditedNodeAndItsShortcutParentRefreshTheirGroups) {
    DocumentsDouble documents;
    NodeDouble rootNode(root);
    NodeDouble source(members[0]);
    NodeDouble other(members[1]);
    documents.inActiveRoot = {&source};
    documents.topLevel = {&source, &other};
    setParam(members[0].get(), u"Keep", u"changed");

    CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(&source, &rootNode);
    EXPECT_EQ(valueOf(members[2].get(), u"Keep"), u"changed");
    EXPECT_EQ(documents.displayed, 2) << "both nodes of the group redrawn";
    ASSERT_EQ(documents.designerCalls.size(), 1u);
    EXPECT_EQ(documents.designerCalls[0].code, 6);
    EXPECT_TRUE(documents.designerCalls[0].check);

    // Nothing changed now: the group is not redrawn again. A node the active root no longer holds
    // is not the source of anything.
    CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(&source, &rootNode);
    EXPECT_EQ(documents.designerCalls.size(), 1u);
    setParam(members[0].get(), u"Keep", u"again");
    documents.inActiveRoot.clear();
    CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(&source, &rootNode);
    EXPECT_EQ(valueOf(members[2].get(), u"Keep"), u"changed");

    // A component node (no protocol) inside a member: the member is the parent, refreshed whatever
    // the count.
    NodeDouble component(ProtocolPtr{});
    component.parent = &source;
    documents.inActiveRoot = {&source};
    CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(&component, &rootNode);
    EXPECT_EQ(valueOf(members[2].get(), u"Keep"), u"again");
    CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(&component, &rootNode);
    EXPECT_EQ(documents.designerCalls.size(), 3u) << "the parent's group is refreshed even without a change";
    CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(nullptr, &rootNode);
    CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(&source, nullptr);
    EXPECT_EQ(documents.designerCalls.size(), 3u);
}

// A node added inside a plain subprotocol that lies inside a group member: the member's group hears
// change 6 (checked against the active document's design mode); outside every member nothing.
TEST_F(ShortcutGroup, ANodeAddedInsideAMemberTellsTheDesignViewsOfTheMembersGroup) {
    DocumentsDouble documents;
    NodeDouble rootNode(root);
    NodeDouble member(members[0]);
    NodeDouble other(members[1]);
    NodeDouble plain(makeProtocol(u"Plain", u"{PLAIN}"));
    member.parent = &rootNode;
    plain.parent = &member;
    documents.topLevel = {&member, &other, &plain};

    ShortcutNodeList found;
    FindAncestorShortcutNodes(&plain, found);
    EXPECT_EQ(found.getSize(), 2u) << "both nodes of the member's group";
    UpdateAncestorShortcutDesigner(&plain, 6);
    ASSERT_EQ(documents.designerCalls.size(), 1u);
    EXPECT_EQ(documents.designerCalls[0].nodes, 2);
    EXPECT_EQ(documents.designerCalls[0].code, 6);
    EXPECT_TRUE(documents.designerCalls[0].check);

    UpdateAncestorShortcutDesigner(&rootNode, 6);
    UpdateAncestorShortcutDesigner(nullptr, 6);
    EXPECT_EQ(documents.designerCalls.size(), 1u) << "no member above";
}

TEST_F(ShortcutGroup, ANoteOfOneMemberIsWrittenIntoEveryLinkedMember) {
    DocumentsDouble documents;
    documents.activeRoot = root;
    NodeDouble source(members[0]);
    NodeDouble second(members[1]);
    NodeDouble third(members[2]);
    documents.topLevel = {&source, &second, &third};
    source.notes = {u"%VERSION 3%", u"10", u"20", u"a note"};

    UpdateAddProtocolShickyNote(&source);
    for (int i = 0; i < 3; ++i) {
        kestrel::Array<kestrel::WideString> stored;
        parameters(members[i].get()).find(VLT_ProtocolStickyNotes)->getRawValue().getArray(stored);
        ASSERT_EQ(stored.getSize(), 4u) << i;
        EXPECT_EQ(shortcuttest::text(stored[3]), u"a note") << i;
    }
    EXPECT_EQ(source.reloads, 0) << "the edited node keeps its own notes";
    EXPECT_EQ(second.reloads, 1);
    EXPECT_EQ(third.reloads, 1);
    EXPECT_EQ(documents.displayed, 2);
}

TEST(ShortcutSearches, TheVisitorsFindWhatTheNodesAskFor) {
    ProtocolPtr root = makeProtocol(u"Root", u"{ROOT}");
    ProtocolPtr plain = makeProtocol(u"Plain", u"{PLAIN}");
    std::vector<ProtocolPtr> members = makeGroup(2, u"Inside");
    addChild(root.get(), plain.get());
    addChild(plain.get(), members[0].get());
    addChild(root.get(), members[1].get());
    const kestrel::WideString guid = kestrel::GetComponentGuid(members[0].get());

    EXPECT_TRUE(HasInternalShortcuts(root.get()));
    EXPECT_TRUE(HasInternalShortcuts(plain.get())) << "a member below counts";
    EXPECT_TRUE(HasInternalShortcuts(members[0].get())) << "a member itself counts";
    EXPECT_FALSE(HasInternalShortcuts(makeProtocol(u"Empty", u"{E}").get()));

    ProtocolList linked;
    kestrel::WideString lower(guid);
    for (char16_t* c = lower.getBuffer(); *c != 0; ++c) {
        *c = (*c >= u'A' && *c <= u'Z') ? static_cast<char16_t>(*c + 32) : *c;
    }
    FindAllLinkedInternalShortcuts(root.get(), lower, linked);
    ASSERT_EQ(linked.getSize(), 2u) << "GUIDs compare with A-Z folded";
    EXPECT_EQ(linked[0].get(), members[0].get()) << "depth first, in component order";

    kestrel::Ptr<kestrel::iProtocolInfo> first;
    EXPECT_TRUE(FindFirstInternalShortcut(root.get(), guid, first));
    EXPECT_EQ(first.get(), members[0].get());
    EXPECT_FALSE(FindFirstInternalShortcut(root.get(), kestrel::WideString(u"{NONE}"), first));

    ProtocolList descendants;
    FindDescendentInternalShortcuts collect(descendants);
    SearchInternalShortcuts(root.get(), collect);
    EXPECT_EQ(descendants.getSize(), 2u);

    ShortcutGuidSet direct;
    CollectLocalShortcutGuids(root.get(), direct, true, false);
    EXPECT_EQ(direct.getCount(), 1u) << "only the direct children without recursive";
    ShortcutGuidSet all;
    CollectLocalShortcutGuids(root.get(), all, true, true);
    EXPECT_TRUE(HasShortcutGuid(all, guid));
}

TEST(ShortcutParameterTexts, ReferencesAndAliasesFollowTheTokenRules) {
    struct Case {
        const char16_t* text;
        bool reference;
        const char16_t* cleaned;
        const char* proves;
    };
    const Case cases[] = {
        {u"$(x)", true, u"x", "a reference reduced to its name"},
        {u"$()", true, u"$()", "the empty reference counts but is not reduced"},
        {u"$(ab", false, u"$(ab", "no closing bracket"},
        {u"x$(a)", false, u"x$(a)", "the token must begin the text"},
        {u"$)", false, u"$)", "too short"},
        {u"", false, u"", "empty"},
    };
    for (const Case& c : cases) {
        const kestrel::WideString t(c.text);
        EXPECT_EQ(IsParameterReference(t), c.reference) << c.proves;
        EXPECT_EQ(shortcuttest::text(CleanAliasValue(t)), c.cleaned) << c.proves;
    }
    ProtocolPtr protocol = makeProtocol(u"P", u"{P}");
    setParam(protocol.get(), u"Alias", u"$(Name)");
    kestrel::WideString out;
    EXPECT_TRUE(GetPropertyString(parameters(protocol.get()).find(u"Alias"), out, true));
    EXPECT_EQ(shortcuttest::text(out), u"Name");
    EXPECT_TRUE(GetPropertyString(parameters(protocol.get()).find(u"Alias"), out, false));
    EXPECT_EQ(shortcuttest::text(out), u"$(Name)");
    EXPECT_FALSE(GetPropertyString(nullptr, out, false));
}

}  // namespace
