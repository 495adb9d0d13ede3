// What zqFile's text writes must give for any units, worked out the plain way: one unit at a time,
// with nothing encoded ahead. The tests and the fuzz harness of the file's text writing compare
// the bytes the file holds with it.
#pragma once

#include <cstdint>
#include <string>

namespace zqcore::test {

// The UTF-8 bytes of one character.
inline void appendPlainUtf8(std::string& bytes, std::uint32_t code) {
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
}

inline bool isHighHalf(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool isLowHalf(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The bytes that WriteString and WriteChar calls, in order, put in a file. A text is encoded on its
// own up to its terminator: a pair as one character of 4 bytes, a half that is not part of a pair
// as '?'. Units written one at a time: a first half waits for the next unit, with which it makes
// one character when that is a second half; otherwise it is '?' before that unit, or U+FFFD when
// that unit is another first half (which then waits in its turn). A lone second half is '?', a
// zero unit nothing. A text written while a first half waits goes on from it as units written one
// at a time would, until no half waits; the rest of the text is then encoded on its own.
class PlainUtf8Writes {
public:
    void writeString(const char16_t* text) {
        while (text != nullptr && m_waitingHigh != 0 && *text != 0) {
            writeChar(*text++);
        }
        for (const char16_t* at = text; at != nullptr && *at != 0; ++at) {
            const std::uint32_t unit = *at;
            if (isHighHalf(unit) && isLowHalf(at[1])) {
                appendPlainUtf8(m_bytes, 0x10000 + ((unit - 0xD800) << 10) + (at[1] - 0xDC00u));
                ++at;
            } else if (isHighHalf(unit) || isLowHalf(unit)) {
                m_bytes += '?';
            } else {
                appendPlainUtf8(m_bytes, unit);
            }
        }
    }

    void writeChar(char16_t unit) {
        const std::uint32_t high = m_waitingHigh;
        m_waitingHigh = 0;
        if (isHighHalf(unit)) {
            if (high != 0) {
                appendPlainUtf8(m_bytes, 0xFFFD);
            }
            m_waitingHigh = unit;
            return;
        }
        if (high != 0 && isLowHalf(unit)) {
            appendPlainUtf8(m_bytes, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00u));
            return;
        }
        if (high != 0) {
            m_bytes += '?';
        }
        if (unit == 0) {
            return;
        }
        if (isLowHalf(unit)) {
            m_bytes += '?';
        } else {
            appendPlainUtf8(m_bytes, unit);
        }
    }

    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    char16_t m_waitingHigh = 0;
};

}  // namespace zqcore::test
