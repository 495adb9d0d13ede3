// CWsdlJobLoad: the loading job launched, followed and ended on the worker's thread.
#include "grids/model/WsdlJobLoad.h"

#include <chrono>

#include "Farwire2/RunnerSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/RunnerUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Runs one loading job on the worker's thread and publishes its course to the dialog. Run launches
// the job, polls it and gathers the outcome in local variables; finish then releases a job that
// did not succeed and sets the final state. The members shared by both threads are read and
// written under one recursive lock. Data is stored before the state that announces it, because
// setting the state sends the notice.
constexpr int kFinishedStatus = 6;
constexpr int kStoppedStatus = 5;

}  // namespace

CWsdlJobLoad::CWsdlJobLoad(Notify notify) : m_notify(std::move(notify)) {}

int CWsdlJobLoad::GetState() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_state;
}

CWsdlJobLoad::Text CWsdlJobLoad::GetMessage() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_message;
}

CWsdlJobLoad::Text CWsdlJobLoad::GetStatusText() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_status;
}

CWsdlJobLoad::Text CWsdlJobLoad::GetRunningJob() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_runningJob;
}

// Returns a copy, so the caller can walk the ports without holding the lock.
wsdljob::PortMap CWsdlJobLoad::GetPorts() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_ports;
}

CWsdlJobLoad::Text CWsdlJobLoad::GetService() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_service;
}

// Waits for a notice under way on another thread, since notices run under the same lock; once it
// returns, no further one starts. The job itself goes on until the worker is asked to stop.
void CWsdlJobLoad::Detach() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_detached = true;
    m_notify = nullptr;
}

// Calls the handler on the calling thread with the lock held. The lock is recursive so that the
// handler can use the getters; it must not wait for another thread that needs this record.
void CWsdlJobLoad::setState(int state) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_state = state;
    if (!m_detached && m_notify) {
        m_notify(*this);
    }
}

void CWsdlJobLoad::Run(CQNServerConnection* connection, const Text& source, int timeout, std::stop_token stop) {
    kestrel::Ptr<CQNServerConnection> held(connection);
    bool succeeded = false;
    bool stopped = false;
    Text message(u"");
    try {
        setState(Starting);
        kestrel::Ptr<CPropertyCollection> parameters(CPropertyCollection::newInstance());
        for (const auto& [name, value] : wsdljob::JobParameters(source, timeout)) {
            parameters->define(name.c_str(), value.c_str(), 0);
        }
        RemoteRunnerHolder runner(connection);
        Text endpoint;
        connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
        runner->SetEndpoint(endpoint.c_str());
        Text jobId;
        runner.runner().LaunchJob(nullptr, wsdljob::kLoadingProtocol, parameters.get(), jobId);
        if (!jobId.isEmpty()) {
            {
                std::lock_guard<std::recursive_mutex> guard(m_lock);
                // Recorded before any further server call, so that finish still finds the job to
                // release if one of them throws.
                m_runningJob = jobId;
            }
            runner.runner().SetJobId(jobId.c_str());
            int status = 0;
            // Asked once before the loop, so a job that has already ended is handled without a
            // wait.
            runner->GetJobStatus(jobId.c_str(), status);
            wsdljob::ProgressDots dots;
            std::mutex waitLock;
            std::condition_variable_any wake;
            for (;;) {
                if (kestrel::util::isDone(static_cast<kestrel::JobStatus>(status))) {
                    if (stopped) {
                        break;
                    }
                    if (status == kFinishedStatus) {
                        kestrel::Ptr<CPropertyCollection> results(CPropertyCollection::newInstance());
                        runner.runner().GetJobResults(jobId.c_str(), results.get());
                        const wsdljob::JobResults read = wsdljob::ReadResults(*results);
                        if (read.complete) {
                            // Ports and service are stored before finish sets Loaded, so whoever
                            // sees that state finds both.
                            std::lock_guard<std::recursive_mutex> guard(m_lock);
                            m_ports = wsdljob::MapPorts(read.methods, read.ports);
                            m_service = read.service;
                            succeeded = true;
                        } else {
                            message = read.message;
                        }
                    } else if (status == kStoppedStatus) {
                        // A job stopped on the server without a request from here ends as Failed
                        // with the cancelled text; the state Cancelled is kept for the worker's
                        // own stop.
                        message = Text(wsdljob::kCancelledText);
                    } else {
                        kestrel::Array<kestrel::WideString> errors;
                        kestrel::Array<kestrel::WideString> locations;
                        runner.runner().GetJobErrors(jobId.c_str(), errors, locations);
                        // Just the first of the job's errors is shown, or a general text when
                        // there is none.
                        message = errors.getSize() != 0 ? errors[0] : Text(wsdljob::kErrorText);
                    }
                    break;
                }
                {
                    std::unique_lock<std::mutex> lock(waitLock);
                    // Nothing signals this condition: the wait ends after the poll interval or at
                    // once on a stop request. The constantly false predicate keeps a spurious
                    // wake-up from shortening it.
                    wake.wait_for(lock, stop, std::chrono::milliseconds(PollMs), [] { return false; });
                }
                if (stop.stop_requested()) {
                    // Leaves the loop with the job still running on the server; finish stops it.
                    stopped = true;
                    break;
                }
                kestrel::Ptr<kestrel::iPropertyCollection> statistics;
                runner.runner().GetJobStatistics(jobId.c_str(), jobId.c_str(), 0, statistics);
                Text text;
                // ProgressText also updates status, and this is how the loop learns that the job
                // has ended. Without statistics the status stays as it was and the next round asks
                // again.
                if (statistics.get() != nullptr && wsdljob::ProgressText(*statistics, status, text)) {
                    const Text shown = dots.Next(text);
                    {
                        std::lock_guard<std::recursive_mutex> guard(m_lock);
                        m_status = shown;
                    }
                    // Set again at each progress text, though the state may not change, because
                    // this sends the notice that shows the new text.
                    setState(Running);
                }
            }
        }
    } catch (const kestrel::Exception& e) {
        const char16_t* text = e.what();
        // The failure is turned into a message and not passed on, so finish below still releases
        // the job.
        message = Text(text != nullptr && *text != 0 ? text : wsdljob::kErrorText);
    }
    finish(connection, succeeded, stopped, message);
}

void CWsdlJobLoad::finish(CQNServerConnection* connection, bool succeeded, bool stopped, const Text& message) {
    if (succeeded) {
        // Returns before the release: the job and its id stay, since the definitions are read from
        // its folder.
        setState(Loaded);
        return;
    }
    const Text jobId = GetRunningJob();
    if (!jobId.isEmpty()) {
        // A failing stop also skips the release. The failure is caught here, the id then stays
        // recorded, and the load still reaches its final state.
        const bool released = kestrel::guardedCatch(u"CWsdlDlg", u"_LoadWsdlFile", [&] {
            RemoteRunnerHolder runner(connection);
            if (stopped) {
                runner.runner().StopJob(jobId.c_str());
            }
            runner.runner().ReleaseJob(jobId.c_str());
        });
        if (released) {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            m_runningJob = Text(u"");
        }
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Stored before the state below, whose notice lets the dialog read it. A stop requested
        // here overrides any other message.
        m_message = stopped ? Text(wsdljob::kCancelledText) : message;
    }
    setState(stopped ? Cancelled : Failed);
}
