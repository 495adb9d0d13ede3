// ScriptTokenQueue: the look-ahead of the KestrelScript parsers, lexemes in place of token objects.
#pragma once

#include <antlr/TokenRefCount.hpp>

#include <cstddef>
#include <vector>

#include "ScriptLexer.h"

// The tokens the parser has looked at and not yet consumed, read from the lexer when first looked
// at, exactly as the runtime's token buffer reads them: a consume takes effect at the next look,
// consumes beyond the tokens held are dropped unless a mark is held, and the lexer is asked for a
// token only when a look reaches past those held. So the lexer's messages and failures come at the
// same moments among the parser's own. The lexemes sit in a ring whose places, and the storage of
// their texts, are used again: a look gives a lexeme that stays valid until the next look.
class ScriptTokenQueue {
public:
    explicit ScriptTokenQueue(ScriptLexerBase& lexer) : m_lexer(lexer) {}
    ScriptTokenQueue(const ScriptTokenQueue&) = delete;
    ScriptTokenQueue& operator=(const ScriptTokenQueue&) = delete;

    // The token i places ahead (1 is the next).
    const ScriptLexeme& look(unsigned int i) {
        if (m_pending > 0) {
            sync();
        }
        const std::size_t at = m_markerOffset + i - 1;
        if (at >= m_count) {
            fill(at + 1);
        }
        return m_ring[(m_first + at) & (m_ring.size() - 1)];
    }
    // A token object of the token i places ahead, for the runtime's messages: a new object each call.
    antlr::RefToken token(unsigned int i);
    void consume() { ++m_pending; }
    unsigned int mark();
    void rewind(unsigned int mark);

private:
    void sync();
    void fill(std::size_t count);
    void grow();

    ScriptLexerBase& m_lexer;
    // A power of two in size, or empty; m_count lexemes from m_first on are held.
    std::vector<ScriptLexeme> m_ring;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    unsigned int m_pending = 0;
    unsigned int m_markers = 0;
    unsigned int m_markerOffset = 0;
};
