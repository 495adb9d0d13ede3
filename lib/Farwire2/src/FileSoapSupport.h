// What the source files of CFileSoap share: the class name of its catch steps and the text
// conversions between the system's wide texts and the UTF-8 of the messages.
#pragma once

#include <cstdint>
#include <functional>

#include "ClientSupport.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

namespace Farwire2::fileSoap {

inline const char16_t* const kFileSoapClass = u"CFileSoap";

using Farwire2::utf8;
using Farwire2::wide;

// Reads the server's answer about the session, handed over in pieces by read (which fills up to
// the size given and answers the count, 0 or less at the end), and tells whether it marks a session
// made with SPNEGO: its "SPNEGO" property reads "true" in any letter case.
bool sessionMadeWithSpnego(const std::function<int(unsigned char*, std::uint32_t)>& read);

}  // namespace Farwire2::fileSoap
