// The blocks of the parse's objects that begin a cache line each.
#pragma once

#include <cstddef>
#include <new>

// A script run over many records reads the same variables and statements for every record, while
// each record brings its own properties and values into the first-level cache and pushes the
// script's lines out. An object whose first bytes are all that a run reads of it costs one line
// when it begins one, and two in about half the cases when it begins where the heap puts it.
namespace zqLineBlocks {

inline constexpr std::align_val_t kLine{64};

inline void* allocate(std::size_t size) { return ::operator new(size, kLine); }

inline void release(void* block) noexcept { ::operator delete(block, kLine); }

}  // namespace zqLineBlocks
