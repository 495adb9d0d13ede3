// CLogSoap: the job log's item list and its two operations.
#include "Farwire2/LogSoap.h"
#include "ClientSupport.h"

#include <string>

#include "Farwire2/SoapUtils.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"

KESTREL_DEFINE_CLASS(CLogSoap, "Veltrane.CLogSoap.1", CSoapBase)

namespace {

const char16_t* const kClass = u"CLogSoap";
constexpr int kItemCount = 18;

using Farwire2::wide;

std::u16string decimal(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// One item of the list with its values, all in the context.
void setItem(soap* context, vlt__NameValuePair& item, const char16_t* name,
             std::initializer_list<const char16_t*> values) {
    SoapUtils::CopyWideString(context, &item.name, name);
    item.values = soap_new_StringArray(context);
    if (item.values == nullptr) {
        throw kestrel::Exception(u"soap_malloc failed");
    }
    item.values->soap = context;
    item.values->Resize(static_cast<int>(values.size()));
    int index = 0;
    for (const char16_t* value : values) {
        item.values->SetValue(value, index++);
    }
}

// The record as the server's items, in the server's order, built in the context (a retry, which
// resets the context, builds it again).
NameValuePairArray* itemsOf(soap* context, const zqLckFileHandler::LckContent& record) {
    NameValuePairArray* items = soap_new_NameValuePairArray(context);
    if (items == nullptr) {
        throw kestrel::Exception(u"soap_malloc failed");
    }
    items->soap = context;
    items->Resize(kItemCount);
    vlt__NameValuePair* item = items->__ptr;
    auto text = [](const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; };
    auto number = [&](int index, const char16_t* name, long long value) {
        const std::u16string digits = decimal(value);
        setItem(context, item[index], name, {digits.c_str()});
    };
    number(0, VLT_Impersonation, record.usesImpersonation);
    number(1, VLT_Pid, record.pid);
    setItem(context, item[2], VLT_ServerName, {text(record.serverName)});
    setItem(context, item[3], VLT_ServerVersion, {text(record.serverVersion)});
    setItem(context, item[4], VLT_AuthMethod, {text(record.authenticationMethod)});
    setItem(context, item[5], VLT_RUNNERENDPOINT, {text(record.runnerEndpoint)});
    setItem(context, item[6], VLT_JobId, {text(record.jobId)});
    setItem(context, item[7], VLT_ProtocolName, {text(record.protocolName)});
    number(8, VLT_ProtocolVersion, record.protocolVersion);
    number(9, VLT_ElapsedTime, record.elapsedTime);
    number(10, VLT_RunResult, record.runResult);
    setItem(context, item[11], VLT_StartDate, {text(record.startDate)});
    setItem(context, item[12], VLT_StartTime, {text(record.startTime)});
    number(13, VLT_MAXCPUS, record.maxCpus);
    // Every package in the record's order; one empty value when it names none.
    const std::uint32_t packages = record.packagesUsed.getSize();
    setItem(context, item[14], VLT_PackagesUsed, {});
    item[14].values->Resize(packages == 0 ? 1 : static_cast<int>(packages));
    if (packages == 0) {
        item[14].values->SetValue(u"", 0);
    }
    for (std::uint32_t i = 0; i < packages; ++i) {
        item[14].values->SetValue(text(record.packagesUsed[i]), static_cast<int>(i));
    }
    setItem(context, item[15], VLT_LogJob, {record.noLog == 0 ? u"1" : u"0"});
    setItem(context, item[16], VLT_LogJobName, {text(record.logJobName)});
    setItem(context, item[17], VLT_ComponentPath, {text(record.componentPath)});
    return items;
}

// The server's log library does not exist on this platform, so loading it fails as it would for a
// missing library.
[[noreturn]] void refuseInProcess(const SoapUtils::SoapStruct& structure) {
    throw kestrel::Exception("Couldn't load %hs.", structure.m_dllName.c_str());
}

}  // namespace

CLogSoap::CLogSoap() {
    kestrel::guarded(kClass, u"CLogSoap", [&] {
        SetEndpoint(GetSettings().GetSetting(VLT_LOGENDPOINT));
        initializeStructure();
    });
}

CLogSoap::CLogSoap(const char16_t* endpoint, const char16_t* sessionText, const char16_t* locatorEndpoint)
    : CSoapBase(endpoint, sessionText, locatorEndpoint, false) {
    kestrel::guarded(kClass, u"CLogSoap", [&] { initializeStructure(); });
}

CLogSoap::CLogSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings)
    : CSoapBase(endpoint, sessionId, settings) {
    kestrel::guarded(kClass, u"CLogSoap", [&] { initializeStructure(); });
}

CLogSoap::CLogSoap(const CLogSoap& other) : kestrel::CountedObject(other), CSoapBase() {
    throw kestrel::Exception(u"Unable to clone CLogSoap");
}

void CLogSoap::initializeStructure() {
    // "wslog.dll" names the server's log-service library of the in-process mode; the log service
    // is never compressed.
    InitializeSoapStruct(UseHttp(GetEndpoint(EndpointOnly)), "wslog.dll", false);
}

void CLogSoap::ListMethods(MethodMap& methods) const {
    kestrel::guarded(kClass, u"ListMethods", [&] {
        lockedFrame([&](SoapUtils::SoapStruct& structure) { CSoapBase::ListMethodsEx(methods, structure); });
    });
}

void CLogSoap::GetDefaultMethods(MethodMap& /*methods*/) const {}

void CLogSoap::LogJob(const zqLckFileHandler::LckContent& record) {
    kestrel::guarded(kClass, u"LogJob", [&] {
        if (!HasSessionId()) {
            throw kestrel::Exception(u"Invalid session ID. Probably not logged in.");
        }
        const char* target = GetEndpoint(EndpointOnly);
        if (target == nullptr || target[0] == 0) {
            throw kestrel::Exception(u"Log End Point not set");
        }
        if (!m_soapStruct) {
            throw kestrel::Exception(u"Soap structure not initialized.");
        }
        if (!m_soapStruct->m_useHttp) {
            refuseInProcess(*m_soapStruct);
        }
        callService(
            kClass, u"LogJob", u"soap_call_vlt__LogJob() failed",
            [&](soap* context, const char*, char* session) {
                vlt__EmptyResponse empty;
                return soap_call_vlt__LogJob(context, GetEndpoint(EndpointOnly), nullptr, session,
                                             itemsOf(context, record), empty);
            },
            [] {});
    });
}

void CLogSoap::GetHWAddress(kestrel::WideString& address) {
    kestrel::guarded(kClass, u"GetHWAddress", [&] {
        // The structure chooses the road, so it is looked at first.
        if (!m_soapStruct) {
            throw kestrel::Exception(u"Soap structure not initialized.");
        }
        if (!m_soapStruct->m_useHttp) {
            refuseInProcess(*m_soapStruct);
        }
        address = u"";
        char* reply = nullptr;
        CallOptions options;
        options.throwOnFailure = false;
        callService(
            kClass, u"GetHWAddress", nullptr,
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetHWAddress(context, endpoint, nullptr, session, reply);
            },
            [&] { address = wide(reply); }, options);
    });
}
