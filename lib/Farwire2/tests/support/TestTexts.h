#pragma once
// Texts that the wrapper tests compare: an element of a request as the stand-in read it, and the
// lists the wrappers hand back, joined with "|".
#include <cstdint>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {

// The text of the first element of that name (its start tag with or without attributes): empty for
// an empty element, "(no <name>)" when the request has none.
inline std::string elementText(const std::string& xml, const std::string& element) {
    const std::string open = "<" + element;
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ' && xml[after] != '/')) {
            continue;  // another element whose name begins the same
        }
        const std::size_t start = xml.find('>', after);
        if (start == std::string::npos || xml[start - 1] == '/') {
            return std::string();
        }
        const std::size_t end = xml.find("</" + element + ">", start);
        return end == std::string::npos ? "(no end of " + element + ")" : xml.substr(start + 1, end - start - 1);
    }
    return "(no " + element + ")";
}

inline std::string joined(const kestrel::Array<kestrel::WideString>& items) {
    std::string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i > 0 ? "|" : "") + kestrel::test::narrow(items[i].c_str());
    }
    return out;
}

template <class Number>
std::string joined(const kestrel::Array<Number>& items) {
    std::string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i > 0 ? "|" : "") + std::to_string(items[i]);
    }
    return out;
}

}  // namespace Farwire2Test
