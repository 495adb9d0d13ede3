// Allocation base of the system's objects, the allocation observer and the inert leak detector.
#pragma once

#include <cstdint>

namespace kestrel {

// An allocation observer. It can be registered, but nothing consults it: the hooks stay in the
// interface because callers outside may implement one.
class AllocSpy {
public:
    AllocSpy() = default;
    AllocSpy(const AllocSpy&) = default;
    AllocSpy& operator=(const AllocSpy&) = default;
    virtual ~AllocSpy();
    virtual void onAllocate(const void* block, std::uint64_t size) = 0;
    virtual void onFree(const void* block) = 0;
    virtual void onReport() = 0;
    virtual void onReset() = 0;
};

// Routes the storage of its classes through one pair of functions of kestrelCore, so that every
// deliverable allocates and frees such objects in the same heap.
class AllocBase {
public:
    static void registerSpy(AllocSpy* spy);
    static AllocSpy* m_spy;
    static const char16_t* const msgConstructorError;      // "Error when calling class constructor."
    static const char16_t* const msgCopyConstructorError;  // "Error when calling class copy constructor."

    // A block of `size` bytes from the C run-time heap, or null when none can be had.
    static void* _alloc(std::uint64_t size);
    // Returns a block from _alloc; null is allowed.
    static void _free(void* block);
};

// A plain record of allocation figures: two counters and a table of 16 pairs.
struct MemAllocInfo {
    std::uint64_t m_count = 0;
    std::uint64_t m_bytes = 0;
    std::uint32_t m_table[16][2] = {};

    MemAllocInfo() = default;
    MemAllocInfo(const MemAllocInfo&) = default;
    MemAllocInfo& operator=(const MemAllocInfo&) = default;
    void clear() { *this = MemAllocInfo(); }
};

// Every class keeps one; it detects nothing in this system, and every operation does nothing.
class LeakDetector {
public:
    LeakDetector() = default;
    explicit LeakDetector(const char*, bool = false) {}
    explicit LeakDetector(const char16_t*, bool = false) {}
    LeakDetector(const LeakDetector&) = default;
    LeakDetector& operator=(const LeakDetector&) = default;
    ~LeakDetector() = default;

    LeakDetector& SetName(const char*) { return *this; }
    LeakDetector& SetName(const char16_t*) { return *this; }
    void Add(const void*, const char* = nullptr) {}
    void Add(const void*, const char16_t*) {}
    void Sub(const void*) {}
    static void ResetClass() {}
};

}  // namespace kestrel
