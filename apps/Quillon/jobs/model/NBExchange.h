// CNBExchange: what the designer reaches of the protocol exchange service: the developer dashboard
// of the current server, opened in the web browser.
#pragma once

#include "kestrel/BaseString.h"

class CQNServerConnection;

class CNBExchange {
public:
    // "<root>/developer/" for the server's root address, every "\" a "/", percent-encoded (blanks,
    // bytes above 0x7F and the other unsafe characters; the address's own ":", "/" and "?" stay).
    static kestrel::WideString DashboardAddress(const kestrel::WideString& rootAddress);
    // Opens the dashboard of the connection's server in the web browser for the window (the main
    // window); nothing without a connection. Errors pass on.
    static void GoToDashboard(CQNServerConnection* connection, void* parent);
};
