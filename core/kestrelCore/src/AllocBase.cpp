// The shared heap of the system's objects, the registration of an allocation observer and the
// allocation-failure switch.
#include "kestrelCore/AllocBase.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "kestrel/Throw.h"

namespace kestrel {

AllocSpy* AllocBase::m_spy = nullptr;
const char16_t* const AllocBase::msgConstructorError = u"Error when calling class constructor.";
const char16_t* const AllocBase::msgCopyConstructorError =
    u"Error when calling class copy constructor.";

AllocSpy::~AllocSpy() = default;

namespace {
std::mutex& spyLock() {
    static std::mutex lock;
    return lock;
}

// Plain data only: operator new of a test program reads it, possibly before any initialiser ran.
struct FailureSwitch {
    bool on;
    bool failed;
    std::uint64_t seen;
    std::uint64_t failAt;
    std::int64_t outstanding;
};
constinit thread_local FailureSwitch t_switch{};
// How many threads have their switch on. Every allocation asks; while no test turns a switch on it
// is answered without reaching the thread's own switch, whose address a shared library looks up on
// each access.
constinit std::atomic<int> g_switchesOn{0};
}  // namespace

void AllocBase::registerSpy(AllocSpy* spy) {
    std::lock_guard<std::mutex> guard(spyLock());
    m_spy = spy;
}

void* AllocBase::_alloc(std::uint64_t size) {
    if (size > SIZE_MAX || AllocFailure::allocationFails()) {
        return nullptr;
    }
    // A zero-byte request still yields a distinct block, as callers treat null as exhaustion.
    void* block = std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
    if (block == nullptr) {
        AllocFailure::blockFreed();
    }
    return block;
}

void AllocBase::_free(void* block) {
    if (block != nullptr) {
        AllocFailure::blockFreed();
    }
    std::free(block);
}

void* allocBlock(std::uint64_t size) {
    return AllocBase::_alloc(size);
}

void freeBlock(void* block) {
    AllocBase::_free(block);
}

// ---- The failure switch

void AllocFailure::start() {
    if (!t_switch.on) {
        g_switchesOn.fetch_add(1, std::memory_order_relaxed);
    }
    t_switch = FailureSwitch{};
    t_switch.on = true;
}

void AllocFailure::stop() {
    if (t_switch.on) {
        g_switchesOn.fetch_sub(1, std::memory_order_relaxed);
    }
    t_switch = FailureSwitch{};
}

void AllocFailure::failNth(std::uint64_t n) {
    t_switch.failAt = n == 0 ? 0 : t_switch.seen + n;
    t_switch.failed = false;
}

std::uint64_t AllocFailure::allocations() {
    return t_switch.seen;
}

bool AllocFailure::hasFailed() {
    return t_switch.failed;
}

std::int64_t AllocFailure::outstanding() {
    return t_switch.outstanding;
}

bool AllocFailure::allocationFails() {
    if (g_switchesOn.load(std::memory_order_relaxed) == 0) {
        return false;
    }
    FailureSwitch& state = t_switch;
    if (!state.on) {
        return false;
    }
    ++state.seen;
    if (state.seen == state.failAt) {
        state.failed = true;
        return true;
    }
    ++state.outstanding;
    return false;
}

void AllocFailure::blockFreed() {
    if (g_switchesOn.load(std::memory_order_relaxed) == 0) {
        return;
    }
    FailureSwitch& state = t_switch;
    if (state.on) {
        --state.outstanding;
    }
}

}  // namespace kestrel
