// New random GUIDs over the kernel's cryptographic source.
#include "kestrel/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/SystemErrorMessages.h"

namespace kestrel::util {

// getrandom hands out at most 32 MiB per call and may be interrupted by a signal, so it is called
// until the buffer is full.
void fillRandomBytes(void* buffer, std::size_t count) {
    unsigned char* target = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::getrandom(target + filled, count - filled, 0);
        if (got < 0) {
            const int code = errno;
            if (code == EINTR) {
                continue;
            }
            WideString reason;
            FormatErrorMsg(code, reason);
            throw Exception(u"Unable to obtain random bytes (%ls)",
                            reason.isNull() ? u"unknown error" : reason.c_str());
        }
        filled += static_cast<std::size_t>(got);
    }
}

// The sixteen bytes are written in order; the version sits in the high half of byte 6 and the
// variant in the two high bits of byte 8, where the text form puts them.
void newGuidText(WideString& text) {
    guarded(u"kestrel::util", u"newGuidText", [&] {
        std::uint8_t bytes[16];
        fillRandomBytes(bytes, sizeof bytes);
        bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
        bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
        static const char16_t kDigits[] = u"0123456789ABCDEF";
        char16_t units[39];
        std::uint32_t at = 0;
        units[at++] = u'{';
        for (std::uint32_t i = 0; i < 16; ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10) {
                units[at++] = u'-';
            }
            units[at++] = kDigits[bytes[i] >> 4];
            units[at++] = kDigits[bytes[i] & 0x0F];
        }
        units[at++] = u'}';
        units[at] = 0;
        text = units;
    });
}

}  // namespace kestrel::util
