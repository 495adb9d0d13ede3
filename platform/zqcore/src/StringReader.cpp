// zqStringReader over the C library's buffered files, with its own decoding so that a byte that is
// not text becomes U+FFFD instead of ending the line.
#include "zqcore/StringReader.h"

#include <stdio_ext.h>

#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/MemoryStringFile.h"
#include "Utf8Text.h"

namespace {

const char16_t* const kClass = u"zqStringReader";
using zqcore::detail::kReplacement;
using zqcore::detail::sequenceLength;

// Appends the code point as UTF-16 units.
void appendCode(kestrel::Array<char16_t>& units, std::uint32_t code) {
    if (code >= 0x10000) {
        code -= 0x10000;
        units.add(static_cast<char16_t>(0xD800 + (code >> 10)));
        units.add(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        return;
    }
    units.add(static_cast<char16_t>(code));
}

// The bytes of one line (without its line feed) decoded as UTF-8: each malformed or cut sequence
// gives one U+FFFD for its lead byte, and decoding goes on at the next byte.
void decodeUtf8(const kestrel::Array<unsigned char>& bytes, kestrel::Array<char16_t>& units) {
    static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const std::uint32_t count = bytes.getSize();
    std::uint32_t i = 0;
    while (i < count) {
        const int length = sequenceLength(bytes[i]);
        if (length == 0 || i + static_cast<std::uint32_t>(length) > count) {
            units.add(kReplacement);
            ++i;
            continue;
        }
        std::uint32_t code = length == 1 ? bytes[i] : bytes[i] & (0x7FU >> length);
        bool wellFormed = true;
        for (int k = 1; k < length && wellFormed; ++k) {
            const unsigned char next = bytes[i + static_cast<std::uint32_t>(k)];
            wellFormed = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3FU);
        }
        if (!wellFormed || code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            units.add(kReplacement);
            ++i;
            continue;
        }
        appendCode(units, code);
        i += static_cast<std::uint32_t>(length);
    }
}

void setLine(kestrel::WideString& line, kestrel::Array<char16_t>& units) {
    // A carriage return before the line feed belongs to the line end.
    if (units.getSize() > 0 && units[units.getSize() - 1] == u'\r') {
        units.resize(units.getSize() - 1);
    }
    // A line of text ends at its first zero unit: a zero in the file reads as U+FFFD, as bytes
    // that do not decode do, so that the rest of its line is not lost.
    for (std::uint32_t i = 0; i < units.getSize(); ++i) {
        if (units[i] == 0) {
            units[i] = kReplacement;
        }
    }
    line.assign(units.getSize() > 0 ? &units[0] : u"", units.getSize());
}

}  // namespace

zqStringReader::~zqStringReader() {
    kestrel::guardedDestructor(kClass, [this] { Close(); });
}

void zqStringReader::SetFileName(const char16_t* path) {
    kestrel::guarded(kClass, u"SetFileName", [&] {
        Close();
        m_path = path;
        m_memory.clear();
        m_inMemory = false;
    });
}

void zqStringReader::SetStringFile(const zqMemoryStringFile& file) {
    kestrel::guarded(kClass, u"SetStringFile", [&] {
        Close();
        m_path = u"";
        m_memory = file.GetBytes();
        m_inMemory = true;
    });
}

bool zqStringReader::IsOpen() {
    return kestrel::guarded(kClass, u"IsOpen", [&] { return ensureOpen(); });
}

void zqStringReader::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_failed = false;
    m_encoding = Encoding::Utf8;
    m_markBytes = 0;
}

bool zqStringReader::ensureOpen() {
    if (m_file != nullptr) {
        return true;
    }
    if (m_failed) {
        return false;
    }
    if (m_inMemory) {
        // An empty text is a stream of no bytes (fmemopen wants a buffer all the same).
        static char none = 0;
        m_file = ::fmemopen(m_memory.empty() ? &none : m_memory.data(), m_memory.size(), "rb");
    } else {
        kestrel::NarrowString name;
        kestrel::util::ConvertStringtoUTF8(m_path.c_str(), name, -1, false);
        m_file = name.isEmpty() ? nullptr : std::fopen(name.c_str(), "rbe");
    }
    if (m_file == nullptr) {
        m_failed = true;
        return false;
    }
    ::__fsetlocking(m_file, FSETLOCKING_BYCALLER);
    unsigned char mark[3] = {0, 0, 0};
    const std::size_t got = std::fread(mark, 1, 3, m_file);
    if (got >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        m_markBytes = 3;
    } else if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        m_encoding = Encoding::Utf16LE;
        m_markBytes = 2;
    } else if (got >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
        m_encoding = Encoding::Utf16BE;
        m_markBytes = 2;
    }
    std::clearerr(m_file);
    if (::fseeko(m_file, m_markBytes, SEEK_SET) != 0) {
        Close();
        m_failed = true;
        return false;
    }
    return true;
}

bool zqStringReader::GetLine(kestrel::WideString& line) {
    return kestrel::guarded(kClass, u"GetLine", [&] {
        line.assign(u"", 0);
        if (!ensureOpen()) {
            return false;
        }
        return m_encoding == Encoding::Utf8 ? readUtf8Line(line) : readUtf16Line(line);
    });
}

bool zqStringReader::readUtf8Line(kestrel::WideString& line) {
    kestrel::Array<unsigned char> bytes;
    int c = getc_unlocked(m_file);
    if (c == EOF) {
        return false;
    }
    for (; c != EOF && c != '\n'; c = getc_unlocked(m_file)) {
        bytes.add(static_cast<unsigned char>(c));
    }
    kestrel::Array<char16_t> units;
    decodeUtf8(bytes, units);
    setLine(line, units);
    return true;
}

bool zqStringReader::readUtf16Line(kestrel::WideString& line) {
    kestrel::Array<char16_t> units;
    bool any = false;
    for (;;) {
        const int first = getc_unlocked(m_file);
        if (first == EOF) {
            break;
        }
        any = true;
        const int second = getc_unlocked(m_file);
        if (second == EOF) {
            units.add(kReplacement);  // half a unit at the end
            break;
        }
        const auto unit = static_cast<char16_t>(m_encoding == Encoding::Utf16LE ? first | (second << 8)
                                                                                  : (first << 8) | second);
        if (unit == u'\n') {
            break;
        }
        units.add(unit);
    }
    if (!any) {
        return false;
    }
    setLine(line, units);
    return true;
}

bool zqStringReader::AtEOF() {
    return kestrel::guarded(kClass, u"AtEOF", [&] {
        if (!ensureOpen()) {
            return true;
        }
        const int c = getc_unlocked(m_file);
        if (c == EOF) {
            return true;
        }
        ungetc(c, m_file);
        return false;
    });
}

std::int64_t zqStringReader::GetPosition() const {
    return m_file == nullptr ? 0 : static_cast<std::int64_t>(::ftello(m_file));
}

bool zqStringReader::Seek(std::int64_t offset, int origin) {
    return kestrel::guarded(kClass, u"Seek", [&] {
        if (!ensureOpen()) {
            return false;
        }
        const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
        if (::fseeko(m_file, static_cast<off_t>(offset), whence) != 0) {
            return false;
        }
        if (::ftello(m_file) < m_markBytes) {
            ::fseeko(m_file, m_markBytes, SEEK_SET);
        }
        return true;
    });
}
