// Whether a subprotocol's parameter is the parent of a promotion inside it: read from the node's own
// content, or, for a database shortcut, from its version in the stand-in's protocol database.
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StandIn/StandIn.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "core/model/ShellUI.h"
#include "document/tests/ShortcutFixture.h"
#include "nodes/ui/ProtocolNode.h"
#include "shell/model/ComponentLookups.h"
#include "shell/model/QuillonClasses.h"
#include "shell/model/WyvNetDocShellServices.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/XMLWriterFunctions.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "kestrel/Class.h"
#include "zqcore/Settings.h"

namespace {

using shortcuttest::ProtocolPtr;
using shortcuttest::componentOf;
using shortcuttest::setParam;
using shortcuttest::makeProtocol;

constexpr const char16_t* kStored = u"{A1000000-0000-0000-0000-000000000001}";
constexpr const char* kStoredText = "{A1000000-0000-0000-0000-000000000001}";
constexpr const char16_t* kMissing = u"{A2000000-0000-0000-0000-000000000002}";

// A protocol whose member "Inner" takes its "Speed" from the protocol's parameter "Mode".
ProtocolPtr promotingProtocol(const char16_t* guid) {
    ProtocolPtr protocol = makeProtocol(u"Promoting", guid);
    setParam(protocol.get(), u"Mode", u"fast");
    kestrel::Ptr<kestrel::CComponentInfo> inner(kestrel::CComponentInfo::newInstance());
    inner->setName(u"Inner");
    inner->setClassName("Veltrane.Filter");
    inner->setParameter(u"Speed", u"LinkParentParameterType", 0, u"", u"");
    inner->getParameterValues()->find(u"Speed")->setValue(u"Mode");
    protocol->addComponent(static_cast<kestrel::iComponentInfo*>(inner.get()), true);
    return protocol;
}

// User "u" with the services' endpoints, and the promoting protocol stored under kStored.
standin::Scenario storedPromotion() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint;RegisterPackageComponent";
    kestrel::Array<unsigned char> bytes;
    kestrel::CXMLWriterFunctions().WriteToBuffer(bytes, componentOf(promotingProtocol(kStored).get()), false, nullptr);
    standin::Component& stored = s.database.components["Protocols/Promoting"];
    stored.guid = kStoredText;
    stored.protocol = true;
    stored.versions[1] = std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
    return s;
}

// Failures are not expected: none is shown.
class QuietUI : public iShellUI {
public:
    void ShowExceptionDialog(kestrel::Exception&) override { ++reports; }
    void PostLostSession() override {}
    int reports = 0;
};

// A connection logged on to the stand-in as "u", with a settings store of the test's own, and the
// application's database reads over it.
class ProtocolNodePromotion : public ::testing::Test {
protected:
    ProtocolNodePromotion() : server(storedPromotion()) {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
        const RemoteLocatorHolder locator(connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        iWyvNetDocServices::Set(&services);
    }
    ~ProtocolNodePromotion() override {
        iWyvNetDocServices::Set(nullptr);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // A shortcut as a diagram holds it: the stored GUID, "ByReference", no content of its own.
    static ProtocolPtr shortcutTo(const char16_t* guid) {
        ProtocolPtr shortcut = makeProtocol(u"SubProtocol", guid);
        kestrel::SetByReference(shortcut.get(), true, false);
        return shortcut;
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    QuietUI ui;
    CComponentLookups lookups{ui};
    CWyvNetDocShellServices services{lookups, nullptr};
};

TEST_F(ProtocolNodePromotion, AProtocolAnswersFromItsOwnMembers) {
    ProtocolPtr protocol = promotingProtocol(u"{LOCAL}");
    CProtocolNode node(connection.get(), componentOf(protocol.get()), true, false);
    EXPECT_TRUE(node.IsPromotedParameterParent(u"Mode"));
    EXPECT_TRUE(node.IsPromotedParameterParent(u"MODE"));
    EXPECT_FALSE(node.IsPromotedParameterParent(u"Speed"));
    EXPECT_FALSE(node.IsPromotedParameterParent(u"Other"));
}

TEST_F(ProtocolNodePromotion, AShortcutAsksItsDatabaseVersionAndStaysAShortcut) {
    appframe::test::MessageBoxAnswers boxes{};
    ProtocolPtr shortcut = shortcutTo(kStored);
    CProtocolNode node(connection.get(), componentOf(shortcut.get()), false, false);
    ASSERT_TRUE(node.IsByRef());
    EXPECT_TRUE(node.IsPromotedParameterParent(u"Mode"));
    EXPECT_FALSE(node.IsPromotedParameterParent(u"Other"));
    EXPECT_TRUE(node.IsByRef()) << "the database version is only looked at";
    EXPECT_EQ(node.GetProtocolInfo()->getComponents().getSize(), 0u);

    // Not in the database: no promotion known, and nothing to tell the user.
    ProtocolPtr lost = shortcutTo(kMissing);
    CProtocolNode missing(connection.get(), componentOf(lost.get()), false, false);
    EXPECT_FALSE(missing.IsPromotedParameterParent(u"Mode"));
    EXPECT_TRUE(missing.IsByRef());
    EXPECT_TRUE(boxes.asked().empty());
    EXPECT_EQ(ui.reports, 0);
}

}  // namespace
