// The loop of the failure-path tests: an operation run once for each allocation it makes, with
// that one allocation failing, and each pass checked for a clean error and for leaks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>

#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/Exception.h"

namespace kestrel::test {

// Destroys the idle objects of every class pool, so that blocks kept for reuse are not taken for
// leaks. (Class::clearAllClassPools would also run the class resetters, which reset process-wide
// settings that other tests rely on.)
inline void clearIdleObjects() {
    for (bool more = true; more;) {
        more = false;
        for (std::uint32_t id = 0; id < ClassTag::getNumClassTags(); ++id) {
            if (Class* cls = ClassTag(static_cast<std::int32_t>(id), false).findClass()) {
                more = cls->ClearPool(false) != 0 || more;
            }
        }
    }
}

// Handed to each pass: runs the pass's operation with one of its allocations failing.
class FailingRun {
public:
    explicit FailingRun(std::uint64_t n) : m_n(n) {}

    // Runs the operation with its n-th allocation failing; true when it ended in an error. Only the
    // system's own error is a clean end; anything else that leaves it is a fault of the operation.
    template <class Operation>
    bool operator()(Operation&& operation) {
        const std::uint64_t before = AllocFailure::allocations();
        AllocFailure::failNth(m_n);
        bool threw = true;
        try {
            operation();
            threw = false;
        } catch (const Exception&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << "failing allocation " << m_n << ": a foreign error left the operation: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "failing allocation " << m_n << ": an unknown error left the operation";
        }
        m_reached = AllocFailure::hasFailed();
        m_made = AllocFailure::allocations() - before;
        AllocFailure::failNth(0);
        EXPECT_TRUE(m_reached || !threw) << "failing allocation " << m_n << ": an error with no allocation failed";
        return threw;
    }

    std::uint64_t n() const { return m_n; }
    // Whether the operation came as far as the failing allocation.
    bool reached() const { return m_reached; }
    // Allocations the operation asked for, the failed one included.
    std::uint64_t made() const { return m_made; }

private:
    std::uint64_t m_n;
    bool m_reached = false;
    std::uint64_t m_made = 0;
};

// Calls pass(run) for n = 1, 2, ...: the pass builds its target, calls run(operation), which fails
// the n-th allocation of the operation, then checks the target and lets it go. Every block the pass
// took must be back when it ends. The loop ends with the first pass whose operation finishes before
// its n-th allocation, and returns how many allocations that complete operation made; at the first
// pass that shows a fault it stops, so that one fault is reported once.
//
// A first complete pass and a first failing one go unchecked: what the process builds once on first
// use (class objects, converter maps, the error log's settings) is no leak of the operation.
template <class Pass>
std::uint64_t failEachAllocation(Pass&& pass) {
    for (const std::uint64_t n : {std::uint64_t{0}, std::uint64_t{1}}) {
        AllocFailure::start();
        FailingRun run(n);
        pass(run);
        AllocFailure::stop();
    }
    for (std::uint64_t n = 1;; ++n) {
        clearIdleObjects();
        AllocFailure::start();
        FailingRun run(n);
        pass(run);
        clearIdleObjects();
        const std::int64_t outstanding = AllocFailure::outstanding();
        AllocFailure::stop();
        EXPECT_EQ(outstanding, 0) << "the pass failing allocation " << n << " kept blocks";
        if (!run.reached()) {
            return run.made();
        }
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "stopped at the pass failing allocation " << n;
            return 0;
        }
    }
}

}  // namespace kestrel::test
