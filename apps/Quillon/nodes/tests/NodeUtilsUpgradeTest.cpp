// Tests of the upgrade of a protocol's subprotocols to the database's current versions, against the
// stand-in.
#include "document/tests/DocumentFixture.h"
#include "nodes/model/NodeUtils.h"
#include "nodes/model/ProtocolNodeProperties.h"
#include "connection/model/RemoteSoapHolder.h"
#include "Farwire2/LocatorSoap.h"
#include "kestrel/BooleanValue.h"

namespace DocumentTest {
namespace {

void setByReference(kestrel::iComponentInfo* c) {
    c->setParameter(VLT_ByReference, VLT_BoolType, 0, u"By Ref", u"");
    c->getParameterValues()->find(VLT_ByReference)->setValue(kestrel::BooleanValue(true));
}

kestrel::Ptr<kestrel::iComponentInfo> member(kestrel::Ptr<kestrel::iComponentInfo> made, int id, const char16_t* guid) {
    made->setLocalID(id);
    setText(made.get(), VLT_ComponentGUID, guid);
    return made;
}

std::u16string names(kestrel::iProtocolInfo* protocol) {
    std::u16string joined;
    for (std::uint32_t i = 0; i < protocol->getComponents().getSize(); ++i) {
        const kestrel::iComponentInfo* c = protocol->getComponents()[i].get();
        kestrel::WideString id;
        id.format(u"#%d", c->getLocalID(false));
        joined += (i == 0 ? u"" : u",") + wide(c->getName()) + wide(id);
    }
    return joined;
}

class NodeUtilsUpgradeTest : public DocumentFixture {
protected:
    NodeUtilsUpgradeTest() {
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        services.connection->LoadServerSettings();
    }
};

TEST_F(NodeUtilsUpgradeTest, ShortcutsAreReplacedInPlaceAndCopiesUpgradedInside) {
    services.topLevel[u"{STORED}"] = [] {
        kestrel::Ptr<kestrel::iComponentInfo> current = newProtocol(u"Current", u"SubProtocolNode");
        setByReference(current.get());
        current->getParameterValues()->find(VLT_ByReference)->setValue(kestrel::BooleanValue(false));
        return current;
    };
    auto top = newProtocol(u"Top", VLT_ProtocolNode);
    auto shortcut = member(newProtocol(u"Old", u"SubProtocolNode"), 4, u"{STORED}");
    setByReference(shortcut.get());
    auto copy = member(newProtocol(u"Copy", u"SubProtocolNode"), 7, u"{COPY}");
    auto inner = member(newProtocol(u"Inner old", u"SubProtocolNode"), 2, u"{STORED}");
    setByReference(inner.get());
    protocolOf(copy.get())->addComponent(inner.get(), false);
    protocolOf(top.get())->addComponent(member(newComponent(u"Filter"), 1, u"{FILTER}").get(), false);
    protocolOf(top.get())->addComponent(shortcut.get(), false);
    protocolOf(top.get())->addComponent(copy.get(), false);

    EXPECT_TRUE(CNodeUtils::UpgradeComponents(services.connection.get(), protocolOf(top.get())));

    EXPECT_EQ(names(protocolOf(top.get())), u"Filter#1,Current#4,Copy#7") << "order and local ids kept";
    kestrel::iComponentInfo* replaced = protocolOf(top.get())->getComponents()[1].get();
    EXPECT_NE(replaced, shortcut.get());
    EXPECT_TRUE(CProtocolNodeProperties::GetBool(replaced, VLT_ByReference)) << "the replacement is a shortcut again";
    EXPECT_EQ(names(protocolOf(protocolOf(top.get())->getComponents()[2].get())), u"Current#2")
        << "a copy keeps its place and its own shortcut was replaced";

    EXPECT_FALSE(CNodeUtils::UpgradeComponents(services.connection.get(), nullptr));
}

TEST_F(NodeUtilsUpgradeTest, AShortcutTheDatabaseLacksStaysAndNothingIsReplaced) {
    auto top = newProtocol(u"Top", VLT_ProtocolNode);
    auto shortcut = member(newProtocol(u"Gone", u"SubProtocolNode"), 3, u"{GONE}");
    setByReference(shortcut.get());
    protocolOf(top.get())->addComponent(shortcut.get(), false);

    EXPECT_FALSE(CNodeUtils::UpgradeComponents(services.connection.get(), protocolOf(top.get())));
    EXPECT_EQ(protocolOf(top.get())->getComponents()[0].get(), shortcut.get());
    kestrel::Ptr<kestrel::iComponentInfo> replacement;
    EXPECT_FALSE(CNodeUtils::UpgradeComponent(nullptr, shortcut.get(), replacement)) << "no connection";
}

}  // namespace
}  // namespace DocumentTest
