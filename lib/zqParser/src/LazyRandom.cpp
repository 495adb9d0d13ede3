// zqLazyRandom: generators made on their first use.
#include "zqParser/LazyRandom.h"

#include <new>

#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/Random.h"

zqLazyRandom::zqLazyRandom(std::uint32_t seed32) : m_seed32(seed32), m_secureSeed64(true) {}

// With an explicit 64-bit seed the choice is made here, but no generator exists until a draw or a
// seeding call reaches generators().
zqLazyRandom::zqLazyRandom(std::uint32_t seed32, std::uint32_t seed64)
    : m_seed32(seed32), m_seed64(seed64), m_secureSeed64(false) {}

zqLazyRandom::~zqLazyRandom() {
    if (m_generators != nullptr) {
        m_generators->deleteInstance();
    }
}

// The first draw or seeding call creates the set, and later calls get the same object, so the
// sequence carries on from one call to the next.
zqRandom& zqLazyRandom::generators() {
    if (m_generators != nullptr) {
        return *m_generators;
    }
    zqRandom* made = nullptr;
    if (m_secureSeed64) {
        made = zqRandom::newInstance();
    } else {
        made = new (std::nothrow) zqRandom(m_seed64);
        if (made == nullptr) {
            throw kestrel::MemoryException(1, static_cast<int>(sizeof(zqRandom)));
        }
    }
    // The 32-bit seed is applied whichever way the set was made; only the 64-bit side depends on
    // m_secureSeed64.
    made->seed(static_cast<std::int32_t>(m_seed32));
    m_generators = made;
    return *made;
}

void zqLazyRandom::seed(std::int32_t value) { generators().seed(value); }

void zqLazyRandom::seed64(std::int32_t value) { generators().seed64(value); }

double zqLazyRandom::nextDouble(double low, double high) { return generators().nextDouble(low, high); }

double zqLazyRandom::nextDouble64(double low, double high) { return generators().nextDouble64(low, high); }

std::uint32_t zqLazyRandom::next32() { return generators().next32(); }
