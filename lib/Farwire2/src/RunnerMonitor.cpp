// CRunnerSoap: following a job to its end: the polling routine with its growing intervals and its
// queue, start-up and overall time-outs, the protocol-XML run and the script language's run.
#include <string>

#include "Farwire2/RunnerSoap.h"
#include "Farwire2/SoapStruct.h"
#include "Farwire2/TickClock.h"
#include "kestrel/Constants.h"
#include "kestrel/RunnerUtils.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"

namespace {

const char16_t* const kClass = u"CRunnerSoap";
constexpr std::uint32_t kQueueTimeoutMs = 1800000;
constexpr std::uint32_t kShortestIntervalMs = 10;
constexpr std::uint32_t kGridPollTimeMs = 500;
constexpr std::uint32_t kGridExtraMs = 10000;
constexpr int kQueued = 12;
constexpr int kInitial = 0;
constexpr int kWaitingForClient = 3;
constexpr int kFinished = 6;
constexpr int kFailed = 7;

bool isDone(int state) { return kestrel::util::isDone(static_cast<kestrel::JobStatus>(state)); }

// The interval after the given number of polls: a tenth of the poll time for the first ten, a fifth
// for the next five, a half for the next two, then the poll time itself; never below 10 ms after
// the first.
std::uint32_t intervalAfter(int polls, std::uint32_t pollTime, std::uint32_t interval) {
    if (polls == 10) {
        interval = pollTime / 5;
    } else if (polls == 15) {
        interval = pollTime / 2;
    } else if (polls == 17) {
        interval = pollTime;
    }
    return interval < kShortestIntervalMs ? kShortestIntervalMs : interval;
}

kestrel::WideString startupMessage(std::uint32_t startupTimeout, const char16_t* jobId) {
    std::u16string text(u"The server has not transitioned from Intialize to Connected in ");
    for (char c : std::to_string(startupTimeout / 1000)) {
        text += static_cast<char16_t>(c);
    }
    text += u" seconds for job ";
    text += jobId != nullptr ? jobId : u"";
    return kestrel::WideString(text.c_str());
}

kestrel::WideString noClientMessage() {
    std::u16string text(u"A non-GUI client is being requested to execute a component.\n");
    text += u"Possibly a ";
    text += u"\"";
    text += VLT_CheckForNoUI;
    text += u"\"";
    text += u" parameter is incorrectly set on\n";
    text += u"one of the components in the protocol.";
    return kestrel::WideString(text.c_str());
}

}  // namespace

bool CRunnerSoap::MonitorProtocol(const char16_t* jobId, kestrel::Array<kestrel::WideString>& errors,
                                  std::uint32_t pollTime, std::uint32_t startupTimeout, std::uint32_t overallTimeout) {
    try {
        errors.resize(0);
        Farwire2::TickClock& ticks = clock();
        std::uint32_t start = ticks.now();
        bool queued = false;
        std::uint32_t interval = pollTime / 10;
        int polls = 0;
        int state = kInitial;
        while (!isDone(state)) {
            state = -1;
            static_cast<kestrel::iRunnerSoap*>(this)->GetJobStatus(jobId, state);
            if (state == kQueued) {
                queued = true;
                if (ticks.now() - start > kQueueTimeoutMs) {
                    errors.add(kestrel::WideString(u"Protocol queued for too long"));
                    return false;
                }
                ticks.sleep(interval);
                continue;
            }
            if (queued) {
                queued = false;
                start = ticks.now();
            }
            if (state == kInitial && ticks.now() - start > startupTimeout) {
                static_cast<kestrel::iRunnerSoap*>(this)->SetJobStatus(jobId, kFailed);
                errors.add(startupMessage(startupTimeout, jobId));
                return false;
            }
            if (state == kWaitingForClient) {
                errors.add(noClientMessage());
                return false;
            }
            if (!isDone(state)) {
                if (overallTimeout != INFINITE_TIMEOUT && ticks.now() - start > overallTimeout) {
                    errors.add(kestrel::WideString(u"Protocol timed out"));
                    break;
                }
                ticks.sleep(interval);
            }
            ++polls;
            interval = intervalAfter(polls, pollTime, interval);
        }
        if (state == kFailed) {
            kestrel::Array<kestrel::WideString> componentIds;
            GetJobErrors(jobId, errors, componentIds);
            return false;
        }
        return state == kFinished;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"MonitorProtocol");
    } catch (...) {
        kestrel::Exception::catchSevereClass(kClass, u"MonitorProtocol");
    }
    return false;
}

bool CRunnerSoap::RunComponent(const kestrel::Array<unsigned char>& protocolXML,
                               const kestrel::Array<unsigned char>& globalsXML,
                               kestrel::Array<kestrel::WideString>& errors, kestrel::Array<kestrel::WideString>& second,
                               kestrel::WideString& jobId, std::uint32_t pollTime, std::uint32_t overallTimeout,
                               int launchFlags, std::uint32_t startupTimeout) {
    return kestrel::guarded(kClass, u"RunComponent", [&] {
        errors.resize(0);
        second.resize(0);
        LaunchJobFromXML(nullptr, protocolXML, globalsXML, jobId, launchFlags);
        return MonitorProtocol(jobId.c_str(), errors, pollTime, startupTimeout, overallTimeout);
    });
}

bool CRunnerSoap::Cadence(const char16_t* protocol, const kestrel::iPropertyCollection* parameters,
                          kestrel::iPropertyCollection* results, kestrel::Array<kestrel::WideString>& errors,
                          std::uint32_t pollTime, std::uint32_t overallTimeout, std::uint32_t startupTimeout) {
    kestrel::WideString jobId;
    // The job is released on every way out once its id is known.
    auto releaseKnownJob = [&] {
        if (jobId.isEmpty()) {
            return;
        }
        const kestrel::WideString id = jobId;
        jobId = u"";
        try {
            ReleaseJob(id.c_str());
        } catch (kestrel::Exception& e) {
            e.catchClass(kClass, u"Cadence");
        } catch (...) {
            kestrel::Exception::catchSevereClass(kClass, u"Cadence");
        }
    };
    try {
        errors.resize(0);
        // Without a structure yet the endpoint is asked of the locator first, so that the road
        // (HTTP or in-process) is known.
        if (!m_soapStruct) {
            loadEndpoint();
        }
        if (m_soapStruct && m_soapStruct->m_useHttp) {
            const int state = LaunchBlockingProtocol(protocol, parameters, overallTimeout, true, results, jobId);
            if (!jobId.isEmpty()) {
                const kestrel::WideString id = jobId;
                ReleaseJob(id.c_str());
                jobId = u"";
            }
            if (state == kFinished) {
                return true;
            }
            const kestrel::iProperty* errorText = results != nullptr ? results->find(VLT_ErrorText) : nullptr;
            if (errorText != nullptr) {
                kestrel::Array<kestrel::WideString> texts;
                errorText->getValue().getArray(texts);
                errors = texts;
            }
            return false;
        }
        LaunchJob(nullptr, protocol, parameters, jobId);
        if (IsGrid()) {
            pollTime = kGridPollTimeMs;
            startupTimeout += kGridExtraMs;
            if (overallTimeout != INFINITE_TIMEOUT) {
                overallTimeout += kGridExtraMs;
            }
        }
        const bool ok = MonitorProtocol(jobId.c_str(), errors, pollTime, startupTimeout, overallTimeout);
        if (ok) {
            GetJobResults(jobId.c_str(), results);
        }
        const kestrel::WideString id = jobId;
        jobId = u"";
        ReleaseJob(id.c_str());
        return ok;
    } catch (kestrel::Exception& e) {
        releaseKnownJob();
        e.appendMessage(u"%ls::Cadence: Quillon exception caught", kClass);
        e.rethrow();
    } catch (...) {
        releaseKnownJob();
        throw kestrel::Exception(u"%ls::Cadence: Severe error caught", kClass);
    }
    return false;
}
