// Text written into the XML answers of the stand-in's HTTP endpoints.
#pragma once

#include <string>

namespace standin {

// The text with the four characters that may not stand as they are in an attribute or element.
inline std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace standin
