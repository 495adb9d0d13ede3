// Fuzz harness: the KestrelScript lexers over any UTF-16 text, to the end or to the first lexical
// error. Every call must consume input or end: more tokens than units is a hang in the making, and
// token positions must move forward. The lexicon's scan, which never stops, runs over the same text:
// its tokens must cover the text without gaps, and when the lexer read the whole text, the scan's
// tokens other than white space and comments must start where the lexer's do.
//
// Option byte: bit 0 runs the checking lexer instead of the building one; bit 1 takes the text as
// UTF-16LE instead of one byte per character. The rest is the script.
#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "ReportingLexers.h"
#include "TokenTypes.h"
#include "WideStringInputBuffer.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "zqParser/ScriptTokenScan.h"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "lexer: %s\n", what);
    std::abort();
}

using Position = std::pair<int, int>;  // line, column

// The lexer's tokens' positions, or nothing when it stopped at a lexical error.
template <class Lexer>
std::vector<Position> tokenise(const std::u16string& script, bool& complete) {
    std::vector<Position> positions;
    complete = false;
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
                complete = true;
                break;
            }
            positions.emplace_back(line, column);
        }
    } catch (const antlr::TokenStreamRecognitionException& e) {
        if (e.toString().rfind("line ", 0) != 0) {
            finding("a lexical error without its position");
        }
    }
    if (lexer.failed()) {
        finding("the lexer reported an error of its own");
    }
    return positions;
}

// The line and column at which the lexer finds each unit: line breaks (CR LF, CR, LF) start a new
// line at column 1, a tab moves to the next tab stop of 8.
std::vector<Position> unitPositions(const std::u16string& text) {
    std::vector<Position> at(text.size());
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        at[i] = {line, column};
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            at[++i] = {line, column + 1};
            ++line;
            column = 1;
        } else if (c == u'\r' || c == u'\n') {
            ++line;
            column = 1;
        } else if (c == u'\t') {
            column = ((column - 1) / 8 + 1) * 8 + 1;
        } else {
            ++column;
        }
    }
    return at;
}

void scanAgrees(const std::u16string& script, const std::vector<Position>& lexed, bool complete) {
    // The lexers' input ends at the first zero unit.
    const std::u16string text = script.substr(0, script.find(u'\0'));
    using Kind = scriptLexicon::TokenKind;
    std::size_t next = 0;
    std::vector<std::size_t> starts;
    scriptLexicon::TokenScan<char16_t>(text.data(), text.size()).run([&](Kind kind, std::size_t start, std::size_t end) {
        if (start != next || end <= start) {
            finding("the scan leaves a gap or makes an empty token");
        }
        next = end;
        if (kind != Kind::Space && kind != Kind::BlockComment && kind != Kind::LineComment) {
            starts.push_back(start);
        }
    });
    if (next != text.size()) {
        finding("the scan stops before the end of the text");
    }
    // U+FFFF is where the lexers' input ends too; the scan takes it as a refused character.
    if (!complete || text.find(u'\uffff') != std::u16string::npos) {
        return;
    }
    const std::vector<Position> at = unitPositions(text);
    std::vector<Position> scanned;
    for (const std::size_t start : starts) {
        scanned.push_back(at[start]);
    }
    if (scanned != lexed) {
        finding("the scan splits a text that the lexer read otherwise");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const std::u16string script = vltfuzz::wideText(input.rest(), input.restSize(), (options & 2) != 0);
    vltfuzz::refusedIsFine([&] {
        bool complete = false;
        const std::vector<Position> lexed = (options & 1) != 0 ? tokenise<ReportingCheckScriptLexer>(script, complete)
                                                               : tokenise<ReportingScriptLexer>(script, complete);
        scanAgrees(script, lexed, complete);
    });
    return 0;
}
