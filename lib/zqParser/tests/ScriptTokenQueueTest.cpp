// Tests of the parsers' look-ahead: ScriptTokenQueue against the runtime's token buffer over the
// same text, lexeme by lexeme, with the places of its ring used again; and the parsers' token sets
// against the runtime's form of the same sets.
#include <gtest/gtest.h>

#include <antlr/RecognitionException.hpp>
#include <antlr/TokenBuffer.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <string>
#include <vector>

#include "ReportingLexers.h"
#include "ScriptToken.h"
#include "ScriptTokenQueue.h"
#include "TokenSets.h"
#include "TokenTypes.h"
#include "WideStringInputBuffer.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::narrow;
using Messages = kestrel::Array<kestrel::WideString>;

// What a token is to a parser and to the runtime's messages.
std::string lexemeShown(int type, const std::u16string& text, int line, int column) {
    return std::to_string(type) + ":\"" + narrow(text.c_str()) + "\"@" + std::to_string(line) + ":" +
           std::to_string(column);
}

std::string lexemeShown(const antlr::RefToken& token) {
    return lexemeShown(token->getType(), wideTokenText(token), token->getLine(), token->getColumn()) + " '" +
           token->getText() + "'";
}

// One look-ahead under test with its own lexer and message list, so that the moment each lexer
// message arrives can be compared.
template <class Lexer>
struct QueueReading {
    explicit QueueReading(const char16_t* text) : input(text), lexer(input, messages) {}
    Messages messages;
    WideStringInputBuffer input;
    Lexer lexer;
};

// A run of steps ("1", "2", "3": the type and the lexeme i places ahead; "t": the token object of
// the next; "c": consume; "m": mark; "r": rewind to the last mark) and what each answered, with the
// number of lexer messages so far; a lexical error ends the run with its text.
template <class Lexer>
std::vector<std::string> throughTheRuntime(const char16_t* text, const std::string& steps) {
    QueueReading<Lexer> reading(text);
    antlr::TokenBuffer buffer(reading.lexer);
    std::vector<std::string> answers;
    std::vector<unsigned int> marks;
    try {
        for (const char step : steps) {
            if (step >= '1' && step <= '3') {
                const auto i = static_cast<unsigned int>(step - '0');
                const antlr::RefToken token = buffer.LT(i);
                answers.push_back(std::to_string(buffer.LA(i)) + " " +
                                  lexemeShown(token->getType(), wideTokenText(token), token->getLine(),
                                              token->getColumn()));
            } else if (step == 't') {
                answers.push_back(lexemeShown(buffer.LT(1)));
            } else if (step == 'c') {
                buffer.consume();
            } else if (step == 'm') {
                marks.push_back(buffer.mark());
            } else if (step == 'r') {
                buffer.rewind(marks.back());
                marks.pop_back();
            }
            answers.push_back(std::to_string(reading.messages.getSize()));
        }
    } catch (const antlr::TokenStreamRecognitionException& e) {
        answers.push_back(e.toString());
    }
    return answers;
}

template <class Lexer>
std::vector<std::string> throughTheQueue(const char16_t* text, const std::string& steps) {
    QueueReading<Lexer> reading(text);
    ScriptTokenQueue queue(reading.lexer);
    std::vector<std::string> answers;
    std::vector<unsigned int> marks;
    try {
        for (const char step : steps) {
            if (step >= '1' && step <= '3') {
                const ScriptLexeme& lexeme = queue.look(static_cast<unsigned int>(step - '0'));
                answers.push_back(std::to_string(lexeme.type) + " " +
                                  lexemeShown(lexeme.type, lexeme.text, lexeme.line, lexeme.column));
            } else if (step == 't') {
                answers.push_back(lexemeShown(queue.token(1)));
            } else if (step == 'c') {
                queue.consume();
            } else if (step == 'm') {
                marks.push_back(queue.mark());
            } else if (step == 'r') {
                queue.rewind(marks.back());
                marks.pop_back();
            }
            answers.push_back(std::to_string(reading.messages.getSize()));
        }
    } catch (const antlr::TokenStreamRecognitionException& e) {
        answers.push_back(e.toString());
    }
    return answers;
}

// Long texts after short ones and short after long, across lines and tabs, so that a lexeme that
// kept anything of the one before it in the same place of the ring would show it; "ElseIf" and
// "endif" give the checking lexer's hints, which must come when the token is first looked at.
const char16_t* const kMixedTokens =
    u"averyveryverylongname := 'a text of some length';\n\tx := 1.5e3 . \"q\\n\" ; ElseIf\r\n"
    u"y2 := @'global name' + %loc + #s ; endif 7 ..  $(macro) ; z";

struct QueueRun {
    const char16_t* text;
    const char* steps;
    const char* what;
};

const QueueRun kQueueRuns[] = {
    {kMixedTokens, "1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1", "one token at a time, past the end"},
    {kMixedTokens, "21c21c2t1c21ct21c21c21c21c21c21c21c21c21c2t1c21c21c21c21c21c21c2t1",
     "two ahead, as the parsers look"},
    {kMixedTokens, "3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c", "three ahead, beyond the ring's first size"},
    {kMixedTokens, "cc1c1cccc1c2cccccc1", "consumes beyond the tokens looked at are dropped"},
    {kMixedTokens, "1mc1c1c1r1c1c1", "a rewind goes back to the mark"},
    {kMixedTokens, "1mcccccc1ccccc1r1c3", "while a mark is held the queue grows and drops nothing"},
    {u"a := b c ! d", "1c1c1c1c1c1", "a lexical error comes at the same look"},
    {u"", "1c1c2t", "an empty text: EOF on every look"},
};

TEST(ScriptTokenQueue, LooksAnswerAsTheRuntimesTokenBufferForBothLexers) {
    for (const QueueRun& each : kQueueRuns) {
        EXPECT_EQ(throughTheQueue<ReportingScriptLexer>(each.text, each.steps),
                  throughTheRuntime<ReportingScriptLexer>(each.text, each.steps))
            << "building: " << each.what;
        EXPECT_EQ(throughTheQueue<ReportingCheckScriptLexer>(each.text, each.steps),
                  throughTheRuntime<ReportingCheckScriptLexer>(each.text, each.steps))
            << "checking: " << each.what;
    }
}

// A lexeme is whole after its place in the ring is taken again: the third token read into a ring
// of four places that held a longer text before shows its own text, type and position only.
TEST(ScriptTokenQueue, AReusedPlaceKeepsNothingOfItsLastLexeme) {
    Messages messages;
    WideStringInputBuffer input(u"abcdefghijklmnop 'qrstuvwxyz' x y\n  z");
    ReportingScriptLexer lexer(input, messages);
    ScriptTokenQueue queue(lexer);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        const ScriptLexeme& lexeme = queue.look(1);
        seen.push_back(lexemeShown(lexeme.type, lexeme.text, lexeme.line, lexeme.column));
        queue.consume();
    }
    const std::vector<std::string> expected = {
        lexemeShown(ScriptTokenTypes::IDENT, u"abcdefghijklmnop", 1, 1),
        lexemeShown(ScriptTokenTypes::STRING, u"qrstuvwxyz", 1, 18),
        lexemeShown(ScriptTokenTypes::IDENT, u"x", 1, 31),
        lexemeShown(ScriptTokenTypes::IDENT, u"y", 1, 33),
        lexemeShown(ScriptTokenTypes::IDENT, u"z", 2, 3),
        lexemeShown(ScriptTokenTypes::EOF_, u"", 2, 4),
    };
    EXPECT_EQ(seen, expected);
}

// Membership answered from the set's own words agrees with the runtime's set for every number,
// those outside any set's range included.
TEST(ScriptTokenSet, MembersAreTheRuntimesMembers) {
    const std::initializer_list<int> low = {0, 1, 2, 31};
    const std::initializer_list<int> high = {32, 33, 63, 64, 88, 95};
    const std::initializer_list<std::initializer_list<int>> sets[] = {
        {low}, {high}, {low, high}, {{ScriptTokenTypes::SEMI, ScriptTokenTypes::EOF_}}, {{}},
    };
    for (const auto& parts : sets) {
        const ScriptTokenSet set(parts);
        const antlr::BitSet& runtime = set;
        const antlr::BitSet reference = tokenSet(parts);
        for (int token = -2; token < 200; ++token) {
            const auto number = static_cast<unsigned int>(token);
            EXPECT_EQ(set.member(token), reference.member(number)) << token;
            EXPECT_EQ(runtime.member(number), reference.member(number)) << token;
        }
    }
}

}  // namespace
