// The script views' indentation rules over lines of text, a tab standing for one step of four.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/model/ScriptIndent.h"

namespace {

// Lines whose indentation is their leading tabs (4 each) and blanks (1 each); the last line has no
// line end.
class Lines : public iIndentLines {
public:
    // Takes its own copy of the text, so a rule that re-indents a line leaves the table row it
    // came from unchanged.
    explicit Lines(std::vector<std::u16string> initial) : lines(std::move(initial)) {}

    kestrel::WideString LineText(int line) const override { return kestrel::WideString(lines.at(line).c_str()); }
    // A line end counts as one character here: for the lines "a" and "b" the lengths are 2 and 1,
    // since the last line has no end.
    int LineLengthWithEnd(int line) const override {
        const int length = static_cast<int>(lines.at(line).size());
        return line + 1 < static_cast<int>(lines.size()) ? length + 1 : length;
    }
    // Adds up the leading tabs and blanks until another character stops the count, so "\t  x"
    // gives 4 + 1 + 1 = 6 and a blank later in the line adds nothing.
    int Indentation(int line) const override {
        int indent = 0;
        for (char16_t c : lines.at(line)) {
            if (c == u'\t') {
                indent += 4;
            } else if (c == u' ') {
                indent += 1;
            } else {
                break;
            }
        }
        return indent;
    }
    // Swaps the leading whitespace for the fewest characters that give the wanted width: 6 becomes
    // one tab and two blanks, which Indentation reads back as 6. The indent must not be negative,
    // because both counts are cast to an unsigned size.
    void SetIndentation(int line, int indent) override {
        std::u16string& text = lines.at(line);
        // On a line of blanks alone the search returns npos, and the erase then empties the whole
        // line.
        text.erase(0, text.find_first_not_of(u" \t"));
        text.insert(0, std::u16string(static_cast<std::size_t>(indent / 4), u'\t') +
                           std::u16string(static_cast<std::size_t>(indent % 4), u' '));
    }
    int TabWidth() const override { return 4; }

    // Public, so that a test can read back the lines a rule has moved.
    std::vector<std::u16string> lines;
};

enum class Language { KestrelScript, KestrelScriptSemicolon, Perl, Python, VBScript };

// Runs the language's rule on the last line and returns the indent the rule gives for it. The rule
// may also change an earlier line of the same object.
int indentOf(Language language, Lines& lines) {
    const int target = static_cast<int>(lines.lines.size()) - 1;
    switch (language) {
        case Language::KestrelScript: return scriptindent::KestrelScript(lines, target, false);
        case Language::KestrelScriptSemicolon: return scriptindent::KestrelScript(lines, target, true);
        case Language::Perl: return scriptindent::Perl(lines, target);
        case Language::Python: return scriptindent::Python(lines, target);
        case Language::VBScript: return scriptindent::VBScript(lines, target);
    }
    // Reached just for a value outside the enum; no row expects -1, so it would show as a failure.
    return -1;
}

}  // namespace

TEST(ScriptIndent, TheNewLineFollowsTheBlockItOpensOrClosesAndMovesTheClosingLine) {
    struct Row {
        Language language;
        std::vector<std::u16string> lines;  // the last is the new line (or the ";" line)
        int indent;
        std::u16string reference;  // the reference line after the rule; empty: unchanged
        const char* proves;
    };
    const Row rows[] = {
        {Language::KestrelScript, {u"\twhile x", u""}, 8, u"", "while gives one step more"},
        {Language::KestrelScript, {u"\tFormat(x)", u""}, 8, u"", "format counts as for: no word boundary"},
        {Language::KestrelScript, {u"x = 1", u""}, 0, u"", "a plain line keeps its indent"},
        {Language::KestrelScript,
         {u"\twhile x loop", u"\t\ty = 1", u"\t\tend loop", u""}, 4, u"\tend loop", "end loop goes back to its while"},
        {Language::KestrelScript,
         {u"if a then", u"\tb", u"\telse", u""}, 4, u"else", "else goes back to its if; the new line keeps its old indent"},
        {Language::KestrelScript,
         {u"if a then", u"\tif b then", u"\tend if", u"\t\telse", u""}, 8, u"else", "an inner if's end is skipped"},
        {Language::KestrelScript, {u"if a", u"\tthen", u""}, 4, u"then", "then joins the line above it"},
        {Language::KestrelScriptSemicolon, {u"\twhile x;"}, 8, u"", "a ; on a while line indents that line"},
        {Language::Perl, {u"sub f", u""}, 4, u"", "sub opens a block in Perl"},
        {Language::Perl, {u"if (a)", u"\t\t{", u""}, 8, u"{", "a brace moves to the line above; the new line keeps its old indent"},
        {Language::Perl, {u"sub f", u"\t{", u"\t\tx;", u"\t\t}", u""}, 4, u"\t}", "a closing brace goes to its opening"},
        {Language::Python, {u"\tx = 1  # note: here", u""}, 4, u"", "a colon only in a comment keeps the indent"},
        {Language::Python, {u"\tif x:  # note", u""}, 8, u"", "a colon before the comment adds a step"},
        {Language::VBScript, {u"For i = 1 To 3", u""}, 4, u"", "for opens a block in VBScript"},
        {Language::VBScript, {u"If a Then", u"\tb", u"\tEnd If", u""}, 0, u"End If", "end if goes to its if"},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row, since the rule may write to it.
        Lines lines(row.lines);
        EXPECT_EQ(indentOf(row.language, lines), row.indent) << row.proves;
        // An empty reference skips this check. It has to come after indentOf, which is what moves
        // the line.
        if (!row.reference.empty()) {
            const bool semicolon = row.language == Language::KestrelScriptSemicolon;
            // Normally the reference is the line above the new one, at size - 2. In the semicolon
            // case no new line exists yet and the rule works on the line holding the ";", at size
            // - 1.
            const std::size_t reference = row.lines.size() - (semicolon ? 1 : 2);
            EXPECT_EQ(lines.lines[reference], row.reference) << row.proves;
        }
    }
}

TEST(ScriptIndent, OpeningLinesAreFoundUpwardsAndTheTopGivesZeroOrNegative) {
    Lines lines({u"start", u"x", u"y", u"z", u"w", u"v"});
    EXPECT_EQ(scriptindent::FindOpeningLine(lines, 5, u"if"), 0) << "no match: 0";
    EXPECT_EQ(scriptindent::FindOpeningLine(lines, 0, u"if"), 0) << "from line 0: 0";
    Lines ends({u"a", u"x = {", u"b"});
    EXPECT_EQ(scriptindent::FindOpeningLine(ends, 2, u"{"), 1) << "a line ending with the keyword";
    Lines loops({u"for i = 1 to 3 loop", u"x"});
    EXPECT_EQ(scriptindent::FindBlockStart(loops, 1, u"loop", u"end loop", {u"while", u"for"}), 0)
        << "a for line holding loop opens the loop";
    EXPECT_LT(scriptindent::FindBlockStart(loops, 1, u"loop", u"end loop"), 0) << "without alternatives: none";
}
