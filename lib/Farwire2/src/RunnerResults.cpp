// CRunnerSoap: what a job has produced: its errors, statistics (the property-list document of newer
// servers or the record of older ones, as one property collection), results and checkpoints.
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/SoapExceptions.h"
#include "Farwire2/SoapStruct.h"
#include "RunnerSupport.h"
#include "kestrel/Constants.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "soapH.h"
#include "zqbaseclient/PropertyCollection.h"

using Farwire2::runner::copyBytes;
using Farwire2::runner::copyIntegers;
using Farwire2::runner::copyStrings;
using Farwire2::runner::utf8;

namespace {

const char16_t* const kClass = u"CRunnerSoap";
using Farwire2::runner::kUnreachable;

// The value of the property when it is of the class asked for, else none.
template <class V>
const kestrel::Value* valueOf(const kestrel::iPropertyCollection& collection, const char16_t* name) {
    const kestrel::iProperty* property = collection.find(name);
    if (property == nullptr) {
        return nullptr;
    }
    const kestrel::Value& value = property->getValue();
    return value.isA(V::Tag()) ? &value : nullptr;
}

void appendIntegers(kestrel::iPropertyCollection& collection, const char16_t* name, const IntArray* items) {
    if (items == nullptr) {
        return;
    }
    kestrel::Array<int> numbers;
    copyIntegers(*items, numbers);
    collection.define(name, kestrel::IntegerArrayValue(numbers), 0);
}

}  // namespace

void CRunnerSoap::GetJobErrors(const char16_t* jobId, kestrel::Array<kestrel::WideString>& errors,
                               kestrel::Array<kestrel::WideString>& componentIds) {
    kestrel::guarded(kClass, u"GetJobErrors", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        vlt__GetJobErrorsResponse reply;
        callService(
            kClass, u"GetJobErrors", u"soap_call_vlt__GetJobErrors() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetJobErrors(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                   reply);
            },
            [&] {
                if (reply._return.errors != nullptr) {
                    copyStrings(*reply._return.errors, errors);
                }
                if (reply._return.componentIDs != nullptr) {
                    copyStrings(*reply._return.componentIDs, componentIds);
                }
            });
    });
}

void CRunnerSoap::GetJobStatistics(const char16_t* jobId, const char16_t* hint, int flags,
                                   kestrel::Ptr<kestrel::iPropertyCollection>& statistics) {
    kestrel::guarded(kClass, u"GetJobStatistics2", [&] {
        try {
            checkEndpoint();
            if (statistics.get() != nullptr) {
                statistics->removeAll();
            }
            // A document read gives a collection of its own; every other answer fills the caller's
            // collection, or a new one when the caller had none.
            auto collection = [&]() -> kestrel::iPropertyCollection& {
                if (statistics.get() == nullptr) {
                    statistics = CPropertyCollection::newInstance();
                }
                return *statistics;
            };
            const kestrel::NarrowString job = utf8(jobId);
            // A poll names its job as its own hint: the one text serves as both.
            const kestrel::NarrowString hintText = hint == jobId ? job : utf8(hint);
            char* const hintArgument = hint != nullptr ? const_cast<char*>(hintText.c_str()) : nullptr;
            if (IsMethodSupported(u"GetJobStatistics2", GetEndpoint(ThrowIfNotConnected))) {
                kestrel::Array<unsigned char> document;
                bool answered = false;
                CallOptions options;
                options.throwOnFailure = false;
                // The session, the job and the hint are texts of their own, never one buffer twice.
                options.plainTree = true;
                xsd__base64Binary reply;
                callService(
                    kClass, u"GetJobStatistics2", u"soap_call_vlt__GetJobStatistics2() failed",
                    [&](soap* context, const char* endpoint, char* session) {
                        return soap_call_vlt__GetJobStatistics2(context, endpoint, nullptr, session,
                                                                const_cast<char*>(job.c_str()), hintArgument, flags,
                                                                &reply);
                    },
                    [&] {
                        answered = true;
                        copyBytes(reply, document);
                    },
                    options);
                if (!answered) {
                    const int error = m_soapStruct->m_soap != nullptr ? m_soapStruct->m_soap->error : SOAP_OK;
                    if (error == SOAP_TCP_ERROR || error == SOAP_EOF) {
                        collection().define(VLT_JobInfoStatus, kestrel::IntegerValue(kUnreachable), 0);
                        return;
                    }
                    throw SoapException(u"soap_call_vlt__GetJobStatistics2() failed", m_soapStruct->m_soap);
                }
                if (document.getSize() > 0) {
                    if (m_statisticsReader.get() == nullptr) {
                        m_statisticsReader = kestrel::newInstance(VLT_XMLReaderFunctionsTag);
                    }
                    auto* reader = m_statisticsReader.get() != nullptr
                                       ? static_cast<kestrel::iXMLReaderFunctions*>(
                                             m_statisticsReader->findAs(kestrel::iXMLReaderFunctions::Tag()))
                                       : nullptr;
                    if (reader == nullptr) {
                        throw kestrel::Exception("Class %hs does not answer the interface it is made for",
                                                 VLT_XMLReaderFunctionsTag);
                    }
                    kestrel::Ptr<kestrel::iPropertyCollection> read;
                    reader->ReadXMLFromBuffer(document, read, true, true);
                    statistics = read;
                } else {
                    collection();
                }
                return;
            }
            kestrel::iPropertyCollection& out = collection();
            out.define(VLT_JobStatsOutPort1, kestrel::IntegerArrayValue(), 0);
            out.define(VLT_JobStatsOutPort2, kestrel::IntegerArrayValue(), 0);
            out.define(VLT_JobStatsComponentStatusFlags, kestrel::IntegerArrayValue(), 0);
            out.define(VLT_JobStatsComponentIDs, kestrel::StringArrayValue(), 0);
            vlt__GetJobStatisticsResponse reply;
            callService(
                kClass, u"GetJobStatistics2", u"soap_call_vlt__GetJobStatistics() failed",
                [&](soap* context, const char* endpoint, char* session) {
                    return soap_call_vlt__GetJobStatistics(context, endpoint, nullptr, session,
                                                           const_cast<char*>(job.c_str()), hintArgument, reply);
                },
                [&] {
                    const vlt__JobData& data = reply._return;
                    out.define(VLT_JobInfoElapsedTime, kestrel::DoubleValue(static_cast<double>(data.time)), 0);
                    out.define(VLT_JobInfoStatus, kestrel::IntegerValue(data.statusState), 0);
                    appendIntegers(out, VLT_JobStatsOutPort1, data.numOutsTrue);
                    appendIntegers(out, VLT_JobStatsOutPort2, data.numOutsFalse);
                    appendIntegers(out, VLT_JobStatsComponentStatusFlags, data.componentStatusFlags);
                    if (data.componentIDs != nullptr) {
                        kestrel::Array<kestrel::WideString> ids;
                        copyStrings(*data.componentIDs, ids);
                        out.define(VLT_JobStatsComponentIDs, kestrel::StringArrayValue(ids), 0);
                    }
                });
        } catch (SoapServerNotConnectedException&) {
            if (statistics.get() == nullptr) {
                statistics = CPropertyCollection::newInstance();
            }
            statistics->removeAll();
            statistics->define(VLT_JobInfoStatus, kestrel::IntegerValue(kUnreachable), 0);
        }
    });
}

void CRunnerSoap::GetJobStatistics(const char16_t* jobId, const char16_t* hint, std::uint64_t& elapsedTime,
                                   kestrel::Array<int>& port1Counts, kestrel::Array<int>& port2Counts,
                                   kestrel::Array<int>& statusFlags, kestrel::Array<kestrel::WideString>& componentIds,
                                   int& status) {
    kestrel::guarded(kClass, u"GetJobStatistics", [&] {
        elapsedTime = 0;
        port1Counts.resize(0);
        port2Counts.resize(0);
        statusFlags.resize(0);
        componentIds.resize(0);
        status = kUnreachable;
        try {
            kestrel::Ptr<kestrel::iPropertyCollection> statistics;
            GetJobStatistics(jobId, hint, 0, statistics);
            if (statistics.get() == nullptr) {
                throw kestrel::Exception(u"Cannot dereference a NULL pointer");
            }
            const kestrel::iPropertyCollection& in = *statistics;
            if (const kestrel::Value* v = valueOf<kestrel::IntegerArrayValue>(in, VLT_JobStatsOutPort1)) {
                v->getArray(port1Counts);
            }
            if (const kestrel::Value* v = valueOf<kestrel::IntegerArrayValue>(in, VLT_JobStatsOutPort2)) {
                v->getArray(port2Counts);
            }
            if (const kestrel::Value* v = valueOf<kestrel::IntegerArrayValue>(in, VLT_JobStatsComponentStatusFlags)) {
                v->getArray(statusFlags);
            }
            if (const kestrel::Value* v = valueOf<kestrel::StringArrayValue>(in, VLT_JobStatsComponentIDs)) {
                v->getArray(componentIds);
            }
            if (const kestrel::Value* v = valueOf<kestrel::DoubleValue>(in, VLT_JobInfoElapsedTime)) {
                const double seconds = v->getDouble();
                elapsedTime = seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
            }
            if (const kestrel::Value* v = valueOf<kestrel::IntegerValue>(in, VLT_JobInfoStatus)) {
                status = v->getInteger();
            }
        } catch (SoapServerNotConnectedException&) {
            port1Counts.resize(0);
            port2Counts.resize(0);
            statusFlags.resize(0);
            componentIds.resize(0);
            status = kUnreachable;
        }
    });
}

void CRunnerSoap::GetJobResults(const char16_t* jobId, kestrel::iPropertyCollection* results) {
    kestrel::guarded(kClass, u"GetJobResults", [&] {
        checkEndpoint();
        if (results == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        results->removeAll();
        const kestrel::NarrowString job = utf8(jobId);
        NameValuePairArray reply;
        if (IsMethodSupported(u"GetJobResults2", GetEndpoint(ThrowIfNotConnected))) {
            callService(
                kClass, u"GetJobResults", u"soap_call_vlt__GetJobResults2() failed",
                [&](soap* context, const char* endpoint, char* session) {
                    return soap_call_vlt__GetJobResults2(context, endpoint, nullptr, session,
                                                         const_cast<char*>(job.c_str()), 0, &reply);
                },
                [&] { Farwire2::runner::definePairs(&reply, *results); });
        } else {
            callService(
                kClass, u"GetJobResults", u"soap_call_vlt__GetJobResults() failed",
                [&](soap* context, const char* endpoint, char* session) {
                    return soap_call_vlt__GetJobResults(context, endpoint, nullptr, session,
                                                        const_cast<char*>(job.c_str()), &reply);
                },
                [&] { Farwire2::runner::definePairs(&reply, *results); });
        }
    });
}

void CRunnerSoap::GetCheckpointStatus(const char16_t* jobId, int flags, kestrel::Array<kestrel::WideString>& componentIds,
                                      kestrel::Array<int>& timeStamps) {
    kestrel::guarded(kClass, u"GetCheckpointStatus", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        vlt__GetCheckpointStatusResponse reply;
        callService(
            kClass, u"GetCheckpointStatus", u"soap_call_vlt__GetCheckpointStatus() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetCheckpointStatus(context, endpoint, nullptr, session,
                                                          const_cast<char*>(job.c_str()), flags, reply);
            },
            [&] {
                if (reply._return.componentIDs != nullptr) {
                    copyStrings(*reply._return.componentIDs, componentIds);
                }
                if (reply._return.checkpointTimeStamps != nullptr) {
                    copyIntegers(*reply._return.checkpointTimeStamps, timeStamps);
                }
            });
    });
}

void CRunnerSoap::GetCheckpointProps(const char16_t* jobId, const kestrel::Array<kestrel::WideString>& checkpointIds,
                                     int flags, bool& cachedPropsAvailable,
                                     kestrel::Array<kestrel::WideString>& properties) {
    kestrel::guarded(kClass, u"GetCheckpointProps", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        vlt__GetCheckpointPropsResponse reply;
        callService(
            kClass, u"GetCheckpointProps", u"soap_call_vlt__GetCheckpointProps() failed",
            [&](soap* context, const char* endpoint, char* session) {
                StringArray* ids = Farwire2::runner::stringsInContext(context, checkpointIds);
                return soap_call_vlt__GetCheckpointProps(context, endpoint, nullptr, session,
                                                         const_cast<char*>(job.c_str()), ids, flags, reply);
            },
            [&] {
                cachedPropsAvailable = reply._return.cachedPropsAvail;
                if (reply._return.properties != nullptr) {
                    copyStrings(*reply._return.properties, properties);
                }
            });
    });
}
