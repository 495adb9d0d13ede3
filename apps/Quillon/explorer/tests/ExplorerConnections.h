// Server connections of the explorer's tests: a user, and administrator mode when asked, without
// a server behind them.
#pragma once

#include <gtest/gtest.h>

#include "StandIn/StandIn.h"
#include "connection/model/LoginUserInfo.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace explorertest {

// A 9.0 server on which "ann" (password "pw") may log on.
inline standin::Scenario adminScenario() {
    standin::Scenario s;
    s.users.push_back({"ann", "pw", "S-A", {{"key", "S-A"}, {"username", "ann"}, {"SessionID", "S-A"}}});
    s.sessionLists["ann"] = {{"permission", {"Platform/Quillon/Logon"}}};
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}, {"IMPERSONATE", "true"}};
    s.methods = "1;ListMethods;GetEndpoint;RegisterPackageComponent";
    return s;
}

// The connection of a user, without a server behind it.
inline kestrel::Ptr<CQNServerConnection> Connection(const char16_t* user,
                                                    const char16_t* endpoint = u"http://explorer.test:8080/veltrane/locator") {
    kestrel::Ptr<CQNServerConnection> made(CQNServerConnection::newInstance());
    made->SetConfiguredEndpoint(endpoint);
    made->SetUserName(user);
    return made;
}

// "ann" logged on to the stand-in of adminScenario and switched to administrator mode, which is
// the server's answer (call it inside a test with a settings store of its own).
inline kestrel::Ptr<CQNServerConnection> AdminConnection(const standin::StandIn& server) {
    kestrel::Ptr<CQNServerConnection> made(CQNServerConnection::newInstance());
    made->Initialize(server.wideUrl("/veltrane/locator").c_str());
    LoginUserInfo request;
    request.userName = u"ann";
    request.password = u"pw";
    request.useSavedLogOns = false;
    kestrel::WideString error;
    EXPECT_EQ(made->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
        << kestrel::test::narrow(error.c_str());
    made->WaitForScheduledTasksUpdate();
    try {
        made->SetAdminMode(true);
    } catch (kestrel::Exception& e) {
        ADD_FAILURE() << kestrel::test::narrow(kestrel::WideString(e.getErrorMessageBlock(u"\n")).c_str());
    }
    EXPECT_TRUE(made->IsAdminMode());
    return made;
}

}  // namespace explorertest
