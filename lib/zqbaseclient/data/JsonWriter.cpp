// CJsonWriter and CJsonFileWriter: document order, separators, escaping and number texts.
#include "zqbaseclient/JsonWriter.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "kestrel/BaseString.h"
#include "kestrel/OnFailure.h"
#include "kestrel/iFileInterface.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"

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

// The decimal text of the integer in text, which it answers: the digits are written from the end
// of the buffer backwards, straight as wide characters.
template <class Integer>
const char16_t* integerText(Integer number, char16_t (&text)[kIntegerTextSize]) {
    bool negative = false;
    if constexpr (std::is_signed_v<Integer>) {
        negative = number < 0;
    }
    // The magnitude unsigned, so that the most negative number has one too.
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    char16_t* at = text + kIntegerTextSize - 1;
    *at = 0;
    do {
        *--at = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        *--at = u'-';
    }
    return at;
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

// Characters are gathered and handed to writeString in runs, so that a long text, or all that one
// call of the writer writes, costs a few writes of the output instead of one per character.
class RunBuffer {
public:
    explicit RunBuffer(CJsonWriter::Writer& output) : m_output(output) {}
    void add(char16_t unit) {
        if (m_length + 1 == kSize) {
            flush();
        }
        m_units[m_length++] = unit;
    }
    // Copies the units from units on for as long as each is plain (isPlain) and the run has room,
    // and answers the first unit not copied. A full run is handed out first, as add would hand it
    // out, so the pieces are the same as adding the plain units one at a time.
    template <class Plain>
    const char16_t* addWhile(const char16_t* units, Plain isPlain) {
        if (m_length + 1 == kSize) {
            flush();
        }
        char16_t* const out = m_units + m_length;
        const std::size_t room = kSize - 1 - m_length;
        std::size_t taken = 0;
        while (taken != room && isPlain(units[taken])) {
            out[taken] = units[taken];
            ++taken;
        }
        m_length += taken;
        return units + taken;
    }
    // The same as adding the count units one at a time, a block at a time.
    void addRun(const char16_t* units, std::size_t count) {
        while (count > 0) {
            if (m_length + 1 == kSize) {
                flush();
            }
            const std::size_t room = kSize - 1 - m_length;
            const std::size_t taken = count < room ? count : room;
            std::memcpy(m_units + m_length, units, taken * sizeof(char16_t));
            m_length += taken;
            units += taken;
            count -= taken;
        }
    }
    // The two halves of a surrogate pair go out in one text: a text that ended between them
    // would leave each half alone, without a character in UTF-8.
    void addPair(char16_t high, char16_t low) {
        if (m_length + 2 >= kSize) {
            flush();
        }
        m_units[m_length++] = high;
        m_units[m_length++] = low;
    }
    // An escape sequence: ASCII, so it may go out in any piece.
    void escape(const char16_t* text) { addRun(text, std::char_traits<char16_t>::length(text)); }
    // A text as it stands, in the same piece as what comes before it when there is room, otherwise
    // in a piece of its own, so that no surrogate pair of it is cut.
    void addText(const char16_t* text) {
        const std::size_t length = std::char_traits<char16_t>::length(text);
        if (m_length + length >= kSize) {
            flush();
            m_output.writeString(text);
            return;
        }
        std::memcpy(m_units + m_length, text, length * sizeof(char16_t));
        m_length += length;
    }
    void flush() {
        if (m_length > 0) {
            m_units[m_length] = 0;
            m_output.writeString(m_units);
            m_length = 0;
        }
    }

private:
    static constexpr std::size_t kSize = 256;
    CJsonWriter::Writer& m_output;
    char16_t m_units[kSize];
    std::size_t m_length = 0;
};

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

void writeUnicodeEscape(RunBuffer& run, char16_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char16_t escape[7] = {u'\\', u'u', char16_t(kHex[(unit >> 12) & 0xF]), char16_t(kHex[(unit >> 8) & 0xF]),
                                char16_t(kHex[(unit >> 4) & 0xF]), char16_t(kHex[unit & 0xF]), 0};
    run.escape(escape);
}

// The text as a JSON string body into the run, between quotation marks when quote is set.
void quoteInto(RunBuffer& run, const char16_t* text, bool quote);

}  // namespace

// ---- CJsonWriter::Writer

CJsonWriter::Writer::~Writer() = default;

void CJsonWriter::Writer::writeQuoted(const char16_t* text, bool quote) {
    RunBuffer run(*this);
    quoteInto(run, text, quote);
    run.flush();
}

namespace {

void quoteInto(RunBuffer& run, const char16_t* text, bool quote) {
    if (text == nullptr || *text == 0) {
        if (quote) {
            run.escape(u"\"\"");
        }
        return;
    }
    if (quote) {
        run.add(u'"');
    }
    const char16_t* at = text;
    while (true) {
        // Plain units are copied into the run as they are checked, with no second pass over them.
        at = run.addWhile(at, isPlain);
        const char16_t unit = *at;
        if (unit == 0) {
            break;
        }
        if (isPlain(unit)) {
            continue;  // the run was full: the next pass hands it out and goes on
        }
        if (const char16_t* escape = shortEscape(unit)) {
            run.escape(escape);
        } else if (unit == u'/') {
            // "</" would end a script element of the page that holds the text.
            if (at != text && at[-1] == u'<') {
                run.escape(u"\\/");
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
        ++at;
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
        append(u"{", false);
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
        append(u"[", false);
        push(false);
        m_comma = false;
    });
    return *this;
}

CJsonWriter& CJsonWriter::key(const char16_t* name) {
    writing(u"key", [&] {
        if (name == nullptr || *name == 0) {
            fail(kEmptyKey);
        }
        if (m_mode != ModeKey) {
            fail(kMisplacedKey);
        }
        RunBuffer run(*m_output);
        if (m_comma) {
            run.add(u',');
        }
        quoteInto(run, name, true);
        run.add(u':');
        run.flush();
        m_comma = false;
        m_mode = ModeObject;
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
    append(flag ? u"true" : u"false", false);
    return *this;
}

CJsonWriter& CJsonWriter::value(double number) {
    kestrel::guarded(kClass, u"value", [&] {
        char narrow[kNumberBufferSize];
        kestrel::util::doubleToString(number, narrow, sizeof narrow, kestrel::util::FormatJson);
        fixUpDoubles(narrow, sizeof narrow, m_strictDecimalPlace);
        char16_t wide[kNumberBufferSize];
        std::size_t i = 0;
        for (; narrow[i] != 0; ++i) {
            wide[i] = static_cast<unsigned char>(narrow[i]);
        }
        wide[i] = 0;
        append(wide, false);
    });
    return *this;
}

CJsonWriter& CJsonWriter::value(std::int32_t number) {
    char16_t text[kIntegerTextSize];
    append(integerText(number, text), false);
    return *this;
}

CJsonWriter& CJsonWriter::value(std::uint32_t number) {
    char16_t text[kIntegerTextSize];
    append(integerText(number, text), false);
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
    writing(u"append", [&] {
        if (text == nullptr) {
            fail(kEmptyValue);
        }
        if (m_mode != ModeArray && m_mode != ModeObject) {
            fail(kValueOutOfSequence);
        }
        RunBuffer run(*m_output);
        // The pending new line is taken in place here and in end, not through takePendingNewLine:
        // a call of a member of the library goes through its symbol table and is not inlined.
        if (m_comma && m_mode == ModeArray) {
            run.add(u',');
            if (std::exchange(m_newLinePending, false)) {
                run.add(u'\n');
            }
        }
        if (quote) {
            quoteInto(run, text, true);
        } else {
            run.addText(text);
        }
        if (std::exchange(m_newLinePending, false)) {
            run.add(u'\n');
        }
        run.flush();
        if (m_mode == ModeObject) {
            m_mode = ModeKey;
        }
        m_comma = true;
    });
}

void CJsonWriter::end(Mode mode, char16_t closing) {
    writing(u"end", [&] {
        if (m_mode != mode) {
            fail(mode == ModeKey ? kMisplacedEndObject : kMisplacedEndArray);
        }
        pop(mode);
        RunBuffer run(*m_output);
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

CJsonFileWriter::~CJsonFileWriter() = default;

void CJsonFileWriter::writeChar(char16_t unit) { m_file->WriteChar(unit); }

void CJsonFileWriter::writeString(const char16_t* text) { m_file->WriteString(text); }
