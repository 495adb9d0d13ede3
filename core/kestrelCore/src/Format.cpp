// The type-safe printf-style formatter: one walk over a char or char16_t format.
#include "kestrelCore/Format.h"

#include "Utf.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <string>
#include <string_view>

namespace kestrel {
namespace {

// A conversion whose argument has the wrong category; the walk prints a marker and goes on.
constexpr int kMismatch = -1;

constexpr std::size_t kNoLimit = SIZE_MAX;

// Output of one formatting call. It keeps the first `capacity` units and counts all of them, so
// that the same walk fills a bounded buffer and measures the full length.
template <class Unit>
class Sink {
public:
    Sink(Unit* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}

    void put(Unit unit) { write(&unit, 1); }

    void write(const Unit* text, std::size_t count) {
        if (const std::size_t kept = room(count); kept != 0) {
            std::copy_n(text, kept, m_buffer + m_length);
        }
        advance(count);
    }

    void fill(Unit unit, std::size_t count) {
        if (const std::size_t kept = room(count); kept != 0) {
            std::fill_n(m_buffer + m_length, kept, unit);
        }
        advance(count);
    }

    // ASCII made by the formatter itself (numbers, markers), widened for char16_t formats.
    void writeAscii(const char* text, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            put(static_cast<Unit>(text[i]));
        }
    }
    void writeAscii(std::string_view text) { writeAscii(text.data(), text.size()); }

    std::size_t length() const { return m_length; }

private:
    // How many of `count` units still land in the buffer.
    std::size_t room(std::size_t count) const {
        return m_length < m_capacity ? std::min(count, m_capacity - m_length) : 0;
    }
    void advance(std::size_t count) {
        m_length = count > SIZE_MAX - m_length ? SIZE_MAX : m_length + count;
    }

    Unit* m_buffer;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

enum class TextWidth : std::uint8_t { Default, Narrow, Wide };

// One parsed conversion: %[flags][width][.precision][size]conversion.
struct Conversion {
    bool left = false;       // '-'
    bool plus = false;       // '+'
    bool space = false;      // ' '
    bool alternate = false;  // '#'
    bool zero = false;       // '0'
    bool widthFromArg = false;
    bool precisionFromArg = false;
    std::size_t width = 0;
    long long precision = -1;  // negative: none
    int integerBits = 32;
    TextWidth text = TextWidth::Default;
    char conversion = 0;
};

// ---- parsing -------------------------------------------------------------------------------

template <class Unit>
bool isDigit(Unit unit) {
    return unit >= '0' && unit <= '9';
}

template <class Unit>
const Unit* parseFlags(const Unit* p, Conversion& conv) {
    for (;; ++p) {
        switch (*p) {
            case '-': conv.left = true; break;
            case '+': conv.plus = true; break;
            case ' ': conv.space = true; break;
            case '#': conv.alternate = true; break;
            case '0': conv.zero = true; break;
            default: return p;
        }
    }
}

// Reads decimal digits into `value`; null when the number does not fit an int.
template <class Unit>
const Unit* parseNumber(const Unit* p, long long& value) {
    value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) {
            return nullptr;
        }
    }
    return p;
}

template <class Unit>
const Unit* parseWidth(const Unit* p, Conversion& conv) {
    if (*p == '*') {
        conv.widthFromArg = true;
        return p + 1;
    }
    long long width = 0;
    p = parseNumber(p, width);
    conv.width = static_cast<std::size_t>(width);
    return p;
}

template <class Unit>
const Unit* parsePrecision(const Unit* p, Conversion& conv) {
    if (*p != '.') {
        return p;
    }
    ++p;
    if (*p == '*') {
        conv.precisionFromArg = true;
        return p + 1;
    }
    return parseNumber(p, conv.precision);  // "." alone means precision 0
}

// The size modifiers of the dialect: "l" and "I32" are 32 bits, "ll", "I64", "I", "z", "j", "t"
// are 64; on text and characters "h" means narrow and "l"/"w" wide. "L" changes nothing.
template <class Unit>
const Unit* parseSize(const Unit* p, Conversion& conv) {
    switch (*p) {
        case 'h':
            conv.text = TextWidth::Narrow;
            conv.integerBits = p[1] == 'h' ? 8 : 16;
            return p[1] == 'h' ? p + 2 : p + 1;
        case 'l':
            conv.text = TextWidth::Wide;
            conv.integerBits = p[1] == 'l' ? 64 : 32;
            return p[1] == 'l' ? p + 2 : p + 1;
        case 'w':
            conv.text = TextWidth::Wide;
            return p + 1;
        case 'I':
            if (p[1] == '3' && p[2] == '2') {
                conv.integerBits = 32;
                return p + 3;
            }
            conv.integerBits = 64;
            return p[1] == '6' && p[2] == '4' ? p + 3 : p + 1;
        case 'z':
        case 'j':
        case 't':
            conv.integerBits = 64;
            return p + 1;
        case 'L':
            return p + 1;
        default:
            return p;
    }
}

// Parses the conversion after its '%'; returns the position after it, or null when the format is
// malformed there (a number too large, the format ending inside the conversion).
template <class Unit>
const Unit* parseSpec(const Unit* p, Conversion& conv) {
    p = parseWidth(parseFlags(p, conv), conv);
    if (p != nullptr) {
        p = parsePrecision(p, conv);
    }
    if (p == nullptr) {
        return nullptr;
    }
    p = parseSize(p, conv);
    if (*p == 0 || *p > 0x7F) {
        return nullptr;
    }
    conv.conversion = static_cast<char>(*p);
    return p + 1;
}

// ---- arguments -----------------------------------------------------------------------------

class ArgCursor {
public:
    explicit ArgCursor(FormatArgs args) : m_args(args.items == nullptr ? FormatArgs{} : args) {}
    const FormatArg* next() { return m_next < m_args.count ? &m_args.items[m_next++] : nullptr; }

private:
    FormatArgs m_args;
    std::size_t m_next = 0;
};

// Ordered so that the larger of two states is the one to report.
enum class ArgState { Ok, Mismatch, Missing };

// Characters count as integers, as they do in C after promotion.
bool isIntegerLike(FormatArg::Kind kind) {
    using K = FormatArg::Kind;
    return kind == K::Signed || kind == K::Unsigned || kind == K::NarrowChar || kind == K::WideChar;
}

std::uint64_t integerBits(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(arg.asSigned())
                                                 : arg.asUnsigned();
}

// Takes a '*' argument as the C int it would be; negative values keep their meaning.
ArgState takeStar(ArgCursor& args, long long& value) {
    const FormatArg* arg = args.next();
    if (arg == nullptr) {
        return ArgState::Missing;
    }
    if (!isIntegerLike(arg->kind())) {
        return ArgState::Mismatch;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(integerBits(*arg)));
    return ArgState::Ok;
}

// Resolves '*' width and precision: a negative width means left-justify, a negative precision none.
ArgState takeStars(ArgCursor& args, Conversion& conv) {
    ArgState state = ArgState::Ok;
    if (conv.widthFromArg) {
        long long width = 0;
        state = takeStar(args, width);
        conv.left = conv.left || width < 0;
        conv.width = static_cast<std::size_t>(width < 0 ? -width : width);
    }
    if (conv.precisionFromArg) {
        long long precision = -1;
        const ArgState precisionState = takeStar(args, precision);
        conv.precision = precision;
        state = std::max(state, precisionState);
    }
    return state;
}

// ---- padding and numbers -------------------------------------------------------------------

std::size_t padding(const Conversion& conv, std::size_t content) {
    return conv.width > content ? conv.width - content : 0;
}

// A number as sign or radix prefix, zeros that the precision asks for, and digits; the width
// goes between prefix and zeros when zero padding applies, else around the whole.
struct Number {
    std::string_view prefix;
    std::size_t precisionZeros = 0;
    std::string_view digits;
    bool zeroPadAllowed = false;
};

template <class Unit>
void writeNumber(Sink<Unit>& sink, const Conversion& conv, const Number& number) {
    const std::size_t content = number.prefix.size() + number.precisionZeros + number.digits.size();
    const std::size_t pad = padding(conv, content);
    const bool zeroPad = conv.zero && number.zeroPadAllowed && !conv.left;
    if (!conv.left && !zeroPad) {
        sink.fill(' ', pad);
    }
    sink.writeAscii(number.prefix);
    sink.fill('0', (zeroPad ? pad : 0) + number.precisionZeros);
    sink.writeAscii(number.digits);
    if (conv.left) {
        sink.fill(' ', pad);
    }
}

// Writes `value` in `base` at the end of `buffer`; returns the digits.
std::string_view toDigits(std::uint64_t value, unsigned base, bool upper, char (&buffer)[24]) {
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char* end = buffer + sizeof buffer;
    char* at = end;
    do {
        *--at = digitSet[value % base];
        value /= base;
    } while (value != 0);
    return std::string_view(at, static_cast<std::size_t>(end - at));
}

// The argument's bits seen as a signed integer of the conversion's width, as a C cast would.
std::int64_t signedAtWidth(std::uint64_t bits, int width) {
    switch (width) {
        case 8: return static_cast<std::int8_t>(bits);
        case 16: return static_cast<std::int16_t>(bits);
        case 32: return static_cast<std::int32_t>(bits);
        default: return static_cast<std::int64_t>(bits);
    }
}

std::uint64_t unsignedAtWidth(std::uint64_t bits, int width) {
    return width >= 64 ? bits : bits & ((std::uint64_t{1} << width) - 1);
}

Number integerNumber(const Conversion& conv, std::uint64_t bits, char (&buffer)[24]) {
    const char conversion = conv.conversion;
    const bool isSigned = conversion == 'd' || conversion == 'i';
    const std::int64_t asSigned = signedAtWidth(bits, conv.integerBits);
    const bool negative = isSigned && asSigned < 0;
    const std::uint64_t magnitude = !isSigned ? unsignedAtWidth(bits, conv.integerBits)
                                    : negative ? 0 - static_cast<std::uint64_t>(asSigned)
                                               : static_cast<std::uint64_t>(asSigned);
    const unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;

    Number number;
    number.zeroPadAllowed = conv.precision < 0;
    // An explicit precision of 0 prints no digit for 0.
    number.digits = conv.precision == 0 && magnitude == 0
                        ? std::string_view()
                        : toDigits(magnitude, base, conversion == 'X', buffer);
    if (conv.precision > static_cast<long long>(number.digits.size())) {
        number.precisionZeros = static_cast<std::size_t>(conv.precision) - number.digits.size();
    }
    if (conversion == 'o' && conv.alternate && number.precisionZeros == 0 &&
        (number.digits.empty() || number.digits[0] != '0')) {
        number.precisionZeros = 1;
    }
    if (negative) {
        number.prefix = "-";
    } else if (isSigned && conv.plus) {
        number.prefix = "+";
    } else if (isSigned && conv.space) {
        number.prefix = " ";
    } else if (base == 16 && conv.alternate && magnitude != 0) {
        number.prefix = conversion == 'X' ? "0X" : "0x";
    }
    return number;
}

template <class Unit>
int convertInteger(Sink<Unit>& sink, const Conversion& conv, const FormatArg& arg) {
    if (!isIntegerLike(arg.kind())) {
        return kMismatch;
    }
    char buffer[24];
    writeNumber(sink, conv, integerNumber(conv, integerBits(arg), buffer));
    return 0;
}

// A pointer prints as 16 upper-case hexadecimal digits; only the width and '-' apply.
template <class Unit>
int convertPointer(Sink<Unit>& sink, const Conversion& conv, const FormatArg& arg) {
    const void* pointer = nullptr;
    switch (arg.kind()) {
        case FormatArg::Kind::Pointer: pointer = arg.asPointer(); break;
        case FormatArg::Kind::NarrowText: pointer = arg.asNarrow(); break;
        case FormatArg::Kind::WideText: pointer = arg.asWide(); break;
        default: return kMismatch;
    }
    char buffer[24];
    Number number;
    number.digits = toDigits(reinterpret_cast<std::uintptr_t>(pointer), 16, true, buffer);
    number.precisionZeros = 16 - number.digits.size();
    writeNumber(sink, conv, number);
    return 0;
}

// ---- doubles -------------------------------------------------------------------------------

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread to the "C" locale while a double is formatted, because the process
// locale (set from the environment by the GUI kit) may use a decimal comma.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(cLocale() ? uselocale(cLocale()) : nullptr) {}
    ~CLocaleScope() {
        if (m_previous) {
            uselocale(m_previous);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

// The double as the C library prints it with the conv's flags and precision but no width (the
// caller pads). The text lands in `small` when it fits, else in `large`. False when the C library
// cannot produce it.
bool doubleText(const Conversion& conv, double value, char (&small)[512], std::string& large,
                std::string_view& text) {
    char format[8];
    char* at = format;
    *at++ = '%';
    if (conv.plus) *at++ = '+';
    if (conv.space) *at++ = ' ';
    if (conv.alternate) *at++ = '#';
    *at++ = '.';
    *at++ = '*';
    *at++ = conv.conversion;
    *at = 0;
    const int precision = static_cast<int>(conv.precision);

    CLocaleScope scope;
    const int length = std::snprintf(small, sizeof small, format, precision, value);
    if (length < 0) {
        return false;
    }
    const auto size = static_cast<std::size_t>(length);
    if (size < sizeof small) {
        text = std::string_view(small, size);
        return true;
    }
    large.resize(size + 1);
    std::snprintf(large.data(), large.size(), format, precision, value);
    text = std::string_view(large.data(), size);
    return true;
}

template <class Unit>
int convertDouble(Sink<Unit>& sink, const Conversion& conv, const FormatArg& arg) {
    if (arg.kind() != FormatArg::Kind::Double) {
        return kMismatch;
    }
    char small[512];
    std::string large;
    std::string_view text;
    if (!doubleText(conv, arg.asDouble(), small, large, text)) {
        return EOVERFLOW;
    }
    Number number;
    const bool hasSign = !text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ');
    number.prefix = text.substr(0, hasSign ? 1 : 0);
    number.digits = text.substr(hasSign ? 1 : 0);
    number.zeroPadAllowed = std::isfinite(arg.asDouble());  // "inf" and "nan" pad with spaces
    writeNumber(sink, conv, number);
    return 0;
}

// ---- text and characters -------------------------------------------------------------------

template <class Unit>
constexpr TextWidth kFormatWidth = std::is_same_v<Unit, char> ? TextWidth::Narrow : TextWidth::Wide;

// The width of text or character a conversion asks for: "s"/"c" the format's own, "S"/"C" the
// other one, unless "h" (narrow) or "l"/"w" (wide) says so.
template <class Unit>
TextWidth requestedWidth(const Conversion& conv) {
    if (conv.text != TextWidth::Default) {
        return conv.text;
    }
    const bool other = conv.conversion == 'S' || conv.conversion == 'C';
    const TextWidth own = kFormatWidth<Unit>;
    return !other ? own : own == TextWidth::Narrow ? TextWidth::Wide : TextWidth::Narrow;
}

// Units before the terminator, reading at most `limit` (text under a precision need not be
// terminated).
template <class Unit>
std::size_t boundedLength(const Unit* text, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && text[length] != 0) {
        ++length;
    }
    return length;
}

std::size_t outputLimit(const Conversion& conv) {
    return conv.precision < 0 ? kNoLimit : static_cast<std::size_t>(conv.precision);
}

// Decodes strict UTF-8 into at most `maxUnits` UTF-16 units without splitting a pair, writing them
// to `out` when given. False on invalid UTF-8 among the bytes it needed.
bool utf8ToUtf16(const char* text, std::size_t bytes, std::size_t maxUnits, Sink<char16_t>* out,
                 std::size_t& units) {
    units = 0;
    std::size_t at = 0;
    while (at < bytes && units < maxUnits) {
        char32_t codePoint = 0;
        const std::size_t used = detail::decodeUtf8(text + at, bytes - at, codePoint);
        if (used == 0) {
            return false;
        }
        char16_t encoded[2];
        const std::size_t count = detail::encodeUtf16(codePoint, encoded);
        if (count > maxUnits - units) {
            break;
        }
        if (out) {
            out->write(encoded, count);
        }
        units += count;
        at += used;
    }
    return true;
}

// Encodes UTF-16 as UTF-8 into at most `maxBytes` bytes without splitting a code point, writing
// them to `out` when given; returns the byte count. Unpaired surrogates become '?'.
std::size_t utf16ToUtf8(const char16_t* text, std::size_t units, std::size_t maxBytes,
                        Sink<char>* out) {
    std::size_t bytes = 0;
    std::size_t at = 0;
    while (at < units && bytes < maxBytes) {
        char32_t codePoint = 0;
        const std::size_t used = detail::decodeUtf16(text + at, units - at, codePoint);
        char encoded[4];
        const std::size_t count = detail::encodeUtf8(codePoint, encoded);
        if (count > maxBytes - bytes) {
            break;
        }
        if (out) {
            out->write(encoded, count);
        }
        bytes += count;
        at += used;
    }
    return bytes;
}

template <class Unit>
void writePadded(Sink<Unit>& sink, const Conversion& conv, const Unit* text, std::size_t length) {
    const std::size_t pad = padding(conv, length);
    if (!conv.left) {
        sink.fill(' ', pad);
    }
    sink.write(text, length);
    if (conv.left) {
        sink.fill(' ', pad);
    }
}

// Writes `length` units of narrow (UTF-8) text, at most `maxOut` units of the format's width.
template <class Unit>
int writeUnits(Sink<Unit>& sink, const Conversion& conv, const char* text, std::size_t length,
               std::size_t maxOut) {
    if constexpr (std::is_same_v<Unit, char>) {
        writePadded(sink, conv, text, std::min(length, maxOut));
    } else {
        std::size_t units = 0;
        if (!utf8ToUtf16(text, length, maxOut, nullptr, units)) {
            return EILSEQ;
        }
        const std::size_t pad = padding(conv, units);
        sink.fill(' ', conv.left ? 0 : pad);
        utf8ToUtf16(text, length, maxOut, &sink, units);
        sink.fill(' ', conv.left ? pad : 0);
    }
    return 0;
}

// Writes `length` units of wide (UTF-16) text, at most `maxOut` units of the format's width.
template <class Unit>
int writeUnits(Sink<Unit>& sink, const Conversion& conv, const char16_t* text, std::size_t length,
               std::size_t maxOut) {
    if constexpr (std::is_same_v<Unit, char16_t>) {
        writePadded(sink, conv, text, std::min(length, maxOut));
    } else {
        const std::size_t pad = padding(conv, utf16ToUtf8(text, length, maxOut, nullptr));
        sink.fill(' ', conv.left ? 0 : pad);
        utf16ToUtf8(text, length, maxOut, &sink);
        sink.fill(' ', conv.left ? pad : 0);
    }
    return 0;
}

// How many input units can matter for `maxOut` output units: in the same width one per unit;
// UTF-16 to UTF-8 one more, so that a pair at the edge is seen whole; UTF-8 to UTF-16 at most 4
// bytes per unit.
std::size_t inputLimit(std::size_t maxOut, TextWidth from, TextWidth to) {
    if (maxOut == kNoLimit || from == to) {
        return maxOut;
    }
    return from == TextWidth::Wide ? maxOut + 1 : maxOut * 4;
}

template <class Unit>
int writeNullText(Sink<Unit>& sink, const Conversion& conv) {
    static constexpr char kNull[] = "(null)";
    return writeUnits(sink, conv, kNull, sizeof kNull - 1, outputLimit(conv));
}

template <class Unit>
int convertText(Sink<Unit>& sink, const Conversion& conv, const FormatArg& arg) {
    const TextWidth wanted = requestedWidth<Unit>(conv);
    const std::size_t maxOut = outputLimit(conv);
    switch (arg.kind()) {
        case FormatArg::Kind::Pointer:
            return arg.asPointer() == nullptr ? writeNullText(sink, conv) : kMismatch;
        case FormatArg::Kind::NarrowText: {
            const char* text = arg.asNarrow();
            if (wanted != TextWidth::Narrow) {
                return kMismatch;
            }
            if (text == nullptr) {
                return writeNullText(sink, conv);
            }
            const auto limit = inputLimit(maxOut, TextWidth::Narrow, kFormatWidth<Unit>);
            return writeUnits(sink, conv, text, boundedLength(text, limit), maxOut);
        }
        case FormatArg::Kind::WideText: {
            const char16_t* text = arg.asWide();
            if (wanted != TextWidth::Wide) {
                return kMismatch;
            }
            if (text == nullptr) {
                return writeNullText(sink, conv);
            }
            const auto limit = inputLimit(maxOut, TextWidth::Wide, kFormatWidth<Unit>);
            return writeUnits(sink, conv, text, boundedLength(text, limit), maxOut);
        }
        default:
            return kMismatch;
    }
}

// A character argument (char, char16_t or integer) is taken as one unit of the requested width,
// then converted to the format's width like text; no precision applies.
template <class Unit>
int convertChar(Sink<Unit>& sink, const Conversion& conv, const FormatArg& arg) {
    if (!isIntegerLike(arg.kind())) {
        return kMismatch;
    }
    const std::uint64_t bits = integerBits(arg);
    if (requestedWidth<Unit>(conv) == TextWidth::Narrow) {
        const auto unit = static_cast<char>(bits);
        return writeUnits(sink, conv, &unit, 1, kNoLimit);
    }
    const auto unit = static_cast<char16_t>(bits);
    return writeUnits(sink, conv, &unit, 1, kNoLimit);
}

// ---- the walk ------------------------------------------------------------------------------

template <class Unit>
void writeMarker(Sink<Unit>& sink, char conversion, std::string_view what) {
    sink.writeAscii("%!");
    sink.put(static_cast<Unit>(conversion));
    sink.writeAscii(what);
}

// Applies one conversion. Returns 0, kMismatch, or an errno value that fails the whole call.
template <class Unit>
int applyConversion(Sink<Unit>& sink, const Conversion& conv, const FormatArg& arg) {
    switch (conv.conversion) {
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
            return convertInteger(sink, conv, arg);
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
            return convertDouble(sink, conv, arg);
        case 's': case 'S':
            return convertText(sink, conv, arg);
        case 'c': case 'C':
            return convertChar(sink, conv, arg);
        case 'p':
            return convertPointer(sink, conv, arg);
        default:
            return EINVAL;
    }
}

bool isKnownConversion(char conversion) {
    return std::string_view("diuxXofFeEgGsScCp%").find(conversion) != std::string_view::npos;
}

// Takes the conversion's arguments and applies it; markers for missing or mismatched arguments.
template <class Unit>
int convert(Sink<Unit>& sink, Conversion conv, ArgCursor& args) {
    if (!isKnownConversion(conv.conversion)) {
        return EINVAL;  // "%n" among them: the formatter never writes through an argument
    }
    if (conv.conversion == '%') {
        sink.put('%');
        return 0;
    }
    const ArgState stars = takeStars(args, conv);
    const FormatArg* arg = args.next();  // taken even after a bad '*', to keep later ones in place
    if (stars == ArgState::Missing || arg == nullptr) {
        writeMarker(sink, conv.conversion, "(missing)");
        return 0;
    }
    const int result = stars == ArgState::Mismatch ? kMismatch : applyConversion(sink, conv, *arg);
    if (result == kMismatch) {
        writeMarker(sink, conv.conversion, "(mismatch)");
        return 0;
    }
    return result;
}

// The one walk over a format. Returns 0, or the errno value that makes the call fail.
template <class Unit>
int formatInto(Sink<Unit>& sink, const Unit* format, FormatArgs arguments) {
    ArgCursor args(arguments);
    const Unit* p = format;
    while (*p != 0) {
        if (*p != '%') {
            const Unit* literal = p;
            while (*p != 0 && *p != '%') {
                ++p;
            }
            sink.write(literal, static_cast<std::size_t>(p - literal));
            continue;
        }
        Conversion conv;
        p = parseSpec(p + 1, conv);
        if (p == nullptr) {
            return EINVAL;
        }
        if (const int error = convert(sink, conv, args); error != 0) {
            return error;
        }
    }
    return 0;
}

template <class Unit>
int formatBoundedOf(Unit* buffer, std::size_t count, const Unit* format, FormatArgs args) {
    if (format == nullptr || (buffer == nullptr && count != 0)) {
        errno = EINVAL;
        return -1;
    }
    Sink<Unit> sink(buffer, count);
    if (const int error = formatInto(sink, format, args); error != 0) {
        errno = error;
        return -1;
    }
    const std::size_t length = sink.length();
    if (length > count) {
        return -1;
    }
    if (length > INT_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    if (length < count) {
        buffer[length] = 0;
    }
    return static_cast<int>(length);
}

template <class Unit>
int formatLengthOf(const Unit* format, FormatArgs args) {
    if (format == nullptr) {
        errno = EINVAL;
        return -1;
    }
    Sink<Unit> sink(nullptr, 0);
    if (const int error = formatInto(sink, format, args); error != 0) {
        errno = error;
        return -1;
    }
    if (sink.length() > INT_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<int>(sink.length());
}

}  // namespace

int formatBounded(char* buffer, std::size_t count, const char* format, FormatArgs args) {
    return formatBoundedOf(buffer, count, format, args);
}

int formatBounded(char16_t* buffer, std::size_t count, const char16_t* format, FormatArgs args) {
    return formatBoundedOf(buffer, count, format, args);
}

int formatLength(const char* format, FormatArgs args) {
    return formatLengthOf(format, args);
}

int formatLength(const char16_t* format, FormatArgs args) {
    return formatLengthOf(format, args);
}

}  // namespace kestrel
