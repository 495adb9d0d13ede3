// The shared heap of the system's objects and the registration of an allocation observer.
#include "kestrelCore/AllocBase.h"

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
}  // namespace

void AllocBase::registerSpy(AllocSpy* spy) {
    std::lock_guard<std::mutex> guard(spyLock());
    m_spy = spy;
}

void* AllocBase::_alloc(std::uint64_t size) {
    if (size > SIZE_MAX) {
        return nullptr;
    }
    // A zero-byte request still yields a distinct block, as callers treat null as exhaustion.
    return std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
}

void AllocBase::_free(void* block) {
    std::free(block);
}

void* allocBlock(std::uint64_t size) {
    return AllocBase::_alloc(size);
}

void freeBlock(void* block) {
    AllocBase::_free(block);
}

}  // namespace kestrel
