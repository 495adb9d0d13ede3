// CQNServerConnection::StatusView: the server connection as its status thread sees it.
#pragma once

#include "connection/model/ServerConnection.h"
#include "connection/model/ServerStatusUpdater.h"

// The status updater reaches the connection only through this view, which the connection owns and
// which answers from the connection's fields and its locator loans.
class CQNServerConnection::StatusView : public iServerStatusConnection {
public:
    explicit StatusView(CQNServerConnection& connection) : m_connection(connection) {}

    bool ExtendSession(CHttp& request) override { return m_connection.ExtendSession(request); }
    kestrel::WideString GetWebRootAddress() override { return m_connection.GetWebRootAddress(); }
    kestrel::WideString GetRootAddress() override { return m_connection.GetRootAddress(); }
    kestrel::WideString GetStatusSessionID() override {
        kestrel::WideString session;
        m_connection.GetSessionID(session);
        return session;
    }
    bool IsInCluster() override { return m_connection.IsInCluster(); }
    bool IsGrid() override { return m_connection.IsGrid(); }
    bool IsInLoadBalancer() override { return m_connection.IsInLoadBalancer(); }

private:
    CQNServerConnection& m_connection;
};
