// The application tests' primary server: a connection logged on to the stand-in as user "u", with
// the settings the designer reads at log-on, put first in the server list.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "Farwire2/LocatorSoap.h"
#include "shell/model/QuillonClasses.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "StandIn/StandIn.h"
#include "kestrel/Class.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace shelltest {

// User "u" (password "p", session "S-1") with the designer's permissions, and the server's version.
inline standin::Scenario designerServer(const char* version) {
    standin::Scenario s;
    s.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}}};
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer"}}, {"pkgEditor", {}}};
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", version}};
    s.methods = "1;ListMethods;GetEndpoint";
    return s;
}

// Logged on, its server settings read, and appended to the server list (the caller clears it).
inline kestrel::Ptr<CQNServerConnection> logOnPrimary(standin::StandIn& server) {
    std::filesystem::create_directories(zqSettings::GetFolder());
    zqRegistry registry;
    registry.Connect(zqRegistry::keyCurrentUser);
    registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> primary(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    primary->Initialize(server.wideUrl("/veltrane/locator").c_str());
    {
        const RemoteLocatorHolder locator(primary.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
    }
    primary->LoadServerSettings();
    primary->SetState(CQNServerConnection::StateLoggedOn);
    CQNServerList::GetInstance().Append(primary.get());
    return primary;
}

}  // namespace shelltest
