// zqRandom: the two seedable generators and the kernel's cryptographic source.
#include "zqcore/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <new>

#include "kestrel/BaseString.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/SystemErrorMessages.h"

namespace {

const char16_t* const kClass = u"zqRandom";

// A draw in [0, 1) scaled onto [low, high); rounding may give high itself for very wide ranges, so
// the top is kept out explicitly.
double scale(double unit, double low, double high) {
    if (!(high > low)) {
        return low;
    }
    const double value = low + (high - low) * unit;
    return value < high ? value : low;
}

}  // namespace

zqRandom::zqRandom() : m_generator32(secureUInt32()), m_generator64(secureUInt32()) {}

zqRandom::zqRandom(std::uint32_t seed) : m_generator32(seed), m_generator64(seed) {}

zqRandom* zqRandom::newInstance() {
    zqRandom* random = new (std::nothrow) zqRandom();
    if (random == nullptr) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(zqRandom)));
    }
    return random;
}

void zqRandom::deleteInstance() { delete this; }

void zqRandom::seed(std::int32_t seed) { m_generator32.seed(static_cast<std::uint32_t>(seed)); }

void zqRandom::seed64(std::int32_t seed) { m_generator64.seed(static_cast<std::uint32_t>(seed)); }

std::uint32_t zqRandom::next32() { return static_cast<std::uint32_t>(m_generator32()); }

std::uint64_t zqRandom::next64() { return m_generator64(); }

double zqRandom::nextDouble(double low, double high) {
    return scale(next32() * 0x1p-32, low, high);
}

double zqRandom::nextDouble64(double low, double high) {
    return scale(static_cast<double>(next64() >> 11) * 0x1p-53, low, high);
}

// getrandom hands out at most 32 MiB per call and may be interrupted by a signal, so it is called
// until the buffer is full.
void zqRandom::fillSecure(void* buffer, std::size_t count) {
    kestrel::guarded(kClass, u"fillSecure", [&] {
        unsigned char* target = static_cast<unsigned char*>(buffer);
        std::size_t filled = 0;
        while (filled < count) {
            const ssize_t got = ::getrandom(target + filled, count - filled, 0);
            if (got < 0) {
                const int code = errno;
                if (code == EINTR) {
                    continue;
                }
                kestrel::WideString reason;
                kestrel::util::FormatErrorMsg(code, reason);
                throw kestrel::Exception(u"Unable to obtain random bytes (%ls)",
                                         reason.isNull() ? u"unknown error" : reason.c_str());
            }
            filled += static_cast<std::size_t>(got);
        }
    });
}

std::uint32_t zqRandom::secureUInt32() {
    std::uint32_t value = 0;
    fillSecure(&value, sizeof value);
    return value;
}
