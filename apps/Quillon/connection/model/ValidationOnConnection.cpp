// The validator's server side over a server connection.
#include "connection/model/ValidationOnConnection.h"

#include "Farwire2/LocatorSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/XmldbSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

CQNServerConnection& required(const kestrel::Ptr<CQNServerConnection>& connection) {
    if (connection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    return *connection;
}

// One runner client set to the endpoint for the life of the object.
class ValidationJobCalls : public iValidationJobCalls {
public:
    ValidationJobCalls(CQNServerConnection& connection, const char16_t* endpoint) : m_holder(&connection) {
        m_holder.runner().SetEndpoint(endpoint);
    }
    int LaunchBlockingProtocol(const char16_t* protocolPath, const kestrel::iPropertyCollection* parameters,
                               std::uint32_t timeoutMs, bool releaseOnCompletion,
                               kestrel::iPropertyCollection* results, kestrel::WideString& text) override {
        return m_holder.runner().LaunchBlockingProtocol(protocolPath, parameters, timeoutMs, releaseOnCompletion,
                                                        results, text);
    }
    int GetJobStatus(const char16_t* jobId) override {
        m_holder.runner().SetJobId(jobId);
        int status = 0;
        m_holder.runner().GetJobStatus(jobId, status);
        return status;
    }
    void GetJobResults(const char16_t* jobId, kestrel::iPropertyCollection* results) override {
        m_holder.runner().SetJobId(jobId);
        m_holder.runner().GetJobResults(jobId, results);
    }
    void ReleaseJob(const char16_t* jobId) override {
        m_holder.runner().SetJobId(jobId);
        m_holder.runner().ReleaseJob(jobId);
    }
    void StopJob(const char16_t* jobId) override { m_holder.runner().StopJob(jobId); }

private:
    RemoteRunnerHolder m_holder;
};

}  // namespace

CValidationServerOnConnection::CValidationServerOnConnection(CQNServerConnection* connection)
    : m_connection(connection) {}

kestrel::WideString CValidationServerOnConnection::GetRunnerEndpoint() {
    return kestrel::guarded(u"CValidatorWorkerThread", u"GetRunnerEndpoint", [&] {
        kestrel::WideString endpoint(u"");
        required(m_connection).GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
        if (endpoint.isEmpty()) {
            throw kestrel::Exception(u"The server names no runner endpoint (%ls)", VLT_RUNNERENDPOINT);
        }
        return endpoint;
    });
}

std::unique_ptr<iValidationJobCalls> CValidationServerOnConnection::BorrowRunner(const char16_t* endpoint) {
    return std::make_unique<ValidationJobCalls>(required(m_connection), endpoint);
}

CValidationRulesOnConnection::CValidationRulesOnConnection(CQNServerConnection* connection) : m_connection(connection) {}

void CValidationRulesOnConnection::LoadRules(kestrel::Ptr<kestrel::iPropertyCollection>& rules) {
    RemoteXmldbHolder database(&required(m_connection));
    kestrel::WideString path(VLT_XMLDBObjects);
    path += u"/";
    path += VLT_AppValidations;
    database->LoadData(path.c_str(), rules);
}

bool CValidationRulesOnConnection::FindComponent(const char16_t* path) {
    RemoteXmldbHolder database(&required(m_connection));
    kestrel::WideString fullPath;
    return database->FindComponent(path, fullPath);
}

namespace ValidationOnConnection {

void ReadPaths(CQNServerConnection* connection, kestrel::WideString& engine, kestrel::WideString& rules) {
    engine = u"";
    rules = u"";
    if (connection == nullptr) {
        return;
    }
    RemoteLocatorHolder locator(connection);
    const char16_t* enginePath = locator->GetSettings().GetSetting(VLT_ValidationProtocol);
    const char16_t* rulesPath = locator->GetSettings().GetSetting(VLT_ValidationRules);
    engine = enginePath != nullptr ? enginePath : u"";
    rules = rulesPath != nullptr ? rulesPath : u"";
}

}  // namespace ValidationOnConnection
