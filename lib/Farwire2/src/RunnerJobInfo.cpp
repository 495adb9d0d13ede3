// CRunnerSoap: job information, job sharing, pools, server processes and the hardware address.
#include <limits>

#include "EndpointUrl.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/SoapExceptions.h"
#include "Farwire2/TickClock.h"
#include "RunnerProcessData.h"
#include "RunnerSupport.h"
#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "soapH.h"
#include "zqbaseclient/PropertyCollection.h"

using Farwire2::runner::copyBytes;
using Farwire2::runner::copyIntegers;
using Farwire2::runner::copyStrings;
using Farwire2::runner::stringsInContext;
using Farwire2::runner::utf8;
using Farwire2::runner::wide;

namespace {

const char16_t* const kClass = u"CRunnerSoap";
const char16_t* const kNullPointer = u"Cannot dereference a NULL pointer";

using Farwire2::MadeByTag;

// A number from the server truncated to an unsigned 64-bit count; what the type cannot hold is held
// at its ends (a value that is not a number reads 0) instead of being undefined.
std::uint64_t truncatedCount(double value) {
    if (!(value > 0)) {
        return 0;
    }
    if (value >= 18446744073709551615.0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(value);
}

// The fixed job record into the job-information record: every field whose source the answer holds;
// the basic form leaves the protocol, the error ids and the run data as they were.
void fillFromDetail(const vlt__JobInfoDetail& detail, bool full, CSoapBase::JOBINFO& info) {
    if (const vlt__JobInfo* job = detail.info) {
        info.jobID = wide(job->jobID);
        info.status = job->statusState;
        info.protocolName = wide(job->protocolName);
        info.elapsedTime = truncatedCount(job->elapsedTime);
        info.startTime = static_cast<std::int64_t>(job->startDate);
        info.endTime = static_cast<std::int64_t>(job->endDate);
    }
    if (full && detail.protocolXML != nullptr) {
        copyBytes(*detail.protocolXML, info.protocolXML);
    }
    if (const vlt__JobErrors* errors = detail.runErrors) {
        if (errors->errors != nullptr) {
            copyStrings(*errors->errors, info.errorTexts);
        }
        if (full && errors->componentIDs != nullptr) {
            copyStrings(*errors->componentIDs, info.errorIDs);
        }
    }
    if (const vlt__JobData* run = full ? detail.runData : nullptr) {
        if (run->numOutsTrue != nullptr) {
            copyIntegers(*run->numOutsTrue, info.outputPort1Counts);
        }
        if (run->numOutsFalse != nullptr) {
            copyIntegers(*run->numOutsFalse, info.outputPort2Counts);
        }
        if (run->componentStatusFlags != nullptr) {
            copyIntegers(*run->componentStatusFlags, info.componentFlags);
        }
        if (run->componentIDs != nullptr) {
            copyStrings(*run->componentIDs, info.componentIDs);
        }
    }
    kestrel::Ptr<kestrel::iPropertyCollection> results(CPropertyCollection::newInstance());
    Farwire2::runner::definePairs(detail.runResults, *results);
    info.results = results;
}

kestrel::Array<unsigned char> bytesOf(const xsd__base64Binary& block) {
    kestrel::Array<unsigned char> bytes;
    copyBytes(block, bytes);
    return bytes;
}

IntArray* integersInContext(soap* context, const kestrel::Array<int>& numbers) {
    IntArray* items = soap_new_IntArray(context);
    if (items == nullptr) {
        throw kestrel::Exception(u"soap_malloc failed");
    }
    items->soap = context;
    items->Resize(static_cast<int>(numbers.getSize()));
    for (std::uint32_t i = 0; i < numbers.getSize(); ++i) {
        items->__ptr[i] = numbers[i];
    }
    return items;
}

// The job-information questions answer false instead of failing; only a server marked as not
// connected passes out, so that the caller can tell it from a job without information.
template <class Body>
bool closedQuietly(const char16_t* method, Body&& body) {
    try {
        return body();
    } catch (SoapServerNotConnectedException& e) {
        e.appendCaughtAndThrownClass(kClass, method);
        throw;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, method);
    } catch (...) {
        kestrel::Exception::catchSevereClass(kClass, method);
    }
    return false;
}

// The session goes only where the runner's own endpoint points: the same scheme, host and port
// (letter case aside). Another endpoint, which a server's answer could name, is refused unsent.
void checkSameServer(const char* runnerEndpoint, const char* ownEndpoint) {
    const kestrel::WideString given = wide(runnerEndpoint);
    const kestrel::WideString own = wide(ownEndpoint);
    Farwire2::EndpointUrl a;
    Farwire2::EndpointUrl b;
    const std::u16string givenText(given.c_str() != nullptr ? given.c_str() : u"");
    const std::u16string ownText(own.c_str() != nullptr ? own.c_str() : u"");
    const std::size_t scheme = ownText.find(u"://");
    const bool same = Farwire2::parseEndpointUrl(givenText.c_str(), a) &&
                      Farwire2::parseEndpointUrl(ownText.c_str(), b) && scheme != std::u16string::npos &&
                      givenText.size() > scheme && kestrel::compareNoCase(givenText.c_str(), ownText.c_str(), scheme + 3) &&
                      kestrel::compareNoCase(a.server.c_str(), b.server.c_str()) == 0 && a.port == b.port;
    if (!same) {
        throw kestrel::Exception("The endpoint %hs is not on the runner's server; nothing was sent", runnerEndpoint);
    }
}

// One record per id of the answer's "Pid" list, appended in order; a figure the answer lacks is 0.
void appendProcessRecords(const kestrel::iPropertyCollection& figures,
                          kestrel::Array<zqSystemInfo::ProcessData>& records) {
    const kestrel::iProperty* pids = figures.find(VLT_Pid);
    const auto* ids = pids != nullptr ? dynamic_cast<const kestrel::IntegerArrayValue*>(&pids->getValue()) : nullptr;
    if (ids == nullptr) {
        return;
    }
    auto figure = [&](const char16_t* prefix, int id) {
        kestrel::WideString name(prefix);
        name += id;
        const kestrel::iProperty* property = figures.find(name.c_str());
        return property != nullptr ? property->getValue().getDouble() : 0.0;
    };
    const kestrel::Array<int>& list = ids->getArray();
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        const int id = list[i];
        zqSystemInfo::ProcessData record;
        record.cpuUsed = figure(VLT_CpuUsed, id);
        record.vmSize = truncatedCount(figure(VLT_VmSize, id));
        record.vmPeak = truncatedCount(figure(VLT_VmPeak, id));
        record.pid = id;
        records.add(record);
    }
}

}  // namespace

void Farwire2::runner::appendProcessData(const kestrel::Array<unsigned char>& document,
                                         kestrel::Array<zqSystemInfo::ProcessData>& records) {
    if (document.getSize() == 0) {
        return;
    }
    MadeByTag<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
    kestrel::Ptr<kestrel::iPropertyCollection> figures;
    reader->ReadXMLFromBuffer(document, figures, true, true);
    if (figures.get() == nullptr) {
        throw kestrel::Exception(kNullPointer);
    }
    appendProcessRecords(*figures, records);
}

void CRunnerSoap::GetJobInfo(const char16_t* jobId, JOBINFO& info) {
    kestrel::guarded(kClass, u"GetJobInfo", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        vlt__GetJobInfoResponse reply;
        callService(
            kClass, u"GetJobInfo", u"soap_call_vlt__GetJobInfo() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetJobInfo(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                 reply);
            },
            [&] { fillFromDetail(reply._return, true, info); });
    });
}

void CRunnerSoap::GetBasicJobInfo(const char16_t* jobId, JOBINFO& info) {
    kestrel::guarded(kClass, u"GetBasicJobInfo", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        vlt__GetJobInfoResponse reply;
        callService(
            kClass, u"GetBasicJobInfo", u"soap_call_vlt__GetBasicJobInfo() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetBasicJobInfo(context, endpoint, nullptr, session,
                                                      const_cast<char*>(job.c_str()), reply);
            },
            [&] { fillFromDetail(reply._return, false, info); });
    });
}

bool CRunnerSoap::GetJobInfoEx(const char16_t* jobId, const kestrel::Array<kestrel::WideString>& fieldNames,
                               JOBINFO& info) {
    return closedQuietly(u"GetJobInfoEx", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        kestrel::Array<unsigned char> document;
        xsd__base64Binary reply;
        callService(
            kClass, u"GetJobInfoEx", u"soap_call_vlt__GetJobInfoEx() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetJobInfoEx(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                   stringsInContext(context, fieldNames), &reply);
            },
            [&] { copyBytes(reply, document); });
        return document.getSize() > 0 && FillJobInfoFromResults(document, info);
    });
}

bool CRunnerSoap::GetJobInfoEx(const kestrel::Array<kestrel::WideString>& jobIds,
                               const kestrel::Array<kestrel::WideString>& fieldNames, kestrel::Array<JOBINFO>& infos) {
    return closedQuietly(u"GetJobInfoEx (list)", [&] {
        checkEndpoint();
        if (!IsMethodSupported(u"GetJobInfoExForJobList", GetEndpoint(ThrowIfNotConnected))) {
            // One call per job under the one lock, so that no other call of this wrapper comes
            // between them; the lock admits this thread again in each call.
            kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
            infos.resize(jobIds.getSize());
            std::uint32_t next = 0;
            for (std::uint32_t i = 0; i < jobIds.getSize(); ++i) {
                if (GetJobInfoEx(jobIds[i].c_str(), fieldNames, infos[next])) {
                    ++next;
                } else {
                    infos.remove(next);
                }
            }
            return infos.getSize() > 0;
        }
        Base64BinaryArray reply;
        callService(
            kClass, u"GetJobInfoEx (list)", u"soap_call_vlt__GetJobInfoExForJobList() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetJobInfoExForJobList(context, endpoint, nullptr, session,
                                                             stringsInContext(context, jobIds),
                                                             stringsInContext(context, fieldNames), &reply);
            },
            [&] {
                if (reply.__ptr == nullptr || reply.__size <= 0) {
                    return;
                }
                infos.resize(static_cast<std::uint32_t>(reply.__size));
                for (int i = 0; i < reply.__size; ++i) {
                    kestrel::Array<unsigned char> document = bytesOf(reply.__ptr[i]);
                    FillJobInfoFromResults(document, infos[static_cast<std::uint32_t>(i)]);
                }
            });
        return infos.getSize() > 0;
    });
}

void CRunnerSoap::GetJobSharing(const char16_t* jobId, kestrel::Ptr<kestrel::iPropertyCollection>& sharing) {
    kestrel::guarded(kClass, u"GetJobSharing", [&] {
        if (!IsMethodSupported(u"GetJobSharing", GetEndpoint(ThrowIfNotConnected))) {
            return;
        }
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        kestrel::Array<unsigned char> document;
        xsd__base64Binary reply;
        callService(
            kClass, u"GetJobSharing", u"soap_call_vlt__GetJobSharing() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetJobSharing(context, endpoint, nullptr, session,
                                                    const_cast<char*>(job.c_str()), 0, &reply);
            },
            [&] { copyBytes(reply, document); });
        MadeByTag<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
        reader->ReadXMLFromBuffer(document, sharing, false, true);
    });
}

void CRunnerSoap::SetJobSharing(const char16_t* jobId, const kestrel::iPropertyCollection* sharing) {
    kestrel::guarded(kClass, u"SetJobSharing", [&] {
        if (!IsMethodSupported(u"SetJobSharing", GetEndpoint(ThrowIfNotConnected))) {
            return;
        }
        checkEndpoint();
        if (sharing == nullptr) {
            throw kestrel::Exception(kNullPointer);
        }
        const kestrel::NarrowString job = utf8(jobId);
        kestrel::Array<unsigned char> document;
        {
            MadeByTag<kestrel::iXMLWriterFunctions> writer(VLT_XMLWriterFunctionsTag);
            writer->WriteToBuffer(document, sharing, false, nullptr);
        }
        vlt__EmptyResponse reply;
        CallOptions options;
        options.retryOnEndOfFile = false;
        callService(
            kClass, u"SetJobSharing", u"soap_call_vlt__SetJobSharing() failed",
            [&](soap* context, const char* endpoint, char* session) {
                xsd__base64Binary block = Farwire2::runner::bytesInContext(context, document);
                return soap_call_vlt__SetJobSharing(context, endpoint, nullptr, session,
                                                    const_cast<char*>(job.c_str()), 0, &block, reply);
            },
            [] {}, options);
    });
}

bool CRunnerSoap::ReleasePools(const kestrel::Array<kestrel::WideString>& poolIds) {
    return kestrel::guarded(kClass, u"ReleasePools", [&] {
        checkEndpoint();
        int response = 0;
        // An answer 0 is asked again after a pause, up to ten answers in all.
        for (int answers = 1;; ++answers) {
            callService(
                kClass, u"ReleasePools", u"soap_call_vlt__ReleasePools() failed",
                [&](soap* context, const char* endpoint, char* session) {
                    return soap_call_vlt__ReleasePools(context, endpoint, nullptr, session,
                                                       stringsInContext(context, poolIds), response);
                },
                [] {});
            if (response != 0 || answers == 10) {
                break;
            }
            clock().sleep(200);
        }
        return response > 0;
    });
}

void CRunnerSoap::GetProcessData(const char16_t* runnerEndpoint, const kestrel::Array<int>& processIds,
                                 kestrel::Array<zqSystemInfo::ProcessData>& records) {
    kestrel::guarded(kClass, u"GetProcessData", [&] {
        checkEndpoint();
        const kestrel::NarrowString target = utf8(runnerEndpoint);
        checkSameServer(target.c_str(), GetEndpoint(EndpointOnly));
        kestrel::Array<unsigned char> document;
        xsd__base64Binary reply;
        CallOptions options;
        options.retryOnEndOfFile = false;
        callService(
            kClass, u"GetProcessData", u"soap_call_vlt__GetProcessData() failed",
            [&](soap* context, const char*, char* session) {
                return soap_call_vlt__GetProcessData(context, target.c_str(), nullptr, session,
                                                     integersInContext(context, processIds), 0, &reply);
            },
            [&] { copyBytes(reply, document); }, options);
        Farwire2::runner::appendProcessData(document, records);
    });
}

void CRunnerSoap::GetHWAddress(kestrel::WideString& address) {
    kestrel::guarded(kClass, u"GetHWAddress", [&] {
        address = u"";
        char* reply = nullptr;
        CallOptions options;
        options.throwOnFailure = false;
        callService(
            kClass, u"GetHWAddress", u"soap_call_vlt__GetHWAddress() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetHWAddress(context, endpoint, nullptr, session, reply);
            },
            [&] { address = wide(reply); }, options);
    });
}
