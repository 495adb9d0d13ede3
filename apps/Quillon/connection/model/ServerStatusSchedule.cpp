// ServerStatusSchedule: when the server-status worker of a connection polls and what it asks for.
#include "ServerStatusSchedule.h"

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

}  // namespace ServerStatusSchedule
