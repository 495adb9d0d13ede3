// CHtmlUtil: the server session on an HTTP request of the designer.
#pragma once

class CHttp;
class CQNServerConnection;

class CHtmlUtil {
public:
    // Replaces the request's session header by the connection's session identifier (UTF-8) and
    // answers the connection; a null connection changes nothing. The caller opens only addresses
    // of that connection's own server with the request, so the session reaches no other host.
    static CQNServerConnection* SetSessionIDInHeader(CHttp& request, CQNServerConnection* connection);
};
