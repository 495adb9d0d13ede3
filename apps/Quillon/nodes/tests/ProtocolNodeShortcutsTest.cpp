// A subprotocol node made into an internal shortcut and restored, offscreen.
#include <gtest/gtest.h>

#include "nodes/tests/NodeTestSupport.h"
#include "nodes/ui/ProtocolNode.h"
#include "Xylem/ComponentIdentity.h"
#include "kestrel/iComponentInfo.h"

namespace {

// Both Ptr objects refer to one CProtocolInfo, first under its own type and then as
// iComponentInfo. Each test keeps the returned Ptr in a local declared before the node, so it is
// released only after the node is gone.
kestrel::Ptr<kestrel::iComponentInfo> subprotocol(const char16_t* name) {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> component(static_cast<kestrel::iComponentInfo*>(made.get()));
    component->setName(name);
    nodetest::setText(component.get(), u"ComponentIcon", u"SubProtocolNode");
    // This GUID marks the subprotocol as plain. The tests compare against the same constant to see
    // whether a node has become a shortcut or gone back.
    nodetest::setText(component.get(), u"ComponentGUID", VLT_SubprotocolGUID);
    return component;
}

// The GUID is read afresh from the node's protocol info at each call, so calls before and after a
// change can be compared.
std::u16string guidOf(CProtocolNode& node) { return nodetest::text(kestrel::GetComponentGuid(node.GetProtocolInfo())); }

}  // namespace

TEST(ProtocolNodeShortcuts, APlainSubprotocolBecomesAnInternalShortcutOnce) {
    auto c = subprotocol(u"SubProtocol");
    CProtocolNode node(nullptr, c.get(), true, false);
    node.MakeInternalShortcut();
    EXPECT_TRUE(node.IsInternalShortcut());
    const std::u16string guid = guidOf(node);
    EXPECT_NE(guid, std::u16string(VLT_SubprotocolGUID));
    // 38 characters is the braced text form of a GUID: 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(guid.size(), 38u);
    // The default name gives way to the shortcut name, while the node called Cleanup below keeps
    // its own.
    EXPECT_EQ(nodetest::text(node.GetName()), u"Local Shortcut");
    node.MakeInternalShortcut();
    EXPECT_EQ(guidOf(node), guid) << "a second call changes nothing";

    auto named = subprotocol(u"Cleanup");
    CProtocolNode other(nullptr, named.get(), true, false);
    other.MakeInternalShortcut();
    EXPECT_TRUE(other.IsInternalShortcut());
    EXPECT_EQ(nodetest::text(other.GetName()), u"Cleanup");
}

TEST(ProtocolNodeShortcuts, RestoringGivesThePlainGuidUnlessItIsKept) {
    for (const bool keep : {false, true}) {
        auto c = subprotocol(u"local shortcut");
        CProtocolNode node(nullptr, c.get(), true, false);
        node.MakeInternalShortcut();
        const std::u16string guid = guidOf(node);
        // The name differs from the shortcut name in case only, yet restoring must still turn it
        // back into SubProtocol.
        node.SetName(u"local SHORTCUT");
        node.RestoreInternalShortcut(keep);
        EXPECT_FALSE(node.IsInternalShortcut());
        // With keep set, the GUID made for the shortcut survives. Without it, the plain one
        // returns. The name and the local reference property are reset either way.
        EXPECT_EQ(guidOf(node), keep ? guid : std::u16string(VLT_SubprotocolGUID));
        EXPECT_EQ(nodetest::text(node.GetName()), u"SubProtocol");
        EXPECT_FALSE(kestrel::GetByLocalReferenceProperty(node.GetParameters()));
    }
}
