// Fuzz harness: the upgrade of first-format expressions (zqExpressionFix) over any text. Upgraded
// once, a text stays as it is on a second pass. Where the building lexer reads the whole text, the
// upgrade must agree with the lexer's own reading of it: the upgraded text reads to the same
// tokens, except that each identifier ELSEIF is now the keyword ELSIF and each ENDIF the keywords
// END and IF, their letters as written.
//
// Option byte: bit 0 takes the text as UTF-16LE instead of one byte per character. The rest is the
// expression.
#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ReportingLexers.h"
#include "ScriptToken.h"
#include "TokenTypes.h"
#include "WideStringInputBuffer.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "zqcore/ExpressionFix.h"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "expression upgrade: %s\n", what);
    std::abort();
}

struct Token {
    int type;
    std::u16string text;
    bool operator==(const Token&) const = default;
};

// The building lexer's tokens; complete is false when it stopped at a lexical error.
std::vector<Token> tokens(const std::u16string& text, bool& complete) {
    std::vector<Token> read;
    complete = false;
    kestrel::Array<kestrel::WideString> messages;
    WideStringInputBuffer input(text.c_str());
    ReportingScriptLexer lexer(input, messages);
    try {
        for (;;) {
            const antlr::RefToken token = lexer.nextToken();
            if (token->getType() == ScriptTokenTypes::EOF_) {
                complete = true;
                break;
            }
            read.push_back({token->getType(), wideTokenText(token)});
        }
    } catch (const antlr::TokenStreamRecognitionException&) {
    }
    return read;
}

bool spells(const std::u16string& text, const char16_t* word) {
    std::size_t i = 0;
    for (; i < text.size() && word[i] != 0; ++i) {
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 32) : text[i];
        if (c != word[i]) {
            return false;
        }
    }
    return i == text.size() && word[i] == 0;
}

// The tokens the upgraded text must read to.
std::vector<Token> upgradedReading(const std::vector<Token>& before) {
    std::vector<Token> after;
    for (const Token& token : before) {
        if (token.type == ScriptTokenTypes::IDENT && spells(token.text, u"elseif")) {
            after.push_back({ScriptTokenTypes::LITERAL_elsif, token.text.substr(0, 3) + token.text.substr(4)});
        } else if (token.type == ScriptTokenTypes::IDENT && spells(token.text, u"endif")) {
            after.push_back({ScriptTokenTypes::LITERAL_end, token.text.substr(0, 3)});
            after.push_back({ScriptTokenTypes::LITERAL_if, token.text.substr(3)});
        } else {
            after.push_back(token);
        }
    }
    return after;
}

std::u16string upgraded(const std::u16string& text) {
    kestrel::Array<kestrel::WideString> texts;
    texts.add(kestrel::WideString(text.c_str()));
    zqExpressionFix::UpgradeVersion1Expressions(texts);
    return texts[0].isNull() ? std::u16string() : std::u16string(texts[0].c_str(), texts[0].getLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const std::u16string whole = vltfuzz::wideText(input.rest(), input.restSize(), (options & 1) != 0);
    // A text is kept up to its first zero unit.
    const std::u16string text = whole.substr(0, whole.find(u'\0'));
    vltfuzz::refusedIsFine([&] {
        const std::u16string once = upgraded(text);
        if (upgraded(once) != once) {
            finding("a second pass changed the text");
        }
        // The lexers' input ends at U+FFFF, where the upgrade stops too.
        bool complete = false;
        const std::vector<Token> before = tokens(text, complete);
        if (!complete || text.find(u'\uffff') != std::u16string::npos) {
            return;
        }
        bool upgradedComplete = false;
        const std::vector<Token> after = tokens(once, upgradedComplete);
        if (!upgradedComplete) {
            finding("the upgrade made a text that the lexer cannot read");
        }
        if (after != upgradedReading(before)) {
            finding("the upgrade does not agree with the lexer's reading");
        }
    });
    return 0;
}
