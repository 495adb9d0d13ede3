// ScriptParserBase: what the two KestrelScript parsers share, their look-ahead over the lexer.
#pragma once

#include <antlr/LLkParser.hpp>

#include "ScriptLexer.h"
#include "ScriptTokenQueue.h"

// An LL(k) parser of the runtime whose looks, consumes and marks go to a ScriptTokenQueue over the
// lexer instead of the runtime's token buffer, so that looking ahead makes no token objects: one
// is made only where the runtime's messages need it (LT). The runtime's input state is still made,
// for its constructor, but never read from.
class ScriptParserBase : public antlr::LLkParser {
public:
    int LA(unsigned int i) final { return m_tokens.look(i).type; }
    antlr::RefToken LT(unsigned int i) final { return m_tokens.token(i); }
    void consume() final { m_tokens.consume(); }
    // The runtime's match without its two virtual calls when the token is the one expected; a
    // mismatch (or the runtime's tracing) goes to the runtime's own, which raises its exception.
    void match(int t) final {
        if (LA(1) != t || antlr::DEBUG_PARSER) {
            antlr::LLkParser::match(t);
            return;
        }
        consume();
    }
    unsigned int mark() final { return m_tokens.mark(); }
    void rewind(unsigned int pos) final { m_tokens.rewind(pos); }

protected:
    explicit ScriptParserBase(ScriptLexerBase& lexer);

    // The token i places ahead; valid until the next look.
    const ScriptLexeme& look(unsigned int i) { return m_tokens.look(i); }

private:
    ScriptTokenQueue m_tokens;
};
