// StandardizeForSystem: typed text turned into the form the system stores.
#include "core/model/SystemText.h"

#include <string>

void StandardizeForSystem(kestrel::WideString& text) {
    const char16_t* units = text.c_str();
    std::u16string out;
    for (std::uint32_t i = 0, n = text.getLength(); i < n; ++i) {
        const char16_t unit = units[i];
        if (unit == u'\r') {
            out += u'\n';
            if (i + 1 < n && units[i + 1] == u'\n') {
                ++i;
            }
        } else if (unit == 0x2013 || unit == 0x2014) {
            out += u'-';
        } else if (unit >= 0x2018 && unit <= 0x201A) {
            out += u'\'';
        } else if (unit >= 0x201C && unit <= 0x201E) {
            out += u'"';
        } else {
            out += unit;
        }
    }
    text = out.c_str();
}
