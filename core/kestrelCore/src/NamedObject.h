// What a NamedHandle points to: a named mutex, event or file mapping of this process.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "SharedMemoryObject.h"

namespace kestrel {

struct NamedObject {
    char kind = 0;
    std::string sharedName;  // empty for an unnamed object, which only this process sees
    detail::SharedMapping mapping;
    int references = 0;
    // Mutex holds taken by threads of this process. A thread that holds a robust mutex keeps its
    // address in its list of held mutexes, so the block stays mapped while any hold is out.
    std::atomic<int> holds{0};
    // A file mapping's bytes, mapped whole in this process.
    void* view = nullptr;
    std::size_t viewSize = 0;
};

namespace detail {

constexpr char kMappingKind = 'f';

// Unmaps and frees a file mapping's object; answers 0 or an error number.
int closeFileMapping(NamedObject* mapping);

}  // namespace detail

}  // namespace kestrel
