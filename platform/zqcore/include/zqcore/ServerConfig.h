// zqServerConfig: the server configuration parameters of this machine, kept in the settings store.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

// The parameters are the values of one key of the settings store (zqSettings),
// "Software\Veltrane\ServerConfig", one value per parameter, named as the parameter ("Multitenant",
// "VLTDEVNOHTTP", ...). A user sets one there (a line "text<TAB>Multitenant<TAB>1" after the line
// "key<TAB>Software\Veltrane\ServerConfig" of the settings file), a test through zqSettings::SetValue.
//
// A parameter is read as a number or as text, whatever type it was stored with: a number as text
// gives its decimal form; a text as a number must hold a decimal integer within 32 bits (optional
// "-", digits, nothing else) and otherwise counts as absent, as does a number outside 32 bits and a
// binary value as either. The object-file type and the flag of the calls are those of the server's
// own configuration reader and change nothing here. Failures of the store throw and pass on under
// "zqServerConfig".
class zqServerConfig {
public:
    static const char16_t* const KeyPath;  // "Software\Veltrane\ServerConfig"

    // True with the value when the parameter is set; false when absent.
    static bool GetParameter(const char16_t* name, std::int32_t& value, int objectFileType, bool flag);
    static bool GetParameter(const char16_t* name, kestrel::WideString& value, int objectFileType, bool flag);
    // Defines in the collection one text property per parameter that is set, named as the
    // parameter, with its text (a binary value gives an empty text). The flags change nothing.
    static void GetAllProperties(int objectFileType, kestrel::iPropertyCollection* collection, bool flag,
                                 bool other);
};
