// ServerStatusSchedule: when the server-status worker of a connection polls and what it asks for.
#include "connection/model/ServerStatusSchedule.h"

#include "kestrel/CText.h"

namespace ServerStatusSchedule {

std::string StatusPageAddress(const std::string& webRoot, bool singleSignOn, bool firstCycle) {
    std::string address = webRoot + (singleSignOn ? "/auth" : "/veltrane");
    address += "/serverstatus?format=text&availability_gui=1&sysstatus=1";
    if (firstCycle) {
        address += "&sysinfo=1";
    }
    return address;
}

unsigned ExpectedLineMask(bool firstCycle) { return firstCycle ? 0x1FFu : 0x1D7u; }

kestrel::WideString ServerNameOfRoot(const char16_t* rootAddress) {
    const std::u16string whole(rootAddress != nullptr ? rootAddress : u"");
    const std::size_t scheme = whole.find(u"://");
    if (scheme == std::u16string::npos || scheme == 0) {
        return kestrel::WideString();
    }
    const std::size_t start = scheme + 3;
    const std::u16string authority = whole.substr(start, whole.find_first_of(u"/?#", start) - start);
    const std::size_t colon = authority.rfind(u':');
    std::u16string server = authority.substr(0, colon);
    if (server.empty()) {
        return kestrel::WideString();
    }
    std::u16string port = colon != std::u16string::npos ? authority.substr(colon + 1) : std::u16string();
    if (port.empty()) {
        port = kestrel::compareNoCase(whole.c_str(), u"https:", 6) ? u"443" : u"80";
    }
    return kestrel::WideString((server + u":" + port).c_str());
}

}  // namespace ServerStatusSchedule
