// The C library's time-locale services as the date-time value uses them: the calling thread's time
// locale, switched for a while and restored, its name, and strftime in it.
//
// The time locale is switched per thread (newlocale and uselocale), never for the whole process, so
// loading another locale's names leaves every other thread's formatting alone.
#pragma once

#include <locale.h>

#include <cstddef>
#include <ctime>

#include "kestrel/BaseString.h"

namespace kestrel::datetime {

// The name of the calling thread's time locale as the platform reports it ("C", "en_US.UTF-8").
NarrowString currentTimeLocaleName();

// Whether the name is the platform's C locale, whose date and time formats the system fixes itself.
bool isCLocaleName(const char* name);

// The platform locale for a name given to the date-time value: "en_US" and its siblings are first
// read as the names "english_usa" and so on, and those names, which this platform does not know,
// become the matching UTF-8 locales. Other names pass unchanged.
NarrowString platformLocaleName(const char* name);

// Switches the calling thread's time category to a locale (the empty name: the user's default from
// the environment) until destroyed. A name the platform does not know switches nothing.
class ScopedTimeLocale {
public:
    explicit ScopedTimeLocale(const char* name);
    ~ScopedTimeLocale();
    ScopedTimeLocale(const ScopedTimeLocale&) = delete;
    ScopedTimeLocale& operator=(const ScopedTimeLocale&) = delete;

    bool accepted() const { return m_locale != nullptr; }

private:
    locale_t m_locale = nullptr;
    locale_t m_previous = nullptr;
};

// strftime of the fields in the thread's time locale, its UTF-8 text as UTF-16 in the buffer, cut to
// capacity - 1 units; the empty text when the platform writes nothing.
void formatNative(char16_t* buffer, std::size_t capacity, const char16_t* format, const std::tm& fields);

}  // namespace kestrel::datetime
