// CRunnerSoap: the launch forms and job control: launch by name, from XML and blocking, job
// creation, clearing, validity, stop and release.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Farwire2/RunnerSoap.h"
#include "Farwire2/SoapUtils.h"
#include "Farwire2/TickClock.h"
#include "RunnerSupport.h"
#include "SoapTransport.h"
#include "Farwire2/SoapStruct.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"
#include "zqcore/Compress.h"

using Farwire2::runner::bytesInContext;
using Farwire2::runner::utf8;
using Farwire2::runner::wide;

namespace {

const char16_t* const kClass = u"CRunnerSoap";
constexpr int kMostAnsweredCalls = 10;
constexpr std::uint32_t kPauseMs = 200;
// BlockingJobFlags and BlockingJobResponseFlags.
constexpr int kReleaseJobUponCompletion = 1;
constexpr int kContinueJobAfterTimeout = 2;
constexpr int kReturnUrlContentAsData = 4;
constexpr int kJobHasBeenReleased = 2;
// Zipped payloads travel in the gzip framing that the service's other "Zipped" operations use.
constexpr int kPayloadLevel = 5;
// What the blocking launch waits for its reply beyond the job's own time-out.
constexpr std::uint64_t kBlockingExtraMs = 60000;

// The launch flags a caller may ask for by number: continue after the time-out, return URL
// content as data, or both; any other number is ignored.
int launchFlagsOf(const kestrel::WideString& text) {
    if (text.isEmpty()) {
        return 0;
    }
    const int asked = kestrel::util::stringToInteger(text.c_str(), nullptr, true);
    const bool known = asked == kContinueJobAfterTimeout || asked == kReturnUrlContentAsData ||
                       asked == (kContinueJobAfterTimeout | kReturnUrlContentAsData);
    return known ? asked : 0;
}

}  // namespace

void CRunnerSoap::BuildParameterList(soap* context, const kestrel::iPropertyCollection* parameters,
                                     NameValuePairArray& list) const {
    kestrel::guarded(kClass, u"BuildParameterList", [&] {
        list.soap = context;
        list.__ptr = nullptr;
        list.__size = 0;
        if (parameters == nullptr && m_poolId.isEmpty()) {
            return;
        }
        const int count = parameters != nullptr ? static_cast<int>(parameters->getSize()) : 0;
        list.Resize(count + (m_poolId.isEmpty() ? 0 : 1));
        auto fill = [&](vlt__NameValuePair& pair, const char16_t* name, const kestrel::Array<kestrel::WideString>& texts) {
            pair.soap = context;
            SoapUtils::CopyWideString(context, &pair.name, name);
            pair.values = Farwire2::runner::stringsInContext(context, texts);
        };
        for (int i = 0; i < count; ++i) {
            const kestrel::iProperty* property = parameters->get(static_cast<std::uint32_t>(i));
            kestrel::Array<kestrel::WideString> texts;
            property->getValue().getArray(texts);
            fill(list.__ptr[i], property->getName(), texts);
        }
        if (!m_poolId.isEmpty()) {
            kestrel::Array<kestrel::WideString> pool;
            pool.add(m_poolId);
            fill(list.__ptr[count], VLT_PoolIdParam, pool);
        }
    });
}

void CRunnerSoap::LaunchJob(const char16_t* jobIdHint, const char16_t* protocolName,
                            const kestrel::iPropertyCollection* parameters, kestrel::WideString& jobId) {
    kestrel::guarded(kClass, u"LaunchJob", [&] {
        loadEndpoint();
        const kestrel::NarrowString hint = utf8(jobIdHint);
        const kestrel::NarrowString name = utf8(protocolName);
        kestrel::WideString failure;
        {
            kestrel::NarrowString text("soap_call_vlt__LaunchJob() on endpoint ");
            text += GetEndpoint(EndpointOnly);
            text += " failed";
            failure = wide(text.c_str());
        }
        char* answer = nullptr;
        CallOptions options;
        options.retryOnEndOfFile = false;
        callService(
            kClass, u"LaunchJob", failure.c_str(),
            [&](soap* context, const char* endpoint, char* session) {
                NameValuePairArray list;
                BuildParameterList(context, parameters, list);
                Farwire2::runner::SendWatch watch(context);
                return watch.settle(soap_call_vlt__LaunchJob(
                    context, endpoint, nullptr, session, jobIdHint != nullptr ? const_cast<char*>(hint.c_str()) : nullptr,
                    const_cast<char*>(name.c_str()), &list, answer));
            },
            [&] { jobId = wide(answer); }, options);
    });
}

void CRunnerSoap::LaunchProtocol(const char16_t* protocolName, const kestrel::iPropertyCollection* parameters,
                                 kestrel::WideString& jobId) {
    LaunchJob(nullptr, protocolName, parameters, jobId);
}

void CRunnerSoap::LaunchJobFromXML(const char16_t* jobIdHint, const kestrel::Array<unsigned char>& protocolXML,
                                   const kestrel::Array<unsigned char>& globalsXML, kestrel::WideString& jobId,
                                   int flags) {
    kestrel::guarded(kClass, u"LaunchJobFromXML", [&] {
        loadEndpoint();
        const kestrel::NarrowString hint = utf8(jobIdHint);
        // Both documents are compressed here, once, unless the caller has done it.
        kestrel::Array<unsigned char> protocolBytes;
        kestrel::Array<unsigned char> globalsBytes;
        const bool compressed = (flags & 1) != 0;
        if (!compressed) {
            // A compressor makes one stream: one for each document.
            zqCompress(kPayloadLevel, true, false).Compress(protocolBytes, protocolXML);
            zqCompress(kPayloadLevel, true, false).Compress(globalsBytes, globalsXML);
        }
        const kestrel::Array<unsigned char>& protocolSent = compressed ? protocolXML : protocolBytes;
        const kestrel::Array<unsigned char>& globalsSent = compressed ? globalsXML : globalsBytes;
        char* answer = nullptr;
        CallOptions options;
        options.compress = false;
        options.retryOnEndOfFile = false;
        callService(
            kClass, u"LaunchJobFromXML", u"soap_call_vlt__LaunchJobFromXML() failed",
            [&](soap* context, const char* endpoint, char* session) {
                xsd__base64Binary protocolBlock = bytesInContext(context, protocolSent);
                xsd__base64Binary globalsBlock = bytesInContext(context, globalsSent);
                Farwire2::runner::SendWatch watch(context);
                return watch.settle(soap_call_vlt__LaunchJobFromXML(
                    context, endpoint, nullptr, session, jobIdHint != nullptr ? const_cast<char*>(hint.c_str()) : nullptr,
                    &protocolBlock, &globalsBlock, answer));
            },
            [&] { jobId = wide(answer); }, options);
    });
}

void CRunnerSoap::LaunchProtocolFromXML(const kestrel::Array<unsigned char>& protocolXML,
                                        const kestrel::Array<unsigned char>& globalsXML, kestrel::WideString& jobId,
                                        int flags) {
    LaunchJobFromXML(nullptr, protocolXML, globalsXML, jobId, flags);
}

int CRunnerSoap::LaunchBlockingProtocol(const char16_t* protocolName, const kestrel::iPropertyCollection* parameters,
                                        std::uint32_t timeoutMs, bool releaseOnCompletion,
                                        kestrel::iPropertyCollection* results, kestrel::WideString& text) {
    return kestrel::guarded(kClass, u"LaunchBlockingProtocol", [&] {
        loadEndpoint();
        const kestrel::NarrowString name = utf8(protocolName);
        int launchFlags = launchFlagsOf(text);
        text = u"";
        if (releaseOnCompletion) {
            launchFlags |= kReleaseJobUponCompletion;
        }
        int status = 0;
        vlt__LaunchBlockingJobResponse reply;
        CallOptions options;
        options.retryOnEndOfFile = false;
        // The server answers only when the job has ended or the time-out has passed: the reply
        // may take that long, and a minute more.
        const std::uint64_t waitSeconds = (static_cast<std::uint64_t>(timeoutMs) + kBlockingExtraMs + 999) / 1000;
        struct RestoreTimeout {
            SoapUtils::SoapStruct* structure;
            ~RestoreTimeout() {
                if (structure != nullptr && structure->m_soap != nullptr) {
                    structure->m_soap->recv_timeout = Farwire2::receiveTimeoutSeconds();
                }
            }
        } restore{m_soapStruct.get()};
        callService(
            kClass, u"LaunchBlockingProtocol", u"soap_call_vlt__LaunchBlockingJob() failed",
            [&](soap* context, const char* endpoint, char* session) {
                context->recv_timeout = static_cast<int>(std::min<std::uint64_t>(waitSeconds, INT32_MAX));
                NameValuePairArray list;
                BuildParameterList(context, parameters, list);
                Farwire2::runner::SendWatch watch(context);
                return watch.settle(soap_call_vlt__LaunchBlockingJob(context, endpoint, nullptr, session,
                                                                     const_cast<char*>(name.c_str()), &list,
                                                                     static_cast<int>(timeoutMs), launchFlags, reply));
            },
            [&] {
                const vlt__BlockingJobData& data = reply._return;
                if ((data.responseFlags & kJobHasBeenReleased) == 0) {
                    text = wide(data.jobID);
                }
                if (results != nullptr) {
                    results->removeAll();
                    Farwire2::runner::definePairs(data.runResults, *results);
                }
                status = data.status;
            },
            options);
        return status;
    });
}

void CRunnerSoap::CreateJob(kestrel::WideString& jobId) {
    kestrel::guarded(kClass, u"CreateJob", [&] {
        loadEndpoint();
        char* answer = nullptr;
        CallOptions options;
        options.retryOnEndOfFile = false;
        callService(
            kClass, u"CreateJob", u"soap_call_vlt__CreateJob() failed",
            [&](soap* context, const char* endpoint, char* session) {
                Farwire2::runner::SendWatch watch(context);
                return watch.settle(soap_call_vlt__CreateJob(context, endpoint, nullptr, session, answer));
            },
            [&] { jobId = wide(answer); }, options);
    });
}

bool CRunnerSoap::ClearJob(const char16_t* jobId, const kestrel::iPropertyCollection* settings) {
    return kestrel::guarded(kClass, u"ClearJob", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        kestrel::Array<unsigned char> settingsBytes;
        if (settings != nullptr) {
            Farwire2::MadeByTag<kestrel::iXMLWriterFunctions> writer(VLT_XMLWriterFunctionsTag);
            writer->WriteToBuffer(settingsBytes, settings, true, nullptr);
        }
        CallOptions options;
        options.compress = false;
        int success = 0;
        for (int answered = 0; answered < kMostAnsweredCalls; ++answered) {
            if (answered > 0) {
                clock().sleep(kPauseMs);
            }
            callService(
                kClass, u"ClearJob", u"soap_call_vlt__ClearJob() failed",
                [&](soap* context, const char* endpoint, char* session) {
                    xsd__base64Binary block = bytesInContext(context, settingsBytes);
                    return soap_call_vlt__ClearJob(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                   settingsBytes.getSize() > 0 ? &block : nullptr, success);
                },
                [] {}, options);
            if (success != 0) {
                break;
            }
        }
        return success > 0;
    });
}

bool CRunnerSoap::IsValidJobID(const char16_t* jobId) {
    return kestrel::guarded(kClass, u"IsValidJobID", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        bool valid = false;
        callService(
            kClass, u"IsValidJobID", u"soap_call_vlt__IsValidJobID() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__IsValidJob(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                 valid);
            },
            [] {});
        return valid;
    });
}

void CRunnerSoap::StopJob(const char16_t* jobId) {
    kestrel::guarded(kClass, u"StopJob", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        CallOptions options;
        options.retryOnEndOfFile = false;
        callService(
            kClass, u"StopJob", u"soap_call_vlt__StopJob() failed",
            [&](soap* context, const char* endpoint, char* session) {
                vlt__EmptyResponse reply;
                return soap_call_vlt__StopJob(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()), reply);
            },
            [] {}, options);
    });
}

void CRunnerSoap::ReleaseJob(const char16_t* jobId) {
    kestrel::guarded(kClass, u"ReleaseJob", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        callService(
            kClass, u"ReleaseJob", u"soap_call_vlt__ReleaseJob() failed",
            [&](soap* context, const char* endpoint, char* session) {
                vlt__EmptyResponse reply;
                return soap_call_vlt__ReleaseJob(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                 reply);
            },
            [] {});
    });
}

void CRunnerSoap::ReleaseJobLater(const char16_t* jobId, int timeToWait) {
    kestrel::guarded(kClass, u"ReleaseJobLater", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        callService(
            kClass, u"ReleaseJobLater", u"soap_call_vlt__ReleaseJobLater() failed",
            [&](soap* context, const char* endpoint, char* session) {
                vlt__EmptyResponse reply;
                return soap_call_vlt__ReleaseJobLater(context, endpoint, nullptr, session,
                                                      const_cast<char*>(job.c_str()), timeToWait, reply);
            },
            [] {});
    });
}
