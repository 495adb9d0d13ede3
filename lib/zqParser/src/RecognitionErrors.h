// The texts of the lexers' recognition errors, and ScriptReport, the message list and failed mark
// that the reporting lexers and parsers of one parse write into.
#pragma once

#include <antlr/ANTLRException.hpp>
#include <antlr/CharScanner.hpp>
#include <antlr/MismatchedCharException.hpp>
#include <antlr/NoViableAltForCharException.hpp>

#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// A character as a lexer message shows it: "EOF" at the end of the input, the character in single
// quotes when it is printable ASCII, otherwise "0x" and its upper-case hexadecimal digits, two at
// least ("0x0B"; U+FFFF shows whole as "0xFFFF"). The runtime's own form cuts a 16-bit unit to its
// low byte and asks the locale what is printable; this one does neither.
std::string scriptCharName(int c);

// A character that no alternative takes: "unexpected char: " and the character.
class ScriptNoViableAltForCharException final : public antlr::NoViableAltForCharException {
public:
    // At the scanner's current line and column.
    ScriptNoViableAltForCharException(int c, antlr::CharScanner* owner);
    std::string getMessage() const override;
};

// A rule that needs one particular character found another: "expecting ')', found EOF".
class ScriptMismatchedCharException final : public antlr::MismatchedCharException {
public:
    // At the scanner's current line and column.
    ScriptMismatchedCharException(int found, int expected, antlr::CharScanner* owner);
    std::string getMessage() const override;
};

// The message list and failed mark of one reporting lexer or parser. The list belongs to the caller;
// messages are appended in the order they arise. An error marks the parse as failed, a warning does
// not; the mark is never cleared.
class ScriptReport {
public:
    explicit ScriptReport(kestrel::Array<kestrel::WideString>& messages) : m_messages(&messages) {}

    // The error's whole text ("line 3:7: unexpected char: '!'"), from its toString.
    void error(const antlr::ANTLRException& error);
    // A text of the runtime (narrow: UTF-8, where a unit may stand alone as its own sequence).
    void error(const std::string& text);
    // A text of the language's own.
    void error(const char16_t* text);
    void warning(const std::string& text);

    bool failed() const { return m_failed; }

private:
    void append(const std::string& text);

    kestrel::Array<kestrel::WideString>* m_messages;
    bool m_failed = false;
};
