// Host names, user name and architecture, from the POSIX calls that stand in for the Windows ones.
#include "kestrel/HostInfo.h"

#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kestrelCore/Unicode.h"

namespace kestrel::util {

namespace {

// The kernel's host name, as it was set (possibly with a domain); empty on failure.
std::vector<char> systemHostName() {
    std::vector<char> buffer(256, 0);
    for (;;) {
        if (gethostname(buffer.data(), buffer.size() - 1) == 0) {
            buffer.back() = 0;
            return buffer;
        }
        if (errno != ENAMETOOLONG || buffer.size() > 65536) {
            return std::vector<char>(1, 0);
        }
        buffer.assign(buffer.size() + 256, 0);
    }
}

void setFromUtf8(WideString& out, const char* text, bool append) {
    ConvertUTF8toString(out, reinterpret_cast<const unsigned char*>(text), -1, false, append);
}

}  // namespace

void getHostName(WideString& name, bool lowerCase) {
    std::vector<char> host = systemHostName();
    char* dot = std::strchr(host.data(), '.');
    if (dot != nullptr) {
        *dot = 0;
    }
    if (lowerCase) {
        for (char& c : host) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    name = u"";
    setFromUtf8(name, host.data(), false);
}

void appendFQName(WideString& text) {
    const std::vector<char> host = systemHostName();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const bool known = host[0] != 0 && getaddrinfo(host.data(), nullptr, &hints, &found) == 0 && found != nullptr &&
                       found->ai_canonname != nullptr && found->ai_canonname[0] != 0;
    if (known) {
        setFromUtf8(text, found->ai_canonname, true);
    } else {
        text += u"Unknown";
    }
    if (found != nullptr) {
        freeaddrinfo(found);
    }
}

void getUserName(WideString& name) {
    name = u"";
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* result = nullptr;
    int error = 0;
    while ((error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE &&
           buffer.size() < 1048576) {
        buffer.resize(buffer.size() * 2);
    }
    if (error == 0 && result != nullptr && result->pw_name != nullptr) {
        setFromUtf8(name, result->pw_name, false);
    }
}

int getOSArch() { return 64; }

}  // namespace kestrel::util
