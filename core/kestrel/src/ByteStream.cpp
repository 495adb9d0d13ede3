// The compact codings of kestrel::iByteOutputStream and kestrel::iByteInputStream.
#include "kestrel/ByteStream.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// On x86-64 the bulk integer coders have a second form, thirty-two values a step with AVX2, in
// functions of their own compiled for it and chosen at run time; everything else keeps the build's
// baseline.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KESTREL_WIDE_INT_CODERS 1
#define KESTREL_AVX2 __attribute__((target("avx2")))
#endif

#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

namespace kestrel {

namespace {

const char16_t* const kOutputClass = u"iByteOutputStream";
const char16_t* const kInputClass = u"iByteInputStream";

// Markers of the compact integer; the one-byte form has its low two bits clear, so it never
// equals one of them.
constexpr unsigned char kIntAsByte = 1;
constexpr unsigned char kIntAsShort = 2;
constexpr unsigned char kIntAsInt = 3;
// Markers of the compact double.
constexpr unsigned char kDoubleZero = 0;
constexpr unsigned char kDoubleOne = 1;
constexpr unsigned char kDoubleFull = 2;

const char* const kUnknownVersion = "Unknown serialization version %d\n";
const char* const kUnknownVersionOfString = "iByteOutputStream::String: Unknown serialization version %d\n";
const char* const kTextTooLong = "Text of %u units is too long for a stream";
const char* const kNegativeCount = "Invalid count %d read from a stream";
const char* const kEofInString = "EOF reading string of length %d";

// The counts of a null and of an empty text in their one-byte form.
constexpr unsigned char kNullCount = 0x00;
constexpr unsigned char kEmptyCount = 0x04;

// Encoding works through a small buffer so that a text costs a few writes, not one per unit.
constexpr std::uint32_t kChunkUnits = 256;

void putLittleEndian(unsigned char* target, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        target[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::uint64_t getLittleEndian(const unsigned char* source, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | source[i];
    }
    return value;
}

// A little-endian field of `bytes` bytes (at most 8), straight from the window when it holds them
// all; when the data ends first, what there was is passed over and `eofText` thrown.
std::uint64_t readFixed(iByteInputStream& in, std::uint32_t bytes, const char* eofText) {
    if (const unsigned char* direct = in.readInPlace(bytes)) {
        return getLittleEndian(direct, static_cast<int>(bytes));
    }
    unsigned char local[8];
    if (in.readBytes(local, bytes) != bytes) {
        throw Exception(eofText);
    }
    return getLittleEndian(local, static_cast<int>(bytes));
}

#if defined(KESTREL_WIDE_INT_CODERS)
bool processorHasAvx2() {
    // Before any constructor may have run: the library's own look at the processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

std::atomic<bool> g_wideIntegerCoders{processorHasAvx2()};

bool wideIntegerCodersOn() { return g_wideIntegerCoders.load(std::memory_order_relaxed); }
#endif

constexpr std::uint32_t kLongestInt = 5;
constexpr std::uint32_t kLongestDouble = 9;
// The bulk writers encode into a block of this size on the stack.
constexpr std::uint32_t kBlockBytes = 4096;

std::uint32_t intLength(std::int32_t value) {
    if (value >= -16 && value <= 15) {
        return 1;
    }
    if (value >= INT8_MIN && value <= INT8_MAX) {
        return 2;
    }
    return value >= INT16_MIN && value <= INT16_MAX ? 3 : 5;
}

// The compact integer of `length` (intLength) bytes.
void encodeInt(unsigned char* bytes, std::int32_t value, std::uint32_t length) {
    const auto bits = static_cast<std::uint32_t>(value);
    if (length == 1) {
        bytes[0] = static_cast<unsigned char>(bits << 2);
    } else {
        bytes[0] = length == 2 ? kIntAsByte : length == 3 ? kIntAsShort : kIntAsInt;
        putLittleEndian(bytes + 1, bits, static_cast<int>(length - 1));
    }
}

// A little-endian field loaded or stored as a whole; the bulk coders use these where the bytes
// beyond the field are theirs to overwrite or there to be read.
template <class U>
U loadLittleEndian(const unsigned char* source) {
    U value;
    std::memcpy(&value, source, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = static_cast<U>(getLittleEndian(source, sizeof value));
    }
    return value;
}

template <class U>
void storeLittleEndian(unsigned char* target, U value) {
    if constexpr (std::endian::native == std::endian::big) {
        putLittleEndian(target, value, sizeof value);
    } else {
        std::memcpy(target, &value, sizeof value);
    }
}

// As encodeInt into at least kLongestInt bytes, of which all may be overwritten; answers the length.
std::uint32_t encodeIntInBlock(unsigned char* bytes, std::int32_t value) {
    const std::uint32_t length = intLength(value);
    const auto bits = static_cast<std::uint32_t>(value);
    if (length == 1) {
        bytes[0] = static_cast<unsigned char>(bits << 2);
    } else {
        bytes[0] = length == 2 ? kIntAsByte : length == 3 ? kIntAsShort : kIntAsInt;
        storeLittleEndian(bytes + 1, bits);
    }
    return length;
}

// The compact double; answers its length.
std::uint32_t encodeDouble(unsigned char* bytes, double value) {
    if (value == 0.0) {
        bytes[0] = kDoubleZero;
        return 1;
    }
    if (value == 1.0) {
        bytes[0] = kDoubleOne;
        return 1;
    }
    bytes[0] = kDoubleFull;
    storeLittleEndian(bytes + 1, std::bit_cast<std::uint64_t>(value));
    return kLongestDouble;
}

// The count written before a text: 0 for none, else its units plus one.
std::int32_t countWithTerminator(const void* text, std::uint32_t units) {
    if (text == nullptr) {
        return 0;
    }
    if (units >= static_cast<std::uint32_t>(INT32_MAX)) {
        throw Exception(kTextTooLong, units);
    }
    return static_cast<std::int32_t>(units + 1);
}

void writeUtf16(iByteOutputStream& out, const char16_t* units, std::uint32_t count) {
    unsigned char bytes[2 * kChunkUnits];
    while (count > 0) {
        const std::uint32_t chunk = std::min(count, kChunkUnits);
        for (std::uint32_t i = 0; i < chunk; ++i) {
            putLittleEndian(bytes + 2 * i, units[i], 2);
        }
        out.writeBytes(bytes, 2 * chunk);
        units += chunk;
        count -= chunk;
    }
}

using streamtext::encodeUnitAsUtf8;

// Each unit is its own sequence of one to three bytes, surrogates included: a pair is never
// combined, so the count before the text stays a count of UTF-16 units.
void writeUtf8PerUnit(iByteOutputStream& out, const char16_t* units, std::uint32_t count) {
    unsigned char bytes[3 * kChunkUnits];
    while (count > 0) {
        const std::uint32_t chunk = std::min(count, kChunkUnits);
        std::size_t used = 0;
        for (std::uint32_t i = 0; i < chunk; ++i) {
            // ASCII, most of any text, is its own byte.
            used = static_cast<std::size_t>(encodeUnitAsUtf8(units[i], bytes + used) - bytes);
        }
        out.writeBytes(bytes, static_cast<std::uint32_t>(used));
        units += chunk;
        count -= chunk;
    }
}

// Units that are all ASCII stored as their bytes; false, with nothing stored, when one of them is
// not.
#if !defined(__SSE2__)
bool packAsciiOneByOne(const char16_t* units, int count, unsigned char* target) {
    for (int k = 0; k < count; ++k) {
        if (units[k] >= 0x80) {
            return false;
        }
    }
    for (int k = 0; k < count; ++k) {
        target[k] = static_cast<unsigned char>(units[k]);
    }
    return true;
}
#endif

#if defined(__SSE2__)
// Whether every unit in the eight lanes is ASCII: none has a bit of 0xFF80. (Packing alone cannot
// tell, as it takes units for signed numbers and turns those from 0x8000 on into 0.)
bool allAscii(__m128i units) {
    const __m128i beyond = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) == 0xFFFF;
}
#endif

bool packFourAscii(const char16_t* units, unsigned char* target) {
#if defined(__SSE2__)
    // The four units and four zero units after them.
    const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(units));
    if (!allAscii(four)) {
        return false;
    }
    const auto packed = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(four, four)));
    std::memcpy(target, &packed, sizeof packed);
    return true;
#else
    return packAsciiOneByOne(units, 4, target);
#endif
}

// The bytes writeUtf8PerUnit gives the units, from `target` on: ASCII four units at a time, any
// other group of four and the last units one by one. Answers the end of the bytes.
unsigned char* encodeUtf8PerUnitPacked(const char16_t* units, std::uint32_t count, unsigned char* target) {
    const char16_t* unit = units;
    const char16_t* const end = units + count;
    while (end - unit >= 4) {
        if (packFourAscii(unit, target)) {
            unit += 4;
            target += 4;
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            target = encodeUnitAsUtf8(*unit++, target);
        }
    }
    while (unit < end) {
        target = encodeUnitAsUtf8(*unit++, target);
    }
    return target;
}

// The count and the units of version 2 and above straight into a memory stream's bytes when their
// room holds the longest form the text can take, three bytes a unit: the bytes are coded where they
// go and then taken into the array, exactly as many as were coded, so that its spare slots keep
// what they held. False, with nothing written, when the room may be too small; the stream's own
// writing then does it, growing the bytes. (A text that fits is far below the largest count.)
bool writeUtf8TextDirect(Array<unsigned char>& direct, const char16_t* text, std::uint32_t units) {
    const std::uint32_t room = direct.getCapacity() - direct.getSize();
    if (std::uint64_t{units} * 3 + kLongestInt > room) {
        return false;
    }
    unsigned char* const start = direct.appendInPlace(0);
    const auto count = static_cast<std::int32_t>(units + 1);
    const std::uint32_t countLength = intLength(count);
    encodeInt(start, count, countLength);
    unsigned char* const end = encodeUtf8PerUnitPacked(text, units, start + countLength);
    direct.appendInPlace(static_cast<std::uint32_t>(end - start));
    return true;
}

// The count, then the units in the stream's text coding, through the stream's own writing. An
// unknown version fails after the count has been written. Kept out of line, so that the memory
// streams' path beside it needs no registers or stack of this one's.
[[gnu::noinline]] void writeWideTextThroughStream(iByteOutputStream& out, const char16_t* text, std::uint32_t units,
                                                  const char* versionFormat) {
    const std::int32_t count = countWithTerminator(text, units);
    out.writeInt(count);
    if (count <= 1) {
        return;
    }
    if (out.m_version < 1) {
        throw Exception(versionFormat, out.m_version);
    }
    if (out.m_version == 1) {
        writeUtf16(out, text, units);
    } else {
        writeUtf8PerUnit(out, text, units);
    }
}

// The direct coding of a text, when the stream has direct bytes with room for it; false, with
// nothing written, otherwise. Nothing in it can fail, so it runs before the error frame.
bool writeWideTextDirect(const iByteOutputStream& out, Array<unsigned char>* direct, const char16_t* text,
                         std::uint32_t units) {
    if (direct == nullptr) {
        return false;
    }
    if (text == nullptr || units == 0) {
        // A null or empty text is its count alone, in every version.
        unsigned char* const count = direct->appendInPlace(1);
        if (count == nullptr) {
            return false;
        }
        count[0] = text == nullptr ? kNullCount : kEmptyCount;
        return true;
    }
    return out.m_version >= 2 && writeUtf8TextDirect(*direct, text, units);
}

// writeWideTextThroughStream in the error frame of writeString.
[[gnu::noinline]] void writeWideTextGuarded(iByteOutputStream& out, const char16_t* text, std::uint32_t units,
                                            const char* versionFormat) {
    guarded(kOutputClass, u"writeString", [&] { writeWideTextThroughStream(out, text, units, versionFormat); });
}

void writeNarrowText(iByteOutputStream& out, const char* text, std::uint32_t bytes) {
    const std::int32_t count = countWithTerminator(text, bytes);
    out.writeInt(count);
    if (count > 1) {
        out.writeBytes(text, bytes);
    }
}

// ---- Reading texts
//
// A target is filled in place. It is sized at first for what the stream can still hold of the text
// (the whole text when the data is all there) and doubles as units arrive, so a forged count costs
// at most about twice what the stream really delivered, and a short stream fails with the EOF text
// of the unit that is missing. Whether the reading ends or fails, the units read so far are
// terminated, so the target never shows memory that no unit was read into.

template <class T>
class TextFill {
public:
    TextFill(BaseString<T>& target, std::uint32_t total, std::uint32_t firstRoom)
        : m_target(target), m_total(total), m_room(firstRoom) {
        m_target.reserve(m_room, true);
        m_target.resetLength();
    }
    // A whole text keeps its count as its length, zero units included, so that it is written back
    // as it was read; a text cut short is counted again to its first zero.
    ~TextFill() {
        if (m_target.getBuffer() == nullptr) {
            return;
        }
        if (done()) {
            m_target.setLength(m_filled);
        } else {
            m_target.getBuffer()[m_filled] = 0;
            m_target.resetLength();
        }
    }
    TextFill(const TextFill&) = delete;
    TextFill& operator=(const TextFill&) = delete;

    bool done() const { return m_filled == m_total; }
    std::uint32_t missing() const { return m_total - m_filled; }
    // The 1-based number of the next unit.
    std::uint32_t nextNumber() const { return m_filled + 1; }

    // Room for at least `minimum` more units (never beyond the total), doubling when the target is
    // full; answers how many units the target can take now, at most the missing ones.
    std::uint32_t makeRoom(std::uint32_t minimum) {
        if (m_room - m_filled < minimum && m_room < m_total) {
            const std::uint64_t doubled = std::max<std::uint64_t>(2ULL * m_room, std::uint64_t{m_filled} + minimum);
            const auto grown = static_cast<std::uint32_t>(std::min<std::uint64_t>(doubled, m_total));
            BaseString<T> bigger;
            bigger.reserve(grown, true);
            if (m_filled > 0) {
                std::memcpy(bigger.getBuffer(), m_target.getBuffer(), m_filled * sizeof(T));
            }
            m_target = std::move(bigger);
            m_room = grown;
        }
        return std::min(m_room - m_filled, missing());
    }

    // Where the next unit goes; makeRoom has made room for it.
    T* next() { return m_target.getBuffer() + m_filled; }
    void advance(std::uint32_t units) { m_filled += units; }

private:
    BaseString<T>& m_target;
    std::uint32_t m_total;
    std::uint32_t m_room;
    std::uint32_t m_filled = 0;
};

void readUtf16(iByteInputStream& in, WideString& text, std::uint32_t units) {
    TextFill<char16_t> fill(text, units, in.allocatableCount(static_cast<std::int32_t>(units), 2));
    while (!fill.done()) {
        const std::uint32_t chunk = fill.makeRoom(1);
        char16_t* target = fill.next();
        const std::uint32_t got = in.readBytes(target, 2 * chunk);
        if constexpr (std::endian::native == std::endian::big) {
            for (std::uint32_t i = 0; i < got / 2; ++i) {
                target[i] = static_cast<char16_t>(getLittleEndian(reinterpret_cast<unsigned char*>(target + i), 2));
            }
        }
        fill.advance(got / 2);
        if (got != 2 * chunk) {
            throw Exception(kEofInString, static_cast<std::int32_t>(units));
        }
    }
}

// Lead bytes: 0xxxxxxx a unit by itself; 110xxxxx, 1110xxxx and 11110xxx start sequences of two,
// three and four bytes. The writer never writes four bytes, but foreign text may hold a code
// point beyond U+FFFF that way; it becomes its surrogate pair, two of the counted units. Longer
// forms cannot name a Unicode character at all and are refused.
int sequenceLength(unsigned char lead) {
    if (lead >= 0xC0 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    throw Exception("Found illegal UTF8 byte header char: %ld (decimal)\n", static_cast<std::int32_t>(lead));
}

// Reads the sequence that `lead` starts into the target, as unit `number` (1-based) of `units`;
// answers how many units it gave. The two high bits of the following bytes are not checked, as every reader of this coding
// has done.
std::uint32_t readUtf8Sequence(iByteInputStream& in, unsigned char lead, char16_t* target, std::uint32_t number,
                               std::uint32_t units) {
    const int length = sequenceLength(lead);
    unsigned char following[3];
    const auto rest = static_cast<std::uint32_t>(length - 1);
    if (in.readBytes(following, rest) != rest) {
        throw Exception("EOF reading wchar_t additional bytes");
    }
    std::uint32_t value = lead & (0x7FU >> length);
    for (std::uint32_t i = 0; i < rest; ++i) {
        value = (value << 6) | (following[i] & 0x3FU);
    }
    if (length < 4) {
        target[0] = static_cast<char16_t>(value);
        return 1;
    }
    if (value < 0x10000 || value > 0x10FFFF) {
        throw Exception("Found illegal four-byte UTF8 sequence for code point 0x%x\n", value);
    }
    if (number == units) {
        throw Exception("Surrogate pair at unit %d overruns string of length %d\n", static_cast<std::int32_t>(number),
                        static_cast<std::int32_t>(units));
    }
    value -= 0x10000;
    target[0] = static_cast<char16_t>(0xD800 + (value >> 10));
    target[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    return 2;
}

// Eight bytes widened into eight units, each byte the low byte of its unit; answers a bit for each
// byte at or above 0x80, the first byte's the lowest.
std::uint32_t widenEight(const unsigned char* bytes, char16_t* units) {
#if defined(__SSE2__)
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(eight));
#else
    std::uint32_t leads = 0;
    for (int k = 0; k < 8; ++k) {
        units[k] = bytes[k];
        leads |= static_cast<std::uint32_t>(bytes[k] >> 7) << k;
    }
    return leads;
#endif
}

// Decodes units from the bytes at `p` into the target at `t` until `t` reaches `last`, as long as
// each is ASCII or a two- or three-byte sequence whole before `end`; anything else (a four-byte or
// illegal lead, a sequence cut short) stops it, for the unit-by-unit reading to meet with its own
// text. Both are left after what was decoded. ASCII, most of any text, goes eight bytes at a time
// wherever the bytes hold eight and the target has room for eight before `roomEnd`; what lands
// beyond the units decoded is overwritten by the next units or the terminator.
void decodeUtf8Run(const unsigned char*& p, const unsigned char* end, char16_t*& t, char16_t* last,
                   char16_t* roomEnd) {
    while (t < last) {
        if (end - p >= 8 && roomEnd - t >= 8) {
            const auto wanted = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(last - t, 8));
            // Lead bits of the bytes that belong to the text; those after it are another field's.
            const std::uint32_t leads = widenEight(p, t) & ((1U << wanted) - 1);
            const std::uint32_t ascii = leads == 0 ? wanted : static_cast<std::uint32_t>(std::countr_zero(leads));
            t += ascii;
            p += ascii;
            if (leads == 0) {
                continue;
            }
        }
        if (p == end) {
            return;
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *t++ = lead;
            p += 1;
        } else if (lead >= 0xC0 && lead <= 0xDF && end - p >= 2) {
            *t++ = static_cast<char16_t>(((lead & 0x1FU) << 6) | (p[1] & 0x3FU));
            p += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && end - p >= 3) {
            *t++ = static_cast<char16_t>(((lead & 0x0FU) << 12) | ((p[1] & 0x3FU) << 6) | (p[2] & 0x3FU));
            p += 3;
        } else {
            return;
        }
    }
}

// A compact integer and the bytes it took; a length of 0 when the bytes do not hold its whole form.
struct CompactInt {
    std::int32_t value;
    std::uint32_t length;
};

CompactInt decodeIntAt(const unsigned char* p, std::uint32_t available) {
    if (available == 0) {
        return {0, 0};
    }
    const unsigned char header = p[0];
    const std::uint32_t length = header == kIntAsByte ? 2 : header == kIntAsShort ? 3 : header == kIntAsInt ? 5 : 1;
    if (available < length) {
        return {0, 0};
    }
    switch (length) {
    case 2:
        return {static_cast<std::int8_t>(p[1]), length};
    case 3:
        return {static_cast<std::int16_t>(getLittleEndian(p + 1, 2)), length};
    case 5:
        return {static_cast<std::int32_t>(getLittleEndian(p + 1, 4)), length};
    default:
        return {static_cast<std::int8_t>(header) >> 2, length};
    }
}

// A compact integer whole in the window, passed over; false, with nothing read, when the stream has
// no window or the window does not hold the whole form.
bool readIntInWindow(iByteInputStream& in, std::int32_t& value) {
    std::uint32_t available = 0;
    const unsigned char* const p = in.windowAhead(available);
    if (p == nullptr) {
        return false;
    }
    const CompactInt read = decodeIntAt(p, available);
    if (read.length == 0) {
        return false;
    }
    value = read.value;
    in.readInPlace(read.length);
    return true;
}

void readUtf8PerUnit(iByteInputStream& in, WideString& text, std::uint32_t units);

// Short texts, whose ASCII runs are too short for decodeUtf8Run's eight-byte steps to pay, are
// decoded unit by unit (streamtext::decodeUnitsOneByOne): up to kOneByOneUnits units.
constexpr std::uint32_t kOneByOneUnits = 16;
using streamtext::decodeUnitsOneByOne;

// The units of a text, from the bytes at `p` up to `end` into a target with room for them up to
// `roomEnd`, as long as each decodes plainly: short texts unit by unit where the bytes hold their
// longest form, others in runs. Answers whether all did; `p` is left after what was decoded.
bool decodePlainUnits(const unsigned char*& p, const unsigned char* end, char16_t* target, std::uint32_t units,
                      char16_t* roomEnd) {
    if (units <= kOneByOneUnits && static_cast<std::uint64_t>(end - p) >= std::uint64_t{units} * 3) {
        return decodeUnitsOneByOne(p, target, units);
    }
    char16_t* t = target;
    decodeUtf8Run(p, end, t, target + units, roomEnd);
    return t == target + units;
}

// A text of version 2 and above from the window, when the window holds its count and at least a
// byte for each of its units: the count is read, the target sized once, and the units decoded
// straight into it. A unit that does not decode plainly (a four-byte or illegal sequence, one cut
// short) hands the units to the plain reading, which meets it with its own checks and texts, as it
// would have after reading the count. False, with nothing read, when there is no window, the
// window does not hold that much, or the count is null, empty or negative: the plain reading then
// does it all.
bool readUtf8TextInWindow(iByteInputStream& in, WideString& text) {
    std::uint32_t available = 0;
    const unsigned char* const ahead = in.windowAhead(available);
    if (ahead == nullptr) {
        return false;
    }
    // Most counts take the one-byte form.
    const CompactInt count =
        available > 0 && ahead[0] > kIntAsInt ? CompactInt{static_cast<std::int8_t>(ahead[0]) >> 2, 1}
                                              : decodeIntAt(ahead, available);
    if (count.value < 2) {
        return false;
    }
    const auto units = static_cast<std::uint32_t>(count.value - 1);
    if (available - count.length < units) {
        return false;
    }
    // From here on the count is read, as the plain reading has read it when it sizes the target.
    in.readInPlace(count.length);
    if (text.getCapacity() <= units) {
        text.reserve(units, true);
    }
    const unsigned char* p = ahead + count.length;
    if (!decodePlainUnits(p, ahead + available, text.getBuffer(), units, text.getBuffer() + text.getCapacity())) {
        // A unit that does not decode plainly: the plain reading takes the units from the first.
        readUtf8PerUnit(in, text, units);
        return true;
    }
    in.readInPlace(static_cast<std::uint32_t>(p - (ahead + count.length)));
    text.setLengthInRoom(units);
    return true;
}

// A text from the window when nothing about it can fail: a null text; an empty one into a target
// that has a buffer; from version 2 on, a text into a target that already has room for it, when the
// window holds it whole and every unit decodes plainly. False, with nothing read, otherwise. Nothing
// here allocates or fails, so it runs before the error frame; whatever it declines goes to
// readUtf8TextInWindow and the plain reading in the frame, which meet it as they always have.
bool readWideTextInPlace(iByteInputStream& in, WideString& text) {
    std::uint32_t available = 0;
    const unsigned char* const ahead = in.windowAhead(available);
    if (ahead == nullptr || available == 0) {
        return false;
    }
    const CompactInt count =
        ahead[0] > kIntAsInt ? CompactInt{static_cast<std::int8_t>(ahead[0]) >> 2, 1} : decodeIntAt(ahead, available);
    if (count.length == 0 || count.value < 0) {
        return false;
    }
    if (count.value == 0) {
        in.readInPlace(count.length);
        text = static_cast<const char16_t*>(nullptr);
        return true;
    }
    if (count.value == 1) {
        // An empty text needs a buffer, which a null target would have to be given.
        if (text.isNull()) {
            return false;
        }
        in.readInPlace(count.length);
        text.setLengthInRoom(0);
        return true;
    }
    const auto units = static_cast<std::uint32_t>(count.value - 1);
    if (in.m_version < 2 || text.getCapacity() <= units || available - count.length < units) {
        return false;
    }
    const unsigned char* const first = ahead + count.length;
    const unsigned char* p = first;
    if (!decodePlainUnits(p, ahead + available, text.getBuffer(), units, text.getBuffer() + text.getCapacity())) {
        return false;
    }
    in.readInPlace(count.length + static_cast<std::uint32_t>(p - first));
    text.setLengthInRoom(units);
    return true;
}

// A short text in the window into a target without a buffer, which the caller's reading leaves to
// this one: a slot never used, a string made afresh. As readUtf8TextInWindow reads it (the count
// passed, the target sized for the units in the error frame, and failing there as that does), but
// with the units decoded as the caller's reading decodes them into a target that has a buffer.
// False, with nothing read, for any other text or target.
bool readShortTextIntoNullTarget(iByteInputStream& in, WideString& text) {
    std::uint32_t available = 0;
    const unsigned char* const ahead = in.windowAhead(available);
    if (!text.isNull() || in.m_version < 2 || available < streamtext::kShortRoom) {
        return false;
    }
    const std::uint32_t header = ahead[0];
    if (!streamtext::isShortTextCount(header)) {
        return false;
    }
    const std::uint32_t units = (header >> 2) - 1;
    in.readInPlace(1);
    guarded(kInputClass, u"readString", [&] {
        text.reserve(units, true);
        if (const unsigned char* const after = streamtext::readTakenShortText(ahead, text)) {
            in.readInPlace(static_cast<std::uint32_t>(after - (ahead + 1)));
        } else {
            // A unit that does not decode plainly: the plain reading takes the units from the first.
            readUtf8PerUnit(in, text, units);
        }
    });
    return true;
}

void readUtf8PerUnit(iByteInputStream& in, WideString& text, std::uint32_t units) {
    TextFill<char16_t> fill(text, units, in.allocatableCount(static_cast<std::int32_t>(units), 1));
    while (!fill.done()) {
        // Room for a surrogate pair, when the text has two units to go.
        fill.makeRoom(std::min<std::uint32_t>(2, fill.missing()));
        unsigned char lead = 0;
        if (in.readOneByte(lead) != 1) {
            throw Exception("EOF reading byte %d in string of length %d", static_cast<std::int32_t>(fill.nextNumber()),
                            static_cast<std::int32_t>(units));
        }
        if (lead < 0x80) {
            *fill.next() = lead;
            fill.advance(1);
        } else {
            fill.advance(readUtf8Sequence(in, lead, fill.next(), fill.nextNumber(), units));
        }
    }
}

// The count and the units, through the stream's reading a unit at a time; every text a window does
// not hold whole and plain comes here. Kept out of line, as writeWideTextThroughStream is.
[[gnu::noinline]] void readWideTextThroughStream(iByteInputStream& in, WideString& text) {
    std::int32_t count = 0;
    if (!readIntInWindow(in, count)) {
        in.readInt(count);
    }
    if (count == 0) {
        text = static_cast<const char16_t*>(nullptr);
    } else if (count == 1) {
        text = u"";
    } else if (count < 0) {
        throw Exception(kNegativeCount, count);
    } else if (in.m_version < 1) {
        throw Exception(kUnknownVersion, in.m_version);
    } else if (in.m_version == 1) {
        readUtf16(in, text, static_cast<std::uint32_t>(count - 1));
    } else {
        readUtf8PerUnit(in, text, static_cast<std::uint32_t>(count - 1));
    }
}

// The reading of a wide text in the error frame of readString: from the window when it holds the
// text, growing the target as needed, else through the stream.
[[gnu::noinline]] void readWideTextGuarded(iByteInputStream& in, WideString& text) {
    guarded(kInputClass, u"readString", [&] {
        if (in.m_version < 2 || !readUtf8TextInWindow(in, text)) {
            readWideTextThroughStream(in, text);
        }
    });
}

void readNarrowBytes(iByteInputStream& in, NarrowString& text, std::uint32_t bytes) {
    TextFill<char> fill(text, bytes, in.allocatableCount(static_cast<std::int32_t>(bytes), 1));
    while (!fill.done()) {
        const std::uint32_t chunk = fill.makeRoom(1);
        const std::uint32_t got = in.readBytes(fill.next(), chunk);
        fill.advance(got);
        if (got != chunk) {
            throw Exception(kEofInString, static_cast<std::int32_t>(bytes));
        }
    }
}

}  // namespace

bool useWideIntegerCoders(bool wanted) {
#if defined(KESTREL_WIDE_INT_CODERS)
    static const bool available = processorHasAvx2();
    g_wideIntegerCoders.store(wanted && available, std::memory_order_relaxed);
    return wanted && available;
#else
    (void)wanted;
    return false;
#endif
}

// ---- Output

iByteOutputStream& iByteOutputStream::writeInt(std::int32_t value) {
    guarded(kOutputClass, u"writeInt", [&] {
        const std::uint32_t count = intLength(value);
        unsigned char local[kLongestInt];
        unsigned char* const direct = writeInPlace(count);
        encodeInt(direct != nullptr ? direct : local, value, count);
        if (direct == nullptr) {
            write(local, count);
        }
    });
    return *this;
}

iByteOutputStream& iByteOutputStream::writeDouble(double value) {
    guarded(kOutputClass, u"writeDouble", [&] {
        // -0.0 compares equal to 0.0 and so is written as 0.0.
        if (value == 0.0) {
            writeBytes(&kDoubleZero, 1);
        } else if (value == 1.0) {
            writeBytes(&kDoubleOne, 1);
        } else {
            unsigned char local[kLongestDouble];
            unsigned char* const direct = writeInPlace(sizeof local);
            unsigned char* const bytes = direct != nullptr ? direct : local;
            encodeDouble(bytes, value);
            if (direct == nullptr) {
                write(local, sizeof local);
            }
        }
    });
    return *this;
}

namespace {

// `count` integers coded one after another into room for the longest form of each; answers the end.
unsigned char* encodeEachInt(unsigned char* p, const std::int32_t* values, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        p += encodeIntInBlock(p, values[i]);
    }
    return p;
}

#if defined(__SSE2__)
// Sixteen values as two sets of eight 16-bit lanes, saturated: a value beyond 16 bits stays beyond
// both short forms.
struct SixteenLanes {
    __m128i low;
    __m128i high;
};

SixteenLanes loadSixteen(const std::int32_t* values) {
    const auto four = [values](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at)); };
    return {_mm_packs_epi32(four(0), four(4)), _mm_packs_epi32(four(8), four(12))};
}

// A bit for each of the sixteen values, the first one's the lowest, set when the value plus `bias`
// has none of the bits of `outside`: -16..15 with 16 and 0xFFE0, -128..127 with 128 and 0xFF00.
int sixteenWithin(const SixteenLanes& lanes, std::int16_t bias, std::uint16_t outside) {
    const auto within = [&](__m128i eight) {
        const __m128i biased = _mm_add_epi16(eight, _mm_set1_epi16(bias));
        return _mm_cmpeq_epi16(_mm_and_si128(biased, _mm_set1_epi16(static_cast<std::int16_t>(outside))),
                               _mm_setzero_si128());
    };
    return _mm_movemask_epi8(_mm_packs_epi16(within(lanes.low), within(lanes.high)));
}

// The one-byte forms of two sets of eight lanes: the value shifted left by two, which fits a byte.
__m128i oneByteForms(__m128i low, __m128i high) { return _mm_packs_epi16(_mm_slli_epi16(low, 2), _mm_slli_epi16(high, 2)); }

// The forms with a byte of eight lanes: the marker, then the value's byte, one little-endian 16-bit
// lane each.
__m128i formsWithByte(__m128i eight) { return _mm_or_si128(_mm_slli_epi16(eight, 8), _mm_set1_epi16(kIntAsByte)); }
#endif

#if defined(__SSE2__)
// Four values that all take the form of an int (beyond 16 bits), or all that of a short, at once, each
// form at its fixed place; four one at a time otherwise. Answers the end of their bytes.
unsigned char* encodeFourWider(unsigned char* p, const std::int32_t* values) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
    const __m128i zero = _mm_setzero_si128();
    const int fitsShort = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(_mm_add_epi32(four, _mm_set1_epi32(32768)), 16), zero));
    if (fitsShort == 0) {
        for (int k = 0; k < 4; ++k) {
            p[5 * k] = kIntAsInt;
            storeLittleEndian(p + 5 * k + 1, static_cast<std::uint32_t>(values[k]));
        }
        return p + 20;
    }
    const int fitsByte = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(_mm_add_epi32(four, _mm_set1_epi32(128)), 8), zero));
    if (fitsShort == 0xFFFF && fitsByte == 0) {
        for (int k = 0; k < 4; ++k) {
            p[3 * k] = kIntAsShort;
            storeLittleEndian(p + 3 * k + 1, static_cast<std::uint16_t>(values[k]));
        }
        return p + 12;
    }
    return encodeEachInt(p, values, 4);
}

// One step of encodeInts over at least sixteen values: sixteen or eight that all take the one-byte
// form, or all the form with a byte, at once, or four one at a time where the first eight are of
// mixed forms. Answers how many it coded and moves p past their bytes. Inlined into each loop, the
// wide one's too, so that p stays in a register.
[[gnu::always_inline]] inline std::uint32_t encodeIntsStep(unsigned char*& p, const std::int32_t* values) {
    // A wider first value starts no run of the short forms: not worth the look at the sixteen. Any
    // other starts only the run of its own form.
    const auto first = static_cast<std::uint32_t>(values[0]);
    if (first - INT8_MIN > UINT8_MAX) {
        p = encodeFourWider(p, values);
        return 4;
    }
    const bool firstTakesOneByte = first + 16 < 32;
    const SixteenLanes lanes = loadSixteen(values);
    // Each value folded onto its magnitude (itself from 0 on, -1 - itself below), so that the
    // one-byte forms are 0..15 and the forms with a byte 16..127: the least and the greatest of
    // the sixteen then tell a run of one form from the rest at once.
    const auto fold = [](__m128i eight) { return _mm_xor_si128(eight, _mm_srai_epi16(eight, 15)); };
    const __m128i foldedLow = fold(lanes.low);
    const __m128i foldedHigh = fold(lanes.high);
    const __m128i greatest = _mm_max_epi16(foldedLow, foldedHigh);
    const auto all = [](__m128i test) { return _mm_movemask_epi8(test) == 0xFFFF; };
    if (firstTakesOneByte && all(_mm_cmplt_epi16(greatest, _mm_set1_epi16(16)))) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), oneByteForms(lanes.low, lanes.high));
        p += 16;
        return 16;
    }
    if (!firstTakesOneByte && all(_mm_and_si128(_mm_cmpgt_epi16(_mm_min_epi16(foldedLow, foldedHigh), _mm_set1_epi16(15)),
                                                _mm_cmplt_epi16(greatest, _mm_set1_epi16(128))))) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), formsWithByte(lanes.low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), formsWithByte(lanes.high));
        p += 32;
        return 16;
    }
    // Mixed forms among the sixteen: the first eight may still be a run.
    const int oneByte = sixteenWithin(lanes, 16, 0xFFE0);
    const int withByte = sixteenWithin(lanes, 128, 0xFF00) & ~oneByte;
    if ((oneByte & 0xFF) == 0xFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), oneByteForms(lanes.low, lanes.low));
        p += 8;
        return 8;
    }
    if ((withByte & 0xFF) == 0xFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), formsWithByte(lanes.low));
        p += 16;
        return 8;
    }
    p = encodeEachInt(p, values, 4);
    return 4;
}
#endif

// As encodeEachInt, sixteen values a step at most: small counts, codes and indexes come in runs of
// one form.
unsigned char* encodeIntsNarrow(unsigned char* p, const std::int32_t* values, std::uint32_t count) {
    std::uint32_t i = 0;
#if defined(__SSE2__)
    while (count - i >= 16) {
        i += encodeIntsStep(p, values + i);
    }
#endif
    return encodeEachInt(p, values + i, count - i);
}

#if defined(KESTREL_WIDE_INT_CODERS)
// Sixteen values as sixteen 16-bit lanes in their order, saturated as loadSixteen's. The pack
// interleaves its two sources by four in each half of the register; the permutation puts them back.
KESTREL_AVX2 __m256i sixteenLanesAt(const std::int32_t* values) {
    const __m256i packed = _mm256_packs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values)),
                                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + 8)));
    return _mm256_permute4x64_epi64(packed, 0xD8);
}

// Each lane folded onto its magnitude, as encodeIntsStep does.
KESTREL_AVX2 __m256i foldedOnMagnitude(__m256i lanes) { return _mm256_xor_si256(lanes, _mm256_srai_epi16(lanes, 15)); }

// True when every folded lane is of the forms with a byte, 16..127: a lane below 16 becomes all
// ones, and then has bits of 0xFF80 as a lane of 128 and more does.
KESTREL_AVX2 bool allWithByte(__m256i folded) {
    const __m256i belowRun = _mm256_cmpgt_epi16(_mm256_set1_epi16(16), folded);
    return _mm256_testz_si256(_mm256_or_si256(belowRun, folded), _mm256_set1_epi16(static_cast<std::int16_t>(0xFF80))) != 0;
}

// The forms with a byte of sixteen lanes in order: the marker, then the value's byte.
KESTREL_AVX2 __m256i formsWithByteWide(__m256i sixteen) {
    return _mm256_or_si256(_mm256_slli_epi16(sixteen, 8), _mm256_set1_epi16(kIntAsByte));
}

// For each set of eight values of the two short forms (bit k set when value k takes one byte), the
// places of their bytes among eight 16-bit lanes that hold each value's form (one-byte form in the
// low byte, or marker and byte), closed up; and how many bytes they make.
struct ShortFormShuffles {
    unsigned char places[256][16];
    unsigned char length[256];
};

constexpr ShortFormShuffles makeShortFormShuffles() {
    ShortFormShuffles shuffles{};
    for (unsigned oneByte = 0; oneByte < 256; ++oneByte) {
        unsigned used = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            shuffles.places[oneByte][used++] = static_cast<unsigned char>(2 * lane);
            if ((oneByte & (1u << lane)) == 0) {
                shuffles.places[oneByte][used++] = static_cast<unsigned char>(2 * lane + 1);
            }
        }
        shuffles.length[oneByte] = static_cast<unsigned char>(used);
        for (; used < 16; ++used) {
            shuffles.places[oneByte][used] = 0x80;
        }
    }
    return shuffles;
}

constexpr ShortFormShuffles kShortFormShuffles = makeShortFormShuffles();

// Eight lanes of short forms closed up at p, their bytes picked by the shuffle of `oneByte`; sixteen
// bytes are stored, answers the end of those they make.
KESTREL_AVX2 unsigned char* storeShortForms(unsigned char* p, __m128i forms, std::uint32_t oneByte) {
    const __m128i places = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShortFormShuffles.places[oneByte]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(forms, places));
    return p + kShortFormShuffles.length[oneByte];
}

// Eight values that all take the form of an int (beyond 16 bits), or all that of a short, at once;
// four one at a time otherwise. Each form's bytes come from shuffles of the values, the markers
// or'ed in where the shuffles leave zeros. Answers how many it coded and moves p past their bytes.
KESTREL_AVX2 std::uint32_t encodeWiderRun(unsigned char*& p, const std::int32_t* values) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fitsShort =
        _mm256_cmpeq_epi32(_mm256_srli_epi32(_mm256_add_epi32(eight, _mm256_set1_epi32(32768)), 16), zero);
    const __m128i firstFour = _mm256_castsi256_si128(eight);
    const __m128i lastFour = _mm256_extracti128_si256(eight, 1);
    if (_mm256_testz_si256(fitsShort, fitsShort) != 0) {
        // Four forms of an int make twenty bytes: sixteen from the shuffle, the fourth value's last
        // four as they are.
        const __m128i places = _mm_setr_epi8(-1, 0, 1, 2, 3, -1, 4, 5, 6, 7, -1, 8, 9, 10, 11, -1);
        const __m128i markers = _mm_setr_epi8(kIntAsInt, 0, 0, 0, 0, kIntAsInt, 0, 0, 0, 0, kIntAsInt, 0, 0, 0, 0, kIntAsInt);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_shuffle_epi8(firstFour, places), markers));
        storeLittleEndian(p + 16, static_cast<std::uint32_t>(values[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 20), _mm_or_si128(_mm_shuffle_epi8(lastFour, places), markers));
        storeLittleEndian(p + 36, static_cast<std::uint32_t>(values[7]));
        p += 40;
        return 8;
    }
    const __m256i fitsByte = _mm256_cmpeq_epi32(_mm256_srli_epi32(_mm256_add_epi32(eight, _mm256_set1_epi32(128)), 8), zero);
    if (_mm256_movemask_epi8(fitsShort) == -1 && _mm256_testz_si256(fitsByte, fitsByte) != 0) {
        // Eight forms of a short make twenty-four bytes, from the values as sixteen-bit lanes.
        const __m128i shorts = _mm_packs_epi32(firstFour, lastFour);
        const __m128i firstPlaces = _mm_setr_epi8(-1, 0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1);
        const __m128i firstMarkers =
            _mm_setr_epi8(kIntAsShort, 0, 0, kIntAsShort, 0, 0, kIntAsShort, 0, 0, kIntAsShort, 0, 0, kIntAsShort, 0, 0, kIntAsShort);
        const __m128i lastPlaces = _mm_setr_epi8(10, 11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m128i lastMarkers = _mm_setr_epi8(0, 0, kIntAsShort, 0, 0, kIntAsShort, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_shuffle_epi8(shorts, firstPlaces), firstMarkers));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm_or_si128(_mm_shuffle_epi8(shorts, lastPlaces), lastMarkers));
        p += 24;
        return 8;
    }
    p = encodeEachInt(p, values, 4);
    return 4;
}

// As encodeIntsStep over at least thirty-two values, thirty-two or sixteen of one form at once, and
// sixteen of both short forms mixed each in its own form, closed up; the step of sixteen takes any
// other. A wider first value starts a run of eight wider forms or none.
KESTREL_AVX2 std::uint32_t encodeIntsWideStep(unsigned char*& p, const std::int32_t* values) {
    const auto first = static_cast<std::uint32_t>(values[0]);
    if (first - INT8_MIN > UINT8_MAX) {
        return encodeWiderRun(p, values);
    }
    const __m256i low = sixteenLanesAt(values);
    const __m256i high = sixteenLanesAt(values + 16);
    const __m256i foldedLow = foldedOnMagnitude(low);
    const __m256i foldedHigh = foldedOnMagnitude(high);
    if (first + 16 < 32) {
        // The one-byte forms are the folded lanes below 16.
        const __m256i beyond = _mm256_set1_epi16(static_cast<std::int16_t>(0xFFF0));
        if (_mm256_testz_si256(_mm256_or_si256(foldedLow, foldedHigh), beyond) != 0) {
            // The pack interleaves by eight in each half, as sixteenLanesAt's by four.
            const __m256i bytes = _mm256_packs_epi16(_mm256_slli_epi16(low, 2), _mm256_slli_epi16(high, 2));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute4x64_epi64(bytes, 0xD8));
            p += 32;
            return 32;
        }
        if (_mm256_testz_si256(foldedLow, beyond) != 0) {
            const __m256i bytes = _mm256_packs_epi16(_mm256_slli_epi16(low, 2), _mm256_slli_epi16(low, 2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0xD8)));
            p += 16;
            return 16;
        }
    } else if (allWithByte(foldedLow)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), formsWithByteWide(low));
        if (allWithByte(foldedHigh)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), formsWithByteWide(high));
            p += 64;
            return 32;
        }
        p += 32;
        return 16;
    }
    if (_mm256_testz_si256(foldedLow, _mm256_set1_epi16(static_cast<std::int16_t>(0xFF80))) != 0) {
        // Both short forms among the first sixteen: each lane's form, then the bytes closed up. The
        // pack leaves lanes 0..7's bits in the mask's low byte and lanes 8..15's in its third.
        const __m256i takesOneByte = _mm256_cmpgt_epi16(_mm256_set1_epi16(16), foldedLow);
        const __m256i oneByteForm = _mm256_and_si256(_mm256_slli_epi16(low, 2), _mm256_set1_epi16(0x00FF));
        const __m256i forms = _mm256_blendv_epi8(formsWithByteWide(low), oneByteForm, takesOneByte);
        const auto oneByte = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(takesOneByte, takesOneByte)));
        p = storeShortForms(p, _mm256_castsi256_si128(forms), oneByte & 0xFF);
        p = storeShortForms(p, _mm256_extracti128_si256(forms, 1), (oneByte >> 16) & 0xFF);
        return 16;
    }
    return encodeIntsStep(p, values);
}

// As encodeIntsNarrow, thirty-two values a step where they are of one form.
KESTREL_AVX2 unsigned char* encodeIntsWide(unsigned char* p, const std::int32_t* values, std::uint32_t count) {
    std::uint32_t i = 0;
    while (count - i >= 32) {
        i += encodeIntsWideStep(p, values + i);
    }
    while (count - i >= 16) {
        i += encodeIntsStep(p, values + i);
    }
    return encodeEachInt(p, values + i, count - i);
}
#endif

// As encodeEachInt, runs of one form at once, as wide as the processor codes them.
unsigned char* encodeInts(unsigned char* p, const std::int32_t* values, std::uint32_t count) {
#if defined(KESTREL_WIDE_INT_CODERS)
    if (wideIntegerCodersOn()) {
        return encodeIntsWide(p, values, count);
    }
#endif
    return encodeIntsNarrow(p, values, count);
}

// The values from `first` on, as many as the direct bytes surely hold in their longest form, encoded
// straight into them; what the longest forms did not use is given back. Answers the next value.
template <class T>
std::uint32_t encodeInPlace(Array<unsigned char>& bytes, const T* values, std::uint32_t first, std::uint32_t count,
                            std::uint32_t longest, std::uint32_t (*encode)(unsigned char*, T)) {
    const std::uint32_t n = std::min(count - first, (bytes.getCapacity() - bytes.getSize()) / longest);
    if (n == 0) {
        return first;
    }
    const std::uint32_t reserved = n * longest;
    unsigned char* const start = bytes.appendInPlace(reserved);
    unsigned char* p = start;
    if constexpr (std::is_same_v<T, std::int32_t>) {
        p = encodeInts(p, values + first, n);
    } else {
        for (std::uint32_t i = first; i < first + n; ++i) {
            p += encode(p, values[i]);
        }
    }
    bytes.resize(bytes.getSize() - (reserved - static_cast<std::uint32_t>(p - start)));
    return first + n;
}

// The values from `first` on, one stack block of them, written in one call (which grows the stream).
template <class T>
std::uint32_t encodeThroughBlock(iByteOutputStream& out, const T* values, std::uint32_t first, std::uint32_t count,
                                 std::uint32_t longest, std::uint32_t (*encode)(unsigned char*, T)) {
    unsigned char block[kBlockBytes];
    std::uint32_t used = 0;
    std::uint32_t i = first;
    for (; i < count && kBlockBytes - used >= longest; ++i) {
        used += encode(block + used, values[i]);
    }
    out.writeBytes(block, used);
    return i;
}

// Straight into a memory stream's bytes while they have room; a block through write when they do
// not, after which the grown room takes the rest.
template <class T>
void writeNumbers(iByteOutputStream& out, Array<unsigned char>* direct, const T* values, std::uint32_t count,
                  std::uint32_t longest, std::uint32_t (*encode)(unsigned char*, T)) {
    std::uint32_t i = 0;
    while (i < count) {
        const std::uint32_t next = direct != nullptr ? encodeInPlace(*direct, values, i, count, longest, encode) : i;
        i = next != i ? next : encodeThroughBlock(out, values, i, count, longest, encode);
    }
}

}  // namespace

iByteOutputStream& iByteOutputStream::writeInts(const std::int32_t* values, std::uint32_t count) {
    guarded(kOutputClass, u"writeInt", [&] { writeNumbers(*this, m_directBytes, values, count, kLongestInt, encodeIntInBlock); });
    return *this;
}

iByteOutputStream& iByteOutputStream::writeDoubles(const double* values, std::uint32_t count) {
    guarded(kOutputClass, u"writeDouble", [&] { writeNumbers(*this, m_directBytes, values, count, kLongestDouble, encodeDouble); });
    return *this;
}

void iByteOutputStream::writeWideString(const WideString& text) {
    const std::uint32_t units = text.getLength();
    // The caller's short coding takes only texts already counted; this one may have just been.
    if (m_directBytes != nullptr && m_version >= 2 && streamtext::writeShortText(*m_directBytes, text)) {
        return;
    }
    if (!writeWideTextDirect(*this, m_directBytes, text.c_str(), units)) {
        writeWideTextGuarded(*this, text.c_str(), units, kUnknownVersionOfString);
    }
}

iByteOutputStream& iByteOutputStream::writeStrings(const WideString* texts, std::uint32_t count) {
    std::uint32_t i = 0;
    while (i < count) {
        if (m_directBytes != nullptr && m_version >= 2) {
            // Each text the room surely holds is coded where the one before it ended; what the longest
            // forms did not use is given back, as the bulk numbers do.
            Array<unsigned char>& bytes = *m_directBytes;
            const std::uint32_t fit =
                std::min(count - i, (bytes.getCapacity() - bytes.getSize()) / streamtext::kShortRoom);
            if (fit > 0) {
                const std::uint32_t reserved = fit * streamtext::kShortRoom;
                unsigned char* const start = bytes.appendInPlace(reserved);
                unsigned char* p = start;
                for (const std::uint32_t last = i + fit; i < last; ++i) {
                    unsigned char* const next = streamtext::encodeShortText(p, texts[i]);
                    if (next == nullptr) {
                        break;
                    }
                    p = next;
                }
                bytes.resize(bytes.getSize() - (reserved - static_cast<std::uint32_t>(p - start)));
            }
        }
        // A text that is not short, or the first one the room does not surely hold.
        if (i < count) {
            writeString(texts[i]);
            ++i;
        }
    }
    return *this;
}

iByteOutputStream& iByteOutputStream::writeString(const char16_t* text) {
    const std::uint32_t units = text != nullptr ? textLength(text) : 0;
    if (!writeWideTextDirect(*this, m_directBytes, text, units)) {
        writeWideTextGuarded(*this, text, units, kUnknownVersion);
    }
    return *this;
}

iByteOutputStream& iByteOutputStream::writeString(const NarrowString& text) {
    guarded(kOutputClass, u"writeString", [&] { writeNarrowText(*this, text.c_str(), text.getLength()); });
    return *this;
}

iByteOutputStream& iByteOutputStream::writeString(const char* text) {
    guarded(kOutputClass, u"writeString",
            [&] { writeNarrowText(*this, text, text != nullptr ? textLength(text) : 0); });
    return *this;
}

iByteOutputStream& iByteOutputStream::writeBool(bool value) {
    guarded(kOutputClass, u"writeBool", [&] {
        const unsigned char byte = value ? 1 : 0;
        writeBytes(&byte, 1);
    });
    return *this;
}

iByteOutputStream& iByteOutputStream::writeUnsignedChar(unsigned char value) {
    guarded(kOutputClass, u"writeUnsignedChar", [&] { writeBytes(&value, 1); });
    return *this;
}

// ---- Input

iByteInputStream& iByteInputStream::readIntThroughStream(std::int32_t& value) {
    static_assert(kIntAsByte == 1 && kIntAsShort == 2 && kIntAsInt == kLastIntMarker);
    guarded(kInputClass, u"readInt", [&] {
        unsigned char header = 0;
        if (readOneByte(header) != 1) {
            throw Exception("EOF reading int header");
        }
        switch (header) {
        case kIntAsByte:
            value = static_cast<std::int8_t>(readFixed(*this, 1, "EOF reading int as byte"));
            break;
        case kIntAsShort:
            value = static_cast<std::int16_t>(readFixed(*this, 2, "EOF reading int as short"));
            break;
        case kIntAsInt:
            value = static_cast<std::int32_t>(readFixed(*this, 4, "EOF reading int as int"));
            break;
        default:
            // The one-byte form; its low two bits are ignored, so any header gives -32..31.
            value = static_cast<std::int8_t>(header) >> 2;
            break;
        }
    });
    return *this;
}

iByteInputStream& iByteInputStream::readDouble(double& value) {
    guarded(kInputClass, u"readDouble", [&] {
        unsigned char marker = 0;
        if (readBytes(&marker, 1) != 1) {
            throw Exception("EOF reading unsigned char");
        }
        if (marker == kDoubleZero) {
            value = 0.0;
        } else if (marker == kDoubleOne) {
            value = 1.0;
        } else {
            // Any other marker is followed by the full value.
            value = std::bit_cast<double>(readFixed(*this, 8, "EOF reading double"));
        }
    });
    return *this;
}

namespace {

// One compact integer from bytes that hold its longest form; answers the byte after it.
const unsigned char* decodeInt(const unsigned char* p, std::int32_t& value) {
    const unsigned char header = p[0];
    switch (header) {
    case kIntAsByte:
        value = static_cast<std::int8_t>(p[1]);
        return p + 2;
    case kIntAsShort:
        value = static_cast<std::int16_t>(loadLittleEndian<std::uint16_t>(p + 1));
        return p + 3;
    case kIntAsInt:
        value = static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(p + 1));
        return p + 5;
    default:
        value = static_cast<std::int8_t>(header) >> 2;
        return p + 1;
    }
}

#if defined(__SSE2__)
// Eight 16-bit lanes, each doubled into a 32-bit lane and shifted right by `shift`, as values: the
// lane's high byte as a signed value with 24, that byte's top six bits with 26.
template <int shift>
void storeEightWidened(std::int32_t* values, __m128i lanes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values), _mm_srai_epi32(_mm_unpacklo_epi16(lanes, lanes), shift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 4), _mm_srai_epi32(_mm_unpackhi_epi16(lanes, lanes), shift));
}

// The values of a run of one-byte forms at p (no byte a marker), sixteen or eight, when the bytes
// start one; answers how many values it read, 0 when the first eight are no run, and moves p past
// them.
std::uint32_t decodeOneByteRun(const unsigned char*& p, std::int32_t* values) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    const int markers = _mm_movemask_epi8(
        _mm_andnot_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(-4)), zero)));
    if ((markers & 0xFF) != 0) {
        return 0;
    }
    // Each byte doubled into a 16-bit lane, whose high byte it then is.
    storeEightWidened<26>(values, _mm_unpacklo_epi8(bytes, bytes));
    if (markers != 0) {
        p += 8;
        return 8;
    }
    storeEightWidened<26>(values + 8, _mm_unpackhi_epi8(bytes, bytes));
    p += 16;
    return 16;
}

// As decodeOneByteRun for forms with a byte (each 16-bit lane's low byte the marker): sixteen or
// eight, from up to thirty-two bytes.
std::uint32_t decodeRunWithByte(const unsigned char*& p, std::int32_t* values) {
    const auto withByte = [](__m128i bytes) {
        const __m128i lowBytes = _mm_and_si128(bytes, _mm_set1_epi16(0x00FF));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(lowBytes, _mm_set1_epi16(kIntAsByte))) == 0xFFFF;
    };
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (!withByte(first)) {
        return 0;
    }
    storeEightWidened<24>(values, first);
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    if (!withByte(second)) {
        p += 16;
        return 8;
    }
    storeEightWidened<24>(values + 8, second);
    p += 32;
    return 16;
}
#endif

#if defined(__SSE2__)
// As decodeOneByteRun for four forms of an int, or of a short, at p (first byte their marker): their
// markers where four of the form would have them, in the sixteen bytes at p; answers 4, or 0 when
// those bytes are no such run.
std::uint32_t decodeFourWider(const unsigned char*& p, std::int32_t* values) {
    const unsigned char marker = p[0];
    const int markers = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                                         _mm_set1_epi8(static_cast<char>(marker))));
    if (marker == kIntAsInt) {
        // Markers at 0, 5, 10 and 15.
        if ((markers & 0x8421) != 0x8421) {
            return 0;
        }
        for (int k = 0; k < 4; ++k) {
            values[k] = static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(p + 5 * k + 1));
        }
        p += 20;
        return 4;
    }
    // Markers at 0, 3, 6 and 9.
    if ((markers & 0x249) != 0x249) {
        return 0;
    }
    for (int k = 0; k < 4; ++k) {
        values[k] = static_cast<std::int16_t>(loadLittleEndian<std::uint16_t>(p + 3 * k + 1));
    }
    p += 12;
    return 4;
}
#endif

#if defined(KESTREL_WIDE_INT_CODERS)
// The values of eight one-byte forms at p: each byte sign-extended, then without its two low bits.
KESTREL_AVX2 void storeEightOneByte(std::int32_t* values, const unsigned char* p) {
    const __m256i eight = _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values), _mm256_srai_epi32(eight, 2));
}

// The values of eight forms with a byte at p: each 16-bit lane sign-extended, then without its marker.
KESTREL_AVX2 void storeEightWithByte(std::int32_t* values, const unsigned char* p) {
    const __m256i eight = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values), _mm256_srai_epi32(eight, 8));
}

// As decodeOneByteRun, thirty-two, sixteen or eight values. Each length is a branch of its own, so
// that the next place does not wait for the look at these bytes.
KESTREL_AVX2 std::uint32_t decodeOneByteRunWide(const unsigned char*& p, std::int32_t* values) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i markers = _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_setzero_si256()),
                                             _mm256_cmpgt_epi8(_mm256_set1_epi8(4), bytes));
    const auto found = static_cast<std::uint32_t>(_mm256_movemask_epi8(markers));
    if ((found & 0xFF) != 0) {
        return 0;
    }
    storeEightOneByte(values, p);
    if ((found & 0xFF00) != 0) {
        p += 8;
        return 8;
    }
    storeEightOneByte(values + 8, p + 8);
    if (found != 0) {
        p += 16;
        return 16;
    }
    storeEightOneByte(values + 16, p + 16);
    storeEightOneByte(values + 24, p + 24);
    p += 32;
    return 32;
}

// Two bits for each of the sixteen 16-bit lanes at p, set where its low byte is the marker of a form
// with a byte.
KESTREL_AVX2 std::uint32_t markedLanes(const unsigned char* p) {
    const __m256i lowBytes = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), _mm256_set1_epi16(0x00FF));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(lowBytes, _mm256_set1_epi16(kIntAsByte))));
}

// As decodeRunWithByte, thirty-two, sixteen or eight values from the sixty-four bytes at p.
KESTREL_AVX2 std::uint32_t decodeRunWithByteWide(const unsigned char*& p, std::int32_t* values) {
    const std::uint32_t first = markedLanes(p);
    if ((first & 0xFFFF) != 0xFFFF) {
        return 0;
    }
    storeEightWithByte(values, p);
    if (first != 0xFFFFFFFF) {
        p += 16;
        return 8;
    }
    storeEightWithByte(values + 8, p + 16);
    const std::uint32_t second = markedLanes(p + 32);
    if (second != 0xFFFFFFFF) {
        p += 32;
        return 16;
    }
    storeEightWithByte(values + 16, p + 32);
    storeEightWithByte(values + 24, p + 48);
    p += 64;
    return 32;
}

// As decodeOneByteRun for eight forms of an int, or of a short, at p (first byte their marker): their
// markers where eight of the form would have them, in the forty bytes at p; answers 8, or 0 when
// those bytes are no such run.
KESTREL_AVX2 std::uint32_t decodeWiderRun(const unsigned char*& p, std::int32_t* values) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const unsigned char marker = p[0];
    const auto markers = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(marker)))));
    if (marker == kIntAsInt) {
        // Markers at 0, 5, .. 30 and 35.
        constexpr std::uint32_t kPlaces = 0x42108421;
        if ((markers & kPlaces) != kPlaces || p[35] != kIntAsInt) {
            return 0;
        }
        for (std::uint32_t k = 0; k < 8; ++k) {
            values[k] = static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(p + 5 * k + 1));
        }
        p += 40;
        return 8;
    }
    // Markers at 0, 3, .. 21.
    constexpr std::uint32_t kPlaces = 0x249249;
    if ((markers & kPlaces) != kPlaces) {
        return 0;
    }
    for (std::uint32_t k = 0; k < 8; ++k) {
        values[k] = static_cast<std::int16_t>(loadLittleEndian<std::uint16_t>(p + 3 * k + 1));
    }
    p += 24;
    return 8;
}

// Where a bulk read has come to: the next byte and the next value.
struct DecodedInts {
    const unsigned char* p;
    std::uint32_t i;
};

// The values from i on read as readInts does, thirty-two or fewer of one form at once, while at
// least thirty-two are wanted and the window holds the sixty-four bytes a run looks at. The place
// comes back in the answer, so that the caller's stays in a register.
KESTREL_AVX2 DecodedInts decodeIntsWide(const unsigned char* p, const unsigned char* end, std::int32_t* values,
                                        std::uint32_t count, std::uint32_t i) {
    while (count - i >= 32 && end - p >= 64) {
        const unsigned char first = p[0];
        const std::uint32_t run = first == kIntAsByte                           ? decodeRunWithByteWide(p, values + i)
                                  : first == kIntAsShort || first == kIntAsInt ? decodeWiderRun(p, values + i)
                                                                               : decodeOneByteRunWide(p, values + i);
        if (run != 0) {
            i += run;
            continue;
        }
        for (const std::uint32_t four = i + 4; i < four; ++i) {
            p = decodeInt(p, values[i]);
        }
    }
    return {p, i};
}
#endif

}  // namespace

iByteInputStream& iByteInputStream::readInts(std::int32_t* values, std::uint32_t count) {
    std::uint32_t i = 0;
    if (m_windowData != nullptr && windowRemaining() >= kLongestInt) {
        // Every value read here has its longest form in the window, so none can fail. As the writer
        // does, sixteen or eight of one form go at once, and four one at a time where the forms are
        // mixed. The end is held here: the stores into the values may alias anything.
        const unsigned char* p = m_windowCursor;
        const unsigned char* const end = m_windowEnd;
#if defined(KESTREL_WIDE_INT_CODERS)
        if (wideIntegerCodersOn()) {
            const DecodedInts wide = decodeIntsWide(p, end, values, count, i);
            p = wide.p;
            i = wide.i;
        }
#endif
#if defined(__SSE2__)
        // Thirty-two bytes: those a run looks at, which hold the longest forms of four values.
        while (count - i >= 16 && end - p >= 32) {
            // The first byte says which run the bytes may start: one with a byte starts with its
            // marker, one of one-byte forms with no marker, and a wider first value one of its own
            // form.
            const unsigned char first = p[0];
            const std::uint32_t run = first == kIntAsByte                           ? decodeRunWithByte(p, values + i)
                                      : first == kIntAsShort || first == kIntAsInt ? decodeFourWider(p, values + i)
                                                                                   : decodeOneByteRun(p, values + i);
            if (run != 0) {
                i += run;
                continue;
            }
            for (const std::uint32_t four = i + 4; i < four; ++i) {
                p = decodeInt(p, values[i]);
            }
        }
#endif
        const unsigned char* const last = end - kLongestInt;
        for (; i < count && p <= last; ++i) {
            p = decodeInt(p, values[i]);
        }
        m_windowCursor = p;
    }
    for (; i < count; ++i) {
        readInt(values[i]);
    }
    return *this;
}

iByteInputStream& iByteInputStream::readDoubles(double* values, std::uint32_t count) {
    std::uint32_t i = 0;
    if (m_windowData != nullptr && windowRemaining() >= kLongestDouble) {
        // As readInts: every value read here has its longest form in the window.
        const unsigned char* p = m_windowCursor;
        const unsigned char* const last = m_windowEnd - kLongestDouble;
        for (; i < count && p <= last; ++i) {
            if (p[0] == kDoubleZero) {
                values[i] = 0.0;
                p += 1;
            } else if (p[0] == kDoubleOne) {
                values[i] = 1.0;
                p += 1;
            } else {
                values[i] = std::bit_cast<double>(loadLittleEndian<std::uint64_t>(p + 1));
                p += kLongestDouble;
            }
        }
        m_windowCursor = p;
    }
    for (; i < count; ++i) {
        readDouble(values[i]);
    }
    return *this;
}

void iByteInputStream::readWideString(WideString& text) {
    if (!readShortTextIntoNullTarget(*this, text) && !readWideTextInPlace(*this, text)) {
        readWideTextGuarded(*this, text);
    }
}

iByteInputStream& iByteInputStream::readString(NarrowString& text) {
    guarded(kInputClass, u"readString", [&] {
        std::int32_t count = 0;
        readInt(count);
        if (count == 0) {
            text = static_cast<const char*>(nullptr);
        } else if (count == 1) {
            // Empties a buffer the target has; a target without one stays null.
            text.reserve(0);
        } else if (count < 0) {
            throw Exception(kNegativeCount, count);
        } else {
            readNarrowBytes(*this, text, static_cast<std::uint32_t>(count - 1));
        }
    });
    return *this;
}

iByteInputStream& iByteInputStream::readBoolThroughStream(bool& value) {
    guarded(kInputClass, u"readBool", [&] {
        unsigned char byte = 0;
        if (readOneByte(byte) != 1) {
            throw Exception("EOF reading bool");
        }
        value = byte != 0;
    });
    return *this;
}

iByteInputStream& iByteInputStream::readUnsignedChar(unsigned char& value) {
    guarded(kInputClass, u"readUnsignedChar", [&] {
        if (readBytes(&value, 1) != 1) {
            throw Exception("EOF reading unsigned char");
        }
    });
    return *this;
}

std::uint32_t iByteInputStream::allocatableCount(std::int32_t count, std::uint32_t minBytesEach) const {
    return guarded(kInputClass, u"allocatableCount", [&] {
        if (count < 0) {
            throw Exception(kNegativeCount, count);
        }
        const auto items = static_cast<std::uint32_t>(count);
        const std::int64_t remaining = bytesRemaining();
        if (remaining < 0) {
            return std::min(items, kUnverifiedAllocationLimit);
        }
        // Items of no bytes would let any count through. A count the bytes can hold, as nearly every
        // count is, is answered without the division, which costs more than the rest of the call.
        const std::uint64_t each = std::max<std::uint32_t>(minBytesEach, 1);
        if (std::uint64_t{items} * each <= static_cast<std::uint64_t>(remaining)) {
            return items;
        }
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(remaining) / each);
    });
}

}  // namespace kestrel
