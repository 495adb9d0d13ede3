// Readable texts of operating-system error codes.
#include "kestrelCore/SystemErrorMessages.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "Utf.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel::util {
namespace {

const char16_t* const kClass = u"kestrel::util";

// The C locale's texts are the English ones, whatever locale the process has set, so that logs and
// messages read the same on every machine.
const char* englishText(int code) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return cLocale != static_cast<locale_t>(0) ? strerror_l(code, cLocale) : nullptr;
}

}  // namespace

const char16_t* FormatErrorMsg(int code, WideString& out) {
    return guarded(kClass, u"FormatErrorMsg", [&]() -> const char16_t* {
        if (code == 0) {
            out = u"No Error";
            return out.c_str();
        }
        // strerror_r answers "Unknown error" for any code it does not know; only a code with a
        // symbolic name has a text of its own.
        if (strerrorname_np(code) == nullptr) {
            out = static_cast<const char16_t*>(nullptr);
            return nullptr;
        }
        const char* text = englishText(code);
        if (text == nullptr) {
            out = static_cast<const char16_t*>(nullptr);
            return nullptr;
        }
        std::u16string wide;
        kestrel::detail::appendUtf16Replacing(wide, text, std::strlen(text));
        out.assign(wide.c_str(), static_cast<std::uint32_t>(wide.size()));
        out.trimLeft();
        out.trimRight();
        return out.c_str();
    });
}

bool GetLastErrorMsg(WideString& out) {
    // Read before anything else can change it.
    const int code = errno;
    return guarded(kClass, u"GetLastErrorMsg", [&] {
        if (code == 0) {
            return false;
        }
        FormatErrorMsg(code, out);
        return true;
    });
}

}  // namespace kestrel::util

namespace kestrel::detail {

WideString systemErrorText(int code) {
    WideString text;
    if (util::FormatErrorMsg(code, text) == nullptr) {
        text.format(u"Unknown error %d", code);
    }
    return text;
}

}  // namespace kestrel::detail
