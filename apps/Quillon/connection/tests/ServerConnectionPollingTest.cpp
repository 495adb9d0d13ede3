// The connection end to end over TLS: a saved log-on without a dialog, then status polling that
// extends the session and reads the status page in each cycle, switched off while a page is held
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "connection/model/LoginUserInfo.h"
#include "connection/tests/ScriptedConnectionUi.h"
#include "core/model/ServerLoginMonitor.h"
#include "connection/model/ServerStatusUpdater.h"
#include "StandIn/TlsMaterial.h"
#include "connection/tests/StandInConnection.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;

standin::Scenario pollingScenario() {
    standin::Scenario s = connectionScenario();
    s.users.clear();
    s.users.push_back({"ann", "pw", "S-A", {{"key", "S-A"}, {"username", "ann"}}});
    s.sessionLists["ann"] = {{"permission", {"Platform/Quillon/Logon"}}};
    s.settings.push_back({"IMPERSONATE", "true"});
    s.designer.statusLines = {"availability.index: 3", "availability.text: Ready"};
    return s;
}

// The stand-in speaks TLS before the connection's first call; the process trusts its CA, as the
// service calls read the trust store once, at their first TLS connection.
class TlsConnection : public testing::Test {
protected:
    TlsConnection()
        : m_config("XDG_CONFIG_HOME", m_temp.path().c_str()),
          m_trust("SSL_CERT_FILE", (m_temp.path() / "ca.pem").c_str()),
          server(pollingScenario()) {
        std::filesystem::create_directories(zqSettings::GetFolder());
        m_material.writeCaFile((m_temp.path() / "ca.pem").string());
        server.useTls(m_material.trusted());
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
    }

    std::vector<standin::HttpRequest> requestsTo(const std::string& end) const {
        std::vector<standin::HttpRequest> found;
        for (const standin::HttpRequest& r : server.requests()) {
            if (r.path.size() >= end.size() && r.path.compare(r.path.size() - end.size(), end.size(), end) == 0) {
                found.push_back(r);
            }
        }
        return found;
    }

    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config;
    kestrel::test::ScopedEnv m_trust;
    standin::TlsMaterial m_material;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    ScriptedConnectionUi ui;
};

TEST_F(TlsConnection, ASavedLogOnThenPollingThatExtendsTheSessionAndStopsWhileAPageIsHeldBack) {
    kestrel::WideString serverName;
    connection->GetServerHostAndPort(serverName);
    CQNServerLoginMonitor::CreateUserInfoRegistry(serverName.c_str());
    CQNServerLoginMonitor::SaveUserInfoRegistry(serverName.c_str(), u"ann", u"pw", u"");

    LoginUserInfo request;  // level 2, saved log-ons used
    kestrel::WideString error;
    ASSERT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
        << narrow(error.c_str());
    connection->WaitForScheduledTasksUpdate();
    EXPECT_TRUE(ui.events.empty()) << "no dialog";

    connection->ToggleServerStatusPolling(true);
    // Two cycles, 5000 ms apart: each extends the session and reads the page with the session.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/veltrane/serverstatus").size() >= 2; }));
    const auto extensions = requestsTo("/security/sessions/current/extend");
    const auto pages = requestsTo("/veltrane/serverstatus");
    ASSERT_GE(extensions.size(), 2u);
    for (const auto* list : {&extensions, &pages}) {
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ((*list)[i].header("X-Kestrel-Session"), "S-A") << i;
        }
    }
    EXPECT_NE(pages[0].query.find("&sysinfo=1"), std::string::npos);
    EXPECT_EQ(pages[1].query.find("&sysinfo=1"), std::string::npos);
    kestrel::NarrowString text;
    kestrel::NarrowString details;
    std::uint32_t colour = 0;
    std::int32_t kind = 0;
    EXPECT_EQ(connection->GetStatusUpdater().GetCurrentStatus(text, colour, kind, details), 3);

    // The next page is held back 30 s; switching polling off stops its request, and the thread ends.
    server.inject(standin::Fault::delayed(std::chrono::seconds(30)).on("/veltrane/serverstatus"));
    ASSERT_TRUE(waitFor([&] { return requestsTo("/veltrane/serverstatus").size() >= 3; }));
    connection->ToggleServerStatusPolling(false);
    EXPECT_FALSE(connection->GetStatusUpdater().IsThreadActive());
    EXPECT_FALSE(connection->GetStatusUpdater().IsPollingOn());
    connection->EnsureStatusPollingThreadIsActive();
    EXPECT_FALSE(connection->GetStatusUpdater().IsThreadActive()) << "polling off: nothing restarts";
}

}  // namespace
}  // namespace QuillonConnectionTest
