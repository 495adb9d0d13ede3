// CLocatorSoap: the direct configuration read, with its own short retries and no wrapper.
#include "Farwire2/LocatorSoap.h"

#include <chrono>
#include <thread>

#include "Farwire2/SoapBase.h"
#include "Farwire2/SoapExceptions.h"
#include "Farwire2/SoapStruct.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"
#include "zqbaseclient/SoapUtils.h"

namespace {

constexpr int kMostCalls = 3;
constexpr int kPauseMs = 200;

kestrel::WideString wide(const char* text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text != nullptr ? text : "", -1, false, false);
    return out;
}

// The upper-case form of a setting's name; the server's names arrive in any case.
kestrel::WideString upper(const kestrel::WideString& name) {
    std::u16string text(name.c_str() != nullptr ? name.c_str() : u"");
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return kestrel::WideString(text.c_str());
}

}  // namespace

void CLocatorSoap::GetConfigurationSettingsDirect(kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>& map,
                                                  const char* endpoint) {
    kestrel::guarded(u"CLocatorSoap", u"GetConfigurationSettingsDirect", [&] {
        SoapUtils::SoapStruct structure(zqSoapUtils::UseHttp(endpoint), "wslocator.dll", false, false,
                                        CSoapBase::GetCookieStoreForSoapCHttp(endpoint));
        soap* context = structure.m_soap;
        NameValuePairArray settings;
        for (int call = 1;; ++call) {
            const int result = soap_call_vlt__GetConfigurationSettings(context, endpoint, nullptr, settings);
            if (result == SOAP_OK) {
                break;
            }
            if ((result != SOAP_TCP_ERROR && result != SOAP_EOF) || call == kMostCalls) {
                throw SoapException(u"soap_call_vlt__GetConfigurationSettings() failed", context);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
        }
        for (int i = 0; i < settings.__size; ++i) {
            const vlt__NameValuePair& pair = settings.__ptr[i];
            if (pair.name == nullptr) {
                continue;
            }
            const kestrel::WideString name = upper(wide(pair.name));
            const char* first = pair.values != nullptr && pair.values->__size > 0 ? pair.values->__ptr[0] : nullptr;
            const kestrel::WideString value = wide(first);
            auto found = map.find(name);
            if (found == map.end()) {
                map.put(name, value);
            } else {
                found->getValue() = value;
            }
        }
        Farwire2::endCall(context);
    });
}
