// The numeric bodies of mod (and so of the "%" operator) and atan2, which other code and the tests
// call directly.
#pragma once

// The remainder of a and b, both cut toward zero to 64-bit integers, with the sign of a. A NaN
// operand gives a + b (the first NaN); an infinite a gives NaN; an infinite b (a finite) gives a;
// a divisor that cuts to 0 gives NaN, and -1 gives 0. An operand that no 64-bit integer holds
// (magnitude 2^63 or more, -2^63 itself aside) gives NaN. Never sets errno.
double zqModulo(double a, double b);

// The angle of the point (x, y) in radians, from both signs: a NaN operand gives y + x; two
// infinite operands give +-3 pi / 4 (x negative) or +-pi / 4, with the sign of y.
double zqAtan2(double y, double x);
