// ScriptTokenQueue: the look-ahead of the KestrelScript parsers, lexemes in place of token objects.
#include "ScriptTokenQueue.h"

#include <memory>
#include <new>
#include <utility>

#include "ScriptToken.h"
#include "kestrelCore/ExceptionKinds.h"

// Serves the parser's looks from a ring of lexemes that fill tops up from the lexer and grow
// enlarges when it is full. A consume only adds to m_pending; sync settles the count before a
// look, a mark or a rewind, and whether a mark is held decides how. Token objects are copies made
// by token, so they outlast the lexeme's place in the ring.
antlr::RefToken ScriptTokenQueue::token(unsigned int i) {
    const ScriptLexeme& lexeme = look(i);
    try {
        std::unique_ptr<ScriptToken> made(new ScriptToken(lexeme.type, lexeme.text, lexeme.line, lexeme.column));
        antlr::RefToken counted(made.get());
        made.release();
        return counted;
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(ScriptToken)));
    }
}

unsigned int ScriptTokenQueue::mark() {
    sync();
    ++m_markers;
    return m_markerOffset;
}

void ScriptTokenQueue::rewind(unsigned int mark) {
    // Settled while the mark still counts, so that consumes made under it only move
    // m_markerOffset, which the next line sets back.
    sync();
    m_markerOffset = mark;
    --m_markers;
}

void ScriptTokenQueue::sync() {
    if (m_markers > 0) {
        // Under a mark nothing leaves the ring: from offset 0, two consumes give offset 2, and the
        // lexemes passed stay for rewind.
        m_markerOffset += m_pending;
    } else {
        const std::size_t dropped = m_pending < m_count ? m_pending : m_count;
        if (dropped > 0) {
            m_first = (m_first + dropped) & (m_ring.size() - 1);
            m_count -= dropped;
        }
    }
    m_pending = 0;
}

void ScriptTokenQueue::fill(std::size_t count) {
    while (m_count < count) {
        if (m_count == m_ring.size()) {
            grow();
        }
        m_lexer.nextLexeme(m_ring[(m_first + m_count) & (m_ring.size() - 1)]);
        ++m_count;
    }
}

// Twice the places, the held lexemes first in their order.
void ScriptTokenQueue::grow() {
    std::vector<ScriptLexeme> larger(m_ring.empty() ? 4 : 2 * m_ring.size());
    for (std::size_t k = 0; k < m_count; ++k) {
        larger[k] = std::move(m_ring[(m_first + k) & (m_ring.size() - 1)]);
    }
    m_ring = std::move(larger);
    m_first = 0;
}
