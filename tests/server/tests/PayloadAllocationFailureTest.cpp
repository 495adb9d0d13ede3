// A zipped payload read while its allocations fail: each failure ends in a refusal, never in a
// crash, a leak or a wrong content.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Payload.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace standintest {
namespace {

TEST(StandInPayloads, UnzippingSurvivesEachFailingAllocation) {
    const std::string content(20000, 'q');
    const std::string packed = standin::zipped(content);
    const std::string cut = packed.substr(0, packed.size() / 2);
    for (const std::string* bytes : {&packed, &cut}) {
        const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
            std::optional<std::string> read;
            run([&] {
                read = standin::unzipped(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
            });
            if (run.reached() || bytes == &cut) {
                EXPECT_FALSE(read.has_value()) << "failing allocation " << run.n();
            } else {
                EXPECT_EQ(read, content);
            }
        });
        EXPECT_GT(made, 0u);
    }
}

}  // namespace
}  // namespace standintest
