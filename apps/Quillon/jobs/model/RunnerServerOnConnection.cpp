// CRunnerServerOnConnection: the protocol runner's server side over the status data's connection.
#include "jobs/model/RunnerServerOnConnection.h"

#include "core/model/ClientTempFiles.h"
#include "Farwire2/FileSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "jobs/model/FlowStatusData.h"
#include "connection/model/LoginUserInfo.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ScriptComponentDispatcher.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Gives the protocol runner its server calls and the local clean-up that goes with them.
// BorrowRunner wraps the status data's connection in a RunnerCalls object, which holds one runner
// client for its lifetime and passes the calls on to it. BorrowRunner, GetRunnerEndpoint and
// LogOnAgain get their connection here, so a missing one throws before a call is made.
// RemoveJobFolder needs no connection: it works on the client's temporary folder.
CQNServerConnection& runnerConnectionOf(CFlowStatusData& statusData) {
    CQNServerConnection* connection = statusData.GetConnection();
    if (connection == nullptr) {
        kestrel::throwNullDereference();
    }
    return *connection;
}

// The calls on one object share one runner, so the endpoint and job id are set first and hold for
// what follows, as PollCycle does. The connection is kept by reference and must outlive the
// object.
class RunnerCalls : public iRunnerJobCalls {
public:
    explicit RunnerCalls(CQNServerConnection& connection) : m_connection(connection), m_holder(&connection) {}

    void SetEndpoint(const char16_t* endpoint) override { m_holder.runner().SetEndpoint(endpoint); }
    void SetJobId(const char16_t* jobId) override { m_holder.runner().SetJobId(jobId); }
    bool ClearJob(const char16_t* jobId, const kestrel::iPropertyCollection* options) override {
        return m_holder.runner().ClearJob(jobId, options);
    }
    void LaunchJobFromXML(const char16_t* hint, const kestrel::Array<unsigned char>& protocolXML,
                          const kestrel::Array<unsigned char>& optionsXML, kestrel::WideString& jobId) override {
        m_holder.runner().LaunchJobFromXML(hint, protocolXML, optionsXML, jobId, 0);
    }
    void ReleaseJobLater(const char16_t* jobId, int timeToWait) override {
        m_holder.runner().ReleaseJobLater(jobId, timeToWait);
    }
    void GetJobStatistics(const char16_t* jobId, kestrel::Ptr<kestrel::iPropertyCollection>& statistics) override {
        m_holder.runner().GetJobStatistics(jobId, jobId, 0, statistics);
    }
    int GetJobStatus(const char16_t* jobId) override {
        // A call that leaves the status unset yields 0, which PollCycle treats as a job that has
        // not started.
        int status = 0;
        m_holder.runner().GetJobStatus(jobId, status);
        return status;
    }
    void GetCheckpointStatus(const char16_t* jobId, Texts& ids, kestrel::Array<int>& statuses) override {
        m_holder.runner().GetCheckpointStatus(jobId, 0, ids, statuses);
    }
    void GetJobErrors(const char16_t* jobId, Texts& messages, Texts& locations) override {
        m_holder.runner().GetJobErrors(jobId, messages, locations);
    }
    void StopJob(const char16_t* jobId) override { m_holder.runner().StopJob(jobId); }
    void SetJobStatus(const char16_t* jobId, int status) override { m_holder.runner().SetJobStatus(jobId, status); }
    // The dispatcher needs the session and root address before it runs the component. It works
    // with this object's own runner, so the endpoint and job id set by the caller apply to it too.
    // The file client is held only for this call.
    void RunClientComponent(const char16_t* userName) override {
        CVBScriptComponentDispatcher dispatcher;
        kestrel::WideString session;
        m_connection.GetSessionID(session);
        dispatcher.SetSession(session.c_str(), m_connection.GetRootAddress().c_str());
        RemoteFileHolder files(&m_connection);
        dispatcher.RunClientComponent(m_holder.runner(), files.get(), userName);
    }

private:
    CQNServerConnection& m_connection;
    RemoteRunnerHolder m_holder;
};

}  // namespace

// Looks at the whole name, not at dots inside it: "job7" and "a..b" pass, while "", "..", and
// "a/b" do not.
bool CRunnerServerOnConnection::IsSinglePathComponent(const char16_t* text) {
    const kestrel::WideString name(text);
    return !name.isEmpty() && !(name == u".") && !(name == u"..") && name.find(u"/") == kestrel::WideString::npos;
}

// Each call makes a new object owned by the caller; destroying it ends the use of the runner, so
// it should be held no longer than its calls need.
std::unique_ptr<iRunnerJobCalls> CRunnerServerOnConnection::BorrowRunner(CFlowStatusData& statusData) {
    return std::make_unique<RunnerCalls>(runnerConnectionOf(statusData));
}

// Asks the connection, not a job record; RunClearJobSOAP falls back on it when the record has no
// endpoint.
kestrel::WideString CRunnerServerOnConnection::GetRunnerEndpoint(CFlowStatusData& statusData) {
    kestrel::WideString endpoint;
    runnerConnectionOf(statusData).GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
    return endpoint;
}

kestrel::WideString CRunnerServerOnConnection::GetClientTempFolder() {
    kestrel::WideString folder;
    CClientTempFiles::GetTemporaryFilePath(folder);
    return folder;
}

void CRunnerServerOnConnection::RemoveJobFolder(const char16_t* userName, const char16_t* jobId) {
    // Checked before the path is joined, since the result is handed to a directory clean-up. A job
    // id of ".." would make the path mean the temporary folder itself, and an empty one the user's
    // whole folder.
    if (!IsSinglePathComponent(userName) || !IsSinglePathComponent(jobId)) {
        kestrel::Exception::warn(u"%ls::RemoveJobFolder: the job folder of user \"%ls\" and job \"%ls\" is not removed",
                                 u"CProtocolRunner", userName != nullptr ? userName : u"",
                                 jobId != nullptr ? jobId : u"");
        return;
    }
    // For user "user1" and job "job7" the path is the temporary folder followed by "/user1/job7".
    kestrel::WideString folder = GetClientTempFolder();
    folder += u"/";
    folder += userName;
    folder += u"/";
    folder += jobId;
    CClientTempFiles::CleanupDirectory(folder.c_str(), true);
}

bool CRunnerServerOnConnection::LogOnAgain(CFlowStatusData& statusData) {
    // Starts as false and changes only when Authenticate has returned, so a missing connection or
    // an exception on the way is no log-on.
    bool loggedOn = false;
    kestrel::guardedCatch(u"CProtocolRunner", u"LogOnAgain", [&] {
        CQNServerConnection& connection = runnerConnectionOf(statusData);
        LoginUserInfo request;
        bool promptNeeded = false;
        connection.GetLoginUserInfo(request, promptNeeded);
        kestrel::WideString error;
        // Only the result 2 counts as logged on; the error text stays here and the caller learns
        // just yes or no.
        loggedOn = CQNServerList::GetInstance().Authenticate(request, error) == 2;
    });
    return loggedOn;
}
