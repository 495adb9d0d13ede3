// Tests of the local shortcut groups of a fetched protocol taking new GUIDs.
#include "document/tests/ShortcutFixture.h"

namespace shortcuttest {
namespace {

TEST(NodeUtilsLocalShortcut, FetchedGroupsTakeNewGuidsTogetherEvenInsideSharedContent) {
    ProtocolPtr top = makeProtocol(u"Fetched", u"{TOP}");
    std::vector<ProtocolPtr> outer = makeGroup(2, u"Outer content");
    std::vector<ProtocolPtr> inner = makeGroup(2, u"Inner content");
    // The inner group lies in the outer group's shared content: the walk meets it through both
    // outer members.
    addChild(outer[0].get(), inner[0].get());
    addChild(outer[0].get(), inner[1].get());
    addChild(top.get(), outer[0].get());
    addChild(top.get(), outer[1].get());
    ProtocolPtr plain = makeProtocol(u"SubProtocol", VLT_SubprotocolGUID);
    addChild(top.get(), plain.get());
    const std::u16string outerGuid = guidOf(outer[0].get());
    const std::u16string innerGuid = guidOf(inner[0].get());
    ASSERT_EQ(componentOf(outer[1].get())->getName(), std::u16string(u"Local Shortcut"));
    ASSERT_EQ(outer[1]->getComponents().getSize(), 3u) << "the members share their content";

    CNodeUtils::LocalShortcut::ChangeLocalShortcutGuids(top.get());

    EXPECT_NE(guidOf(outer[0].get()), outerGuid);
    EXPECT_EQ(guidOf(outer[1].get()), guidOf(outer[0].get()));
    EXPECT_NE(guidOf(inner[0].get()), innerGuid);
    EXPECT_EQ(guidOf(inner[1].get()), guidOf(inner[0].get())) << "changed once though met twice";
    EXPECT_NE(guidOf(inner[0].get()), guidOf(outer[0].get()));
    EXPECT_EQ(guidOf(plain.get()), std::u16string(VLT_SubprotocolGUID));
    EXPECT_EQ(guidOf(top.get()), u"{TOP}");
    CNodeUtils::LocalShortcut::ChangeLocalShortcutGuids(nullptr);
}

}  // namespace
}  // namespace shortcuttest
