// zqSoapUtils: the default and the remembered server endpoint, and the choice between HTTP and in-process calls.
#include "zqbaseclient/SoapUtils.h"

#include <string>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/HostInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/ProductVersion.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Registry.h"
#include "zqcore/ServerConfig.h"

namespace {

const char16_t* const kClass = u"zqSoapUtils";

const char16_t* const kDefaultLocatorEndpoint = u"https://localhost:9943/veltrane/locator";

// The product version of this build; its first three parts name the user's settings key.
const char* const kProductVersion = kestrel::ProductVersion;

// "Software\Veltrane\Quillon_" and the product version without its last part, dots as "_".
std::u16string serverEndpointKey() {
    std::string version(kProductVersion);
    version.resize(version.rfind('.'));
    std::u16string key = u"Software\\Veltrane\\Quillon_";
    for (const char c : version) {
        key += c == '.' ? u'_' : static_cast<char16_t>(c);
    }
    return key;
}

// The host of a URL: what follows "://" up to the first "/", "?" or "#", after any "user@" and
// before any ":port". Empty when there is no "://".
std::u16string hostOf(const std::u16string& url) {
    const std::size_t scheme = url.find(u"://");
    if (scheme == std::u16string::npos) {
        return {};
    }
    const std::size_t start = scheme + 3;
    std::u16string authority = url.substr(start, url.find_first_of(u"/?#", start) - start);
    const std::size_t at = authority.rfind(u'@');
    if (at != std::u16string::npos) {
        authority.erase(0, at + 1);
    }
    return authority.substr(0, authority.find(u':'));
}

bool sameNoCase(const std::u16string& a, const char16_t* b) {
    return kestrel::compareNoCase(a.c_str(), b) == 0;
}

// The developer setting that lets servers on this machine be called in-process.
bool inProcessAllowed() {
    kestrel::WideString value;
    return zqServerConfig::GetParameter(VLT_VLTDEVNOHTTP, value, 0, false) &&
           kestrel::util::stringToBoolean(value.c_str());
}

}  // namespace

const char16_t* zqSoapUtils::GetDefaultLocatorEndpoint() { return kDefaultLocatorEndpoint; }

bool zqSoapUtils::GetServerEndpointSetting(kestrel::WideString& endpoint) {
    if (!endpoint.isEmpty()) {
        return true;
    }
    const bool read = kestrel::guardedCatch(kClass, u"GetServerEndpointSetting", [&] {
        zqRegistry registry;
        if (registry.Connect(zqRegistry::keyCurrentUser) &&
            registry.Open(serverEndpointKey().c_str(), zqRegistry::AccessAll)) {
            kestrel::WideString value;
            if (registry.GetValue(VLT_SERVERENDPOINT, value) && !value.isEmpty()) {
                endpoint = value;
            }
        }
    });
    if (!read) {
        endpoint = u"";
    }
    if (!endpoint.isEmpty()) {
        return true;
    }
    endpoint = kDefaultLocatorEndpoint;
    return false;
}

// The host is compared whole: a host that merely contains "localhost" or this machine's name
// ("localhost.example.com", "mybox-proxy") is another machine and is called over HTTP.
bool zqSoapUtils::UseHttp(const char* endpoint) {
    bool useHttp = true;
    kestrel::guardedCatch(kClass, u"UseHttp", [&] {
        if (!inProcessAllowed()) {
            return;
        }
        kestrel::WideString wide;
        if (endpoint != nullptr && endpoint[0] != 0) {
            kestrel::util::ConvertUTF8toString(wide, endpoint, -1, true, false);
        } else {
            GetServerEndpointSetting(wide);
        }
        if (!kestrel::compareNoCase(wide.c_str(), u"http", 4)) {
            useHttp = false;
            return;
        }
        const std::u16string host = hostOf(std::u16string(wide.c_str(), wide.getLength()));
        kestrel::WideString machine;
        kestrel::util::getHostName(machine, false);
        const bool local = sameNoCase(host, u"localhost") || host == u"127.0.0.1" ||
                           (!machine.isEmpty() && sameNoCase(host, machine.c_str()));
        useHttp = !local;
    });
    return useHttp;
}
