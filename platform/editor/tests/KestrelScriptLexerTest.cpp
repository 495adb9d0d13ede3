// Tests of the colouring of KestrelScript: the style at positions of a script as the view shows it,
// and the colouring kept right while a comment is opened above text already styled.
#include <random>

#include <gtest/gtest.h>

#include "editor/EditorView.h"
#include "editor/KestrelScriptLexer.h"

namespace {

using Style = editor::KestrelScriptLexer::Style;

// GoogleTest makes a new fixture, and so a new view, for each test, so a test may replace keyword
// sets without undoing it. Tests put text in with show, edit through the view and call colourise,
// then read the result through styleOf.
class KestrelScriptLexerTest : public ::testing::Test {
protected:
    // Set 1 holds function names and set 2 calculable properties. Set 0, the keywords, is left as
    // the language has it, so a test that gives one replaces the language's own.
    void SetUp() override {
        view.setLanguage(QStringLiteral("KestrelScript"));
        view.setKeywords(1, QStringLiteral("substr\nlength"));
        view.setKeywords(2, QStringLiteral("molweight"));
    }

    // Styles at once, since the view is never painted and styleOf reads whatever styles the
    // control holds.
    void show(const QString& text) {
        view.setDocumentText(text);
        colourise();
    }
    // Styles what is not yet styled, from where the control's styling ends, as painting asks for it.
    void colourise() {
        // An edit moves this mark back towards the place it changed, so the lexer has to pick up
        // in the middle of the text. Starting from 0 instead would style the whole text and never
        // try that.
        const long styled = view.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(styled), -1L);
    }
    // The style of the first character of the first occurrence of piece, from occurrence.
    int styleOf(const QString& piece, int from = 0) {
        // The search respects case and counts in UTF-16 units.
        const int offset = static_cast<int>(view.documentText().indexOf(piece, from));
        // Reports a missing piece but carries on: the ASSERT macros return without a value and
        // cannot stand in a function that returns an int.
        EXPECT_GE(offset, 0) << piece.toStdString();
        // The control counts bytes, so past an "ä" the offset and the position differ.
        return static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                   static_cast<unsigned long>(view.positionFromOffset(offset))));
    }

    editor::EditorView view;
};

TEST_F(KestrelScriptLexerTest, EachTokenGetsTheStyleOfItsKind) {
    show(QStringLiteral("IF @Total > 1.5e3 THEN // limit\n"
                        "  #count := substr(\"a\\\"b\", 'it''s', %x, $(my macro)) + .5;\n"
                        "/* two\nlines */ Length(@'my prop') and molweight or width\n"
                        "@::root ärger 1..5"));
    struct StyleCase {
        // styleOf looks at the first character alone, so a piece that begins inside a token, as
        // "e3" in "1.5e3", is what checks that the token is styled that far.
        const char* piece;
        int style;
        const char* what;
    };
    const StyleCase cases[] = {
        {"IF", Style::Keyword, "a keyword of the language, in any case"},
        {"@Total", Style::GlobalVariable, "@name"},
        {"Total", Style::GlobalVariable, "the name after @ with it"},
        {">", Style::Operator, "an operator"},
        {"1.5e3", Style::Number, "a number with fraction and exponent"},
        {"e3", Style::Number, "the exponent belongs to the number"},
        {"THEN", Style::Keyword, "a second keyword"},
        {"// limit", Style::LineComment, "a line comment"},
        {"limit", Style::LineComment, "its text"},
        {"#count", Style::ScriptVariable, "#name"},
        {"count", Style::ScriptVariable, "the name after # with it"},
        {":=", Style::Operator, "a two-character operator"},
        {"substr", Style::Function, "a function name fed from outside"},
        {"\"a", Style::DoubleQuotedString, "a double-quoted string"},
        {"b\"", Style::DoubleQuotedString, "an escaped quote does not end it"},
        {"'it", Style::SingleQuotedString, "a single-quoted string"},
        {"s'", Style::SingleQuotedString, "a doubled quote does not end it"},
        {"%x", Style::Variable, "%name"},
        {"$(my", Style::Macro, "a macro"},
        {"macro)", Style::Macro, "a macro's name may hold spaces"},
        {".5", Style::Number, "a number that starts with a dot"},
        {"/* two", Style::Comment, "a block comment"},
        {"lines */", Style::Comment, "over two lines"},
        {"Length", Style::Function, "function names ignore case"},
        {"@'my", Style::GlobalVariable, "a quoted global name"},
        {"prop'", Style::GlobalVariable, "the quoted name to its end"},
        {"and", Style::Keyword, "a keyword between names"},
        {"molweight", Style::CalculableProperty, "a calculable property fed from outside"},
        {"width", Style::Variable, "a name in no list is a variable"},
        {"@::root", Style::GlobalVariable, "a global name from the root"},
        {"ärger", Style::Variable, "letters beyond ASCII make names"},
        {"1..5", Style::Number, "1. is a number"},
        {".5", Style::Number, "and so is .5 after it"},
    };
    // Each search starts where the piece before began, not after it, so a piece may lie inside the
    // last one, as "Total" in "@Total". The cases therefore have to follow the order of the text,
    // and a piece may be listed twice: the second ".5" is found within "1..5".
    int from = 0;
    for (const StyleCase& c : cases) {
        const QString piece = QString::fromUtf8(c.piece);
        from = static_cast<int>(view.documentText().indexOf(piece, from));
        // Later searches start from this offset, so a piece not found ends the test.
        ASSERT_GE(from, 0) << c.piece;
        EXPECT_EQ(styleOf(piece, from), c.style) << c.what << ": " << c.piece;
    }
}

TEST_F(KestrelScriptLexerTest, UnclosedStringsAndCommentsRunToTheEnd) {
    // The tail stands on the line after the opening. Were the token ended by the line end, "if"
    // would come out as a keyword.
    const struct {
        const char* text;
        const char* tail;
        int style;
    } cases[] = {
        {"x := \"open\nif", "if", Style::DoubleQuotedString},
        {"x := 'open\nif", "if", Style::SingleQuotedString},
        {"x := 1 /* open\nif", "if", Style::Comment},
    };
    for (const auto& c : cases) {
        show(QString::fromUtf8(c.text));
        EXPECT_EQ(styleOf(QString::fromUtf8(c.tail)), c.style) << c.text;
    }
}

TEST_F(KestrelScriptLexerTest, ACharacterTheLanguageRefusesDoesNotStopTheColouring) {
    show(QStringLiteral("a & if ^ 'x'"));
    EXPECT_EQ(styleOf(QStringLiteral("&")), Style::Default);
    // Stands between the two refused characters, and the string after both, so the colouring is
    // seen to recover twice.
    EXPECT_EQ(styleOf(QStringLiteral("if")), Style::Keyword);
    EXPECT_EQ(styleOf(QStringLiteral("'x'")), Style::SingleQuotedString);
}

TEST_F(KestrelScriptLexerTest, KeywordsGivenFromOutsideReplaceTheLanguagesOwn) {
    view.setKeywords(0, QStringLiteral("unless"));
    show(QStringLiteral("unless if"));
    EXPECT_EQ(styleOf(QStringLiteral("unless")), Style::Keyword);
    // No longer a keyword and in no other set, so it is styled as a name in no list.
    EXPECT_EQ(styleOf(QStringLiteral("if")), Style::Variable);
}

// A name in more than one set takes the first set's style, whichever set was given last.
TEST_F(KestrelScriptLexerTest, ANameInSeveralSetsTakesTheFirstSetsStyle) {
    // Given before set 0 but overlapping both others: "unless" is in sets 0 and 2, "substr" in 1
    // and 2, "Width" in 2 alone and written in another case than in the script.
    view.setKeywords(2, QStringLiteral("Width substr unless"));
    view.setKeywords(0, QStringLiteral("unless"));
    show(QStringLiteral("unless substr width"));
    EXPECT_EQ(styleOf(QStringLiteral("unless")), Style::Keyword);
    EXPECT_EQ(styleOf(QStringLiteral("substr")), Style::Function);
    EXPECT_EQ(styleOf(QStringLiteral("width")), Style::CalculableProperty);
    view.setKeywords(1, QStringLiteral(""));
    // The text is set again so that it is styled anew with the changed sets.
    show(QStringLiteral("unless substr width"));
    // Set 2 has held "substr" since the start of the test; set 1 merely came before it.
    EXPECT_EQ(styleOf(QStringLiteral("substr")), Style::CalculableProperty) << "the emptied set no longer holds it";
}

// Names are looked up by their bytes A-Z folded: a long one past the first-byte filter, a set of
// many names, and names that differ only in their last byte or their length.
TEST_F(KestrelScriptLexerTest, NamesOfManyLengthsAreFoundByTheirFoldedBytes) {
    // 4 + 70 + 4 = 78 characters.
    const QString longName = QStringLiteral("Very") + QString(70, QLatin1Char('l')) + QStringLiteral("Name");
    QString many = longName;
    for (int i = 0; i < 500; ++i) {
        // fn0 to fn499, with a space between the names.
        many += QStringLiteral(" fn%1").arg(i);
    }
    view.setKeywords(1, many);
    const QString upper = longName.toUpper();
    // The second name has the first one's length and differs in its last byte alone. "fn4990" is a
    // name of the set with a digit more, and "fn500" is one past the last.
    show(upper + QStringLiteral(" ") + upper.chopped(1) + QStringLiteral("x FN499 fn4990 fn49 fn500"));
    EXPECT_EQ(styleOf(upper), Style::Function);
    EXPECT_EQ(styleOf(upper.chopped(1) + QStringLiteral("x")), Style::Variable);
    EXPECT_EQ(styleOf(QStringLiteral("FN499")), Style::Function);
    EXPECT_EQ(styleOf(QStringLiteral("fn4990")), Style::Variable);
    // The space in the piece matters: "fn49" alone would first be found inside "fn4990".
    EXPECT_EQ(styleOf(QStringLiteral("fn49 ")), Style::Function);
    EXPECT_EQ(styleOf(QStringLiteral("fn500")), Style::Variable);
}

TEST_F(KestrelScriptLexerTest, EditsRestyleTheLinesThatTheyChange) {
    show(QStringLiteral("a := 1;\nb := 'x\ny';\nc := 2;"));
    // The string opened on the line before reaches over the line end, which the edits below rely
    // on.
    EXPECT_EQ(styleOf(QStringLiteral("y'")), Style::SingleQuotedString);
    EXPECT_EQ(styleOf(QStringLiteral("c")), Style::Variable);

    // A comment opened on the first line runs over everything after it.
    view.insertAt(QStringLiteral("/* "), 0, 0);
    colourise();
    EXPECT_EQ(styleOf(QStringLiteral("c :=")), Style::Comment);

    // Closed on the string's second line: the string's end quote now opens a string that runs on.
    view.insertAt(QStringLiteral("*/"), 2, 0);
    colourise();
    EXPECT_EQ(styleOf(QStringLiteral("y';")), Style::Variable);
    EXPECT_EQ(styleOf(QStringLiteral("';")), Style::SingleQuotedString);
    EXPECT_EQ(styleOf(QStringLiteral("c :=")), Style::SingleQuotedString);
}

// Edits anywhere, restyled from where they start, leave every byte styled as a colouring of the
// whole text from its start would: the lines restyled begin outside any token.
TEST_F(KestrelScriptLexerTest, RestylingAfterAnEditAgreesWithStylingTheWholeText) {
    // Openings, ends and halves of tokens, so that joining them makes and breaks tokens: "1." and
    // "e" may meet in a number, and an insertion may split "\r\n" or ":=". "\xc3\xa4" is "ä" in
    // UTF-8.
    const char* pieces[] = {"/*", "*/", "'", "\"", "''", "//", "\n", "\r\n", " ", "if", "x", "@", "#", "%",
                            "$(", ")", "1.", "e", "\\", "\xc3\xa4", "then\n", ":="};
    // A fixed seed gives the same numbers on each run, so a failure can be repeated. How the
    // distribution maps them is up to the standard library, so the texts may differ between
    // libraries.
    std::mt19937 random(63);
    // Gives 0 to n - 1, as the distribution includes both ends; n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Needs the same sets 1 and 2 as SetUp gives the view, or the two would disagree on names and
    // not on restyling.
    editor::KestrelScriptLexer reference;
    reference.setKeywords(1, QStringLiteral("substr\nlength"));
    reference.setKeywords(2, QStringLiteral("molweight"));
    for (int round = 0; round < 200; ++round) {
        QString text;
        // The count is drawn once, in the initialiser: 0 to 29 pieces, so an empty text occurs
        // too.
        for (int i = pick(30); i > 0; --i) {
            text += QString::fromUtf8(pieces[pick(static_cast<int>(std::size(pieces)))]);
        }
        show(text);
        // The edits pile up on one text, so each starts from styles that the restyling before it
        // left.
        for (int edit = 0; edit < 5; ++edit) {
            const QString piece = QString::fromUtf8(pieces[pick(static_cast<int>(std::size(pieces)))]);
            // The added 1 lets an edit fall at the very end. No piece holds a surrogate pair, so
            // no offset splits a character.
            const int at = pick(static_cast<int>(view.documentText().size()) + 1);
            view.setCaretOffset(at);
            // Inserts at the caret, so the caret has to be set first.
            view.insert(piece);
            colourise();
            const QByteArray bytes = view.documentText().toUtf8();
            // Styles the whole text from its start, with nothing carried over from earlier edits,
            // as the measure for the view.
            const QByteArray expected = reference.styles(bytes);
            for (int i = 0; i < bytes.size(); ++i) {
                // Compared byte by byte, both bytes of an "ä" included. The first difference ends
                // the test, and the message gives the text that shows it.
                ASSERT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i)),
                          expected.at(i))
                    << "byte " << i << " of \"" << bytes.toStdString() << "\"";
            }
        }
    }
}

}  // namespace

