// Fuzz harness: the KestrelScript lexers over any UTF-16 text, to the end or to the first lexical
// error. Every call must consume input or end: more tokens than units is a hang in the making, and
// token positions must move forward.
//
// Option byte: bit 0 runs the checking lexer instead of the building one; bit 1 takes the text as
// UTF-16LE instead of one byte per character. The rest is the script.
#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "ReportingLexers.h"
#include "TokenTypes.h"
#include "WideStringInputBuffer.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "lexer: %s\n", what);
    std::abort();
}

template <class Lexer>
void tokenise(const std::u16string& script) {
    kestrel::Array<kestrel::WideString> messages;
    WideStringInputBuffer input(script.c_str());
    Lexer lexer(input, messages);
    int line = 0;
    int column = 0;
    try {
        for (std::size_t count = 0;; ++count) {
            if (count > script.size() + 1) {
                finding("more tokens than units");
            }
            const antlr::RefToken token = lexer.nextToken();
            if (token->getLine() < line || (token->getLine() == line && token->getColumn() <= column)) {
                finding("a token does not start after the one before it");
            }
            line = token->getLine();
            column = token->getColumn();
            if (token->getType() == ScriptTokenTypes::EOF_) {
                break;
            }
        }
    } catch (const antlr::TokenStreamRecognitionException& e) {
        if (e.toString().rfind("line ", 0) != 0) {
            finding("a lexical error without its position");
        }
    }
    if (lexer.failed()) {
        finding("the lexer reported an error of its own");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const std::u16string script = vltfuzz::wideText(input.rest(), input.restSize(), (options & 2) != 0);
    vltfuzz::refusedIsFine([&] {
        if ((options & 1) != 0) {
            tokenise<ReportingCheckScriptLexer>(script);
        } else {
            tokenise<ReportingScriptLexer>(script);
        }
    });
    return 0;
}
