// The validator's server side over a server connection: the rules object and the engine paths
// through a borrowed database client, the validation job through borrowed runner clients.
#pragma once

#include <memory>

#include "connection/model/ValidationServices.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;

// The primary server's runner, for the validation worker's thread; holds the connection counted.
class CValidationServerOnConnection : public iValidationServer {
public:
    explicit CValidationServerOnConnection(CQNServerConnection* connection);
    kestrel::WideString GetRunnerEndpoint() override;
    std::unique_ptr<iValidationJobCalls> BorrowRunner(const char16_t* endpoint) override;

private:
    kestrel::Ptr<CQNServerConnection> m_connection;
};

// The administrator's rules of one connection: "xmldb/Objects/AppValidations" and the paths found.
class CValidationRulesOnConnection : public iValidationRuleSource {
public:
    explicit CValidationRulesOnConnection(CQNServerConnection* connection);
    void LoadRules(kestrel::Ptr<kestrel::iPropertyCollection>& rules) override;
    bool FindComponent(const char16_t* path) override;

private:
    kestrel::Ptr<CQNServerConnection> m_connection;
};

namespace ValidationOnConnection {

// The session settings "ProtocolValidationEngine" and "ProtocolValidationRules" of the locator.
void ReadPaths(CQNServerConnection* connection, kestrel::WideString& engine, kestrel::WideString& rules);

}  // namespace ValidationOnConnection
