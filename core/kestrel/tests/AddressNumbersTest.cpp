// Tests of kestrel::AddressNumbers.
#include "kestrel/AddressNumbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrel {
namespace {

// Many entries in a small block: the runs of neighbouring places cross one another and wrap past
// the block's end, and every address still finds its own number.
TEST(AddressNumbers, EveryEnteredAddressFindsItsNumberAndNoOtherDoes) {
    std::vector<long long> objects(1000);
    for (const std::size_t entered : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8},
                                      std::size_t{999}, std::size_t{1000}}) {
        SCOPED_TRACE(entered);
        AddressNumbers numbers(entered);
        for (std::size_t i = 0; i < entered; ++i) {
            EXPECT_TRUE(numbers.insert(&objects[i], static_cast<int>(i)));
        }
        for (std::size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(numbers.find(&objects[i]), i < entered ? static_cast<int>(i) : -1) << i;
        }
    }
}

TEST(AddressNumbers, InsertKeepsTheFirstNumberAndAssignTheLast) {
    int a = 0;
    int b = 0;
    AddressNumbers numbers(2);
    EXPECT_TRUE(numbers.insert(&a, 1));
    EXPECT_FALSE(numbers.insert(&a, 2));
    EXPECT_EQ(numbers.find(&a), 1);
    numbers.assign(&a, 3);
    numbers.assign(&b, 4);
    EXPECT_EQ(numbers.find(&a), 3);
    EXPECT_EQ(numbers.find(&b), 4);
    numbers.reset(2);
    EXPECT_EQ(numbers.find(&a), -1);
    numbers.release();
    EXPECT_EQ(numbers.find(&b), -1);
    EXPECT_EQ(AddressNumbers().find(&a), -1);
}

}  // namespace
}  // namespace kestrel
