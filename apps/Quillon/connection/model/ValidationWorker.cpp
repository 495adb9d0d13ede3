// The validation worker: its task, its thread and its body.
#include "connection/model/ValidationWorker.h"

#include <chrono>

#include "connection/model/ThreadTask.h"
#include "kestrel/BaseString.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/RunnerUtils.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using WorkerLock = kestrel::Guard<kestrel::ForcedCriticalSection>;

constexpr const char16_t* kUnknown = u"Unknown";
constexpr const char16_t* kNoLocation = u"-1";
constexpr int kStatusRunning = 2;
constexpr int kStatusCancelled = 5;
constexpr int kStatusFinished = 6;
constexpr std::uint32_t kLaunchWaitMs = 10000;
constexpr int kPollPauseMs = 100;

bool jobIsRunning(int status) { return kestrel::util::isRunning(static_cast<kestrel::JobStatus>(status)); }

// The first message of the error; its whole stack when the first is empty.
kestrel::WideString exceptionText(kestrel::Exception& e) {
    const char16_t* text = e.what();
    if (text == nullptr || text[0] == 0) {
        text = e.getErrorMessageBlock(u"\n");
    }
    return kestrel::WideString(text != nullptr ? text : u"");
}

// The text of a property's value, or false when the property is absent.
bool findResultText(const kestrel::iPropertyCollection& collection, const char16_t* name, kestrel::WideString& text) {
    const kestrel::iProperty* property = collection.find(name);
    if (property == nullptr) {
        return false;
    }
    text = u"";
    property->getValue().getString(text);
    return true;
}

void findResultTexts(const kestrel::iPropertyCollection& collection, const char16_t* name,
               kestrel::Array<kestrel::WideString>& texts) {
    texts.resize(0);
    const kestrel::iProperty* property = collection.find(name);
    if (property != nullptr) {
        property->getValue().getArray(texts);
    }
}

int severityOf(const kestrel::WideString& word) {
    if (word.equalsNoCase(VLT_ValidationSeverityError)) {
        return 0;
    }
    if (word.equalsNoCase(VLT_ValidationSeverityWarning)) {
        return 1;
    }
    if (word.equalsNoCase(VLT_ValidationSeverityInfo)) {
        return 2;
    }
    return 3;
}

// Each byte becomes one character, as the validation protocol reads it back.
kestrel::WideString bytesAsText(const kestrel::Array<unsigned char>& bytes) {
    kestrel::WideString text(u"");
    text.reserve(bytes.getSize());
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        text += static_cast<char16_t>(bytes[i]);
    }
    return text;
}

kestrel::Ptr<kestrel::iPropertyCollection> makeParameters(const ValidationWorkerTask& task) {
    kestrel::Ptr<kestrel::iPropertyCollection> parameters(CPropertyCollection::newInstance());
    parameters->define(VLT_ValidationAction, kestrel::StringValue(task.GetActionName().c_str()), 0);
    parameters->define(VLT_ValidationRulesPathParam, kestrel::StringValue(task.GetRulesPath().c_str()), 0);
    parameters->define(VLT_ValidationXML, kestrel::StringValue(bytesAsText(task.GetProtocolXml()).c_str()), 0);
    parameters->define(VLT_PoolIdParam, kestrel::StringValue(VLT_ClientUtilsPoolId), 0);
    return parameters;
}

void failRun(ValidationRun& run, const char16_t* text, int severity) {
    run.AddItem(text, severity, kNoLocation, kUnknown);
    run.status = 1;
}

// What the launch and the polling leave: the job's status and id, and whether it was polled.
struct JobOutcome {
    int status = 0;
    kestrel::WideString jobId{u""};
    bool polled = false;
};

// The launch and the polling; false when they failed (the run then holds the failure).
bool launchAndFollow(ValidationWorkerTask& task, const kestrel::iPropertyCollection& parameters,
                     kestrel::iPropertyCollection& results, kestrel::WideString& endpoint, JobOutcome& outcome) {
    try {
        endpoint = task.GetServer()->GetRunnerEndpoint();
        kestrel::WideString text(u"2");
        outcome.status = task.GetServer()->BorrowRunner(endpoint.c_str())
                             ->LaunchBlockingProtocol(task.GetEnginePath().c_str(), &parameters, kLaunchWaitMs, true,
                                                      &results, text);
        outcome.jobId = text;
        if (!outcome.jobId.isEmpty()) {
            task.SetJobId(outcome.jobId.c_str());
        }
        if (outcome.status == kStatusRunning && !outcome.jobId.isEmpty()) {
            task.UpdateProgress(2);
            while (jobIsRunning(outcome.status) && !task.IsAbandoned()) {
                task.UpdateProgress(2);
                task.sleep(kPollPauseMs);
                outcome.status = task.GetServer()->BorrowRunner(endpoint.c_str())->GetJobStatus(outcome.jobId.c_str());
                outcome.polled = true;
            }
        }
        return true;
    } catch (kestrel::Exception& e) {
        failRun(task.GetRun(), exceptionText(e).c_str(), 0);
    } catch (...) {
        kestrel::WideString text;
        text.format(u"Validation protocol \"%ls\" failed to execute.", task.GetEnginePath().c_str());
        failRun(task.GetRun(), text.c_str(), 0);
    }
    return false;
}

// The job's answer into the run; returns the final progress.
int readOutcome(ValidationWorkerTask& task, const JobOutcome& outcome, const kestrel::WideString& endpoint,
                kestrel::iPropertyCollection& results) {
    ValidationRun& run = task.GetRun();
    kestrel::WideString text;
    if (outcome.status == kStatusFinished) {
        if (outcome.polled) {
            task.GetServer()->BorrowRunner(endpoint.c_str())->GetJobResults(outcome.jobId.c_str(), &results);
        }
        if (findResultText(results, VLT_ValidationResult, text)) {
            run.status = text.equalsNoCase(VLT_ValidationResultDenied) ? 1 : 0;
            ExtractValidationInfo(run, results);
            return ThreadTask::ProgressFinished;
        }
        if (findResultText(results, VLT_ErrorText, text)) {
            failRun(run, text.c_str(), 2);
            return ThreadTask::ProgressFailed;
        }
        return ThreadTask::ProgressFinished;
    }
    if (!findResultText(results, VLT_ErrorText, text)) {
        text = outcome.status == kStatusCancelled ? u"Validation job canceled."
                                                  : u"Validation protocol completed with an error";
    }
    failRun(run, text.c_str(), 2);
    return ThreadTask::ProgressFailed;
}

int runValidation(ValidationWorkerTask& task) {
    task.UpdateProgress(2);
    const kestrel::Ptr<kestrel::iPropertyCollection> parameters = makeParameters(task);
    task.GetRun().status = 0;
    const kestrel::Ptr<kestrel::iPropertyCollection> results(CPropertyCollection::newInstance());
    kestrel::WideString endpoint(u"");
    JobOutcome outcome;
    if (!launchAndFollow(task, *parameters, *results, endpoint, outcome)) {
        return ThreadTask::ProgressFailed;
    }
    const int progress = readOutcome(task, outcome, endpoint, *results);
    if (!outcome.jobId.isEmpty()) {
        task.GetServer()->BorrowRunner(endpoint.c_str())->ReleaseJob(outcome.jobId.c_str());
    }
    return progress;
}

}  // namespace

// ---- ValidationWorkerTask

ValidationWorkerTask::ValidationWorkerTask(std::shared_ptr<iValidationServer> server, const char16_t* actionName,
                                           const kestrel::Array<unsigned char>& protocolXml,
                                           const char16_t* enginePath, const char16_t* rulesPath)
    : sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }),
      m_server(std::move(server)),
      m_actionName(actionName != nullptr ? actionName : u""),
      m_protocolXml(protocolXml),
      m_enginePath(enginePath != nullptr ? enginePath : u""),
      m_rulesPath(rulesPath != nullptr ? rulesPath : u"") {}

void ValidationWorkerTask::UpdateProgress(int status) {
    const WorkerLock lock(m_progressLock);
    m_progress = status;
}

int ValidationWorkerTask::GetProgress() {
    const WorkerLock lock(m_progressLock);
    return m_progress;
}

void ValidationWorkerTask::SetJobId(const char16_t* jobId) {
    const WorkerLock lock(m_taskLock);
    m_jobId = jobId != nullptr ? jobId : u"";
}

kestrel::WideString ValidationWorkerTask::GetJobId() {
    const WorkerLock lock(m_taskLock);
    return m_jobId;
}

std::shared_ptr<iValidationServer> ValidationWorkerTask::HoldServer() {
    const WorkerLock lock(m_taskLock);
    return m_server;
}

void ValidationWorkerTask::ReleaseServer() {
    std::shared_ptr<iValidationServer> server;
    {
        const WorkerLock lock(m_taskLock);
        server.swap(m_server);
    }
    // Outside the lock: this may end the connection and its validator.
    server.reset();
}

// ---- The body

void ValidationThreadProc(std::shared_ptr<ValidationWorkerTask> task) {
    if (!task) {
        return;
    }
    int progress = ThreadTask::ProgressFailed;
    try {
        progress = task->GetServer() != nullptr ? runValidation(*task) : ThreadTask::ProgressFailed;
        if (task->GetServer() == nullptr) {
            failRun(task->GetRun(), u"Validation protocol cannot be executed: Unknown error found.", 2);
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(u"CValidatorWorkerThread", u"ValidationThreadProc");
        failRun(task->GetRun(), exceptionText(e).c_str(), 2);
        progress = ThreadTask::ProgressFailed;
    } catch (...) {
        failRun(task->GetRun(), u"Validation protocol cannot be executed: Unknown error found.", 2);
        progress = ThreadTask::ProgressFailed;
    }
    task->UpdateProgress(progress);
    task->ReleaseServer();
    task->MarkEnded();
}

void ExtractValidationInfo(ValidationRun& run, const kestrel::iPropertyCollection& resultProperties) {
    if (resultProperties.find(VLT_ValidationMessages) == nullptr) {
        return;
    }
    kestrel::Array<kestrel::WideString> messages;
    findResultTexts(resultProperties, VLT_ValidationMessages, messages);
    const std::uint32_t first = run.GetItemCount();
    for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
        run.AddItem(messages[i].c_str(), 3, u"", u"");
    }
    kestrel::Array<kestrel::WideString> severities;
    findResultTexts(resultProperties, VLT_ValidationCodes, severities);
    for (std::uint32_t i = 0; i < severities.getSize() && i < messages.getSize(); ++i) {
        run.GetItem(first + i).severity = severityOf(severities[i]);
    }
    kestrel::Array<kestrel::WideString> locations;
    findResultTexts(resultProperties, VLT_ValidationCompIDs, locations);
    for (std::uint32_t i = 0; i < locations.getSize() && i < messages.getSize(); ++i) {
        run.GetItem(first + i).location = locations[i];
    }
    run.SortItems();
}

// ---- CValidatorWorkerThread

CValidatorWorkerThread::CValidatorWorkerThread(std::shared_ptr<ValidationWorkerTask> task)
    : m_task(std::move(task)), m_thread([shared = m_task] { ValidationThreadProc(shared); }) {}

CValidatorWorkerThread::~CValidatorWorkerThread() {
    kestrel::guardedDestructor(u"CValidatorWorkerThread", [this] { Join(); });
}

void CValidatorWorkerThread::Join() {
    if (!m_thread.joinable()) {
        return;
    }
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

void CValidatorWorkerThread::StopJob() {
    kestrel::guarded(u"CValidatorWorkerThread", u"StopJob", [&] {
        const kestrel::WideString jobId = m_task->GetJobId();
        const std::shared_ptr<iValidationServer> server = m_task->HoldServer();
        if (jobId.isEmpty() || server == nullptr) {
            return;
        }
        const kestrel::WideString endpoint = server->GetRunnerEndpoint();
        server->BorrowRunner(endpoint.c_str())->StopJob(jobId.c_str());
    });
}
