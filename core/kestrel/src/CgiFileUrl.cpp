// The coding of file names in CGI file URLs.
#include "kestrel/CgiFileUrl.h"

#include <cstring>

#include "kestrel/Constants.h"
#include "kestrelCore/Unicode.h"

namespace kestrel::util {

namespace {

bool isReserved(unsigned char byte) {
    static const char reserved[] = " \"#$%&+,;<=>?@[\\]^`{|}";
    return byte != 0 && std::strchr(reserved, byte) != nullptr;
}

bool isCoded(unsigned char byte, CgiFileUrlEncodeCharacters set) {
    if (byte >= 0x80 || byte < 0x20 || byte == 0x7F) {
        return true;
    }
    if (set == CgiFileUrlEncodeSpaces) {
        return false;
    }
    return isReserved(byte) || (set == CgiFileUrlEncodeSlash && byte == '/');
}

void appendCoded(NarrowString& out, unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    const char hex[3] = {digits[byte >> 4], digits[byte & 0xF], 0};
    out += VLT_UTFEncodeHead;
    out += hex;
    out += VLT_UTFEncodeTail;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

NarrowString CgiFileUrlEncode(const char16_t* text, CgiFileUrlEncodeCharacters set) {
    NarrowString utf8;
    ConvertStringtoUTF8(text, utf8, -1, false);
    NarrowString out;
    out = "";
    for (const char* p = utf8.isEmpty() ? "" : utf8.c_str(); *p != 0; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (set == CgiFileUrlEncodeSpaces && byte == ' ') {
            out += "%20";
        } else if (isCoded(byte, set)) {
            appendCoded(out, byte);
        } else {
            out += *p;
        }
    }
    return out;
}

NarrowString CgiFileUrlDecode(const char* text) {
    NarrowString out;
    out = "";
    if (text == nullptr) {
        return out;
    }
    const std::size_t headLength = std::strlen(VLT_UTFEncodeHead);
    const std::size_t tailLength = std::strlen(VLT_UTFEncodeTail);
    const std::size_t length = std::strlen(text);
    std::size_t i = 0;
    while (i < length) {
        const std::size_t digitsAt = i + headLength;
        const bool coded = digitsAt + 2 + tailLength <= length &&
                           std::strncmp(text + i, VLT_UTFEncodeHead, headLength) == 0 && isHexDigit(text[digitsAt]) &&
                           isHexDigit(text[digitsAt + 1]) &&
                           std::strncmp(text + digitsAt + 2, VLT_UTFEncodeTail, tailLength) == 0;
        if (coded) {
            out += '%';
            out += text[digitsAt];
            out += text[digitsAt + 1];
            i = digitsAt + 2 + tailLength;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace kestrel::util
