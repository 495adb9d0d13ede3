// The fixture of the connection tests: a stand-in server, a settings store of the test's own, and a
// server connection made by its class tag and initialised on the stand-in's locator.
#pragma once

#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Farwire2/FileSoap.h"
#include "Farwire2/LocatorSoap.h"
#include "shell/model/QuillonClasses.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "StandIn/StandIn.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace QuillonConnectionTest {

// A locator address where every connection is refused: a port held bound, never listened on, for
// the rest of the test program. A stopped stand-in's port is no such place: a server of another
// test running beside this one may be given it, and answer the log-on.
inline std::u16string deadLocatorEndpoint() {
    static std::list<standin::RefusingPort> held;
    return held.emplace_back().wideUrl("/veltrane/locator");
}

// A value of the designer's main settings key as text, or "(none)".
inline std::string storedMainKeyValue(const char16_t* name) {
    zqRegistry registry;
    kestrel::WideString value;
    const bool found = registry.Connect(zqRegistry::keyCurrentUser) &&
                       registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessRead) &&
                       registry.GetValue(name, value);
    return found ? kestrel::test::narrow(value.c_str()) : "(none)";
}

// A server with one user ("u", "p", session "S-1") and the endpoints of its services.
inline standin::Scenario connectionScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint;RegisterPackageComponent";
    return s;
}

class StandInConnection : public testing::Test {
protected:
    explicit StandInConnection(standin::Scenario scenario = connectionScenario())
        : m_config("XDG_CONFIG_HOME", m_temp.path().c_str()), server(std::move(scenario)) {
        std::filesystem::create_directories(zqSettings::GetFolder());
        connection = makeConnection();
        connection->Initialize(locatorUrl().c_str());
    }

    std::u16string locatorUrl() const { return server.wideUrl("/veltrane/locator"); }

    // A new connection, made by its tag as the application makes it, not yet initialised.
    static kestrel::Ptr<CQNServerConnection> makeConnection() {
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        return kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    }

    // Logs the connection's locator on as "u".
    static void logOn(CQNServerConnection* target) {
        const RemoteLocatorHolder locator(target);
        kestrel::WideString session;
        kestrel::WideString error;
        ASSERT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error))
            << kestrel::test::narrow(error.c_str());
    }

    void setSetting(const std::string& name, const std::string& value) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        for (auto& [key, text] : server.scenario().settings) {
            if (key == name) {
                text = value;
                return;
            }
        }
        server.scenario().settings.emplace_back(name, value);
    }

    void setMethods(const std::string& methods) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().methods = methods;
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
};

}  // namespace QuillonConnectionTest
