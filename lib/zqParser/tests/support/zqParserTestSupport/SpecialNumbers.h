// The numbers outside the ordinary ones, as the tests of the nodes give them.
#pragma once

#include <limits>

namespace zqParserTest {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace zqParserTest
