// What the header templates call in kestrelCore: the throwing helpers, the destructor guard and the
// blocks of the allocator, declared here so that this layer needs none of kestrelCore's headers.
#pragma once

#include <cstdint>

namespace kestrel {

// ---- Throwing helpers: each raises the named kestrel exception.

// MemoryException "No more memory is available: %d objects of size %d requested".
[[noreturn]] void throwMemoryException(int count, int size);
// Exception "Unable to convert character 0x%x".
[[noreturn]] void throwUnableToConvertCharacter(unsigned int unit);
// Exception "Unable to format: %ls (%hs)" with the format and the text of the current errno.
[[noreturn]] void throwUnableToFormat(const char16_t* format);
[[noreturn]] void throwUnableToFormat(const char* format);
// The error of every smart pointer of the system that is dereferenced while null: Exception
// "Cannot dereference a NULL pointer".
[[noreturn]] void throwNullDereference();
// InvalidIndexException for an index outside 0..last.
[[noreturn]] void throwInvalidIndex(int index, int last);
// Exception with the text as it stands (a literal of a header template, never a format).
[[noreturn]] void throwError(const char16_t* text);
// Called in a catch (...) block: rethrows the error in flight when it is a kestrel exception and
// otherwise throws an Exception with `failure` as it stands.
[[noreturn]] void rethrowAsError(const char16_t* failure);

// ---- Destructors

// Called in a catch (...) block of a destructor: records the error in flight as suppressed in the
// name of `cls` (a kestrel exception with its stack, any other as a severe error).
void suppressCurrentInDestructor(const char16_t* cls) noexcept;

// For destructors, which never let an error out: it is recorded as suppressed.
template <class Body>
void guardedDestructor(const char16_t* cls, Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        suppressCurrentInDestructor(cls);
    }
}

// ---- Blocks of the allocator

// AllocBase::_alloc and AllocBase::_free: a block from the heap every deliverable shares, or null
// when none can be had; null may be freed.
void* allocBlock(std::uint64_t size);
void freeBlock(void* block);

}  // namespace kestrel
