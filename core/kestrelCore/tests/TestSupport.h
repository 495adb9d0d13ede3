// Test support shared by the test executables: a private error log per test process.
#pragma once

#include <string>
#include <vector>

namespace kestrel::test {

// The error log of this test process, in a temporary folder removed at exit.
const std::string& errorLogPath();

// The lines of the error log, each cut to what follows the time, host, process and thread fields:
// the prefix and the message, as in "Kestrel Error: something failed".
std::vector<std::string> errorLogLines();

// Empties the error log.
void clearErrorLog();

// Test text between the widths: each byte widened as it is, and wide units below 0x80 narrowed
// as they are, others shown as '?' (for readable failure messages). A null text gives "".
std::u16string widen(const std::string& text);
std::string narrow(const char16_t* text);

// A file of the build named relative to the folder of this test executable ("someHelper",
// "../lib/libSomething.so"). Found at run time, so that no folder of the build machine is compiled
// into the tests.
std::string buildFile(const std::string& relative);

}  // namespace kestrel::test
