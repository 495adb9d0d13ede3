// Test support shared by the test executables: a private error log per test process, readable
// texts and the message of a throw.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
class Exception;
}

namespace kestrel::test {

// The error log of this test process, in the process's temporary folder (removed at exit).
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

// Bytes as lower-case hex pairs, each followed by a blank ("0a ff "), for byte-exact comparisons
// whose failures read well; hexBytes reads such a text back (blanks anywhere are skipped).
std::string hexText(const std::vector<unsigned char>& bytes);
std::vector<unsigned char> hexBytes(const std::string& text);

// The first message of an exception; "(no message)" when it has none.
std::u16string messageOf(const Exception& e);

// The first message of the Exception that the call raises, narrowed; "" when it raises none.
std::string raised(const std::function<void()>& call);

// The units of a string as a standard string, as many as its length; a null string gives "".
inline std::u16string standardText(const WideString& text) {
    return text.isNull() ? std::u16string() : std::u16string(text.c_str(), text.getLength());
}
inline std::string standardText(const NarrowString& text) {
    return text.isNull() ? std::string() : std::string(text.c_str(), text.getLength());
}

// A text of `length` units 'x'.
inline WideString textOfLength(std::uint32_t length) {
    WideString text;
    for (std::uint32_t i = 0; i < length; ++i) {
        text += u'x';
    }
    return text;
}

// An array of the texts, in order.
inline Array<WideString> wideTexts(std::initializer_list<const char16_t*> items) {
    Array<WideString> out;
    for (const char16_t* item : items) {
        out.add(WideString(item));
    }
    return out;
}

// A file of the build named relative to the folder of this test executable ("someHelper",
// "../lib/libSomething.so"). Found at run time, so that no folder of the build machine is compiled
// into the tests.
std::string buildFile(const std::string& relative);

}  // namespace kestrel::test
