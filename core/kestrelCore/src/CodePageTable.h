// The code pages the system knows by number: their encoding names and their ICU converters.
#pragma once

#include <span>

namespace kestrel::detail {

// The most names any one code page has.
inline constexpr int kMostCodePageNames = 12;

struct CodePageEntry {
    int codePage;
    // The ICU converter that reads and writes the code page, or null when ICU carries none.
    const char* converter;
    // Upper-case names, unused slots null.
    const char* names[kMostCodePageNames];
};

// Every known code page once, in ascending order of number.
std::span<const CodePageEntry> codePageTable();

// The ICU converter of a code page, or null for a code page that is unknown or has none.
const char* converterForCodePage(int codePage);

}  // namespace kestrel::detail
