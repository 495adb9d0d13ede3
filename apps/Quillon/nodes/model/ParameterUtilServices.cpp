// The services of the parameter functions and their stand-ins over the application's own objects.
#include "nodes/model/ParameterUtilServices.h"

#include "Farwire2/FileSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "kestrel/iProperty.h"

namespace ParameterUtil {

namespace {

ParameterUtilServices& installed() {
    static ParameterUtilServices services;
    return services;
}

// The primary of the application's server list; its GetServerConnection raises the index error
// of an empty list.
class ServerListFacts final : public iPrimaryConnectionFacts {
public:
    std::uint32_t GetServerConnectionCount() override { return CQNServerList::GetInstance().GetCount(); }
    bool IsPrimaryGridHead() override {
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        return primary.get() != nullptr && primary->IsGrid();
    }
    const kestrel::iPropertyCollection* GetPrimaryCustomParameterTypes() override {
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        // The list keeps its reference on the connection, and the connection on its collection.
        return primary.get() != nullptr ? primary->GetCustomParameters() : nullptr;
    }
};

// Stands in for the server file dialog's adapter until it exists: the user's folder is the
// connection's user-data root, and the file goes up through the connection's file client.
class ConnectionFileCopy final : public iServerFileCopy {
public:
    void GetUserDataFolder(CQNServerConnection* connection, kestrel::WideString& folder) override {
        if (connection == nullptr) {
            kestrel::throwNullDereference();
        }
        folder = connection->GetUserDataPrefix();
    }
    void CopyToServer(CQNServerConnection* connection, const char16_t* localPath, const char16_t* serverPath) override {
        RemoteFileHolder files(connection);
        files->Upload(localPath, serverPath, nullptr);
    }
};

}  // namespace

void SetServices(const ParameterUtilServices& services) { installed() = services; }

const ParameterUtilServices& GetServices() { return installed(); }

iPrimaryConnectionFacts& PrimaryConnectionFacts() {
    static ServerListFacts serverList;
    iPrimaryConnectionFacts* facts = installed().connection;
    return facts != nullptr ? *facts : serverList;
}

iServerFileCopy& ServerFileCopy() {
    static ConnectionFileCopy connectionCopy;
    iServerFileCopy* files = installed().files;
    return files != nullptr ? *files : connectionCopy;
}

ScopedServices::ScopedServices(const ParameterUtilServices& services) : m_previous(installed()) {
    installed() = services;
}

ScopedServices::~ScopedServices() { installed() = m_previous; }

}  // namespace ParameterUtil
