// The date-time value's process-wide locale: day and month names, day halves and the date and time
// formats taken from the platform, and the switch between locales.
#include <ctime>
#include <utility>

#include "DateTimeLocale.h"
#include "DateTimeValueInternal.h"
#include "kestrel/DateTimeValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"

namespace kestrel {

using datetime::kDateTimeClass;

namespace {

// Learns a locale by having the platform render known moments and keeping the resulting names and
// formats in one process-wide state. loadLocale fills the names and then the formats of the locale
// in force on the thread, and its callers record the locale's name afterwards. setLocale switches
// the thread for the length of such a load. The formats of the C and default locales are loaded on
// first request into slots of their own, with the current names set aside meanwhile.
constexpr std::size_t kNameCapacity = 1024;

// Sunday 19 December 1999, 22:33:44: every field differs from the others, so the platform's
// rendering of it shows which field stands where.
std::tm referenceMoment() {
    // Months count from 0 and years from 1900, so 11 and 99 mean December 1999. Hour 22 also tells
    // a 24-hour clock from a 12-hour one, which would show 10.
    std::tm moment{};
    moment.tm_sec = 44;
    moment.tm_min = 33;
    moment.tm_hour = 22;
    moment.tm_mday = 19;
    moment.tm_mon = 11;
    moment.tm_year = 99;
    moment.tm_wday = 0;
    moment.tm_yday = 353;
    moment.tm_isdst = 0;
    return moment;
}

WideString widened(const NarrowString& text) {
    WideString wide;
    util::ConvertUTF8toString(wide, text.c_str(), -1, false, false);
    return wide;
}

// The buffer is emptied before the platform writes to it, so a format that yields nothing gives an
// empty text.
WideString nativeText(const char16_t* format, const std::tm& fields) {
    char16_t text[kNameCapacity];
    DateTimeValue::wcsftimeNativeOS(text, kNameCapacity, format, &fields);
    return WideString(text);
}

// The names of the current locale, kept aside while another locale's formats are loaded.
struct SavedNames {
    // Copies rather than moves, so the current arrays stay filled until the load overwrites them.
    // The object must exist before the load starts.
    explicit SavedNames(DateTimeValue::LocaleState& current)
        : state(current), weekdays(current.s_locale_A), weekdaysAbbr(current.s_locale_a), months(current.s_locale_B),
          monthsAbbr(current.s_locale_b), dayHalves(current.s_locale_p), localZone(current.s_localeTimeZone) {}
    // Runs on an exception too, so a load that fails half-way cannot leave another locale's names
    // in the current slots.
    ~SavedNames() {
        state.s_locale_A = std::move(weekdays);
        state.s_locale_a = std::move(weekdaysAbbr);
        state.s_locale_B = std::move(months);
        state.s_locale_b = std::move(monthsAbbr);
        state.s_locale_p = std::move(dayHalves);
        state.s_localeTimeZone = localZone;
    }
    // A copy would restore the same state a second time, so copying is ruled out.
    SavedNames(const SavedNames&) = delete;
    SavedNames& operator=(const SavedNames&) = delete;

    DateTimeValue::LocaleState& state;
    Array<WideString> weekdays;
    Array<WideString> weekdaysAbbr;
    Array<WideString> months;
    Array<WideString> monthsAbbr;
    Array<WideString> dayHalves;
    int localZone;
};

// Loads the three formats of the locale the thread has just switched to into their own slots; the
// current names and local zone are put back afterwards.
void loadOtherLocaleFormats(DateTimeValue::LocaleState& state, const WideString& name, WideString& dateTime,
                            WideString& date, WideString& time,
                            void (*load)(WideString&, WideString&, WideString&)) {
    // When the wanted locale is already the current one, its formats are copied and nothing is
    // rendered again.
    if (state.s_locale == name) {
        dateTime = state.s_locale_c;
        date = state.s_locale_x;
        time = state.s_locale_X;
        return;
    }
    // The loader writes names and the local zone straight into the current slots, so they have to
    // be saved before it is called.
    SavedNames saved(state);
    load(dateTime, date, time);
}

}  // namespace

// The state is built on the first call, so code that runs while the library loads can use it
// whatever the initialisation order of the source files. Callers get the one shared object and can
// change it.
DateTimeValue::LocaleState& DateTimeValue::localeState() {
    static LocaleState state;
    return state;
}

// A null buffer is ignored. A null format or null fields leave an empty, terminated text, provided
// the capacity is at least 1.
void DateTimeValue::wcsftimeNativeOS(char16_t* buffer, std::size_t capacity, const char16_t* format,
                                     const std::tm* fields) {
    if (buffer == nullptr) {
        return;
    }
    if (capacity > 0) {
        buffer[0] = 0;
    }
    if (format != nullptr && fields != nullptr) {
        datetime::formatNative(buffer, capacity, format, *fields);
    }
}

// ---- Loading a locale

void DateTimeValue::initialiseLocale() {
    // The name is assigned only after loadLocale has returned, so a load that throws leaves
    // s_locale as it was.
    guardedCatch(kDateTimeClass, u"initialiseLocale", [] { localeState().s_locale = loadLocale(); });
}

// Replaces the shared names and formats but only returns the locale's name; storing it in s_locale
// is left to the caller.
WideString DateTimeValue::loadLocale() {
    return guarded(kDateTimeClass, u"loadLocale", [] {
        LocaleState& state = localeState();
        loadCurrentLocaleSettings();
        loadCurrentLocaleFormats(state.s_locale_c, state.s_locale_x, state.s_locale_X);
        return widened(datetime::currentTimeLocaleName());
    });
}

// Also detects the local zone for the present time, so each call can change s_localeTimeZone. That
// is why SavedNames keeps the zone along with the names.
void DateTimeValue::loadCurrentLocaleSettings() {
    guarded(kDateTimeClass, u"loadCurrentLocaleSettings", [] {
        detectLocalTimeZone(std::time(nullptr));
        LocaleState& state = localeState();
        state.s_locale_A.resize(7);
        state.s_locale_a.resize(7);
        state.s_locale_B.resize(12);
        state.s_locale_b.resize(12);
        state.s_locale_p.resize(2);
        const std::tm reference = referenceMoment();
        for (int j = 0; j < 7; ++j) {
            // The weekday and the day of the month move together, from Sunday the 19th to Saturday
            // the 25th, so both fields agree and the date stays within December.
            std::tm moment = reference;
            moment.tm_wday = j;
            moment.tm_mday = 19 + j;
            moment.tm_yday = 353 + j;
            state.s_locale_A[j] = nativeText(u"%A", moment);
            state.s_locale_a[j] = nativeText(u"%a", moment);
        }
        for (int j = 0; j < 12; ++j) {
            std::tm moment = reference;
            // Only the month changes. The weekday no longer fits the date, but %B and %b do not
            // use it, and every month has a 19th.
            moment.tm_mon = j;
            state.s_locale_B[j] = nativeText(u"%B", moment);
            state.s_locale_b[j] = nativeText(u"%b", moment);
        }
        std::tm morning = reference;
        // Hour 1 supplies slot 0 and hour 13 slot 1, matching the formatter's %p, which picks slot
        // 0 for hours below 12.
        morning.tm_hour = 1;
        state.s_locale_p[0] = nativeText(u"%p", morning);
        std::tm afternoon = reference;
        afternoon.tm_hour = 13;
        state.s_locale_p[1] = nativeText(u"%p", afternoon);
    });
}

// The C locale's formats are the system's own, month/day/two-digit year and a 24-hour clock, rather
// than this platform's, so in that locale the reference moment is rendered in those forms.
void DateTimeValue::loadCurrentLocaleFormats(WideString& dateTime, WideString& date, WideString& time) {
    // The results go to the caller's strings, so the same steps serve the current, C and default
    // slots. In the C locale the date and time sample is "12/19/99 22:33:44".
    guarded(kDateTimeClass, u"loadCurrentLocaleFormats", [&] {
        const bool cLocale = datetime::isCLocaleName(datetime::currentTimeLocaleName().c_str());
        std::tm reference = referenceMoment();
        proposeLocaleFormat(nativeText(cLocale ? u"%m/%d/%y %H:%M:%S" : u"%c", reference), reference, dateTime);
        proposeLocaleFormat(nativeText(cLocale ? u"%m/%d/%y" : u"%x", reference), reference, date);
        proposeLocaleFormat(nativeText(cLocale ? u"%H:%M:%S" : u"%X", reference), reference, time);
    });
}


void DateTimeValue::loadCLocaleFormats() {
    guarded(kDateTimeClass, u"loadCLocaleFormats", [] {
        LocaleState& state = localeState();
        // Has to be in place before the load and outlive it, because the names and samples are
        // rendered in the locale the thread has at that moment.
        datetime::ScopedTimeLocale locale("C");
        loadOtherLocaleFormats(state, WideString(u"C"), state.s_cLocale_c, state.s_cLocale_x, state.s_cLocale_X,
                               [](WideString& c, WideString& x, WideString& X) {
                                   loadCurrentLocaleSettings();
                                   loadCurrentLocaleFormats(c, x, X);
                               });
    });
}

void DateTimeValue::loadDefaultLocaleFormats() {
    guarded(kDateTimeClass, u"loadDefaultLocaleFormats", [] {
        LocaleState& state = localeState();
        datetime::ScopedTimeLocale locale("");
        // Read after the switch, so it is the name the platform reports and can be compared with
        // s_locale.
        const WideString name = widened(datetime::currentTimeLocaleName());
        loadOtherLocaleFormats(state, name, state.s_defaultLocale_c, state.s_defaultLocale_x,
                               state.s_defaultLocale_X, [](WideString& c, WideString& x, WideString& X) {
                                   loadCurrentLocaleSettings();
                                   loadCurrentLocaleFormats(c, x, X);
                               });
    });
}

// ---- Switching the locale

void DateTimeValue::setLocale(const char16_t* name) {
    guarded(kDateTimeClass, u"setLocale", [&] {
        LocaleState& state = localeState();
        // A request that differs from the current name only in case ends here, without touching
        // the thread's locale.
        if (state.s_locale.equalsNoCase(name)) {
            return;
        }
        NarrowString narrowName;
        util::ConvertStringtoUTF8(name, narrowName, -1, false);
        const NarrowString platformName = datetime::platformLocaleName(narrowName.isNull() ? "" : narrowName.c_str());
        datetime::ScopedTimeLocale locale(platformName.c_str());
        // A locale the platform does not accept is ignored without an error, and the current one
        // stays loaded. Callers can check with getLocale.
        if (!locale.accepted()) {
            return;
        }
        const WideString accepted = widened(datetime::currentTimeLocaleName());
        // Different spellings can lead to the same platform locale, so the reported name is
        // compared again before the costly reload. s_locale then holds the platform's name, which
        // may differ from the requested one.
        if (!accepted.isEmpty() && !(accepted == state.s_locale)) {
            state.s_locale = loadLocale();
        }
    });
}

void DateTimeValue::getLocale(WideString& out) { out = localeState().s_locale; }

// ---- Accessors

const WideString& DateTimeValue::GetLocaleDateTimeFormat() { return localeState().s_locale_c; }

const WideString& DateTimeValue::GetLocaleDateFormat() { return localeState().s_locale_x; }

const WideString& DateTimeValue::GetLocaleTimeFormat() { return localeState().s_locale_X; }

// Seven names starting with Sunday, so the index is the tm_wday value.
const Array<WideString>& DateTimeValue::GetLocaleWeekdays() { return localeState().s_locale_A; }

const Array<WideString>& DateTimeValue::GetLocaleWeekdaysAbbr() { return localeState().s_locale_a; }

const Array<WideString>& DateTimeValue::GetLocaleMonths() { return localeState().s_locale_B; }

const Array<WideString>& DateTimeValue::GetLocaleMonthsAbbr() { return localeState().s_locale_b; }

// Index 0 is the text for hours before noon, index 1 the one for noon and later.
const Array<WideString>& DateTimeValue::GetLocaleAMPM() { return localeState().s_locale_p; }

const WideString& DateTimeValue::GetCLocaleDateFormat() {
    return guarded(kDateTimeClass, u"GetCLocaleDateFormat", []() -> const WideString& {
        // An empty slot means not loaded yet. One load fills the date, time and combined formats
        // together, and setLocale does not reset them.
        if (localeState().s_cLocale_x.isEmpty()) {
            loadCLocaleFormats();
        }
        return localeState().s_cLocale_x;
    });
}

const WideString& DateTimeValue::GetCLocaleTimeFormat() {
    return guarded(kDateTimeClass, u"GetCLocaleTimeFormat", []() -> const WideString& {
        if (localeState().s_cLocale_X.isEmpty()) {
            loadCLocaleFormats();
        }
        return localeState().s_cLocale_X;
    });
}

const WideString& DateTimeValue::GetDefaultLocaleDateFormat() {
    return guarded(kDateTimeClass, u"GetDefaultLocaleDateFormat", []() -> const WideString& {
        // The default locale is looked up on first use and its formats are then kept, so a later
        // change of the default is not picked up once this slot is filled.
        if (localeState().s_defaultLocale_x.isEmpty()) {
            loadDefaultLocaleFormats();
        }
        return localeState().s_defaultLocale_x;
    });
}

const WideString& DateTimeValue::GetDefaultLocaleTimeFormat() {
    return guarded(kDateTimeClass, u"GetDefaultLocaleTimeFormat", []() -> const WideString& {
        // Tests its own slot, but the load also fills the date slot, so calling both getters
        // normally costs one load.
        if (localeState().s_defaultLocale_X.isEmpty()) {
            loadDefaultLocaleFormats();
        }
        return localeState().s_defaultLocale_X;
    });
}

}  // namespace kestrel
