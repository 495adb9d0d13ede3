// Tests of the argument of a call tip that is being typed.
#include <gtest/gtest.h>

#include "editor/CallTipArgument.h"

namespace {

// Checks which part of a call tip callTipArgumentRange picks for the text before the caret. The
// table pairs a typed line with a tip and the expected offsets, which are the places of the
// delimiters in the tip: in "substr(text, start, length)" the parenthesis is at 6 and the commas
// at 11 and 18, so the second argument is 11 to 18. A range of -1, -1 clears the highlight, while
// an empty result leaves it as it is.
struct TipCase {
    const char* what;
    const char* line;
    const char* tip;
    int start;
    int end;
};

TEST(CallTipArgument, TheArgumentBeingTypedIsHighlighted) {
    const char* tip = "substr(text, start, length)";
    const TipCase cases[] = {
        {"first argument: from the parenthesis to the first comma", "x := substr(", tip, 6, 11},
        {"second argument after one comma", "x := substr(a, ", tip, 11, 18},
        {"third argument ends at the closing parenthesis", "substr(a, 1, ", tip, 18, 26},
        {"more commas than arguments stay on the last one", "substr(a, 1, 2, 3, ", tip, 18, 26},
        {"a comma in a double-quoted text is not counted", "substr(\"a,b\", ", tip, 11, 18},
        {"a comma in a single-quoted text is not counted", "substr('a,b', ", tip, 11, 18},
        {"a double quote inside single quotes opens nothing", "substr('\"', ", tip, 11, 18},
        {"an open quote hides the commas after it", "substr(\"a, b", tip, 6, 11},
        {"the last parenthesis before the caret counts", "f(a, g(", tip, 6, 11},
        {"a tip without parenthesis: from its last [ to its last )", "f(", "list[a) [b)", 8, 10},
        {"a tip with neither is cleared", "f(", "no arguments", -1, -1},
        {"a tip whose ) comes before its ( is cleared", "f(", "g) f(", -1, -1},
    };
    // The rows expecting -1, -1 still need a range to be present. The assertion ends the test on
    // an empty result, since reading through an empty optional is undefined.
    for (const TipCase& c : cases) {
        const auto range = editor::callTipArgumentRange(QString::fromUtf8(c.line), QString::fromUtf8(c.tip));
        ASSERT_TRUE(range.has_value()) << c.what;
        EXPECT_EQ(range->start, c.start) << c.what;
        EXPECT_EQ(range->end, c.end) << c.what;
    }
}

// The comma in "1, 2" must not select an argument when no parenthesis precedes it, even though the
// tip has arguments.
TEST(CallTipArgument, WithoutParenthesisBeforeTheCaretTheHighlightStays) {
    EXPECT_FALSE(editor::callTipArgumentRange(QStringLiteral("x := 1, 2"), QStringLiteral("f(a, b)")).has_value());
}

}  // namespace
