// The date-time value's own formatter, its text form, the ISO 8601 text and the day and month names.
#include <cstdlib>

#include "DateTimeValueInternal.h"
#include "DateTimeZoneTable.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Format.h"

namespace kestrel {

using datetime::kDateTimeClass;
using datetime::kUndefined;
using datetime::kUndefinedYear;

namespace {

// Turns a date-time value into text by walking a format string. wcsftime wraps the caller's buffer
// in a FormatOutput, formatInto splits plain characters from conversions, and formatConversion
// writes one field or calls back into formatInto for a composite such as %T. The FormatOutput
// carries the write position and the suppression state through those calls. The stored text and
// the ISO 8601 text run through the same path, while the day and month getters read the name
// tables directly. Localised names and the %c, %x and %X formats come from the shared locale
// state, which has to be loaded beforehand.
constexpr std::size_t kNestedCapacity = 1024;

// With English names this gives text such as "Sun Dec 19 22:33:44 1999".
constexpr const char16_t* kDefaultFormat = u"%a %b %e %T %Y";
// The T after %d and the final Z are plain characters, and %s is this formatter's milliseconds:
// "1999-12-19T22:33:44.007Z".
constexpr const char16_t* kIsoZuluFormat = u"%Y-%m-%dT%T.%sZ";

// Sunday comes first, so the index is getDayOfWeek() - 1, the same order as the locale arrays.
const char16_t* const kEnglishWeekdays[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                             u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kEnglishWeekdaysAbbr[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t* const kEnglishMonths[12] = {u"January", u"February", u"March",     u"April",
                                            u"May",     u"June",     u"July",      u"August",
                                            u"September", u"October", u"November", u"December"};
const char16_t* const kEnglishMonthsAbbr[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// A number in one of the formatter's printf forms.
struct NumberText {
    char16_t units[32] = {};
};

// The text is returned by value, so a caller may use .units only within the full expression that
// calls number. The calls to out.field below do so; a pointer kept in a variable would dangle.
NumberText number(const char16_t* format, int value) {
    NumberText text;
    formatBounded(text.units, 31, format, formatArgs(value));
    return text;
}

// The index is zero-based, and the exception reports the highest valid one, 6 for days and 11 for
// months.
const char16_t* builtInName(const char16_t* const* names, int count, int index) {
    if (index < 0 || index >= count) {
        throw InvalidIndexException(index, count - 1);
    }
    return names[index];
}

}  // namespace

// The output of one formatting run. While suppression is on (omit mode, after an undefined field)
// plain characters are dropped, so the separator after a missing field goes with it.
struct DateTimeValue::FormatOutput {
    char16_t* buffer;
    std::size_t capacity;
    std::size_t count = 0;
    bool suppress = false;

    // One unit stays reserved for the terminator. With capacity 4 the output is full at count 3,
    // so buffer[count] = 0 still lands inside the buffer.
    bool full() const { return count + 1 >= capacity; }
    void put(char16_t unit) {
        if (!full()) {
            buffer[count++] = unit;
        }
    }
    // A null text writes nothing, and a text that does not fit is cut without an error.
    void put(const char16_t* text) {
        for (; text != nullptr && *text != 0 && !full(); ++text) {
            buffer[count++] = *text;
        }
    }
    // A plain character of the format, or the character of %n, %t and %%.
    void putPlain(char16_t unit) {
        if (!suppress) {
            put(unit);
        }
    }
    // A conversion's field: written when defined (ending suppression unless the conversion leaves it
    // alone); otherwise asterisks, or in omit mode nothing and suppression from here on.
    void field(bool defined, const char16_t* text, const char16_t* asterisks, bool omitUndefined,
               bool endsSuppression = true) {
        if (!defined) {
            if (omitUndefined) {
                // Only plain characters look at this flag. With the hour undefined and minute 5,
                // "%H:%M" gives "05" in omit mode: %H turns suppression on, the colon is dropped,
                // and %M writes and turns it off.
                suppress = true;
            } else {
                put(asterisks);
            }
            return;
        }
        put(text);
        if (endsSuppression) {
            suppress = false;
        }
    }
};

// Returns the number of units written without the terminator, at most capacity - 1. Text that is
// too long is truncated, so a result of capacity - 1 can mean a cut.
std::size_t DateTimeValue::wcsftime(char16_t* buffer, std::size_t capacity, const char16_t* format,
                                    bool omitUndefined) const {
    return guarded(kDateTimeClass, u"wcsftime", [&]() -> std::size_t {
        if (buffer == nullptr || capacity == 0) {
            return 0;
        }
        FormatOutput out{buffer, capacity};
        // What was written stays a terminated text also when formatting fails half-way.
        OnFailure terminateText([&] { buffer[out.count] = 0; });
        formatInto(out, format, omitUndefined);
        buffer[out.count] = 0;
        return out.count;
    });
}

// Does not terminate the buffer, because it also runs in the middle of an output for composite
// conversions. The caller that owns the buffer writes the terminator.
void DateTimeValue::formatInto(FormatOutput& out, const char16_t* format, bool omitUndefined) const {
    for (const char16_t* p = format; p != nullptr && *p != 0 && !out.full(); ++p) {
        if (*p != u'%') {
            out.putPlain(*p);
            continue;
        }
        ++p;
        // The E and O modifiers are skipped, so %Ey formats like %y. A format that ends after the
        // percent sign or the modifier stops here, before the loop could step past the terminator.
        if (*p == u'E' || *p == u'O') {
            ++p;
        }
        if (*p == 0) {
            return;
        }
        formatConversion(out, *p, omitUndefined);
    }
}

// Field texts are built even when the field is undefined; out.field then discards them. Composites
// that pass on the same out share its suppression state, whereas %c, %x and %X start with their
// own.
void DateTimeValue::formatConversion(FormatOutput& out, char16_t conversion, bool omitUndefined) const {
    const LocaleState& locale = localeState();
    const bool yearDefined = m_tm.tm_year != kUndefinedYear;
    const bool hourDefined = m_tm.tm_hour != kUndefined;
    const int year = getYear();
    switch (conversion) {
    case u'n':
        out.putPlain(u'\n');
        return;
    case u't':
        out.putPlain(u'\t');
        return;
    case u'%':
        out.putPlain(u'%');
        return;
    case u'a':
    case u'A': {
        const Array<WideString>& names = conversion == u'a' ? locale.s_locale_a : locale.s_locale_A;
        // getDayOfWeek counts from 1 for Sunday. An empty name in the locale array is treated like
        // an undefined weekday.
        const char16_t* name = weekdayKnown() ? names[getDayOfWeek() - 1].c_str() : nullptr;
        out.field(name != nullptr && *name != 0, name, u"***", omitUndefined);
        return;
    }
    case u'b':
    case u'h':
    case u'B': {
        const Array<WideString>& names = conversion == u'B' ? locale.s_locale_B : locale.s_locale_b;
        const char16_t* name = m_tm.tm_mon != kUndefined ? names[m_tm.tm_mon].c_str() : nullptr;
        out.field(name != nullptr && *name != 0, name, u"***", omitUndefined);
        return;
    }
    case u'c':
    case u'x':
    case u'X': {
        char16_t nested[kNestedCapacity];
        nested[0] = 0;
        const WideString& format = conversion == u'c'   ? locale.s_locale_c
                                   : conversion == u'x' ? locale.s_locale_x
                                                        : locale.s_locale_X;
        const bool dateComplete = dateIsDefined();
        // The platform gets the whole broken-down time, so it is used only when the parts the
        // format needs are complete. Otherwise this formatter handles the locale's format, since
        // it can show undefined markers as asterisks or omit them.
        const bool byPlatform = conversion == u'c'   ? dateComplete && timeIsDefined()
                                : conversion == u'x' ? dateComplete
                                                     : timeIsDefined();
        if (byPlatform) {
            wcsftimeNativeOS(nested, kNestedCapacity, format.c_str(), &m_tm);
        } else {
            FormatOutput inner{nested, kNestedCapacity};
            formatInto(inner, format.c_str(), omitUndefined);
            nested[inner.count] = 0;
        }
        // Written through put, so pending suppression in the outer output neither hides this text
        // nor ends with it.
        out.put(nested);
        return;
    }
    case u'C':
        out.field(yearDefined, number(u"%02d", year / 100).units, u"**", omitUndefined);
        return;
    case u'd':
        out.field(m_tm.tm_mday != kUndefined, number(u"%02d", m_tm.tm_mday).units, u"**", omitUndefined);
        return;
    case u'e':
        // Pads with a space instead of a zero: day 5 gives " 5", day 19 gives "19".
        out.field(m_tm.tm_mday != kUndefined, number(m_tm.tm_mday < 10 ? u" %d" : u"%2d", m_tm.tm_mday).units,
                  u"**", omitUndefined);
        return;
    case u'D':
        formatInto(out, u"%m/%d/%y", omitUndefined);
        return;
    case u'H':
        out.field(hourDefined, number(u"%02d", m_tm.tm_hour).units, u"**", omitUndefined);
        return;
    case u'I': {
        // Hours 0 and 12 both show as 12, and 13 shows as 01.
        const int hour = m_tm.tm_hour % 12 == 0 ? 12 : m_tm.tm_hour % 12;
        out.field(hourDefined, number(u"%02d", hour).units, u"**", omitUndefined);
        return;
    }
    case u'j': {
        // The day of the year needs a complete date, so the getter is not called without one.
        const bool defined = dateIsDefined();
        out.field(defined, defined ? number(u"%03d", getDayOfYear()).units : u"", u"***", omitUndefined);
        return;
    }
    case u'm':
        out.field(m_tm.tm_mon != kUndefined, number(u"%02d", getMonth()).units, u"**", omitUndefined);
        return;
    case u'M':
        out.field(m_tm.tm_min != kUndefined, number(u"%02d", m_tm.tm_min).units, u"**", omitUndefined);
        return;
    case u'p': {
        const char16_t* designator = hourDefined ? locale.s_locale_p[m_tm.tm_hour < 12 ? 0 : 1].c_str() : u"";
        out.field(hourDefined, designator, u"**", omitUndefined);
        return;
    }
    case u'r':
        formatInto(out, u"%I:%M:%S %p", omitUndefined);
        return;
    case u'R':
        formatInto(out, u"%H:%M", omitUndefined);
        return;
    case u's':
        out.field(m_milliseconds != kUndefined, number(u"%03d", m_milliseconds).units, u"***", omitUndefined);
        return;
    case u'S':
        out.field(m_tm.tm_sec != kUndefined, number(u"%02d", m_tm.tm_sec).units, u"**", omitUndefined);
        return;
    case u'T':
        formatInto(out, u"%H:%M:%S", omitUndefined);
        return;
    case u'u':
    case u'w': {
        const bool known = weekdayKnown();
        const int dayOfWeek = known ? getDayOfWeek() : 1;
        const int value = conversion == u'w' ? dayOfWeek - 1 : (dayOfWeek == 1 ? 7 : dayOfWeek - 1);
        // The last argument keeps suppression on after a defined weekday number, unlike the other
        // fields.
        out.field(known, number(u"%d", value).units, u"*", omitUndefined, false);
        return;
    }
    case u'U':
        // The exception leaves through wcsftime, whose guard terminates what was already written
        // to the caller's buffer.
        throw Exception(u"%%U not implemented yet");
    case u'W':
        throw Exception(u"%%W not implemented yet");
    case u'V': {
        const bool defined = dateIsDefined();
        int weekYear = 0;
        out.field(defined, defined ? number(u"%02d", getWeekOfYear(weekYear)).units : u"", u"**", omitUndefined);
        return;
    }
    case u'y':
        // Keeps the last two digits, so 2005 gives "05", while %C gives "20".
        out.field(yearDefined, number(u"%02d", year % 100).units, u"**", omitUndefined);
        return;
    case u'Y':
        out.field(yearDefined, number(u"%04d", year).units, u"****", omitUndefined);
        return;
    case u'z': {
        const int offset = datetime::timeZoneRow(m_timeZone).offset;
        // The sign is written separately so that the padding applies to the digits alone: -330
        // gives "-0330". The zone conversions bypass field and so appear even while suppression is
        // on.
        out.put(offset < 0 ? u'-' : u'+');
        out.put(number(u"%04d", std::abs(offset)).units);
        return;
    }
    case u'Z':
        out.put(datetime::timeZoneRow(m_timeZone).name);
        return;
    default:
        throw Exception(u"Unknown control character for wcsftime: %%%c", conversion);
    }
}

// ---- The text form

void DateTimeValue::MakeDateTimeStringValid() const {
    // The default is stored in the member, so getDateTimeFormat returns it from then on.
    if (m_dateTimeFormat.isEmpty()) {
        m_dateTimeFormat = kDefaultFormat;
    }
    char16_t text[kNestedCapacity];
    // Undefined fields show as asterisks here, and the text is limited to 1023 units by the local
    // buffer.
    wcsftime(text, kNestedCapacity, m_dateTimeFormat.c_str(), false);
    m_text = text;
    m_textValid = true;
}

void DateTimeValue::getString(WideString& out) const {
    guarded(kDateTimeClass, u"getString", [&] {
        MakeDateTimeStringValid();
        out = m_text;
    });
}

// The reference is to the member that the next getText or getString call on this value rewrites.
// Copy it to keep an earlier text.
const WideString& DateTimeValue::getText() const {
    return guarded(kDateTimeClass, u"getText", [&]() -> const WideString& {
        MakeDateTimeStringValid();
        return m_text;
    });
}

void DateTimeValue::setDateTimeFormat(const char16_t* format) {
    guarded(kDateTimeClass, u"setDateTimeFormat", [&] {
        // Null and empty both count as no format. Returning early also keeps the null pointer out
        // of the comparison below when no format is set.
        const bool bothEmpty = (format == nullptr || *format == 0) && m_dateTimeFormat.isEmpty();
        if (bothEmpty || m_dateTimeFormat == format) {
            return;
        }
        m_dateTimeFormat = format;
        m_textValid = false;
    });
}

const WideString& DateTimeValue::getDateTimeFormat() const { return m_dateTimeFormat; }

// Works on a copy, so this value keeps its own zone, format and stored text. The output is cleared
// first and stays empty if a later step throws.
void DateTimeValue::getISO8601ZuluTime(WideString& out) const {
    guarded(kDateTimeClass, u"getISO8601ZuluTime", [&] {
        out = u"";
        DateTimeValue universal(*this);
        universal.internalSetTimeZone(datetime::kDefaultTimeZone, true);
        universal.setDateTimeFormat(kIsoZuluFormat);
        out = universal.getText();
    });
}

// ---- Names

WideString DateTimeValue::getDayOfWeekText(bool useLocale, bool abbreviated) const {
    return guarded(kDateTimeClass, u"getDayOfWeekText", [&] {
        const int dayOfWeek = getDayOfWeek();
        if (m_tm.tm_wday < 0) {
            return WideString(u"");
        }
        if (useLocale) {
            const LocaleState& locale = localeState();
            // Both name sources share the zero-based index, so dayOfWeek 1 picks Sunday in either.
            return WideString((abbreviated ? locale.s_locale_a : locale.s_locale_A)[dayOfWeek - 1]);
        }
        return WideString(builtInName(abbreviated ? kEnglishWeekdaysAbbr : kEnglishWeekdays, 7, dayOfWeek - 1));
    });
}

WideString DateTimeValue::getMonthText(bool useLocale, bool abbreviated) const {
    return guarded(kDateTimeClass, u"getMonthText", [&] {
        // An undefined month gives an empty text here, not the asterisks that the formatter
        // writes.
        if (m_tm.tm_mon == kUndefined) {
            return WideString(u"");
        }
        if (useLocale) {
            const LocaleState& locale = localeState();
            return WideString((abbreviated ? locale.s_locale_b : locale.s_locale_B)[m_tm.tm_mon]);
        }
        // tm_mon is already zero-based, so 11 gives "December" without a shift; the range check in
        // builtInName covers this branch only.
        return WideString(builtInName(abbreviated ? kEnglishMonthsAbbr : kEnglishMonths, 12, m_tm.tm_mon));
    });
}

}  // namespace kestrel
