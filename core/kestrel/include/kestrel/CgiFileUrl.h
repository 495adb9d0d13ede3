// The coding of file names in CGI file URLs: bytes that a URL cannot carry as they are become
// VLT_UTFEncodeHead, two upper-case hexadecimal digits and VLT_UTFEncodeTail (0xC3 is @!uC3!).
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace kestrel::util {

// Which bytes CgiFileUrlEncode codes besides the bytes from 0x80 up and the control characters.
enum CgiFileUrlEncodeCharacters : std::uint32_t {
    CgiFileUrlEncodeSpaces = 0,    // the blank, as "%20"
    CgiFileUrlEncodeReserved = 1,  // the blank and " # $ % & + , ; < = > ? @ [ \ ] ^ ` { | }
    CgiFileUrlEncodeSlash = 2,     // those and the slash
};

// The UTF-8 form of the text with the bytes of the set coded. Control characters (below 0x20, and
// 0x7F) are coded in every set: a raw one would end or split the URL it is written into.
NarrowString CgiFileUrlEncode(const char16_t* text, CgiFileUrlEncodeCharacters set);
// Every complete head, two hexadecimal digits (either case), tail becomes "%" and the same two
// digits; everything else is copied. The result is the percent-coded form of the name.
NarrowString CgiFileUrlDecode(const char* text);

}  // namespace kestrel::util
