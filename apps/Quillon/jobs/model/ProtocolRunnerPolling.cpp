// CProtocolRunner: the polling worker that follows a job to its end, and the clear-job worker.
#include <cmath>

#include "Farwire2/SoapExceptions.h"
#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobRecord.h"
#include "connection/model/LaunchOptions.h"
#include "connection/model/PollSchedule.h"
#include "jobs/model/ProtocolRunner.h"
#include "kestrel/Constants.h"
#include "kestrel/RunnerUtils.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Follows a launched job from a worker. RunStatsSOAP repeats PollCycle, with a wait from the
// schedule in between, until the job ends, the user stops it, the worker is halted or an error
// breaks the loop. PollCycle copies the server's answers into the status data and the job record
// and posts refreshes to the host. The running mark works both ways: polling clears it at the end,
// and when it is cleared from elsewhere the next cycle stops the job. RunClearJobSOAP is a
// separate worker that clears the job the status data still names.
constexpr unsigned int kPollLockTimeout = 60000;
// While the status stays 0, the job's errors are asked for after 5000 ms and again at later steps
// of 5000. Past 20000 ms a job without errors counts as not started.
constexpr std::uint32_t kProbeStepMs = 5000;
constexpr std::uint32_t kNotStartedLimitMs = 20000;

using PollTexts = CFlowStatusData::Texts;

// The server's elapsed time is a real number; what does not fit an unsigned 64-bit count is cut.
std::uint64_t elapsedFrom(double value) {
    // Written as a negation so that NaN also gives 0. Converting NaN or a negative number below
    // would be undefined.
    if (!(value > 0)) {
        return 0;
    }
    // As a double this constant is 2 to the 64th, the first value that no longer fits, so the cast
    // only sees numbers in range: 1234.9 becomes 1234.
    if (value >= 18446744073709551615.0) {
        return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(value);
}

// Both arrays end with one entry, so the message still has a location beside it, an empty one.
void oneMessage(PollTexts& messages, PollTexts& locations, const char16_t* text) {
    messages.resize(0);
    locations.resize(0);
    messages.add(kestrel::WideString(text));
    locations.add(kestrel::WideString(u""));
}

}  // namespace

// What one job's polling keeps from cycle to cycle.
struct CProtocolRunner::PollState {
    CPollSchedule schedule;
    // Whether the last cycle found status 12; needed to notice the moment the job leaves the
    // queue.
    bool queued = false;
    std::uint32_t startTick = 0;
    // The elapsed time that must be passed before errors are asked for again. It belongs to
    // startTick, and the two are reset together.
    std::uint32_t probeLimit = kProbeStepMs;
    std::uint32_t wait = 500;
    // The job id and endpoint are kept apart from the job record, so polling stays with the same
    // job if the record is changed meanwhile.
    kestrel::WideString jobId;
    kestrel::WideString endpoint;
};

// Returns 1 however the polling ends; the outcome is in the status data. Apart from a halt, the
// loop ends with the running mark down.
unsigned CProtocolRunner::RunStatsSOAP(RunRequest& request, Worker& worker) {
    if (request.statusData == nullptr) {
        kestrel::Exception::warn(u"%ls::RunStatsSOAP: No StatusData Object", u"CProtocolRunner");
        return 1;
    }
    CFlowStatusData& statusData = *request.statusData;
    CJobRecord& row = *request.jobRecord;
    PollState state;
    state.startTick = m_clock.Now();
    state.jobId = row.GetJobId();
    state.endpoint = row.GetEndpoint();
    try {
        statusData.SetJob(state.jobId.c_str(), state.endpoint.c_str());
        m_host.PostJobRefresh(row, 1);
        for (;;) {
            // Taken before the cycle, so a Rearm inside PollCycle does not change the wait that
            // follows that cycle, only later ones.
            state.wait = state.schedule.Next();
            bool goOn = true;
            try {
                goOn = PollCycle(request, state);
            } catch (SoapServerNotConnectedException& e) {
                e.catchClass(u"CProtocolRunner", u"RunStatsSOAP");
                statusData.SetStatus(13);
            }
            if (!goOn) {
                break;
            }
            // The stop flag is read under the lock on both sides of the wait. The first test
            // spares a full wait when the halt came during the cycle; the second sees a halt that
            // came while waiting.
            m_lock.lock(kPollLockTimeout, true);
            if (!worker.stop) {
                m_clock.Wait(m_pollCondition, state.wait);
            }
            const bool stop = worker.stop;
            m_lock.unlock();
            if (stop) {
                break;  // a halt leaves the job and the status data as they are
            }
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(u"CProtocolRunner", u"RunStatsSOAP");
        PollTexts messages;
        PollTexts locations;
        oneMessage(messages, locations, kLostConnection);
        statusData.SetErrors(messages, locations);
        statusData.SetStatus(8);
        statusData.SetRunning(false, false);
        kestrel::Exception::warn(u"%ls::RunStatsSOAP Error", u"CProtocolRunner");
    } catch (...) {
        kestrel::Exception::catchSevereClass(u"CProtocolRunner", u"RunStatsSOAP");
        statusData.SetStatus(8);
        statusData.SetRunning(false, false);
    }
    return 1;
}

// Returns true to go on polling and false once the job has ended. The order counts: the row and
// console are brought up to date first, then come the user's stop, the start-up check, the end of
// the job and its requests.
bool CProtocolRunner::PollCycle(RunRequest& request, PollState& state) {
    CFlowStatusData& statusData = *request.statusData;
    CJobRecord& row = *request.jobRecord;
    const char16_t* jobId = state.jobId.c_str();
    // Holds when the statistics have entries but none for the status: such a job counts as
    // running.
    int status = 2;
    std::unique_ptr<iRunnerJobCalls> job = m_server.BorrowRunner(statusData);
    job->SetEndpoint(state.endpoint.c_str());
    job->SetJobId(jobId);

    kestrel::Ptr<kestrel::iPropertyCollection> statistics;
    job->GetJobStatistics(jobId, statistics);
    if (statistics.get() != nullptr && statistics->getSize() > 0) {
        if (const kestrel::iProperty* p = statistics->find(VLT_JobInfoStatus)) {
            status = p->getValue().getInteger();
        }
        if (const kestrel::iProperty* p = statistics->find(VLT_JobInfoElapsedTime)) {
            statusData.SetElapsedTime(elapsedFrom(p->getValue().getDouble()));
        }
        statusData.SetRunData(statistics.get());
    } else {
        // Statistics that say nothing at all give no status either: taken as running, a job that
        // has ended would show running for ever. The server's own status of the job answers.
        status = job->GetJobStatus(jobId);
    }
    // The statistics name the checkpoints that keep data; their statuses say when the data changed.
    if (statusData.AsksForCheckpointStatus()) {
        PollTexts ids;
        kestrel::Array<int> statuses;
        job->GetCheckpointStatus(jobId, ids, statuses);
        statusData.SetCheckpointStatus(statuses, ids);
    }
    // Posted only on a change, so an unchanged status does not refresh the row at each poll.
    if (status != row.GetStatus()) {
        row.SetStatus(status, true);
        m_host.PostJobRefresh(row, 0);
    }
    // Called ahead of the exits below, so a job that has just ended or been stopped can still show
    // its last output.
    UpdateConsoleWindow(request, status);

    // The user's stop: seen before a client-side request is served.
    if (!statusData.IsRunning()) {
        // If this call throws for a missing connection, the loop goes on and, with the mark still
        // down, the next cycle tries the stop again.
        job->StopJob(jobId);
        statusData.SetStatus(5);
        row.SetStatus(5, true);
        m_host.PostJobRefresh(row, 0);
        return false;
    }
    if (status == 12) {
        state.queued = true;
        m_host.PostJobRefresh(row, 1);
    } else if (state.queued) {
        // Leaving the queue starts the start-up clock again.
        state.queued = false;
        // Has to go back together with the tick. With a limit already at 15000, a fresh clock
        // would ask for errors only after 15 seconds.
        state.probeLimit = kProbeStepMs;
        state.startTick = m_clock.Now();
        m_host.PostJobRefresh(row, 1);
        state.schedule.Rearm();
    }
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 gives
    // 0x200, which is 512 ms.
    const std::uint32_t elapsed = m_clock.Now() - state.startTick;
    // Polls at 5200, 10200 and 15200 ms without errors move the limit to 10000, 15000 and 20000.
    // One at 20200 then supplies kNotStarted itself and ends the job with status 7.
    if (status == 0 && elapsed > state.probeLimit) {
        PollTexts messages;
        PollTexts locations;
        job->GetJobErrors(jobId, messages, locations);
        if (elapsed > kNotStartedLimitMs && messages.getSize() == 0) {
            oneMessage(messages, locations, kNotStarted);
        }
        if (messages.getSize() > 0) {
            statusData.SetStatus(7);
            statusData.SetRunning(false, false);
            statusData.SetErrors(messages, locations);
            job->SetJobStatus(jobId, 7);
            row.SetStatus(7, true);
            m_host.PostJobRefresh(row, 0);
            return false;
        }
        state.probeLimit += kProbeStepMs;
    }
    if (kestrel::util::isDone(kestrel::JobStatus(status))) {
        // Error texts are fetched only for 7 and 9, and stored before the running mark goes down.
        // The record already has the final status from the comparison above.
        if (status == 7 || status == 9) {
            PollTexts messages;
            PollTexts locations;
            job->GetJobErrors(jobId, messages, locations);
            statusData.SetErrors(messages, locations);
        }
        statusData.SetStatus(status);
        statusData.SetRunning(false, false);
        return false;
    }
    // The component runs inside this call, so there is no polling until it is done, and the status
    // data reads 3 meanwhile. Only then is the job set back to 2.
    if (status == 3) {
        statusData.SetClientRequest(true);
        statusData.SetStatus(3);
        job->RunClientComponent(statusData.GetUserName().c_str());
        job->SetJobStatus(jobId, 2);
        state.schedule.Rearm();
    }
    if (status == 11) {
        // Set before the post, so whoever handles it finds status 11. The post is repeated on each
        // cycle that still reads 11.
        statusData.SetStatus(11);
        m_host.PostDebuggerStopped(state.endpoint.c_str(), jobId);
    }
    statusData.SetStatus(status);
    return true;
}

void CProtocolRunner::UpdateConsoleWindow(RunRequest& request, int status) {
    // Counts calls, even those that return early. For status 2 and 13 only every fifth call goes
    // through: starting from 0, the counts 1 to 4 are skipped and the next 0 updates.
    request.consoleCounter = (request.consoleCounter + 1) % 5;
    if (!request.debug || !m_host.HasConsolePane()) {
        return;
    }
    if (status == 0 || status == 1 || status == 12) {
        return;
    }
    if ((status == 2 || status == 13) && request.consoleCounter != 0) {
        return;
    }
    // No exception leaves this block, so trouble with the console cannot end the polling of the
    // job. A lost session is reported to the host.
    try {
        m_host.UpdateConsoleWindow(*request.statusData, request.jobRecord->GetJobId().c_str(), status,
                                   request.consolePosition);
    } catch (SoapInvalidSessionException& e) {
        e.catchClass(u"CProtocolRunner", u"UpdateConsoleWindow");
        m_host.PostSessionLost();
    } catch (kestrel::Exception& e) {
        e.catchClass(u"CProtocolRunner", u"UpdateConsoleWindow");
    } catch (...) {
        kestrel::Exception::catchSevereClass(u"CProtocolRunner", u"UpdateConsoleWindow");
    }
}

// Returns 0 whether the job was cleared, the clearing failed or there was no earlier job; a
// failure is handled by the outer catch.
unsigned CProtocolRunner::RunClearJobSOAP(RunRequest& request, Worker&) {
    CFlowStatusData& statusData = *request.statusData;
    const kestrel::WideString previousJobId = statusData.GetJobId();
    if (previousJobId.isEmpty()) {
        return 0;
    }
    CJobRecord& row = *request.jobRecord;
    kestrel::WideString failure;
    failure.format(u"Unable to clear the statistics of the job \"%ls\" run by user \"%ls\"", previousJobId.c_str(),
                   statusData.GetUserName().c_str());
    try {
        std::unique_ptr<iRunnerJobCalls> job = m_server.BorrowRunner(statusData);
        // Read before the record is reset below and written back afterwards. A record without an
        // endpoint gets the connection's runner endpoint.
        kestrel::WideString endpoint = row.GetEndpoint();
        if (endpoint.isEmpty()) {
            endpoint = m_server.GetRunnerEndpoint(statusData);
        }
        job->SetEndpoint(endpoint.c_str());
        try {
            // The row is reset and shown with status -1 before the server is asked, so it stays
            // that way when clearing fails.
            row.Reset();
            row.SetJobId(previousJobId.c_str());
            row.SetEndpoint(endpoint.c_str());
            row.SetStatus(-1, true);
            m_host.PostJobRefresh(row, 1);
            kestrel::Ptr<kestrel::iPropertyCollection> options = MakeClearJobOptions(request.cacheIds);
            // The local job folder goes only after the server has confirmed the clearing.
            if (job->ClearJob(previousJobId.c_str(), options.get())) {
                m_server.RemoveJobFolder(statusData.GetUserName().c_str(), previousJobId.c_str());
            }
        } catch (kestrel::Exception& e) {
            kestrel::WideString text(failure);
            const char16_t* cause = e.what();
            // A cause of one character or none adds nothing. "timeout" gives the message followed
            // by " due to errors: timeout".
            if (cause != nullptr && kestrel::WideString(cause).getLength() > 1) {
                text += u" due to errors: ";
                text += cause;
            }
            e.catchClass(u"CProtocolRunner", u"RunClearJobSOAP");
            throw kestrel::Exception(kestrel::PlainText(text.c_str()));
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(u"CProtocolRunner", u"RunClearJobSOAP");
    }
    return 0;
}
