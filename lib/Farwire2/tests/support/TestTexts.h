#pragma once
// Texts that the wrapper tests compare: an element of a request as the stand-in read it, the
// lists the wrappers hand back, joined with "|", and bytes as text and back.
#include <cstdint>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/ByteCodecs.h"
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

inline kestrel::Array<unsigned char> bytesOf(const std::string& text) {
    kestrel::Array<unsigned char> bytes;
    bytes.assign(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    return bytes;
}

inline std::string textOf(const kestrel::Array<unsigned char>& bytes) {
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

inline std::string base64(const std::string& bytes) {
    kestrel::NarrowString text;
    kestrel::util::Base64::Encode(bytesOf(bytes), text);
    return text.c_str() != nullptr ? text.c_str() : "";
}

}  // namespace Farwire2Test
