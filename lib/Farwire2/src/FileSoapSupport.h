// What the source files of CFileSoap share: the class name of its catch steps and the text
// conversions between the system's wide texts and the UTF-8 of the messages.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

namespace Farwire2::fileSoap {

inline const char16_t* const kClass = u"CFileSoap";

inline kestrel::NarrowString utf8(const char16_t* text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text != nullptr ? text : u"", out, -1, false);
    return out;
}

inline kestrel::WideString wide(const char* text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text != nullptr ? text : "", -1, false, false);
    return out;
}

}  // namespace Farwire2::fileSoap
