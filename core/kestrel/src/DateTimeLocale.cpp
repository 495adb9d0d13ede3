// The C library's time-locale services as the date-time value uses them.
#include "DateTimeLocale.h"

#include <langinfo.h>

#include <cstring>

#include "kestrel/CText.h"
#include "kestrelCore/Unicode.h"

namespace kestrel::datetime {

namespace {

struct NameMapping {
    const char* from;
    const char* to;
};

// Short names the system accepts for its usual English locales.
const NameMapping kAliases[] = {
    {"en_US", "english_usa"}, {"en_GB", "english_gbr"}, {"en_CA", "english_can"},
    {"en_AU", "english_aus"}, {"en_NZ", "english_nzl"},
};

// The locale names the system's callers use, as this platform spells them.
const NameMapping kPlatformNames[] = {
    {"english_usa", "en_US.UTF-8"}, {"english_gbr", "en_GB.UTF-8"}, {"english_can", "en_CA.UTF-8"},
    {"english_aus", "en_AU.UTF-8"}, {"english_nzl", "en_NZ.UTF-8"},
};

const char* mapped(const char* name, const NameMapping* table, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (compareNoCase(name, table[i].from) == 0) {
            return table[i].to;
        }
    }
    return name;
}

// Enough room for any rendering of a format the system uses: strftime gives no way to measure.
constexpr std::size_t kNativeBytes = 4096;

}  // namespace

NarrowString currentTimeLocaleName() { return NarrowString(nl_langinfo(_NL_LOCALE_NAME(LC_TIME))); }

bool isCLocaleName(const char* name) {
    return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 || std::strncmp(name, "C.", 2) == 0;
}

NarrowString platformLocaleName(const char* name) {
    const char* alias = mapped(name, kAliases, sizeof kAliases / sizeof kAliases[0]);
    return NarrowString(mapped(alias, kPlatformNames, sizeof kPlatformNames / sizeof kPlatformNames[0]));
}

ScopedTimeLocale::ScopedTimeLocale(const char* name) {
    locale_t base = duplocale(uselocale(static_cast<locale_t>(0)));
    if (base == static_cast<locale_t>(0)) {
        return;
    }
    m_locale = newlocale(LC_TIME_MASK, name, base);
    if (m_locale == static_cast<locale_t>(0)) {
        freelocale(base);
        m_locale = nullptr;
        return;
    }
    m_previous = uselocale(m_locale);
}

ScopedTimeLocale::~ScopedTimeLocale() {
    if (m_locale != nullptr) {
        uselocale(m_previous);
        freelocale(m_locale);
    }
}

void formatNative(char16_t* buffer, std::size_t capacity, const char16_t* format, const std::tm& fields) {
    if (buffer == nullptr || capacity == 0) {
        return;
    }
    buffer[0] = 0;
    NarrowString narrowFormat;
    util::ConvertStringtoUTF8(format, narrowFormat, -1, false);
    if (narrowFormat.isEmpty()) {
        return;
    }
    char text[kNativeBytes];
    const std::size_t length = std::strftime(text, kNativeBytes, narrowFormat.c_str(), &fields);
    if (length == 0) {
        return;
    }
    util::ConvertUTF8toString(buffer, static_cast<std::uint32_t>(capacity), text, static_cast<int>(length), false);
}

}  // namespace kestrel::datetime
