// The lexers as every parse runs them: keywords recognised in identifiers only, and messages sent to
// the caller's list (the checking lexer also warns about "ELSEIF" and "ENDIF").
#pragma once

#include <antlr/RecognitionException.hpp>

#include <string>

#include "RecognitionErrors.h"
#include "ScriptLexer.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The building lexer of a parse.
class ReportingScriptLexer final : public ScriptLexer {
public:
    // Over the parse's input; messages go to the list, which must outlive the lexer.
    ReportingScriptLexer(WideStringInputBuffer& input, kestrel::Array<kestrel::WideString>& messages);

    void reportError(const antlr::RecognitionException& error) override;
    void reportError(const std::string& message) override;
    void reportWarning(const std::string& message) override;
    int testLiteralsTable(const std::string& spelling, int type) const override;
    int testLiteralsTable(int type) const override;

    // Whether an error was reported; warnings do not count.
    bool failed() const { return m_report.failed(); }

private:
    ScriptReport m_report;
};

// The checking lexer of a parse.
class ReportingCheckScriptLexer final : public CheckScriptLexer {
public:
    ReportingCheckScriptLexer(WideStringInputBuffer& input, kestrel::Array<kestrel::WideString>& messages);

    void reportError(const antlr::RecognitionException& error) override;
    void reportError(const std::string& message) override;
    void reportWarning(const std::string& message) override;
    int testLiteralsTable(const std::string& spelling, int type) const override;
    // An identifier that is no keyword but spells "ELSEIF" or "ENDIF" (A-Z folded) gets a warning.
    int testLiteralsTable(int type) const override;

    bool failed() const { return m_report.failed(); }

private:
    ScriptReport m_report;
};
