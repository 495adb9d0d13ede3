// The texts of the lexers' recognition errors, and the message list of one reporting lexer or parser.
#include "RecognitionErrors.h"

#include <new>

#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"

std::string scriptCharName(int c) {
    if (c == antlr::CharScanner::EOF_CHAR) {
        return "EOF";
    }
    if (c >= 0x20 && c <= 0x7E) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned value = static_cast<unsigned>(c); value != 0 || hex.size() < 2; value >>= 4) {
        hex.insert(hex.begin(), digits[value & 15]);
    }
    return "0x" + hex;
}

ScriptNoViableAltForCharException::ScriptNoViableAltForCharException(int c, antlr::CharScanner* owner)
    : antlr::NoViableAltForCharException(c, owner) {}

std::string ScriptNoViableAltForCharException::getMessage() const {
    return "unexpected char: " + scriptCharName(foundChar);
}

ScriptMismatchedCharException::ScriptMismatchedCharException(int found, int expected, antlr::CharScanner* owner)
    : antlr::MismatchedCharException(found, expected, false, owner) {}

std::string ScriptMismatchedCharException::getMessage() const {
    return "expecting " + scriptCharName(expecting) + ", found " + scriptCharName(foundChar);
}

void ScriptReport::error(const antlr::ANTLRException& error) {
    std::string text;
    try {
        text = error.toString();
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(std::string)));
    }
    append(text);
    m_failed = true;
}

void ScriptReport::error(const std::string& text) {
    append(text);
    m_failed = true;
}

void ScriptReport::error(const char16_t* text) {
    m_messages->add(kestrel::WideString(text));
    m_failed = true;
}

void ScriptReport::warning(const std::string& text) { append(text); }

void ScriptReport::append(const std::string& text) {
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, text.data(), static_cast<int>(text.size()), false, false);
    m_messages->add(wide);
}
