// Text helpers of the runner.
#include "CadenceText.h"

#include "kestrelCore/Unicode.h"

namespace cadence {

// Converts text between the console's UTF-8 and UTF-16, each direction filling a local kestrel
// string.
std::string utf8(const char16_t* text) {
    if (text == nullptr) {
        return std::string();
    }
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text, out, -1, false);
    // std::string cannot be built from a null pointer, so a null buffer yields the empty text.
    return out.c_str() != nullptr ? std::string(out.c_str(), out.getLength()) : std::string();
}

kestrel::WideString wide(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), static_cast<int>(text.size()), false, false);
    return out;
}

}  // namespace cadence
