// Allocation base of the system's objects, the allocation observer, the inert leak detector and the
// allocation-failure switch of the failure-path tests.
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

// The switch with which failure-path tests fail one allocation after another: off by default, and
// then one test of a flag per allocation. It holds per thread, so that other threads never see a
// failure meant for the operation under test. While it is on it counts the calling thread's
// allocations and the blocks they leave outstanding, so that a test can tell when a pass made all
// its allocations without reaching the failing one and whether the pass gave every block back.
// The hooks of AllocBase consult it; the test programs' operator new consults it too.
class AllocFailure {
public:
    // Counting on, from zero, with no failure armed.
    static void start();
    // Counting and failing off.
    static void stop();
    // The n-th allocation from now fails (1: the next); 0 disarms. Counting must be on.
    static void failNth(std::uint64_t n);
    // Allocations counted since start, the failed one included.
    static std::uint64_t allocations();
    // Whether the armed allocation has failed since it was armed.
    static bool hasFailed();
    // Blocks allocated minus blocks freed since start.
    static std::int64_t outstanding();

    // For allocators: counts one allocation and says whether it is to fail; false while off.
    static bool allocationFails();
    // For allocators: one block (not null) given back.
    static void blockFreed();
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
