// zqURIPath and CIPResolver: small questions about names and this machine.
#include "zqcore/URIPath.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <array>
#include <cstring>
#include <optional>

#include "zqcore/IPResolver.h"

namespace {

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int hexValue(char16_t c) {
    if (isDigit(c)) {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
}

using HardwareAddress = std::array<unsigned char, 6>;

// The six bytes of the text, or nothing when it is not of the form the header names.
std::optional<HardwareAddress> parseHardwareAddress(const char16_t* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    HardwareAddress bytes{};
    std::size_t at = 0;
    char16_t separator = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && (text[at] == u':' || text[at] == u'-')) {
            if (separator == 0 && i == 1) {
                separator = text[at];
            }
            if (text[at] != separator) {
                return std::nullopt;
            }
            ++at;
        } else if (i > 0 && separator != 0) {
            return std::nullopt;
        }
        const int high = hexValue(text[at]);
        const int low = high < 0 ? -1 : hexValue(text[at + 1]);
        if (low < 0) {
            return std::nullopt;
        }
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
        at += 2;
    }
    return text[at] == 0 ? std::optional<HardwareAddress>(bytes) : std::nullopt;
}

}  // namespace

bool zqURIPath::IsURIPathFormat(const char16_t* text) {
    if (text == nullptr || !isLetter(text[0])) {
        return false;
    }
    int length = 1;
    while (isLetter(text[length]) || isDigit(text[length]) || text[length] == u'+' || text[length] == u'-' ||
           text[length] == u'.') {
        ++length;
    }
    return length >= 2 && text[length] == u':';
}

bool CIPResolver::IsHWAddressOnLocalMachine(const char16_t* address) {
    const std::optional<HardwareAddress> wanted = parseHardwareAddress(address);
    ifaddrs* interfaces = nullptr;
    if (!wanted || ::getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        found = link->sll_halen == wanted->size() && std::memcmp(link->sll_addr, wanted->data(), wanted->size()) == 0;
    }
    ::freeifaddrs(interfaces);
    return found;
}
