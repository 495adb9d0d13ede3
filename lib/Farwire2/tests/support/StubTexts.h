#pragma once
// The stubs take texts as char *; the tests and the golden calls pass literals.

namespace Farwire2Test {

inline char* text(const char* literal) { return const_cast<char*>(literal); }

}  // namespace Farwire2Test
