// ScriptParserBase: what the two KestrelScript parsers share, their look-ahead over the lexer.
#include "ScriptParserBase.h"

#include <antlr/TokenBuffer.hpp>

#include <memory>
#include <new>

#include "kestrelCore/ExceptionKinds.h"

namespace {

// The runtime's input state over the lexer. The runtime's own constructor over a token stream loses
// the buffer when a later allocation of it fails; here each part has an owner until the next holds it.
antlr::ParserSharedInputState runtimeInput(antlr::TokenStream& lexer) {
    try {
        auto buffer = std::make_unique<antlr::TokenBuffer>(lexer);
        auto state = std::make_unique<antlr::ParserInputState>(buffer.get());
        buffer.release();
        antlr::ParserSharedInputState shared(state.get());
        state.release();
        return shared;
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(antlr::TokenBuffer)));
    }
}

}  // namespace

ScriptParserBase::ScriptParserBase(ScriptLexerBase& lexer)
    : antlr::LLkParser(runtimeInput(lexer), 2), m_tokens(lexer) {}
