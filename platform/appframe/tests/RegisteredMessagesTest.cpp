// Tests of the registered message numbers.
#include <gtest/gtest.h>

#include "appframe/RegisteredMessages.h"

TEST(RegisteredMessages, OneNameOneNumberAndATrailingTabMakesAnotherName) {
    const std::uint32_t split = appframe::RegisteredMessages::Register(u"UWM_SPLIT_MOVED_MSG\t");
    EXPECT_GE(split, 0xC000u);
    EXPECT_EQ(appframe::RegisteredMessages::Register(u"UWM_SPLIT_MOVED_MSG\t"), split);
    const std::uint32_t withoutTab = appframe::RegisteredMessages::Register(u"UWM_SPLIT_MOVED_MSG");
    EXPECT_NE(withoutTab, split);
    EXPECT_GE(withoutTab, 0xC000u);
    EXPECT_NE(appframe::RegisteredMessages::Register(u"uwm_split_moved_msg"), withoutTab);  // exact names
    EXPECT_EQ(appframe::RegisteredMessages::Register(u""), 0u);
    EXPECT_EQ(appframe::RegisteredMessages::Register(nullptr), 0u);
}
