// Vector reads that may pass the end of a terminated text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrel {

// The smallest page of memory there is: memory is mapped by whole pages, so a read that stays in
// the page its first byte lies in never touches memory the text does not share a page with.
constexpr std::uintptr_t kSmallestPage = 4096;

// Whether count bytes read from at all lie in at's page, so that they may be loaded at once even
// where the text ends before them (the loaded bytes past its end are never used).
inline bool readStaysInPage(const void* at, std::size_t count) {
    return (reinterpret_cast<std::uintptr_t>(at) & (kSmallestPage - 1)) <= kSmallestPage - count;
}

}  // namespace kestrel
