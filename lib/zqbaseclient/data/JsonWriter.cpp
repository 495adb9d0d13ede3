// CJsonWriter and CJsonFileWriter: document order, separators, escaping and number texts.
#include "zqbaseclient/JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "kestrel/BaseString.h"
#include "kestrel/OnFailure.h"
#include "kestrel/iFileInterface.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/PageReads.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/File.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr const char16_t* kClass = u"CJsonWriter";

constexpr const char16_t* kInvalidNullOutput = u"Invalid null output stream";
constexpr const char16_t* kMisplacedObject = u"Misplaced JSON object";
constexpr const char16_t* kMisplacedArray = u"Misplaced JSON array";
constexpr const char16_t* kEmptyKey = u"Empty JSON key string";
constexpr const char16_t* kMisplacedKey = u"Misplaced JSON key";
constexpr const char16_t* kEmptyValue = u"Empty JSON value string";
constexpr const char16_t* kValueOutOfSequence = u"JSON value out of sequence";
constexpr const char16_t* kMisplacedEndObject = u"Misplaced JSON end object";
constexpr const char16_t* kMisplacedEndArray = u"Misplaced JSON end array";
constexpr const char16_t* kNestingError = u"JSON nesting error";
constexpr const char16_t* kNoRoomForNumberFix = u"Malformed JSON number format, but no space in buffer to fix";

// The buffers of number texts.
constexpr std::size_t kNumberBufferSize = 80;

// Room for a 32-bit integer's decimal text, sign and terminator included.
constexpr std::size_t kIntegerTextSize = 16;

// The two digits of every number below 100, "00" to "99", so that a number's digits are written
// two for each division.
constexpr std::array<char16_t, 200> kDigitPairs = [] {
    std::array<char16_t, 200> pairs{};
    for (int n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char16_t>(u'0' + n / 10);
        pairs[2 * n + 1] = static_cast<char16_t>(u'0' + n % 10);
    }
    return pairs;
}();

// The decimal text of the integer at the end of text, terminated; answers where it begins. The
// digits are written from the end of the buffer backwards, straight as the characters the run
// takes.
template <class Integer, class Char>
const Char* integerText(Integer number, Char (&text)[kIntegerTextSize]) {
    bool negative = false;
    if constexpr (std::is_signed_v<Integer>) {
        negative = number < 0;
    }
    // The magnitude unsigned, so that the most negative number has one too.
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    Char* at = text + kIntegerTextSize - 1;
    *at = 0;
    while (magnitude >= 100) {
        const std::uint32_t pair = magnitude % 100;
        magnitude /= 100;
        at -= 2;
        at[0] = static_cast<Char>(kDigitPairs[2 * pair]);
        at[1] = static_cast<Char>(kDigitPairs[2 * pair + 1]);
    }
    if (magnitude >= 10) {
        at -= 2;
        at[0] = static_cast<Char>(kDigitPairs[2 * magnitude]);
        at[1] = static_cast<Char>(kDigitPairs[2 * magnitude + 1]);
    } else {
        *--at = static_cast<Char>('0' + magnitude);
    }
    if (negative) {
        *--at = '-';
    }
    return at;
}

// Copies the terminated number text to wide, terminator included, and answers its length; point
// receives the place of its first ".", if it has one.
std::size_t widenNumber(const char* narrow, char16_t* wide, std::size_t& point) {
    std::size_t length = 0;
    for (; narrow[length] != 0; ++length) {
        if (narrow[length] == '.' && point == kNumberBufferSize) {
            point = length;
        }
        wide[length] = static_cast<unsigned char>(narrow[length]);
    }
    wide[length] = 0;
    return length;
}

// The length of the terminated number text; point receives the place of its first ".", if it has
// one. Byte by byte: the text was just written, and a wide load of it would wait for those stores.
std::size_t measureNumber(const char* narrow, std::size_t& point) {
    std::size_t length = 0;
    for (; narrow[length] != 0; ++length) {
        if (narrow[length] == '.' && point == kNumberBufferSize) {
            point = length;
        }
    }
    return length;
}

// The units of a number text that widenShortNumber widens at once: every text the number
// conversion writes is shorter.
constexpr std::size_t kShortNumber = 32;

// widenNumber, with a text of fewer than kShortNumber characters widened and searched all at once:
// both buffers hold at least that many bytes, so all 32 are read and written, and only those up
// to the terminator count. A longer text goes unit by unit.
std::size_t widenShortNumber(const char* narrow, char16_t* wide, std::size_t& point) {
    static_assert(kShortNumber == 32 && kNumberBufferSize >= kShortNumber + 1);
#if defined(__SSE2__)
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(narrow));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(narrow + 16));
    const auto mask = [&](char c) {
        const __m128i wanted = _mm_set1_epi8(c);
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, wanted))) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, wanted))) << 16;
    };
    const std::uint32_t ends = mask(0);
    if (ends == 0) {
        return widenNumber(narrow, wide, point);
    }
    const auto length = static_cast<std::size_t>(__builtin_ctz(ends));
    // The points before the terminator: the bits below its own.
    const std::uint32_t points = mask('.') & (ends ^ (ends - 1));
    if (points != 0) {
        point = static_cast<std::size_t>(__builtin_ctz(points));
    }
    const __m128i zero = _mm_setzero_si128();
    auto* out = reinterpret_cast<__m128i*>(wide);
    _mm_storeu_si128(out, _mm_unpacklo_epi8(low, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(low, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi8(high, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi8(high, zero));
    return length;
#else
    return widenNumber(narrow, wide, point);
#endif
}

// Whether CJsonWriter::fixUpDoubles leaves a number text of kNumberBufferSize as it is, from the
// place of its first "." (kNumberBufferSize for none): a quoted word, a point followed by a digit
// well inside the buffer, or a number without a point when not strict.
bool keepsItsDecimalPlace(const char* text, std::size_t point, bool strict) {
    if (text[0] == '"') {
        return true;
    }
    if (point == kNumberBufferSize) {
        return !strict;
    }
    return point + 2 < kNumberBufferSize && text[point + 1] >= '0' && text[point + 1] <= '9';
}

[[noreturn]] void fail(const char16_t* text) { throw kestrel::Exception(u"%ls", text); }

// Runs a body that writes to the output: an error of the standard library that the output raises
// becomes an exception of the system with its message, and every error gains the class and method.
template <class Body>
void writing(const char16_t* method, Body&& body) {
    kestrel::guarded(kClass, method, [&] {
        try {
            body();
        } catch (const kestrel::Exception&) {
            throw;
        } catch (const std::exception& e) {
            throw kestrel::Exception("%hs", e.what());
        }
    });
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Characters written as \u escapes: every control character (C0, DEL and C1), so that no control
// character reaches a page or a log raw, and the range of U+2000 to U+20FF, which holds the line and
// paragraph separators that script engines end lines at and the invisible formatting characters.
bool needsUnicodeEscape(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || (unit >= 0x2000 && unit <= 0x20FF);
}

// The length of each of shortEscape's escapes.
constexpr std::size_t kShortEscapeLength = 2;

// The two-character escape of a character, or null.
const char16_t* shortEscape(char16_t unit) {
    switch (unit) {
        case u'\b': return u"\\b";
        case u'\t': return u"\\t";
        case u'\n': return u"\\n";
        case u'\f': return u"\\f";
        case u'\r': return u"\\r";
        case u'"': return u"\\\"";
        case u'\\': return u"\\\\";
        default: return nullptr;
    }
}

// A character written as it stands with no look at its neighbours: the printable ASCII characters
// but the quotation mark, the backslash and the "/" (which depends on the character before it), and
// every character from U+00A0 on outside the escaped range and the surrogates.
constexpr std::array<bool, 0x80> kPlainAscii = [] {
    std::array<bool, 0x80> plain{};
    for (char16_t unit = 0x20; unit < 0x7F; ++unit) {
        plain[unit] = unit != u'"' && unit != u'\\' && unit != u'/';
    }
    return plain;
}();

bool isPlain(char16_t unit) {
    if (unit < 0x80) {
        return kPlainAscii[unit];
    }
    return unit > 0x9F && !(unit >= 0x2000 && unit <= 0x20FF) && !(unit >= 0xD800 && unit <= 0xDFFF);
}

#if defined(__SSE2__)
// Eight units from units on can be loaded in one piece when they lie in one page: a text ends
// anywhere, and the units after its terminator may belong to nobody.
bool eightInOnePage(const char16_t* units) { return kestrel::readStaysInPage(units, 16); }

// Where each of the eight units is at least low and below low + count, as unsigned numbers.
__m128i inRange(__m128i units, std::uint16_t low, std::uint16_t count) {
    const __m128i offset = _mm_sub_epi16(units, _mm_set1_epi16(static_cast<short>(low)));
    const __m128i over = _mm_subs_epu16(offset, _mm_set1_epi16(static_cast<short>(count - 1)));
    return _mm_cmpeq_epi16(over, _mm_setzero_si128());
}

// How many of the eight units, from the first on, are plain, for eight among which a unit beyond
// ASCII comes before the first special one of ASCII; special marks the quotation marks,
// backslashes and slashes among them. Out of line, so that the test of plain ASCII does not load
// the bounds of the other classes.
[[gnu::noinline]] unsigned plainBeyondAscii(__m128i eight, __m128i special) {
    special = _mm_or_si128(special, inRange(eight, 0, 0x20));
    special = _mm_or_si128(special, inRange(eight, 0x7F, 0x21));
    special = _mm_or_si128(special, inRange(eight, 0x2000, 0x100));
    special = _mm_or_si128(special, inRange(eight, 0xD800, 0x800));
    // The bit above the eight units' mask bits stops the count at 8.
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(special)) | 0x10000u;
    return static_cast<unsigned>(__builtin_ctz(found)) / 2;
}

// Copies the eight units from units on to out and answers how many of them, from the first on,
// are plain (isPlain): 8 when all are. The terminator is not plain, so the count never passes the
// end of the text; the units loaded after the terminator, which eightInOnePage makes safe to read,
// are outside the text's allocation, and the address and thread checkers are told not to look at
// them: another thread may be writing the memory beyond the text, which the count never reads.
__attribute__((no_sanitize_address, no_sanitize_thread)) unsigned plainOfEight(const char16_t* units, char16_t* out) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), eight);
    __m128i special = _mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16(u'"')),
                                   _mm_cmpeq_epi16(eight, _mm_set1_epi16(u'\\')));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(eight, _mm_set1_epi16(u'/')));
    // Most texts are printable ASCII, of which only those three are not plain: one mask bit pair
    // for each unit that is not plain printable ASCII.
    const unsigned notPlainAscii =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, inRange(eight, 0x20, 0x5F)))) ^ 0xFFFFu;
    if (notPlainAscii == 0) {
        return 8;
    }
    const unsigned firstNotPlainAscii = static_cast<unsigned>(__builtin_ctz(notPlainAscii)) / 2;
    if (units[firstNotPlainAscii] < 0x80) {
        return firstNotPlainAscii;
    }
    return plainBeyondAscii(eight, special);
}

// As plainOfEight, for the plain printable ASCII units alone, stored as their bytes (eight bytes
// are stored, of which only those counted count): a plain unit beyond ASCII ends the count too.
__attribute__((no_sanitize_address, no_sanitize_thread)) unsigned plainAsciiOfEight(const char16_t* units, char* out) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(eight, eight));
    __m128i special = _mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16(u'"')),
                                   _mm_cmpeq_epi16(eight, _mm_set1_epi16(u'\\')));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(eight, _mm_set1_epi16(u'/')));
    // The bit above the eight units' mask bits stops the count at 8.
    const unsigned notPlainAscii =
        (static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, inRange(eight, 0x20, 0x5F)))) ^ 0xFFFFu) |
        0x10000u;
    return static_cast<unsigned>(__builtin_ctz(notPlainAscii)) / 2;
}
#endif

// Copies count units. The texts written as they stand are mostly numbers and words of a few
// units, for which a call of memcpy costs more than the copy: up to 16 units they go as two moves
// of a power of two each, one from the start and one up to the end, which overlap where the count
// lies between two powers.
[[gnu::always_inline]] inline void copyUnits(char16_t* out, const char16_t* in, std::size_t count) {
    const auto move = [&](auto block) {
        constexpr std::size_t units = sizeof block / sizeof(char16_t);
        std::memcpy(&block, in, sizeof block);
        std::memcpy(out, &block, sizeof block);
        std::memcpy(&block, in + count - units, sizeof block);
        std::memcpy(out + count - units, &block, sizeof block);
    };
    if (count > 16) {
        std::memcpy(out, in, count * sizeof(char16_t));
    } else if (count >= 8) {
        struct Sixteen {
            std::uint64_t low, high;
        };
        move(Sixteen{});
    } else if (count >= 4) {
        move(std::uint64_t{});
    } else if (count >= 2) {
        move(std::uint32_t{});
    } else if (count == 1) {
        *out = *in;
    }
}

// The runs' units, kept as the sink takes them. A wide store keeps UTF-16 units and hands each
// run to writeString. A UTF-8 store keeps the bytes of the same units, encoded as they are
// gathered, in the stream's buffer of the sink's file: the file then makes no second pass
// over the run, and above all does not read the run back with wide loads right after it was
// stored piece by piece, which waits until those stores have reached the cache (about what a short
// run costs to write).
class WideStore {
public:
    static constexpr std::size_t kSize = 256;

    explicit WideStore(CJsonWriter::Writer& output) : m_output(output) {}
    // A text as it stands, in a piece of its own.
    void writeText(const char16_t* text) { m_output.writeString(text); }
    // Each stores at the run's unit count, at.
    void put(std::size_t at, char16_t unit) { m_units[at] = unit; }
    void putPair(std::size_t at, char16_t high, char16_t low) {
        m_units[at] = high;
        m_units[at + 1] = low;
    }
#if defined(__SSE2__)
    // plainOfEight into the run.
    unsigned copyPlainOfEight(std::size_t at, const char16_t* units) { return plainOfEight(units, m_units + at); }
#endif
    // Gives back the last units that a step of eight stored past the run's room: none are kept
    // beyond the count.
    void cutBack(std::size_t) {}
    void putText(std::size_t at, const char16_t* text, std::size_t length) { copyUnits(m_units + at, text, length); }
    void putAscii(std::size_t at, const char* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            m_units[at + i] = static_cast<unsigned char>(text[i]);
        }
    }
    void hand(std::size_t length) {
        m_units[length] = 0;
        m_output.writeString(m_units);
    }

private:
    // Room past the run for the last of copyPlainOfEight's eight-unit stores.
    static constexpr std::size_t kSpare = 8;
    CJsonWriter::Writer& m_output;
    char16_t m_units[kSize + kSpare];
};

// The UTF-8 form of a unit as the file's own text writes encode it, a lone half of a pair as '?';
// answers the end of its bytes.
char* encodeUnit(char16_t unit, char* out) {
    if (unit < 0x80) {
        *out = static_cast<char>(unit);
        return out + 1;
    }
    if (unit < 0x800) {
        out[0] = static_cast<char>(0xC0 | (unit >> 6));
        out[1] = static_cast<char>(0x80 | (unit & 0x3F));
        return out + 2;
    }
    if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
        *out = '?';
        return out + 1;
    }
    out[0] = static_cast<char>(0xE0 | (unit >> 12));
    out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    return out + 3;
}

// A surrogate pair's character, in four bytes.
char* encodePair(char16_t high, char16_t low, char* out) {
    const std::uint32_t code = 0x10000u + ((static_cast<std::uint32_t>(high) - 0xD800u) << 10) +
                               (static_cast<std::uint32_t>(low) - 0xDC00u);
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return out + 4;
}

// The bytes follow one another, so a UTF-8 store needs no unit count. They go straight into room
// of the file's stream buffer when it has some (zqFile::Utf8Room, asked inline rather than through
// the sink: every piece asks it), and into the store's own bytes when it has none.
class Utf8Store {
public:
    static constexpr std::size_t kSize = WideStore::kSize;

    explicit Utf8Store(zqFile& file) : m_file(file) {}
    void writeText(const char16_t* text) { m_file.WriteString(text); }
    // Where the run's bytes go, asked of the sink before the first of them, and after each hand.
    void begin() {
        if (m_begin == nullptr) {
            char* const lent = m_file.Utf8Room(kRoom);
            m_begin = lent != nullptr ? lent : m_bytes;
            m_end = m_begin;
        }
    }
    void put(std::size_t, char16_t unit) { m_end = encodeUnit(unit, m_end); }
    void putPair(std::size_t, char16_t high, char16_t low) { m_end = encodePair(high, low, m_end); }
#if defined(__SSE2__)
    // Only the plain ASCII units of the eight (plainAsciiOfEight): a plain unit beyond ASCII is
    // left to putText's encoding, one at a time.
    unsigned copyPlainOfEight(std::size_t, const char16_t* units) {
        const unsigned plain = plainAsciiOfEight(units, m_end);
        m_end += plain;
        return plain;
    }
#endif
    // The units a step stored past the room are ASCII, a byte each.
    void cutBack(std::size_t units) { m_end -= units; }
    // The text's units, a pair of it as one character.
    void putText(std::size_t, const char16_t* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            if (isHighSurrogate(text[i]) && i + 1 < length && isLowSurrogate(text[i + 1])) {
                m_end = encodePair(text[i], text[i + 1], m_end);
                ++i;
            } else {
                m_end = encodeUnit(text[i], m_end);
            }
        }
    }
    void putAscii(std::size_t, const char* text, std::size_t length) {
        std::memcpy(m_end, text, length);
        m_end += length;
    }
    void hand(std::size_t) {
        if (m_begin == m_bytes) {
            m_file.WriteUtf8(m_bytes, static_cast<std::size_t>(m_end - m_bytes));
        } else {
            m_file.CommitUtf8(m_end);
        }
        m_begin = nullptr;
    }

private:
    // Three bytes for each unit of a full run (a pair takes four for its two units), and room past
    // it for the last of copyPlainOfEight's eight-byte stores.
    static constexpr std::size_t kRoom = 3 * kSize + 8;
    zqFile& m_file;
    char* m_begin = nullptr;
    char* m_end = nullptr;
    char m_bytes[kRoom];
};

// A wide store has its units at hand from the start.
inline void beginStore(WideStore&) {}
inline void beginStore(Utf8Store& store) { store.begin(); }

// Characters are gathered and handed to the sink in runs, so that a long text, or all that one
// call of the writer writes, costs a few writes of the output instead of one per character. Runs
// are counted in units, so that both stores cut the same pieces.
template <class Store>
class RunBuffer {
public:
    template <class Sink>
    explicit RunBuffer(Sink& sink) : m_store(sink) {}
    void add(char16_t unit) {
        if (m_length + 1 == kSize) {
            flush();
        }
        beginStore(m_store);
        m_store.put(m_length++, unit);
    }
    // Copies the units from units on for as long as each is plain (isPlain) and the run has room,
    // and answers the first unit not copied. A full run is handed out first, as add would hand it
    // out, so the pieces are the same as adding the plain units one at a time. Eight units at a
    // time where the processor's vectors allow: most of a document's characters stand in texts.
    const char16_t* addPlain(const char16_t* units) {
        if (m_length + 1 == kSize) {
            flush();
        }
        beginStore(m_store);
        const std::size_t room = kSize - 1 - m_length;
        std::size_t taken = 0;
        while (taken != room) {
#if defined(__SSE2__)
            // Each step stores eight units, of which only those taken count; the run's spare room
            // holds what a step stores past its end. A step that stops short leaves the unit after
            // its plain ones to the test below.
            while (taken < room && eightInOnePage(units + taken)) {
                const unsigned plain = m_store.copyPlainOfEight(m_length + taken, units + taken);
                taken += plain;
                if (plain < 8) {
                    break;
                }
            }
            if (taken >= room) {
                m_store.cutBack(taken - room);
                taken = room;
                break;
            }
#endif
            if (!isPlain(units[taken])) {
                break;
            }
            m_store.putText(m_length + taken, units + taken, 1);
            ++taken;
        }
        m_length += taken;
        return units + taken;
    }
    // The two halves of a surrogate pair go out in one piece: a piece that ended between them
    // would leave each half alone, without a character in UTF-8.
    void addPair(char16_t high, char16_t low) {
        if (m_length + 2 >= kSize) {
            flush();
        }
        beginStore(m_store);
        m_store.putPair(m_length, high, low);
        m_length += 2;
    }
    // An escape sequence of length units: ASCII, so it may go out in any piece. Stored at once
    // when it fits the run, else unit by unit, which cuts it where adding each unit would.
    void escape(const char16_t* text, std::size_t length) {
        if (m_length + length < kSize) {
            beginStore(m_store);
            for (std::size_t i = 0; i < length; ++i) {
                m_store.put(m_length + i, text[i]);
            }
            m_length += length;
            return;
        }
        for (std::size_t i = 0; i < length; ++i) {
            add(text[i]);
        }
    }
    // A terminated text of length units as it stands, in the same piece as what comes before it
    // when there is room, otherwise in a piece of its own, so that no surrogate pair of it is cut.
    void addText(const char16_t* text, std::size_t length) {
        if (m_length + length >= kSize) {
            flush();
            m_store.writeText(text);
            return;
        }
        beginStore(m_store);
        m_store.putText(m_length, text, length);
        m_length += length;
    }
    // The same for an ASCII text of length bytes (a number's), which is shorter than a run.
    void addAscii(const char* text, std::size_t length) {
        if (m_length + length >= kSize) {
            flush();
            beginStore(m_store);
            m_store.putAscii(0, text, length);
            m_length = length;
            flush();
            return;
        }
        beginStore(m_store);
        m_store.putAscii(m_length, text, length);
        m_length += length;
    }
    void flush() {
        if (m_length > 0) {
            m_store.hand(m_length);
            m_length = 0;
        }
    }

private:
    static constexpr std::size_t kSize = Store::kSize;
    Store m_store;
    std::size_t m_length = 0;
};

using WideRun = RunBuffer<WideStore>;
using Utf8Run = RunBuffer<Utf8Store>;

// A run of the store the sink takes (UTF-8 into the sink's file when it has one), handed to body
// (which flushes it).
template <class Body>
[[gnu::always_inline]] inline void withRun(CJsonWriter::Writer& output, zqFile* utf8File, Body&& body) {
    if (utf8File != nullptr) {
        Utf8Run run(*utf8File);
        body(run);
    } else {
        WideRun run(output);
        body(run);
    }
}

template <class Run>
void writeUnicodeEscape(Run& run, char16_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char16_t escape[] = {u'\\', u'u', char16_t(kHex[(unit >> 12) & 0xF]), char16_t(kHex[(unit >> 8) & 0xF]),
                               char16_t(kHex[(unit >> 4) & 0xF]), char16_t(kHex[unit & 0xF])};
    run.escape(escape, std::size(escape));
}

// The text as a JSON string body into the run, between quotation marks when quote is set. Inline
// in each caller, so that a text of plain units, as most keys and values are, costs no call.
template <class Run>
[[gnu::always_inline]] inline void quoteInto(Run& run, const char16_t* text, bool quote);

}  // namespace

// ---- CJsonWriter::Writer

CJsonWriter::Writer::~Writer() = default;

zqFile* CJsonWriter::Writer::utf8File() const { return nullptr; }

void CJsonWriter::Writer::writeQuoted(const char16_t* text, bool quote) {
    withRun(*this, utf8File(), [&](auto& run) {
        quoteInto(run, text, quote);
        run.flush();
    });
}

namespace {

// The rest of a text from at, the first unit that the plain copy left, to its end: escapes, pairs
// and the plain runs between them. Out of line, as most texts need none of it.
template <class Run>
[[gnu::noinline]] void quoteRest(Run& run, const char16_t* text, const char16_t* at) {
    while (*at != 0) {
        const char16_t unit = *at;
        if (isPlain(unit)) {
            at = run.addPlain(at);  // the run was full: it is handed out and the copy goes on
            continue;
        }
        if (const char16_t* escape = shortEscape(unit)) {
            run.escape(escape, kShortEscapeLength);
        } else if (unit == u'/') {
            // "</" would end a script element of the page that holds the text.
            if (at != text && at[-1] == u'<') {
                run.escape(u"\\/", 2);
            } else {
                run.add(unit);
            }
        } else if (needsUnicodeEscape(unit)) {
            writeUnicodeEscape(run, unit);
        } else if (isHighSurrogate(unit) && isLowSurrogate(at[1])) {
            run.addPair(unit, at[1]);
            ++at;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // A surrogate without its partner has no character of its own in UTF-8: escaped, it
            // reads back as the same unit.
            writeUnicodeEscape(run, unit);
        } else {
            run.add(unit);
        }
        at = run.addPlain(at + 1);
    }
}

template <class Run>
void quoteInto(Run& run, const char16_t* text, bool quote) {
    if (text == nullptr || *text == 0) {
        if (quote) {
            run.escape(u"\"\"", 2);
        }
        return;
    }
    if (quote) {
        run.add(u'"');
    }
    // Plain units are copied into the run as they are checked, with no second pass over them.
    const char16_t* const at = run.addPlain(text);
    if (*at != 0) {
        quoteRest(run, text, at);
    }
    if (quote) {
        run.add(u'"');
    }
}

}  // namespace

// ---- CJsonWriter

CJsonWriter::CJsonWriter(Writer* output, const char16_t* name) {
    if (output == nullptr) {
        fail(kInvalidNullOutput);
    }
    m_output = output;
    m_utf8File = output->utf8File();
    if (name != nullptr && *name != 0) {
        // The writer owns its output from construction on, also when construction fails.
        kestrel::OnFailure deleteOutput([this] { delete m_output; });
        m_output->writeString(u"var ");
        m_output->writeString(name);
        m_output->writeString(u" = ");
        m_varOpen = true;
    }
}

CJsonWriter::~CJsonWriter() {
    kestrel::guardedDestructor(kClass, [this] {
        delete m_output;
        m_output = nullptr;
    });
}

CJsonWriter& CJsonWriter::object() {
    kestrel::guarded(kClass, u"object", [&] {
        if (m_mode != ModeInit && m_mode != ModeObject && m_mode != ModeArray) {
            fail(kMisplacedObject);
        }
        if (m_mode == ModeInit) {
            m_mode = ModeObject;
        }
        append(u"{", 1, false);
        push(true);
        m_comma = false;
    });
    return *this;
}

CJsonWriter& CJsonWriter::array() {
    kestrel::guarded(kClass, u"array", [&] {
        if (m_mode != ModeInit && m_mode != ModeObject && m_mode != ModeArray) {
            fail(kMisplacedArray);
        }
        if (m_mode == ModeInit) {
            m_mode = ModeObject;
        }
        // The separator and the bracket go out in the enclosing container's mode, and the new
        // array is entered only once they are written.
        append(u"[", 1, false);
        push(false);
        m_comma = false;
    });
    return *this;
}

CJsonWriter& CJsonWriter::key(const char16_t* name) {
    // The run stands in this frame rather than the guarded body's: a body with a frame of that
    // size is called instead of being compiled into the method.
    withRun(*m_output, m_utf8File, [&](auto& run) {
        writing(u"key", [&] {
            if (name == nullptr || *name == 0) {
                fail(kEmptyKey);
            }
            if (m_mode != ModeKey) {
                fail(kMisplacedKey);
            }
            if (m_comma) {
                run.add(u',');
            }
            quoteInto(run, name, true);
            run.add(u':');
            run.flush();
            m_comma = false;
            m_mode = ModeObject;
        });
    });
    return *this;
}

CJsonWriter& CJsonWriter::key(const char* name) {
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, name, -1, true, false);
    return key(wide.c_str());
}

CJsonWriter& CJsonWriter::endObject() {
    end(ModeKey, u'}');
    return *this;
}

CJsonWriter& CJsonWriter::endArray() {
    end(ModeArray, u']');
    return *this;
}

CJsonWriter& CJsonWriter::value(bool flag) {
    append(flag ? u"true" : u"false", flag ? 4 : 5, false);
    return *this;
}

CJsonWriter& CJsonWriter::value(double number) {
    kestrel::guarded(kClass, u"value", [&] {
        // The bytes that widenShortNumber reads past the terminator have a value.
        char narrow[kNumberBufferSize] = {};
        kestrel::util::doubleToString(number, narrow, sizeof narrow, kestrel::util::FormatJson);
        std::size_t point = kNumberBufferSize;
        if (m_utf8File != nullptr) {
            // The bytes go as they are: measured one by one, as they were just written.
            std::size_t length = measureNumber(narrow, point);
            if (!keepsItsDecimalPlace(narrow, point, m_strictDecimalPlace)) {
                fixUpDoubles(narrow, sizeof narrow, m_strictDecimalPlace);
                length = measureNumber(narrow, point);
            }
            appendAscii(narrow, length);
            return;
        }
        char16_t wide[kNumberBufferSize];
        std::size_t length = widenShortNumber(narrow, wide, point);
        // Most texts have their decimal place already, and fixUpDoubles would only read them.
        if (!keepsItsDecimalPlace(narrow, point, m_strictDecimalPlace)) {
            fixUpDoubles(narrow, sizeof narrow, m_strictDecimalPlace);
            length = widenNumber(narrow, wide, point);
        }
        append(wide, length, false);
    });
    return *this;
}

template <class Integer>
void CJsonWriter::appendInteger(Integer number) {
    if (m_utf8File != nullptr) {
        char text[kIntegerTextSize];
        const char* digits = integerText(number, text);
        appendAscii(digits, static_cast<std::size_t>(text + kIntegerTextSize - 1 - digits));
        return;
    }
    char16_t text[kIntegerTextSize];
    const char16_t* digits = integerText(number, text);
    append(digits, static_cast<std::size_t>(text + kIntegerTextSize - 1 - digits), false);
}

CJsonWriter& CJsonWriter::value(std::int32_t number) {
    appendInteger(number);
    return *this;
}

CJsonWriter& CJsonWriter::value(std::uint32_t number) {
    appendInteger(number);
    return *this;
}

CJsonWriter& CJsonWriter::value(const char* text, bool quote) {
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, text, -1, true, false);
    append(wide.c_str() != nullptr ? wide.c_str() : u"", quote);
    return *this;
}

CJsonWriter& CJsonWriter::value(const char16_t* text, bool quote) {
    append(text != nullptr ? text : u"", quote);
    return *this;
}

CJsonWriter& CJsonWriter::writeNewLine() {
    m_newLinePending = true;
    return *this;
}

void CJsonWriter::setDecimalPlaceStrictness(bool strict) { m_strictDecimalPlace = strict; }

bool CJsonWriter::takePendingNewLine() { return std::exchange(m_newLinePending, false); }

void CJsonWriter::append(const char16_t* text, bool quote) {
    append(text, text != nullptr && !quote ? std::char_traits<char16_t>::length(text) : 0, quote);
}

void CJsonWriter::append(const char16_t* text, std::size_t length, bool quote) {
    if (text == nullptr) {
        writing(u"append", [] { fail(kEmptyValue); });
    }
    appendPiece([&](auto& run) {
        if (quote) {
            quoteInto(run, text, true);
        } else {
            run.addText(text, length);
        }
    });
}

void CJsonWriter::appendAscii(const char* text, std::size_t length) {
    appendPiece([&](auto& run) { run.addAscii(text, length); });
}

template <class Put>
void CJsonWriter::appendPiece(Put&& put) {
    // The body is compiled into the catch frame rather than called from it: nearly every value
    // passes here, and GCC would call a body of this size.
    writing(u"append", [&]() __attribute__((always_inline)) {
        if (m_mode != ModeArray && m_mode != ModeObject) {
            fail(kValueOutOfSequence);
        }
        withRun(*m_output, m_utf8File, [&](auto& run) {
            // The pending new line is taken in place here and in end, not through
            // takePendingNewLine: a call of a member of the library goes through its symbol table
            // and is not inlined.
            if (m_comma && m_mode == ModeArray) {
                run.add(u',');
                if (std::exchange(m_newLinePending, false)) {
                    run.add(u'\n');
                }
            }
            put(run);
            if (std::exchange(m_newLinePending, false)) {
                run.add(u'\n');
            }
            run.flush();
        });
        if (m_mode == ModeObject) {
            m_mode = ModeKey;
        }
        m_comma = true;
    });
}

void CJsonWriter::end(Mode mode, char16_t closing) {
    withRun(*m_output, m_utf8File, [&](auto& run) {  // in this frame, as in key
        writing(u"end", [&] {
            if (m_mode != mode) {
                fail(mode == ModeKey ? kMisplacedEndObject : kMisplacedEndArray);
            }
            pop(mode);
            if (std::exchange(m_newLinePending, false)) {
                run.add(u'\n');
            }
            run.add(closing);
            if (m_mode == ModeDone && m_varOpen) {
                run.add(u';');
                m_varOpen = false;
            }
            run.flush();
            m_comma = true;
        });
    });
}

void CJsonWriter::push(bool isObject) {
    m_nesting.push(isObject);
    m_mode = isObject ? ModeKey : ModeArray;
}

void CJsonWriter::pop(Mode mode) {
    kestrel::guarded(kClass, u"pop", [&] {
        const bool wantObject = mode == ModeKey;
        if (m_nesting.getSize() == 0 || m_nesting.top() != wantObject) {
            fail(kNestingError);
        }
        m_nesting.pop();
        if (m_nesting.getSize() == 0) {
            m_mode = ModeDone;
        } else {
            m_mode = m_nesting.top() ? ModeKey : ModeArray;
        }
    });
}

void CJsonWriter::fixUpDoubles(char* buffer, std::size_t size, bool strict) {
    kestrel::guarded(kClass, u"fixUpDoubles", [&] {
        const auto noRoom = [&] {
            throw kestrel::Exception("%ls formatting: %s", kNoRoomForNumberFix, buffer);
        };
        // The quoted words of the special values are strings, not numbers: a decimal place after
        // them would break the document.
        if (buffer[0] == '"') {
            return;
        }
        std::size_t point = size;
        std::size_t at = 0;
        for (; at < size - 1 && buffer[at] != 0; ++at) {
            if (buffer[at] != '.') {
                continue;
            }
            if (at == size - 2) {
                noRoom();
            }
            const char next = buffer[at + 1];
            if (next != 'e' && next != 'E' && next != 0) {
                return;  // the point has its digit already
            }
            point = at;
        }
        if (point != size) {
            if (at >= size - 2) {
                noRoom();
            }
            // The tail after the point, terminator included, moves one place right for a zero.
            std::memmove(buffer + point + 2, buffer + point + 1, at - point);
            buffer[point + 1] = '0';
            return;
        }
        if (!strict) {
            return;
        }
        if (at + 3 >= size) {
            noRoom();
        }
        buffer[at] = '.';
        buffer[at + 1] = '0';
        buffer[at + 2] = 0;
    });
}

// ---- CJsonFileWriter

CJsonFileWriter::CJsonFileWriter(kestrel::iFileInterface* file) : m_file(file), m_utf8File(dynamic_cast<zqFile*>(file)) {}

CJsonFileWriter::~CJsonFileWriter() = default;

void CJsonFileWriter::writeChar(char16_t unit) { m_file->WriteChar(unit); }

void CJsonFileWriter::writeString(const char16_t* text) { m_file->WriteString(text); }

zqFile* CJsonFileWriter::utf8File() const { return m_utf8File; }
