// zqRandom: the two seedable generators and the kernel's cryptographic source.
#include "zqcore/Random.h"

#include <new>

#include "kestrel/Guid.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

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

void zqRandom::setSeed(std::uint32_t seed) {
    m_generator32.seed(seed);
    m_generator64.seed(seed);
}

std::uint32_t zqRandom::GetRandom(std::uint32_t range) { return range == 0 ? 0 : next32() % range; }

std::uint32_t zqRandom::next32() { return static_cast<std::uint32_t>(m_generator32()); }

std::uint64_t zqRandom::next64() { return m_generator64(); }

double zqRandom::nextDouble(double low, double high) {
    return scale(next32() * 0x1p-32, low, high);
}

double zqRandom::nextDouble64(double low, double high) {
    return scale(static_cast<double>(next64() >> 11) * 0x1p-53, low, high);
}

// The one source of secure bytes is kestrel's, which GUIDs are made from too.
void zqRandom::fillSecure(void* buffer, std::size_t count) {
    kestrel::guarded(kClass, u"fillSecure", [&] { kestrel::util::fillRandomBytes(buffer, count); });
}

std::uint32_t zqRandom::secureUInt32() {
    std::uint32_t value = 0;
    fillSecure(&value, sizeof value);
    return value;
}
