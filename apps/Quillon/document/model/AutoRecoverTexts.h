// CAutoRecoverTexts: the two texts of the protocol recovery question for a number of protocols.
#pragma once

#include "kestrel/BaseString.h"

class CAutoRecoverTexts {
public:
    // The texts of the dialog's two static controls, formats with "%s" places.
    static const char16_t* const FirstFormat;
    static const char16_t* const SecondFormat;
    // "one" to "nine" for 1 to 9, else the number in digits.
    static kestrel::WideString CountWord(int count);
    // The formats filled for the count (singular for 1).
    static kestrel::WideString FirstText(const char16_t* format, int count);
    static kestrel::WideString SecondText(const char16_t* format, int count);
};
