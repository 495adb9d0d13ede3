// The lexers as every parse runs them: keywords in identifiers only, messages to the caller's list.
#include "ReportingLexers.h"

#include "TokenTypes.h"

namespace {

// Whether the text spells the upper-case word, only A-Z folded.
bool spells(const std::u16string& text, const char* upperCase) {
    std::size_t i = 0;
    for (; i < text.size() && upperCase[i] != 0; ++i) {
        char16_t c = text[i];
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - (u'a' - u'A'));
        }
        if (c != static_cast<unsigned char>(upperCase[i])) {
            return false;
        }
    }
    return i == text.size() && upperCase[i] == 0;
}

}  // namespace

ReportingScriptLexer::ReportingScriptLexer(WideStringInputBuffer& input, kestrel::Array<kestrel::WideString>& messages)
    : ScriptLexer(input), m_report(messages) {}

void ReportingScriptLexer::reportError(const antlr::RecognitionException& error) { m_report.error(error); }
void ReportingScriptLexer::reportError(const std::string& message) { m_report.error(message); }
void ReportingScriptLexer::reportWarning(const std::string& message) { m_report.warning(message); }

int ReportingScriptLexer::testLiteralsTable(const std::string& spelling, int type) const {
    return ScriptLexer::testLiteralsTable(spelling, type);
}

int ReportingScriptLexer::testLiteralsTable(int type) const {
    return type == ScriptTokenTypes::IDENT ? keywordType(getWideText(), type) : type;
}

ReportingCheckScriptLexer::ReportingCheckScriptLexer(WideStringInputBuffer& input,
                                                     kestrel::Array<kestrel::WideString>& messages)
    : CheckScriptLexer(input), m_report(messages) {}

void ReportingCheckScriptLexer::reportError(const antlr::RecognitionException& error) { m_report.error(error); }
void ReportingCheckScriptLexer::reportError(const std::string& message) { m_report.error(message); }
void ReportingCheckScriptLexer::reportWarning(const std::string& message) { m_report.warning(message); }

int ReportingCheckScriptLexer::testLiteralsTable(const std::string& spelling, int type) const {
    return CheckScriptLexer::testLiteralsTable(spelling, type);
}

int ReportingCheckScriptLexer::testLiteralsTable(int type) const {
    if (type != CheckScriptTokenTypes::IDENT) {
        return type;
    }
    const int keyword = keywordType(getWideText(), type);
    if (keyword != type) {
        return keyword;
    }
    // The runtime declares the keyword test const; the hint is the one thing it changes, and only in
    // the message list, never in the lexer's own state.
    auto* self = const_cast<ReportingCheckScriptLexer*>(this);
    if (spells(getWideText(), "ELSEIF")) {
        self->reportWarning("Found identifier 'ELSEIF', perhaps you meant 'ELSIF'?");
    } else if (spells(getWideText(), "ENDIF")) {
        self->reportWarning("Found identifier 'ENDIF', perhaps you meant 'END IF'?");
    }
    return type;
}
