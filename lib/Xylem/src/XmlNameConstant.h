// Xylem::XmlNameConstant: a name of the vocabulary that element handlers test, with its two hashes.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrelCore/PageReads.h"

namespace Xylem {

// The name hash keeps case (h = 31h + low byte of each unit); the folded hash ignores the case of A-Z
// (h = 31h + unit, A-Z taken as a-z). Both wrap at 32 bits.
std::int32_t xmlNameHash(const char16_t* text);
std::int32_t xmlFoldedHash(const char16_t* text);

// One record per name a handler tests, made at load. Each hash is computed the first time it is
// needed; a stored -1 means "not yet" (a name whose hash is -1 is simply hashed again each time).
// Computing without a lock is safe: every computation stores the same value.
// A name measured once: each constant it is then tested against compares the lengths before any unit,
// so the many tests that fail (most names share the "vlt:" prefix) cost two comparisons each. The
// length is counted up to the first null unit, exactly where the plain comparison stops.
class XmlName {
public:
    explicit XmlName(const char16_t* units) : m_units(units), m_length(measuredName(units)) {}
    // A name whose length is known already, as the reader's attribute names are: XML names hold no
    // null unit, so their length is where the plain comparison stops.
    XmlName(const char16_t* units, std::uint32_t length) : m_units(units), m_length(units != nullptr ? length : 0) {}

    const char16_t* units() const { return m_units; }
    std::uint32_t length() const { return m_length; }

    static constexpr std::uint32_t measured(const char16_t* units) {
        std::uint32_t length = 0;
        for (; units != nullptr && units[length] != 0; ++length) {
        }
        return length;
    }
    // The same for a name handed to a handler: eight units a load find the terminator of most
    // names in one or two loads, each within the page of units known to belong to the name (the
    // units loaded past its terminator decide nothing, and the address checker is told not to
    // look at them); a name that ends near a page's end is counted unit by unit.
    __attribute__((no_sanitize_address)) static std::uint32_t measuredName(const char16_t* units) {
#if defined(__SSE2__)
        for (std::uint32_t at = 0; units != nullptr && at < kMeasuredByLoads; at += 8) {
            if (!kestrel::readStaysInPage(units + at, 16)) {
                break;
            }
            const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
            const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(loaded, _mm_setzero_si128())));
            if (ends != 0) {
                return at + static_cast<std::uint32_t>(__builtin_ctz(ends)) / 2;
            }
        }
#endif
        return measured(units);
    }

private:
    static constexpr std::uint32_t kMeasuredByLoads = 32;

    const char16_t* m_units;
    std::uint32_t m_length;
};

class XmlNameConstant {
public:
    explicit XmlNameConstant(const char16_t* text) : m_text(text), m_length(XmlName::measured(text)) {
        m_hasBytes = m_length > 0 && m_length < sizeof m_bytes;
        for (std::uint32_t i = 0; m_hasBytes && i < m_length; ++i) {
            m_hasBytes = m_text[i] < 0x80;
            m_bytes[i] = static_cast<char>(m_text[i]);
            m_foldedBytes[i] = static_cast<char>(foldedUnit(m_text[i]));
        }
    }

    const char16_t* text() const { return m_text; }
    std::int32_t nameHash();
    std::int32_t foldedHash();
    // Whether an element or attribute name is this one, case kept.
    bool isName(const char16_t* name);
    // The same answer as isName(name.units()), lengths first.
    bool isName(const XmlName& name) const {
        return name.units() != nullptr && name.length() == m_length && sameUnits(name.units());
    }
    // Whether an attribute word is this one in any letter case ("TRUE" is "true").
    bool isWord(const char16_t* word);
    // The same answer as isWord(word.units()), lengths first: most words a handler tests fail on them.
    bool isWord(const XmlName& word) const {
        return word.units() != nullptr && word.length() == m_length && sameFoldedUnits(word.units());
    }

    // Whether a name as the parser gives it (UTF-8, terminated) is this one, case kept: the
    // vocabulary is ASCII, so its units meet the bytes one for one, and a byte beyond ASCII (or a
    // shorter name's terminator) differs from every one of them.
    // A constant short enough for one load is compared whole, terminator included, in one step of
    // sixteen bytes; near a page's end, or for a longer constant, the first byte is compared here
    // and the rest by the library, which compares many bytes a step without reading past the
    // terminator.
    [[gnu::always_inline]] bool isNameBytes(const char* bytes) const {
        if (m_hasBytes) {
            if (m_length < kLoaded && kestrel::readStaysInPage(bytes, kLoaded)) {
                return sameLoadedBytes(bytes, m_bytes, false);
            }
            return bytes[0] == m_bytes[0] && std::strcmp(bytes + 1, m_bytes + 1) == 0;
        }
        for (std::uint32_t i = 0; i < m_length; ++i) {
            if (static_cast<unsigned char>(bytes[i]) != m_text[i]) {
                return false;
            }
        }
        return bytes[m_length] == 0;
    }
    // The same for an attribute word, A-Z in any case, as isWord answers for its widened units, in
    // one step of sixteen bytes as a name is. Inline: an argument's attributes test several words
    // each.
    [[gnu::always_inline]] bool isWordBytes(const char* bytes) const {
        if (m_hasBytes && m_length < kLoaded && kestrel::readStaysInPage(bytes, kLoaded)) {
            return sameLoadedBytes(bytes, m_foldedBytes, true);
        }
        for (std::uint32_t i = 0; i < m_length; ++i) {
            if (foldedUnit(static_cast<unsigned char>(bytes[i])) != foldedUnit(m_text[i])) {
                return false;
            }
        }
        return bytes[m_length] == 0;
    }

private:
    static constexpr std::uint32_t kLoaded = 16;

    static char16_t foldedUnit(char16_t unit) {
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    }
    // Whether the first m_length + 1 bytes at bytes (A-Z taken as a-z when folded) are those of
    // mine, which ends in its terminator: the name then ends where this one does. bytes lies in a
    // page with sixteen bytes from it; those past its terminator are loaded but decide nothing,
    // since the terminator or a byte before it already differs from mine or ends the comparison,
    // and the address checker is told not to look at them.
    __attribute__((no_sanitize_address)) bool sameLoadedBytes(const char* bytes, const char* mine, bool folded) const {
#if defined(__SSE2__)
        __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        if (folded) {
            // Bytes beyond ASCII are negative here and stay as they are.
            const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(loaded, _mm_set1_epi8('A' - 1)),
                                                _mm_cmplt_epi8(loaded, _mm_set1_epi8('Z' + 1)));
            loaded = _mm_add_epi8(loaded, _mm_and_si128(upper, _mm_set1_epi8('a' - 'A')));
        }
        const __m128i expected = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mine));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(loaded, expected)));
        const unsigned wanted = (1u << (m_length + 1)) - 1;
        return (same & wanted) == wanted;
#else
        for (std::uint32_t i = 0; i <= m_length; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if ((folded ? foldedUnit(byte) : byte) != static_cast<unsigned char>(mine[i])) {
                return false;
            }
        }
        return true;
#endif
    }
    bool sameUnits(const char16_t* units) const;
    bool sameFoldedUnits(const char16_t* units) const;

    const char16_t* m_text;
    std::uint32_t m_length;
    // The name as bytes, terminated, when it is ASCII and short enough to be kept here.
    bool m_hasBytes = false;
    char m_bytes[24] = {};
    // The same with A-Z as a-z, for the words.
    char m_foldedBytes[24] = {};
    std::int32_t m_nameHash = -1;
    std::int32_t m_foldedHash = -1;
};

// Called only once the lengths agree, so both texts hold m_length units: four are compared at a time,
// then the rest one by one. Inline: most tests of a name end here.
inline bool XmlNameConstant::sameUnits(const char16_t* units) const {
    std::uint32_t i = 0;
    for (; i + 4 <= m_length; i += 4) {
        std::uint64_t mine = 0;
        std::uint64_t theirs = 0;
        std::memcpy(&mine, m_text + i, sizeof mine);
        std::memcpy(&theirs, units + i, sizeof theirs);
        if (mine != theirs) {
            return false;
        }
    }
    for (; i < m_length; ++i) {
        if (units[i] != m_text[i]) {
            return false;
        }
    }
    return true;
}

// The two boolean words of the component documents' attributes.
extern const char16_t* const kXmlTrueWord;
extern const char16_t* const kXmlFalseWord;

}  // namespace Xylem
