// The load-time registration of the library's classes.
#include <gtest/gtest.h>

#include "LibraryLoad.h"

namespace {

TEST(LibraryLoad, RegistrationRanAtLoad) { EXPECT_TRUE(zqb::isLibraryRegistered()); }

}  // namespace
