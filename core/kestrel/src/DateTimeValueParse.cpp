// Reading date-time text: the format-driven parser, the guesser that proposes a format for a text
// that comes without one, and the reading of the platform's locale formats.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "DateTimeValueInternal.h"
#include "DateTimeZoneTable.h"
#include "kestrel/CText.h"
#include "kestrel/DateTimeValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

using datetime::kDateTimeClass;
using datetime::kUndefined;
using datetime::kUndefinedYear;

namespace datetime {

// What the parser has read so far; -1 for what it has not.
struct tm_int {
    int second = -1;
    int millisecond = -1;
    int minute = -1;
    int hour = -1;
    int hour12 = -1;
    int afternoon = -1;
    int dayOfMonth0 = -1;
    int month = -1;
    int year = -1;
    int year2 = -1;
    int century = -1;
    int weekday = -1;
    int dayOfYear = -1;
    int week = -1;
    int weekKind = -1;
    int zone1 = -1;
};

}  // namespace datetime

namespace {

using datetime::tm_int;

struct WordRow {
    const char16_t* full;
    const char16_t* abbreviation;
    int number;
};

// English, German, Spanish, French and Italian; 0 = Sunday.
const WordRow kWeekdayWords[] = {
    {u"Sunday", u"Sun", 0},     {u"Monday", u"Mon", 1},      {u"Tuesday", u"Tue", 2},
    {u"Wednesday", u"Wed", 3},  {u"Thursday", u"Thu", 4},    {u"Friday", u"Fri", 5},
    {u"Saturday", u"Sat", 6},   {u"Sonntag", u"Son", 0},     {u"Montag", u"Mon", 1},
    {u"Dienstag", u"Die", 2},   {u"Mittwoch", u"Mit", 3},    {u"Donnerstag", u"Don", 4},
    {u"Freitag", u"Fre", 5},    {u"Samstag", u"Sam", 6},     {u"Domingo", u"Dom", 0},
    {u"Lunes", u"Lun", 1},      {u"Martes", u"Mar", 2},      {u"Miercoles", u"Mie", 3},
    {u"Jueves", u"Jue", 4},     {u"Viernes", u"Vie", 5},     {u"Sabado", u"Sab", 6},
    {u"Dimanche", u"Dim", 0},   {u"Lundi", u"Lun", 1},       {u"Mardi", u"Mar", 2},
    {u"Mercredi", u"Mer", 3},   {u"Jeudi", u"Jeu", 4},       {u"Vendredi", u"Ven", 5},
    {u"Samedi", u"Sam", 6},     {u"Domenica", u"Dom", 0},    {u"Lunedi", u"Lun", 1},
    {u"Martedi", u"Mar", 2},    {u"Mercoledi", u"Mer", 3},   {u"Giovedi", u"Gio", 4},
    {u"Venerdi", u"Ven", 5},    {u"Sabato", u"Sab", 6},
};

// English, German, Spanish, French and Italian, with the accented spellings after each language's
// twelve; 0 = January.
const WordRow kMonthWords[] = {
    {u"January", u"Jan", 0},     {u"February", u"Feb", 1},     {u"March", u"Mar", 2},
    {u"April", u"Apr", 3},       {u"May", u"May", 4},          {u"June", u"Jun", 5},
    {u"July", u"Jul", 6},        {u"August", u"Aug", 7},       {u"September", u"Sep", 8},
    {u"October", u"Oct", 9},     {u"November", u"Nov", 10},    {u"December", u"Dec", 11},
    {u"Januar", u"Jan", 0},      {u"Februar", u"Feb", 1},      {u"Marz", u"Mrz", 2},
    {u"April", u"Apr", 3},       {u"Mai", u"Mai", 4},          {u"Juni", u"Jun", 5},
    {u"Juli", u"Jul", 6},        {u"August", u"Aug", 7},       {u"September", u"Sep", 8},
    {u"Oktober", u"Okt", 9},     {u"November", u"Nov", 10},    {u"Dezember", u"Dez", 11},
    {u"M\u00e4rz", u"Mrz", 2},   {u"Maerz", u"Mrz", 2},        {u"Enero", u"Ene", 0},
    {u"Febrero", u"Feb", 1},     {u"Marzo", u"Mar", 2},        {u"Abril", u"Abr", 3},
    {u"Mayo", u"May", 4},        {u"Junio", u"Jun", 5},        {u"Julio", u"Jul", 6},
    {u"Agosto", u"Ago", 7},      {u"Septiembre", u"Sep", 8},   {u"Octubre", u"Oct", 9},
    {u"Noviembre", u"Nov", 10},  {u"Diciembre", u"Dic", 11},   {u"Janvier", u"Janv", 0},
    {u"Fevrier", u"Fevr", 1},    {u"Mars", u"Mars", 2},        {u"Avril", u"Avr", 3},
    {u"Mai", u"Mai", 4},         {u"Juin", u"Juin", 5},        {u"Juillet", u"Juil", 6},
    {u"Aout", u"Aout", 7},       {u"Septembre", u"Sept", 8},   {u"Octobre", u"Oct", 9},
    {u"Novembre", u"Nov", 10},   {u"Decembre", u"Dec", 11},    {u"F\u00e9vrier", u"F\u00e9v", 1},
    {u"Ao\u00fbt", u"Ao\u00fbt", 7}, {u"D\u00e9cembre", u"D\u00e9c", 11}, {u"Gennaio", u"Gen", 0},
    {u"Febbraio", u"Feb", 1},    {u"Marzo", u"Mar", 2},        {u"Aprile", u"Apr", 3},
    {u"Maggio", u"Mag", 4},      {u"Guigno", u"Gui", 5},       {u"Luglio", u"Lug", 6},
    {u"Agosto", u"Ago", 7},      {u"Settembre", u"Set", 8},    {u"Ottobre", u"Ott", 9},
    {u"Novembre", u"Nov", 10},   {u"Dicembre", u"Dic", 11},
};

const WordRow kDayHalfWords[] = {{u"AM", u"AM", 0}, {u"PM", u"PM", 1}};

constexpr int kWeekdayWordCount = sizeof kWeekdayWords / sizeof kWeekdayWords[0];
constexpr int kMonthWordCount = sizeof kMonthWords / sizeof kMonthWords[0];
static_assert(kWeekdayWordCount == 35 && kMonthWordCount == 65, "the built-in word tables");

// Locale formats nest through %c, %x and %X; a locale whose own text held one of them again must not
// recurse without end.
constexpr int kMaximumNesting = 8;

bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool isLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

// The C library's narrow white space, which ends an unrecognised zone.
bool isCSpace(char16_t unit) { return (unit >= 9 && unit <= 13) || unit == u' '; }

void skipToSpace(const char16_t*& p) {
    while (*p != 0 && !isCSpace(*p)) {
        ++p;
    }
}

// ---- The parser

// White space, then at most as many digits as the maximum has; a digit that would take the number
// past the maximum fails and stays unread, and so does the lack of any digit.
bool readNumber(const char16_t*& p, int maximum, int& value) {
    while (isWhiteSpace(*p)) {
        ++p;
    }
    int digits = 1;
    for (int rest = maximum / 10; rest > 0; rest /= 10) {
        ++digits;
    }
    int read = 0;
    int result = 0;
    while (read < digits && isDigit(*p)) {
        const int next = result * 10 + (*p - u'0');
        if (next > maximum) {
            return false;
        }
        result = next;
        ++p;
        ++read;
    }
    if (read == 0) {
        return false;
    }
    value = result;
    return true;
}

using WordAt = const char16_t* (*)(int index);

// The longest word of the column that the text starts with (the first of equally long ones), only A-Z
// folded; when no whole word matches, the words' first three characters are tried. Returns the row
// and moves past the match, or -1.
int matchWord(const char16_t*& p, int count, WordAt wordAt) {
    std::uint32_t best = 0;
    int found = -1;
    for (std::uint32_t limit : {100u, 3u}) {
        for (int i = 0; i < count; ++i) {
            const char16_t* word = wordAt(i);
            const std::uint32_t length = std::min(textLength(word), limit);
            if (length > best && compareNoCase(p, word, length)) {
                best = length;
                found = i;
            }
        }
        if (found != -1) {
            p += best;
            return found;
        }
    }
    return -1;
}

int matchWeekday(const char16_t*& p, bool abbreviated) {
    const int row = abbreviated
                        ? matchWord(p, kWeekdayWordCount, [](int i) { return kWeekdayWords[i].abbreviation; })
                        : matchWord(p, kWeekdayWordCount, [](int i) { return kWeekdayWords[i].full; });
    return row < 0 ? -1 : kWeekdayWords[row].number;
}

int matchMonth(const char16_t*& p, bool abbreviated) {
    const int row = abbreviated ? matchWord(p, kMonthWordCount, [](int i) { return kMonthWords[i].abbreviation; })
                                : matchWord(p, kMonthWordCount, [](int i) { return kMonthWords[i].full; });
    return row < 0 ? -1 : kMonthWords[row].number;
}

int matchZone(const char16_t*& p) {
    return matchWord(p, datetime::kTimeZoneCount, [](int i) { return datetime::timeZoneRow(i).name; });
}

int scanFormat(tm_int& record, const char16_t*& p, const char16_t* format, int depth);

bool scanNested(tm_int& record, const char16_t*& p, const char16_t* format, int depth) {
    return depth < kMaximumNesting && scanFormat(record, p, format, depth + 1) == 0;
}

// A sign, hours, an optional colon and minutes select the first zone with that offset; text without
// a sign is passed over up to the next space. An offset no zone has is read and not recorded.
bool scanOffset(tm_int& record, const char16_t*& p) {
    if (*p != u'+' && *p != u'-') {
        skipToSpace(p);
        return true;
    }
    const int sign = *p == u'-' ? -1 : 1;
    ++p;
    int hours = 0;
    if (!readNumber(p, 99, hours)) {
        return false;
    }
    if (*p == u':') {
        ++p;
    }
    int minutes = 0;
    if (isDigit(*p) && !readNumber(p, 99, minutes)) {
        return false;
    }
    const int zone = datetime::findTimeZoneByOffset(sign * (hours * 100 + minutes));
    if (zone != datetime::kNoTimeZone) {
        record.zone1 = zone + 1;
    }
    return true;
}

// After a "." the digits are a fraction of a second (".5" is 500); otherwise a plain number.
bool scanMilliseconds(tm_int& record, const char16_t*& p, const char16_t* scanStart) {
    if (p == scanStart || p[-1] != u'.') {
        return readNumber(p, 999, record.millisecond);
    }
    int digits = 0;
    int value = 0;
    while (digits < 3 && isDigit(*p)) {
        value = value * 10 + (*p - u'0');
        ++digits;
        ++p;
    }
    if (digits == 0) {
        return false;
    }
    for (int i = digits; i < 3; ++i) {
        value *= 10;
    }
    while (isDigit(*p)) {
        ++p;
    }
    record.millisecond = value;
    return true;
}

bool scanCentury(tm_int& record, const char16_t*& p) {
    int century = 0;
    if (!readNumber(p, 99, century)) {
        return false;
    }
    if (record.year2 >= 0) {
        record.year = century * 100 + record.year2;
    } else if (record.year >= 0) {
        record.year = century * 100 + record.year % 100;
    } else {
        record.century = century;
        return true;
    }
    record.year2 = -1;
    record.century = -1;
    return true;
}

bool scanTwoDigitYear(tm_int& record, const char16_t*& p) {
    int year2 = 0;
    if (!readNumber(p, 99, year2)) {
        return false;
    }
    if (record.century >= 0) {
        record.year = record.century * 100 + year2;
    } else if (record.year >= 0) {
        record.year = record.year - record.year % 100 + year2;
    } else {
        record.year2 = year2;
        return true;
    }
    record.year2 = -1;
    record.century = -1;
    return true;
}

bool scanTwelveHour(tm_int& record, const char16_t*& p) {
    int hour = 0;
    if (!readNumber(p, 23, hour)) {
        return false;
    }
    if (hour >= 1 && hour <= 12) {
        record.hour12 = hour;
    } else {
        record.hour = hour;
    }
    return true;
}

bool scanIsoWeekday(tm_int& record, const char16_t*& p) {
    int weekday = 0;
    if (!readNumber(p, 7, weekday) || weekday == 0) {
        return false;
    }
    record.weekday = weekday == 7 ? 0 : weekday;
    return true;
}

// Stores a number read into the record, shifted by `shift`.
bool scanInto(int& field, const char16_t*& p, int maximum, int shift = 0) {
    int value = 0;
    if (!readNumber(p, maximum, value)) {
        return false;
    }
    field = value + shift;
    return true;
}

bool scanWordInto(int& field, int matched) {
    if (matched < 0) {
        return false;
    }
    field = matched;
    return true;
}

bool scanConversion(tm_int& record, char16_t conversion, const char16_t*& p, const char16_t* scanStart,
                    int depth) {
    switch (conversion) {
    case u'a':
    case u'A':
        return scanWordInto(record.weekday, matchWeekday(p, conversion == u'a'));
    case u'b':
    case u'h':
    case u'B':
        return scanWordInto(record.month, matchMonth(p, conversion != u'B'));
    case u'C':
        return scanCentury(record, p);
    case u'd':
    case u'e':
        return scanInto(record.dayOfMonth0, p, 31, -1);
    case u'D':
        return scanNested(record, p, u"%m/%d/%y", depth);
    case u'H':
        record.hour12 = -1;
        record.afternoon = -1;
        return scanInto(record.hour, p, 23);
    case u'I':
        return scanTwelveHour(record, p);
    case u'j':
        record.week = -1;
        return scanInto(record.dayOfYear, p, 366, -1);
    case u'm':
        return scanInto(record.month, p, 12, -1);
    case u'M':
        return scanInto(record.minute, p, 59);
    case u'p':
        return scanWordInto(record.afternoon,
                            matchWord(p, 2, [](int i) { return kDayHalfWords[i].full; }));
    case u'r':
        return scanNested(record, p, u"%I:%M:%S %p", depth);
    case u'R':
        return scanNested(record, p, u"%H:%M", depth);
    case u's':
        return scanMilliseconds(record, p, scanStart);
    case u'S':
        return scanInto(record.second, p, 61);
    case u'T':
        return scanNested(record, p, u"%H:%M:%S", depth);
    case u'u':
        return scanIsoWeekday(record, p);
    case u'U':
    case u'W':
        record.weekKind = conversion;
        return scanInto(record.week, p, 53);
    case u'w':
        return scanInto(record.weekday, p, 6);
    case u'x':
        return scanNested(record, p, DateTimeValue::GetLocaleDateFormat().c_str(), depth);
    case u'X':
        return scanNested(record, p, DateTimeValue::GetLocaleTimeFormat().c_str(), depth);
    case u'c':
        return scanNested(record, p, DateTimeValue::GetLocaleDateTimeFormat().c_str(), depth);
    case u'y':
        return scanTwoDigitYear(record, p);
    case u'Y':
        record.year2 = -1;
        record.century = -1;
        return scanInto(record.year, p, 9999);
    case u'z':
        return scanOffset(record, p);
    case u'Z': {
        const int zone = matchZone(p);
        if (zone < 0) {
            skipToSpace(p);
        } else {
            record.zone1 = zone + 1;
        }
        return true;
    }
    default:
        return false;
    }
}

bool isConversion(char16_t unit) {
    for (const char16_t* c = u"aAbhBCdeDHIjmMprRsSTuUWwxXcyYzZ"; *c != 0; ++c) {
        if (*c == unit) {
            return true;
        }
    }
    return false;
}

// 0 when the whole format is used up, -1 when a conversion fails or the text ends before the format.
// A plain format character passes over one text character, whatever it is; white space in the
// format passes over any white space in the text.
int scanFormat(tm_int& record, const char16_t*& p, const char16_t* format, int depth) {
    const char16_t* const scanStart = p;
    const char16_t* f = format != nullptr ? format : u"";
    while (*f != 0) {
        char16_t unit = *f;
        if (unit == u'%') {
            const char16_t conversion = f[1];
            if (conversion == 0) {
                return 0;
            }
            if (isConversion(conversion)) {
                f += 2;
                if (!scanConversion(record, conversion, p, scanStart, depth)) {
                    return -1;
                }
                continue;
            }
            // Any other character after "%" stands for itself.
            ++f;
            unit = *f;
        }
        if (isWhiteSpace(unit)) {
            while (isWhiteSpace(*f)) {
                ++f;
            }
            while (isWhiteSpace(*p)) {
                ++p;
            }
            continue;
        }
        if (*p == 0) {
            return -1;
        }
        ++p;
        ++f;
    }
    return 0;
}

// The record into the fields, which start undefined.
void storeRecord(const tm_int& record, std::tm& fields, int& millisecond, int& zone) {
    if (record.second >= 0) {
        fields.tm_sec = record.second;
    }
    if (record.millisecond >= 0) {
        millisecond = record.millisecond;
    }
    if (record.minute >= 0) {
        fields.tm_min = record.minute;
    }
    if (record.hour12 >= 0) {
        fields.tm_hour = record.afternoon >= 0 ? record.hour12 % 12 + 12 * record.afternoon : record.hour12;
    } else if (record.hour >= 0) {
        fields.tm_hour = record.hour;
    }
    if (record.zone1 > 0) {
        zone = record.zone1 - 1;
    }
    const int year = record.year2 >= 0 ? record.year2 + (record.year2 < 70 ? 2000 : 1900) : record.year;
    if (year >= 0) {
        fields.tm_year = year - 1900;
    }
    if (record.dayOfMonth0 >= 0) {
        fields.tm_mday = record.dayOfMonth0 + 1;
    }
    if (record.month >= 0) {
        fields.tm_mon = record.month;
    }
    if (record.weekday >= 0) {
        fields.tm_wday = record.weekday;
    }
    // A week number and a weekday give the day of the year; J is the weekday of 1 January.
    if (record.dayOfYear < 0 && record.week >= 0 && record.weekKind >= 0 && record.weekday >= 0 && year >= 1970 &&
        year <= 2099) {
        const int y = year - 1900;
        const int j = (((y - 69) >> 2) + y - 66) % 7;
        if (record.weekKind == u'U') {
            fields.tm_yday = record.week * 7 + record.weekday - (j == 0 ? 7 : j);
        } else {
            fields.tm_yday = record.week * 7 + (record.weekday + 6) % 7 - (j == 1 ? 7 : (j + 6) % 7);
        }
    } else if (record.dayOfYear >= 0) {
        fields.tm_yday = record.dayOfYear;
    }
}

// ---- The tokenizer

enum TokenType : int {
    OneDigit = 1,
    TwoDigitsTo12 = 2,
    TwoDigitsTo23 = 3,
    TwoDigitsTo31 = 4,
    TwoDigitsTo59 = 5,
    TwoDigitsTo99 = 6,
    FourDigits = 7,
    Letters = 8,
    Other = 9,
    SixDigits = 17,
    EightDigits = 27,
    ThreeDigits = 37,
    OtherDigits = -1,
    Converted = -2,
};

int runClass(char16_t unit) {
    if (isDigit(unit)) {
        return 0;
    }
    return isLetter(unit) ? 1 : 2;
}

int digitValue(const char16_t* text, std::uint32_t from, std::uint32_t count) {
    int value = 0;
    for (std::uint32_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - u'0');
    }
    return value;
}

int tokenType(const WideString& token) {
    const char16_t* text = token.c_str();
    if (isLetter(text[0])) {
        return Letters;
    }
    if (!isDigit(text[0])) {
        return Other;
    }
    switch (token.getLength()) {
    case 1:
        return OneDigit;
    case 2: {
        const int value = digitValue(text, 0, 2);
        return value <= 12 ? TwoDigitsTo12 : value <= 23 ? TwoDigitsTo23 : value <= 31 ? TwoDigitsTo31
                                           : value <= 59 ? TwoDigitsTo59 : TwoDigitsTo99;
    }
    case 3:
        return ThreeDigits;
    case 4:
        return FourDigits;
    case 6:
        return SixDigits;
    case 8:
        return EightDigits;
    default:
        return OtherDigits;
    }
}

// Maximal runs of digits, of letters A-Z and a-z, and of anything else.
void tokenize(const char16_t* text, Array<WideString>& tokens, Array<int>& types) {
    tokens.resize(0);
    types.resize(0);
    if (text == nullptr) {
        return;
    }
    std::uint32_t start = 0;
    while (text[start] != 0) {
        std::uint32_t end = start + 1;
        while (text[end] != 0 && runClass(text[end]) == runClass(text[start])) {
            ++end;
        }
        WideString token;
        token.assign(text + start, end - start);
        types.add(tokenType(token));
        tokens.add(token);
        start = end;
    }
}

bool sameWord(const WideString& token, const char16_t* word) {
    return word != nullptr && *word != 0 && token.equalsNoCase(word);
}

bool sameWord(const WideString& token, const WideString& word) { return sameWord(token, word.c_str()); }

// The guessed format: one piece per token, a conversion or the token's own text.
class FormatGuess {
public:
    explicit FormatGuess(const char16_t* text) {
        tokenize(text, m_tokens, m_types);
        m_pieces = m_tokens;
    }

    void run() {
        markZoneNames();
        markDayHalves();
        markNames(true);
        markNames(false);
        markClock();
        markFourDigitYears();
        bool dayPlaced = false;
        if (m_year || !markCompactDate()) {
            if (!m_year) {
                markShortYears();
            }
            if (!m_month) {
                dayPlaced = markNumericMonth();
            }
        }
        if (!dayPlaced) {
            markDay();
        }
        if (!m_year) {
            markFirst(OneDigit, TwoDigitsTo99, u"%y");
        }
        if (!m_clock) {
            markLooseClock();
        }
        if (!m_zone) {
            markShortOffset();
        }
    }

    void assemble(WideString& format) const {
        format = u"";
        for (std::uint32_t i = 0; i < count(); ++i) {
            format += m_pieces[i];
        }
    }

private:
    std::uint32_t count() const { return m_tokens.getSize(); }
    int type(std::uint32_t i) const { return i < count() ? m_types[i] : Converted; }
    bool typeIn(std::uint32_t i, int low, int high) const { return type(i) >= low && type(i) <= high; }
    bool isText(std::uint32_t i, const char16_t* text) const { return i < count() && m_tokens[i] == text; }
    bool startsWithDigit(std::uint32_t i) const { return i < count() && isDigit(m_tokens[i].c_str()[0]); }
    bool isZeroText(std::uint32_t i) const { return m_tokens[i] == u"0" || m_tokens[i] == u"00"; }

    void convert(std::uint32_t i, const char16_t* conversion) {
        m_pieces[i] = conversion;
        m_types[i] = Converted;
    }

    // A separator piece whose last character is a sign, which a following offset takes over.
    bool endsWithSign(std::uint32_t i) const {
        if (type(i) != Other) {
            return false;
        }
        const std::uint32_t length = m_pieces[i].getLength();
        const char16_t last = length > 0 ? m_pieces[i].c_str()[length - 1] : 0;
        return last == u'+' || last == u'-';
    }
    void dropSign(std::uint32_t i) { m_pieces[i].remove(m_pieces[i].getLength() - 1, 1); }

    void markZoneNames() {
        for (std::uint32_t i = 0; i < count(); ++i) {
            const WideString& token = m_tokens[i];
            if (type(i) == Letters && token.getLength() >= 2 &&
                datetime::findTimeZoneByName(token.c_str(), token.getLength()) != datetime::kNoTimeZone) {
                convert(i, u"%Z");
                m_zone = true;
            }
        }
    }

    void markDayHalves() {
        const Array<WideString>& designators = DateTimeValue::GetLocaleAMPM();
        for (std::uint32_t i = 0; i < count(); ++i) {
            if (type(i) != Letters) {
                continue;
            }
            bool found = false;
            for (std::uint32_t k = 0; k < designators.getSize() && !found; ++k) {
                found = sameWord(m_tokens[i], designators[k]);
            }
            if (found || sameWord(m_tokens[i], u"AM") || sameWord(m_tokens[i], u"PM")) {
                convert(i, u"%p");
                m_dayHalf = true;
            }
        }
    }

    // Month names (months true) or weekday names: the locale's, full name before abbreviation, then
    // the built-in rows.
    void markNames(bool months) {
        const Array<WideString>& full = months ? DateTimeValue::GetLocaleMonths() : DateTimeValue::GetLocaleWeekdays();
        const Array<WideString>& abbreviated =
            months ? DateTimeValue::GetLocaleMonthsAbbr() : DateTimeValue::GetLocaleWeekdaysAbbr();
        const WordRow* rows = months ? kMonthWords : kWeekdayWords;
        const int rowCount = months ? kMonthWordCount : kWeekdayWordCount;
        const char16_t* fullConversion = months ? u"%B" : u"%A";
        const char16_t* abbreviatedConversion = months ? u"%b" : u"%a";
        for (std::uint32_t i = 0; i < count(); ++i) {
            if (type(i) != Letters) {
                continue;
            }
            const char16_t* conversion = nullptr;
            for (std::uint32_t k = 0; k < full.getSize() && conversion == nullptr; ++k) {
                if (sameWord(m_tokens[i], full[k])) {
                    conversion = fullConversion;
                } else if (k < abbreviated.getSize() && sameWord(m_tokens[i], abbreviated[k])) {
                    conversion = abbreviatedConversion;
                }
            }
            for (int k = 0; k < rowCount && conversion == nullptr; ++k) {
                if (sameWord(m_tokens[i], rows[k].full)) {
                    conversion = fullConversion;
                } else if (sameWord(m_tokens[i], rows[k].abbreviation)) {
                    conversion = abbreviatedConversion;
                }
            }
            if (conversion != nullptr) {
                convert(i, conversion);
                (months ? m_month : m_weekday) = true;
            }
        }
    }

    // Around the first ":" that is not the first token: hour, minutes, and seconds with their
    // fraction; "m:s.f" when the second separator is a ".".
    void markClock() {
        std::uint32_t colon = 1;
        while (colon < count() && !isText(colon, u":")) {
            ++colon;
        }
        if (colon >= count()) {
            return;
        }
        if (typeIn(colon - 1, OneDigit, TwoDigitsTo23)) {
            convert(colon - 1, m_dayHalf ? u"%I" : u"%H");
            m_clock = true;
        }
        if (typeIn(colon + 1, OneDigit, TwoDigitsTo59)) {
            convert(colon + 1, u"%M");
        }
        if (colon + 3 >= count()) {
            return;
        }
        if (isText(colon + 2, u":") && typeIn(colon + 3, OneDigit, TwoDigitsTo59)) {
            convert(colon + 3, u"%S");
            if (isText(colon + 4, u".") && startsWithDigit(colon + 5)) {
                convert(colon + 5, u"%s");
            }
        } else if (isText(colon + 2, u".") && startsWithDigit(colon + 3)) {
            if (startsWithDigit(colon - 1)) {
                convert(colon - 1, u"%M");
            }
            if (startsWithDigit(colon + 1)) {
                convert(colon + 1, u"%S");
            }
            convert(colon + 3, u"%s");
        }
    }

    // The first four-digit number that is not a signed offset is the year.
    void markFourDigitYears() {
        for (std::uint32_t i = 0; i < count() && !(m_year && m_zone); ++i) {
            if (type(i) != FourDigits) {
                continue;
            }
            if (i > 0 && !m_zone && endsWithSign(i - 1) && digitValue(m_tokens[i].c_str(), 0, 4) <= 1400) {
                convert(i, u"%z");
                dropSign(i - 1);
                m_zone = true;
            } else if (!m_year) {
                convert(i, u"%Y");
                m_year = true;
            }
        }
    }

    // yyyymm or yyyymmdd written without separators.
    bool markCompactDate() {
        for (std::uint32_t i = 0; i < count(); ++i) {
            if (type(i) != SixDigits && type(i) != EightDigits) {
                continue;
            }
            const char16_t* text = m_tokens[i].c_str();
            const int year = digitValue(text, 0, 4);
            const int month = digitValue(text, 4, 2);
            const bool eight = type(i) == EightDigits;
            if (year >= 1800 && year <= 2200 && month >= 1 && month <= 12 && (!eight || digitValue(text, 6, 2) <= 31)) {
                convert(i, eight ? u"%Y%m%d" : u"%Y%m");
                m_year = true;
                return true;
            }
        }
        return false;
    }

    void markShortYears() {
        for (int kind : {ThreeDigits, TwoDigitsTo99}) {
            for (std::uint32_t i = 0; i < count(); ++i) {
                if (type(i) == kind) {
                    convert(i, kind == ThreeDigits ? u"%Y" : u"%y");
                    m_year = true;
                }
            }
            if (m_year) {
                return;
            }
        }
    }

    // The first two small numbers: day.month when a "." stands between them, else the first is the
    // month. Returns whether the day is placed too.
    bool markNumericMonth() {
        std::uint32_t first = count();
        std::uint32_t second = count();
        for (std::uint32_t i = 0; i < count() && second == count(); ++i) {
            if (typeIn(i, OneDigit, TwoDigitsTo12) && !isZeroText(i)) {
                (first == count() ? first : second) = i;
            }
        }
        if (first == count()) {
            return false;
        }
        if (second == first + 2 && isText(first + 1, u".")) {
            convert(first, u"%d");
            convert(second, u"%m");
            return true;
        }
        convert(first, u"%m");
        return false;
    }

    void markDay() {
        for (std::uint32_t i = 0; i < count(); ++i) {
            if (typeIn(i, OneDigit, TwoDigitsTo31) && !isZeroText(i)) {
                convert(i, u"%d");
                return;
            }
        }
    }

    // Converts the first token of a type in [low, high]; returns its index or count().
    std::uint32_t markFirst(int low, int high, const char16_t* conversion, std::uint32_t from = 0) {
        for (std::uint32_t i = from; i < count(); ++i) {
            if (typeIn(i, low, high)) {
                convert(i, conversion);
                return i;
            }
        }
        return count();
    }

    void markLooseClock() {
        const std::uint32_t hour =
            markFirst(OneDigit, m_dayHalf ? TwoDigitsTo12 : TwoDigitsTo23, m_dayHalf ? u"%I" : u"%H");
        if (hour == count()) {
            return;
        }
        const std::uint32_t minute = markFirst(OneDigit, TwoDigitsTo59, u"%M", hour + 1);
        if (minute != count()) {
            markFirst(OneDigit, TwoDigitsTo59, u"%S", minute + 1);
        }
    }

    // "+hh" or "-hh", with ":mm" after it left for the parser's %z to read.
    void markShortOffset() {
        for (std::uint32_t i = 1; i < count(); ++i) {
            if (type(i) != TwoDigitsTo12 || !endsWithSign(i - 1)) {
                continue;
            }
            convert(i, u"%z");
            dropSign(i - 1);
            if (isText(i + 1, u":") && typeIn(i + 2, TwoDigitsTo12, TwoDigitsTo59)) {
                convert(i + 1, u"");
                convert(i + 2, u"");
            }
            return;
        }
    }

    Array<WideString> m_tokens;
    Array<WideString> m_pieces;
    Array<int> m_types;
    bool m_zone = false;
    bool m_dayHalf = false;
    bool m_month = false;
    bool m_weekday = false;
    bool m_clock = false;
    bool m_year = false;
};

// The conversion of a number in the platform's rendering of the reference moment.
const char16_t* referenceNumberConversion(int value, const std::tm& reference) {
    const int year = reference.tm_year + 1900;
    if (value == year) {
        return u"%Y";
    }
    if (value == year % 100) {
        return u"%y";
    }
    if (value == reference.tm_mon + 1) {
        return u"%m";
    }
    if (value == reference.tm_mday) {
        return u"%d";
    }
    if (value == reference.tm_hour) {
        return u"%H";
    }
    if (value == reference.tm_hour - 12) {
        return u"%I";
    }
    if (value == reference.tm_min) {
        return u"%M";
    }
    return value == reference.tm_sec ? u"%S" : nullptr;
}

const char16_t* nameAt(const Array<WideString>& names, int index) {
    return index >= 0 && static_cast<std::uint32_t>(index) < names.getSize() ? names[index].c_str() : nullptr;
}

// The conversion of a word in the platform's rendering of the reference moment.
const char16_t* referenceWordConversion(const WideString& word, int weekday, int month) {
    if (sameWord(word, nameAt(DateTimeValue::GetLocaleWeekdays(), weekday))) {
        return u"%A";
    }
    if (sameWord(word, nameAt(DateTimeValue::GetLocaleWeekdaysAbbr(), weekday))) {
        return u"%a";
    }
    if (sameWord(word, nameAt(DateTimeValue::GetLocaleMonths(), month))) {
        return u"%B";
    }
    if (sameWord(word, nameAt(DateTimeValue::GetLocaleMonthsAbbr(), month))) {
        return u"%b";
    }
    const Array<WideString>& designators = DateTimeValue::GetLocaleAMPM();
    if (sameWord(word, nameAt(designators, 0)) || sameWord(word, nameAt(designators, 1))) {
        return u"%p";
    }
    if (sameWord(word, DateTimeValue::getCurrentTimeZone())) {
        return u"%Z";
    }
    for (const WordRow& row : kMonthWords) {
        if (row.number == month && (sameWord(word, row.full) || sameWord(word, row.abbreviation))) {
            return sameWord(word, row.full) ? u"%B" : u"%b";
        }
    }
    for (const WordRow& row : kWeekdayWords) {
        if (row.number == weekday && (sameWord(word, row.full) || sameWord(word, row.abbreviation))) {
            return sameWord(word, row.full) ? u"%A" : u"%a";
        }
    }
    const bool zone = datetime::findTimeZoneByName(word.c_str(), word.getLength()) != datetime::kNoTimeZone;
    return zone ? u"%Z" : nullptr;
}

}  // namespace

// ---- Members

int DateTimeValue::time_int(datetime::tm_int* record, const char16_t** text, const char16_t* format) {
    return guarded(kDateTimeClass, u"time_int", [&] { return scanFormat(*record, *text, format, 0); });
}

const char16_t* DateTimeValue::strptime(const char16_t* text, const char16_t* format, std::tm* fields,
                                        int& millisecond, int& zone) {
    return guarded(kDateTimeClass, u"strptime", [&]() -> const char16_t* {
        fields->tm_year = kUndefinedYear;
        fields->tm_mon = kUndefined;
        fields->tm_mday = kUndefined;
        fields->tm_hour = kUndefined;
        fields->tm_min = kUndefined;
        fields->tm_sec = kUndefined;
        fields->tm_wday = kUndefined;
        fields->tm_yday = kUndefined;
        fields->tm_isdst = kUndefined;
        millisecond = kUndefined;
        zone = kUndefined;
        datetime::tm_int record;
        const char16_t* rest = text != nullptr ? text : u"";
        const int result = time_int(&record, &rest, format);
        storeRecord(record, *fields, millisecond, zone);
        return result == 0 ? rest : nullptr;
    });
}

bool DateTimeValue::set(const char16_t* text, const char16_t* format) {
    return guarded(kDateTimeClass, u"set", [&] {
        // Whatever can fail (allocations included) comes before the first change: a failure leaves
        // the value as it was, never with a new text over the old fields.
        WideString newText(text);
        WideString newFormat;
        if (format != nullptr && *format != 0) {
            newFormat = format;
        } else {
            proposeFormat(text, newFormat);
        }
        std::tm fields{};
        int millisecond = kUndefined;
        int parsedZone = kUndefined;
        const char16_t* rest = strptime(newText.isNull() ? u"" : newText.c_str(), newFormat.c_str(), &fields,
                                        millisecond, parsedZone);
        const int zone = m_timeZone;
        const int daylight = m_tm.tm_isdst;
        m_julianValid = false;
        m_text = std::move(newText);
        m_dateTimeFormat = std::move(newFormat);
        m_textValid = true;
        m_tm = fields;
        m_milliseconds = millisecond;
        if (parsedZone < 0) {
            m_timeZone = zone;
            m_tm.tm_isdst = daylight;
        } else {
            m_timeZone = parsedZone;
            m_tm.tm_isdst = datetime::isDaylightRow(parsedZone) ? 1 : 0;
        }
        return rest != nullptr;
    });
}

void DateTimeValue::BreakUpString(const char16_t* text, Array<WideString>& tokens, Array<int>& types) {
    guarded(kDateTimeClass, u"BreakUpString", [&] { tokenize(text, tokens, types); });
}

void DateTimeValue::proposeFormat(const char16_t* text, WideString& format) {
    guarded(kDateTimeClass, u"proposeFormat", [&] {
        format = u"";
        FormatGuess guess(text);
        guess.run();
        guess.assemble(format);
    });
}

// Digits are refused, and so is any letter but the "T" between an ISO date and its hour and a
// closing "Z" (universal time).
bool DateTimeValue::isCleanDateTime(const char16_t* text, WideString& format) {
    return guarded(kDateTimeClass, u"isCleanDateTime", [&] {
        if (text == nullptr || *text == 0) {
            return false;
        }
        proposeFormat(text, format);
        const char16_t* f = format.c_str();
        const std::uint32_t length = format.getLength();
        for (std::uint32_t i = 0; i < length; ++i) {
            const char16_t unit = f[i];
            if (unit == u'%') {
                ++i;
                continue;
            }
            if (isDigit(unit)) {
                return false;
            }
            if (!isLetter(unit)) {
                continue;
            }
            const bool isoHour = unit == u'T' && i >= 7 && f[i + 1] == u'%' && f[i + 2] == u'H';
            bool zulu = unit == u'Z' && i >= 2 && f[i - 1] != u' ' && f[i - 1] != u'\t';
            for (std::uint32_t k = i + 1; zulu && k < length; ++k) {
                zulu = isWhiteSpace(f[k]);
            }
            if (!isoHour && !zulu) {
                return false;
            }
        }
        return true;
    });
}

void DateTimeValue::proposeLocaleFormat(const WideString& text, std::tm& reference, WideString& format) {
    guarded(kDateTimeClass, u"proposeLocaleFormat", [&] {
        DateTimeValue moment;
        moment.set(reference, 0);
        const int weekday = moment.getDayOfWeek() - 1;
        Array<WideString> tokens;
        Array<int> types;
        tokenize(text.c_str(), tokens, types);
        format = u"";
        for (std::uint32_t i = 0; i < tokens.getSize(); ++i) {
            const char16_t* conversion = nullptr;
            if (types[i] >= OneDigit && types[i] <= FourDigits) {
                conversion = referenceNumberConversion(digitValue(tokens[i].c_str(), 0, tokens[i].getLength()), reference);
            } else if (types[i] == Letters) {
                conversion = referenceWordConversion(tokens[i], weekday, reference.tm_mon);
            }
            if (conversion != nullptr) {
                format += conversion;
            } else {
                format += tokens[i];
            }
        }
    });
}

}  // namespace kestrel
