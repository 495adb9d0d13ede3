#include "sqldesigner/model/SQLProtocol.h"

#include <chrono>
#include <system_error>

#include "Farwire2/RunnerSoap.h"
#include "Xylem/XMLReaderFunctions.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/RunnerUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/File.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

const char16_t* const kSQLProtocolClass = u"CSQLProtocol";
// The longest the server holds the launch before it answers with a job still running.
constexpr std::uint32_t kSQLLaunchWaitMs = 6000;
// The launch option that keeps the job running on the server once the launch's wait has run out.
const char16_t* const kSQLContinueAfterTimeout = u"2";
constexpr auto kSQLPollInterval = std::chrono::milliseconds(100);
constexpr int kSQLFinalWaitStepMs = 1000;

std::atomic<std::uint32_t> g_unreachableLimitMs{2 * 60 * 1000};

constexpr std::int32_t kSQLJobRunning = 2;
constexpr std::int32_t kSQLJobStopped = 5;
constexpr std::int32_t kSQLJobFinished = 6;
constexpr std::int32_t kSQLJobUnreachable = 13;

class SQLProtocolHold {
public:
    explicit SQLProtocolHold(kestrel::ForcedCriticalSection& section) : m_section(section) { m_section.lock(1, true); }
    ~SQLProtocolHold() { m_section.unlock(); }
    SQLProtocolHold(const SQLProtocolHold&) = delete;
    SQLProtocolHold& operator=(const SQLProtocolHold&) = delete;

private:
    kestrel::ForcedCriticalSection& m_section;
};

kestrel::WideString sqlErrorText(const char16_t* prefix, const char16_t* text) {
    kestrel::WideString out(prefix);
    out += text != nullptr ? text : u"";
    return out;
}

void SQLUpdateProgress(SQLProtocolJob& job, std::int32_t state) {
    kestrel::guarded(kSQLProtocolClass, u"SQLUpdateProgress in CSQLProtocol worker thread", [&] {
        const SQLProtocolHold hold(*job.ownerLock);
        *job.ownerState = state;
        job.ownerCondition->signal();
    });
}

bool sqlCancelRequested(SQLProtocolJob& job) {
    const SQLProtocolHold hold(job.jobLock);
    return job.cancel;
}

// The records of the result file that the run names. Only a server address is read, through a file
// context in the user's session: what the server answers never opens a file of this machine.
void SQLExtractResults(const kestrel::iProperty& property, SQLProtocolJob& job) {
    kestrel::guarded(kSQLProtocolClass, u"SQLExtractResults in CSQLProtocol worker thread", [&] {
        const auto* files = dynamic_cast<const kestrel::StringArrayValue*>(&property.getValue());
        if (files == nullptr || files->getSize() == 0) {
            return;
        }
        const kestrel::WideString path = const_cast<kestrel::StringArrayValue*>(files)->getBuffer()[0];
        if (!zqFile::IsServerAddress(path.c_str())) {
            throw kestrel::Exception(u"The result file %ls is not on the server", path.c_str());
        }
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
        kestrel::WideString session;
        job.connection->GetSessionID(session);
        if (!session.isEmpty()) {
            kestrel::Ptr<ProcessContextAdapter> adapter(ProcessContextAdapter::newInstance());
            adapter->SetSessionID(session.c_str());
            adapter->SetSendSessionKey(true);
            reader->SetContext(adapter.get());
        }
        reader->ReadXMLFromFile(path.c_str(), job.resultRecords, nullptr);
    });
}

struct SQLLaunchOutcome {
    std::int32_t status = 0;
    kestrel::WideString jobId;
    bool followed = false;
};

// Launches the job, waiting up to the launch's limit, and follows it while it runs. Leaves the
// poll when the owner cancels, and when the server has been unreachable past the limit.
SQLLaunchOutcome SQLLaunchAndFollow(SQLProtocolJob& job, RemoteRunnerHolder& runner, kestrel::iPropertyCollection& runResults) {
    SQLLaunchOutcome outcome;
    kestrel::WideString idText(kSQLContinueAfterTimeout);
    kestrel::WideString endpoint;
    job.connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
    runner->SetEndpoint(endpoint.c_str());
    outcome.status = runner.runner().LaunchBlockingProtocol(job.protocolPath.c_str(), job.parameters.get(),
                                                            kSQLLaunchWaitMs, false, &runResults, idText);
    outcome.jobId = idText;
    if (!outcome.jobId.isEmpty()) {
        const SQLProtocolHold hold(job.jobLock);
        job.jobId = outcome.jobId;
    }
    if (outcome.status != kSQLJobRunning || outcome.jobId.isEmpty()) {
        return outcome;
    }
    outcome.followed = true;
    SQLUpdateProgress(job, CSQLProtocol::StateRunning);
    runner.runner().SetJobId(outcome.jobId.c_str());
    // A plain flag and time: the optimiser took an optional's value for uninitialised here.
    bool unreachable = false;
    std::chrono::steady_clock::time_point unreachableSince{};
    while (kestrel::util::isRunning(static_cast<kestrel::JobStatus>(outcome.status))) {
        if (sqlCancelRequested(job)) {
            break;
        }
        if (outcome.status == kSQLJobUnreachable) {
            const auto now = std::chrono::steady_clock::now();
            if (!unreachable) {
                unreachable = true;
                unreachableSince = now;
            } else if (now - unreachableSince >= std::chrono::milliseconds(CSQLProtocol::GetUnreachableLimitMs())) {
                break;
            }
        } else {
            unreachable = false;
        }
        SQLUpdateProgress(job, CSQLProtocol::StateRunning);
        std::this_thread::sleep_for(kSQLPollInterval);
        int status = 0;
        runner->GetJobStatus(outcome.jobId.c_str(), status);
        outcome.status = status;
    }
    return outcome;
}

// The final state of a run that got past its launch, with its records or its error text.
std::int32_t SQLEvaluateRun(SQLProtocolJob& job, RemoteRunnerHolder& runner, kestrel::iPropertyCollection& runResults,
                      const SQLLaunchOutcome& outcome) {
    if (sqlCancelRequested(job)) {
        return CSQLProtocol::StateCancelled;
    }
    if (outcome.status == kSQLJobFinished) {
        if (outcome.followed) {
            runner.runner().GetJobResults(outcome.jobId.c_str(), &runResults);
        }
        if (const kestrel::iProperty* files = runResults.find(VLT_ResultFilesProperty)) {
            SQLExtractResults(*files, job);
        }
        return CSQLProtocol::StateCompleted;
    }
    if (const kestrel::iProperty* error = runResults.find(VLT_ErrorText)) {
        kestrel::WideString text;
        error->getValue().getString(text);
        job.errorText = sqlErrorText(u"Error: ", text.c_str());
    } else if (outcome.status == kSQLJobStopped) {
        job.errorText = u"SQLBuilder job canceled.";
    } else {
        job.errorText = u"SQLBuilder protocol completed with an error";
    }
    return CSQLProtocol::StateFailed;
}

void reportSQLFailure(SQLProtocolJob& job, const kestrel::WideString& text) {
    job.errorText = text;
    kestrel::guardedCatch(kSQLProtocolClass, u"SQLProtocolThreadProc", [&] { SQLUpdateProgress(job, CSQLProtocol::StateFailed); });
}

}  // namespace

void SQLProtocolThreadProc(SQLProtocolJob& job) {
    try {
        SQLUpdateProgress(job, CSQLProtocol::StateRunning);
        job.resultRecords.resize(0);
        kestrel::Ptr<kestrel::iPropertyCollection> runResults(CPropertyCollection::newInstance());
        RemoteRunnerHolder runner(job.connection.get());
        SQLLaunchOutcome outcome;
        try {
            outcome = SQLLaunchAndFollow(job, runner, *runResults);
        } catch (kestrel::Exception& e) {
            runner.Release();
            reportSQLFailure(job, sqlErrorText(u"Error: ", e.what()));
            return;
        } catch (...) {
            runner.Release();
            reportSQLFailure(job, kestrel::WideString(u"Severe Error"));
            return;
        }
        std::int32_t state = CSQLProtocol::StateFailed;
        std::exception_ptr failure;
        try {
            state = SQLEvaluateRun(job, runner, *runResults, outcome);
        } catch (...) {
            failure = std::current_exception();
        }
        // The job is released whenever the server gave it an id, also when reading its results failed.
        if (!outcome.jobId.isEmpty()) {
            runner.runner().ReleaseJob(outcome.jobId.c_str());
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        runner.Release();
        runResults = nullptr;
        SQLUpdateProgress(job, state);
    } catch (kestrel::Exception& e) {
        reportSQLFailure(job, sqlErrorText(u"Error: ", e.what()));
    } catch (...) {
        reportSQLFailure(job, kestrel::WideString(u"SQLBuilder protocol cannot be executed: Unknown error found."));
    }
}

void CSQLProtocolWorkerThread::StopJob() {
    kestrel::guarded(kSQLProtocolClass, u"CSQLProtocolWorkerThread::StopJob", [&] {
        kestrel::WideString jobId;
        {
            const SQLProtocolHold hold(m_job.jobLock);
            m_job.cancel = true;
            jobId = m_job.jobId;
        }
        if (jobId.isEmpty()) {
            return;
        }
        RemoteRunnerHolder runner(m_job.connection.get());
        kestrel::WideString endpoint;
        m_job.connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
        runner->SetEndpoint(endpoint.c_str());
        runner.runner().StopJob(jobId.c_str());
    });
}

void CSQLProtocolWorkerThread::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::uint32_t CSQLProtocol::GetUnreachableLimitMs() { return g_unreachableLimitMs.load(); }

void CSQLProtocol::SetUnreachableLimitMs(std::uint32_t milliseconds) { g_unreachableLimitMs.store(milliseconds); }

CSQLProtocol::CSQLProtocol() : m_condition(m_lock) {
    m_job.ownerLock = &m_lock;
    m_job.ownerCondition = &m_condition;
    m_job.ownerState = &m_state;
}

CSQLProtocol::~CSQLProtocol() {
    if (m_worker) {
        StopAndWait();
        m_worker->Join();
        m_worker.reset();
    }
}

void CSQLProtocol::StopAndWait() {
    if (!m_worker || IsFinal(GetState())) {
        return;
    }
    kestrel::guardedCatch(kSQLProtocolClass, u"~CSQLProtocol", [&] { m_worker->StopJob(); });
    const SQLProtocolHold hold(m_lock);
    while (!IsFinal(m_state)) {
        m_condition.wait(kSQLFinalWaitStepMs);
    }
}

std::thread CSQLProtocol::StartThread(std::function<void()> body) { return std::thread(std::move(body)); }

void CSQLProtocol::ExcecuteSQLProtocol(const char16_t* protocolName,
                                       const kestrel::Ptr<kestrel::iPropertyCollection>& parameters) {
    kestrel::guarded(kSQLProtocolClass, u"ExcecuteSQLProtocol", [&] {
        if (m_worker) {
            throw kestrel::Exception(u"The request has been sent already");
        }
        parameters->define(VLT_PoolIdParam, VLT_ClientUtilsPoolId, 0);
        kestrel::Ptr<CQNServerConnection> connection = CQNServerList::GetInstance().GetServerConnection(0);
        m_job.connection = connection;
        m_job.parameters = parameters;
        m_job.protocolPath = sqlprotocol::ProtocolPath(protocolName);
        m_job.errorText = u"";
        m_job.resultRecords.resize(0);
        {
            const SQLProtocolHold hold(m_job.jobLock);
            m_job.jobId = u"";
            m_job.cancel = false;
        }
        auto worker = std::make_unique<CSQLProtocolWorkerThread>(m_job);
        try {
            worker->Start(StartThread([this] { SQLProtocolThreadProc(m_job); }));
        } catch (const std::system_error&) {
            m_job.parameters = nullptr;
            m_job.connection = nullptr;
            throw kestrel::Exception(u"The SQLBuilder worker thread cannot be started");
        }
        m_worker = std::move(worker);
    });
}

void CSQLProtocol::ExecuteDataSources(const char16_t* operation, bool redoList, const char16_t* dataRecord) {
    kestrel::guarded(kSQLProtocolClass, u"ExecuteDataSources", [&] {
        ExcecuteSQLProtocol(sqlprotocol::kDataSourcesProtocol,
                            sqlprotocol::DataSourcesParameters(operation, redoList, dataRecord));
    });
}

namespace {
kestrel::WideString wideOf(const char16_t* text) { return kestrel::WideString(text != nullptr ? text : u""); }
}  // namespace

void CSQLProtocol::ExecuteReadSchemaTables(const char16_t* dataSource, const char16_t* authenticationMethod,
                                           const char16_t* userName, const char16_t* password,
                                           const char16_t* operation, const char16_t* owner, const char16_t* entity,
                                           const char16_t* entityType) {
    kestrel::guarded(kSQLProtocolClass, u"ExecuteReadSchemaTables", [&] {
        const sqlprotocol::ConnectionSettings settings{wideOf(dataSource), wideOf(authenticationMethod),
                                                       wideOf(userName), wideOf(password)};
        const sqlprotocol::SchemaRequest request{wideOf(operation), wideOf(owner), wideOf(entity), wideOf(entityType)};
        ExcecuteSQLProtocol(sqlprotocol::kReadSchemaProtocol, sqlprotocol::ReadSchemaTablesParameters(settings, request));
    });
}

void CSQLProtocol::ExecuteSQLQuery(const char16_t* dataSource, const char16_t* authenticationMethod,
                                   const char16_t* userName, const char16_t* password, const char16_t* initialSQL,
                                   const char16_t* statement, std::uint32_t maximumRows) {
    kestrel::guarded(kSQLProtocolClass, u"ExecuteSQLQuery", [&] {
        const sqlprotocol::ConnectionSettings settings{wideOf(dataSource), wideOf(authenticationMethod),
                                                       wideOf(userName), wideOf(password)};
        ExcecuteSQLProtocol(sqlprotocol::kExecuteSQLProtocol,
                            sqlprotocol::ExecuteSQLParameters(settings, initialSQL, statement, maximumRows));
    });
}

std::int32_t CSQLProtocol::GetState() {
    const SQLProtocolHold hold(m_lock);
    return m_state;
}

std::int32_t CSQLProtocol::WaitForCompletion() {
    // Without a worker nothing would ever end the wait.
    if (!m_worker) {
        return GetState();
    }
    // Waits on the condition rather than sleeping, so that the end is seen as it is reported; the
    // state is still looked at every 100 ms at the latest.
    std::int32_t state = StateCreated;
    while (!TimedWait(static_cast<int>(kSQLPollInterval.count()), state)) {
    }
    return state;
}

bool CSQLProtocol::TimedWait(int milliseconds, std::int32_t& state) {
    const SQLProtocolHold hold(m_lock);
    state = m_state;
    if (IsFinal(state)) {
        return true;
    }
    m_condition.wait(milliseconds);
    state = m_state;
    return IsFinal(state);
}
