// Texts of the tests: wide texts as standard strings, text lists joined, and the error log searched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace zqtest {

// The text; a null text reads as the empty one.
inline std::u16string str(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

inline std::u16string textOrEmpty(const kestrel::WideString& text) { return str(text.c_str()); }

// UTF-8 text (a path, a form field) as a wide text.
inline kestrel::WideString wide(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), -1, true, false);
    return out;
}

// The text narrowed, as kestrel::test::narrow shows it.
inline std::string text(const kestrel::WideString& value) { return kestrel::test::narrow(value.c_str()); }

// The items joined by ",".
inline std::u16string joined(const kestrel::Array<kestrel::WideString>& items) {
    std::u16string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i > 0 ? u"," : u"") + std::u16string(items[i].c_str());
    }
    return out;
}

// The items narrowed, in order.
inline std::vector<std::string> texts(const kestrel::Array<kestrel::WideString>& items) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out.push_back(kestrel::test::narrow(items[i].c_str()));
    }
    return out;
}

// Whether a line of this process's error log holds the text.
inline bool logMentions(const std::string& text) {
    for (const std::string& line : kestrel::test::errorLogLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace zqtest
