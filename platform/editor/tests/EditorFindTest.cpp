// Tests of find and replace in the editor view: tables of searches and of replacements.
#include <gtest/gtest.h>

#include "editor/EditorView.h"

namespace {

using editor::FindOptions;

// Forward and wrap are on unless their letter is given, so b and n switch off what the other
// letters would switch on. An empty string gives a forward, wrapping search that ignores case;
// "bn" gives a backward one that stops at the start of the text.
FindOptions options(const char* flags) {
    FindOptions o;
    const QString f = QString::fromUtf8(flags);
    o.forward = !f.contains(u'b');
    o.wholeWord = f.contains(u'w');
    o.matchCase = f.contains(u'c');
    o.regularExpression = f.contains(u'r');
    o.wrap = !f.contains(u'n');
    return o;
}

// Flags: b backwards, w whole word, c match case, r regular expression, n no wrap.
struct FindCase {
    const char* what;
    const char* text;
    int selStart;
    int selEnd;
    const char* find;
    const char* flags;
    int start;  // -1: not found, the selection stays
    int end;
};

// The expected offsets fix where a search begins. With 0 to 2 of "aaaa" selected, the next "aa" is
// 1 to 3, so the search may not simply start at the selection's end, which would give 2 to 4.
// Offsets are UTF-16 units: in the row with wide characters the first letter takes one unit, the
// emoji two and the blank one, which puts "cat" at 4, where UTF-8 bytes would put it at 7.
TEST(EditorFind, SearchesSelectTheNextMatch) {
    const FindCase cases[] = {
        {"forward from the caret", "cat Cat cat", 1, 1, "cat", "", 4, 7},
        {"case ignored finds Cat", "cat Cat cat", 1, 1, "Cat", "", 4, 7},
        {"match case skips Cat", "cat Cat cat", 1, 1, "cat", "c", 8, 11},
        {"a selected match is passed over", "cat Cat cat", 4, 7, "cat", "", 8, 11},
        {"a match overlapping the selection is found", "aaaa", 0, 2, "aa", "", 1, 3},
        {"whole word skips a part of a word", "concat cat", 0, 0, "cat", "w", 7, 10},
        {"without whole word the part is found", "concat cat", 0, 0, "cat", "", 3, 6},
        {"wrap to the start", "cat dog", 5, 5, "cat", "", 0, 3},
        {"no wrap: not found", "cat dog", 5, 5, "cat", "n", -1, -1},
        {"a match straddling the caret is found on wrapping", "xxabxx", 3, 3, "ab", "", 2, 4},
        {"backwards from the selection", "cat cat cat", 8, 11, "cat", "b", 4, 7},
        {"backwards from the caret", "cat cat cat", 6, 6, "cat", "b", 0, 3},
        {"backwards wraps to the end", "cat dog cat", 1, 1, "cat", "b", 8, 11},
        {"backwards without wrap: not found", "dog cat", 2, 2, "cat", "bn", -1, -1},
        {"regular expression", "id42 id7", 0, 0, "id[0-9]+", "r", 0, 4},
        {"regular expression after the selection", "id42 id7", 0, 4, "id[0-9]+", "r", 5, 8},
        {"regular expression with case", "ID1 id2", 0, 0, "id[0-9]", "rc", 4, 7},
        {"regular expression, whole word", "xid1 id2", 0, 0, "id[0-9]", "rw", 5, 8},
        {"nothing anywhere", "cat", 0, 0, "dog", "", -1, -1},
        {"offsets count UTF-16 units", "\xc3\xa4\xf0\x9f\x98\x80 cat", 0, 0, "cat", "", 4, 7},
        {"only A-Z fold: other letters keep their case", "x \xc3\x84rger", 0, 0, "\xc3\xa4rger", "", -1, -1},
    };
    for (const FindCase& c : cases) {
        // A new view for each row keeps the text and selection of one search out of the next.
        editor::EditorView view;
        view.setDocumentText(QString::fromUtf8(c.text));
        view.setSelectionOffsets(c.selStart, c.selEnd);
        const bool found = view.find(QString::fromUtf8(c.find), options(c.flags));
        // A start of -1 stands for a failed search, so the sign of the expected start is also the
        // expected return value.
        EXPECT_EQ(found, c.start >= 0) << c.what;
        // The selection is compared according to what find returned: a hit must select the match,
        // a miss must leave the selection set before the call.
        EXPECT_EQ(view.selectionStartOffset(), found ? c.start : c.selStart) << c.what;
        EXPECT_EQ(view.selectionEndOffset(), found ? c.end : c.selEnd) << c.what;
    }
}

struct ReplaceCase {
    const char* what;
    const char* text;
    int selStart;
    int selEnd;
    const char* find;
    const char* with;
    const char* flags;
    // When true, replacement is limited to selStart to selEnd, offsets into the text before
    // anything is replaced. When false, the selection does not limit it.
    bool inSelection;
    const char* result;
    int count;
};

// The rows within a selection need its end to move with the text. In "ab ab ab ab" with 0 to 8
// selected, two replacements by "abcd" push the third match from 6 to 10, so the end must grow
// from 8 to 12 to keep it. In "abc abc abc" with 0 to 7, two replacements by "x" pull the third
// match to 4 to 7; an end left at 7 would wrongly take it. Empty matches of x* in "ab" occur at 0,
// 1 and 2, hence a count of 3.
TEST(EditorFind, ReplaceAllReplacesEveryOccurrenceOnce) {
    const ReplaceCase cases[] = {
        {"whole text", "a cat, a cat", 0, 0, "cat", "dog", "", false, "a dog, a dog", 2},
        {"case ignored", "Cat cat", 0, 0, "cat", "dog", "", false, "dog dog", 2},
        {"match case", "Cat cat", 0, 0, "cat", "dog", "c", false, "Cat dog", 1},
        {"whole word", "cat concat", 0, 0, "cat", "dog", "w", false, "dog concat", 1},
        {"what a replacement inserts is not searched again", "aa", 0, 0, "a", "aa", "", false, "aaaa", 2},
        {"the caret's place does not matter", "cat cat", 5, 5, "cat", "x", "", false, "x x", 2},
        {"regular expression with a group", "id1 id22", 0, 0, "id([0-9]+)", "n\\1", "r", false, "n1 n22", 2},
        {"within the selection only", "cat cat cat", 4, 11, "cat", "dog", "", true, "cat dog dog", 2},
        {"a longer replacement still reaches the selection's end", "ab ab ab ab", 0, 8, "ab", "abcd", "", true,
         "abcd abcd abcd ab", 3},
        {"a shorter one stops at the selection's end", "abc abc abc", 0, 7, "abc", "x", "", true, "x x abc", 2},
        {"an empty selection replaces nothing", "cat", 1, 1, "cat", "dog", "", true, "cat", 0},
        {"no occurrence", "cat", 0, 0, "dog", "x", "", false, "cat", 0},
        {"empty matches of a regular expression step on", "ab", 0, 0, "x*", "-", "r", false, "-a-b-", 3},
        {"match case, whole word: parts of words stay", "cat concat cats _cat cat Cat cat.", 0, 0, "cat", "dog", "cw",
         false, "dog concat cats _cat dog Cat dog.", 3},
        {"match case: occurrences do not overlap", "aaaaa", 0, 0, "aa", "b", "c", false, "bba", 2},
        {"match case: a word refused, the next place of it taken", "cats cat", 0, 0, "cat", "x", "cw", false, "cats x", 1},
        {"match case within a selection cutting a match", "cat cat cat", 1, 11, "cat", "dog", "c", true, "cat dog dog", 2},
        {"match case after wide characters", "\xc3\xa4" "cat \xf0\x9f\x98\x80 cat", 0, 0, "cat", "x", "cw", false,
         "\xc3\xa4" "cat \xf0\x9f\x98\x80 x", 1},
    };
    for (const ReplaceCase& c : cases) {
        editor::EditorView view;
        view.setDocumentText(QString::fromUtf8(c.text));
        view.setSelectionOffsets(c.selStart, c.selEnd);
        const int count = view.replaceAll(QString::fromUtf8(c.find), QString::fromUtf8(c.with), options(c.flags), c.inSelection);
        // Text and count are checked apart: the text shows where replacements landed, the count
        // what the caller is told.
        EXPECT_EQ(view.documentText(), QString::fromUtf8(c.result)) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
    }
}

TEST(EditorFind, ReplaceAllIsOneUndoStep) {
    editor::EditorView view;
    view.setDocumentText(QStringLiteral("cat cat cat"));
    // Empties the history after the text is set, so that the replacement is what the undo below
    // takes back.
    view.emptyUndoBuffer();
    ASSERT_EQ(view.replaceAll(QStringLiteral("cat"), QStringLiteral("dog"), FindOptions{}, false), 3);
    // One undo has to bring back all three words; if every replacement were a step of its own, two
    // would still read "dog" here.
    view.undo();
    EXPECT_EQ(view.documentText(), QStringLiteral("cat cat cat"));
}

// The steps share one view and build on each other: each starts from the text the step before has
// left, so their order matters.
TEST(EditorFind, ReplaceReplacesAMatchingSelectionThenFindsTheNext) {
    editor::EditorView view;
    view.setDocumentText(QStringLiteral("Cat cat cat"));

    // The selection is not a match: only the search runs.
    view.setSelectionOffsets(0, 2);
    // The return value tells of the search, not of a replacement: it is true here although the
    // text stays unchanged.
    EXPECT_TRUE(view.replaceAndFind(QStringLiteral("cat"), QStringLiteral("dog"), FindOptions{}));
    EXPECT_EQ(view.documentText(), QStringLiteral("Cat cat cat"));
    EXPECT_EQ(view.selectionStartOffset(), 4);

    // A selection differing only in case matches when case is ignored.
    view.setSelectionOffsets(0, 3);
    // "Cat" at 0 to 3 is replaced by a word of the same length, so the following match is still at
    // 4 to 7.
    EXPECT_TRUE(view.replaceAndFind(QStringLiteral("cat"), QStringLiteral("dog"), FindOptions{}));
    EXPECT_EQ(view.documentText(), QStringLiteral("dog cat cat"));
    EXPECT_EQ(view.selectionStartOffset(), 4);
    EXPECT_EQ(view.selectionEndOffset(), 7);

    FindOptions matchCase;
    matchCase.matchCase = true;
    view.setSelectionOffsets(0, 3);
    // With case matched, "DOG" neither equals the selected "dog" nor occurs elsewhere. The text
    // must stay, and the return value is left unchecked.
    view.replaceAndFind(QStringLiteral("DOG"), QStringLiteral("x"), matchCase);
    EXPECT_EQ(view.documentText(), QStringLiteral("dog cat cat"));

    // Backwards the next match is the one before the replacement.
    FindOptions backwards;
    backwards.forward = false;
    // Selects the last "cat", 8 to 11. Once it has become "emu", the one at 4 is the sole match
    // left to select.
    view.setSelectionOffsets(8, 11);
    EXPECT_TRUE(view.replaceAndFind(QStringLiteral("cat"), QStringLiteral("emu"), backwards));
    EXPECT_EQ(view.documentText(), QStringLiteral("dog cat emu"));
    EXPECT_EQ(view.selectionStartOffset(), 4);
}

// The order of the two ends sets the direction, as the options are the same in every row: 1 to 11
// takes the first match inside, at 4, and 11 to 0 the last, at 8. A match must fit whole: from 10
// to 0 the one at 8 to 11 crosses the boundary, so 4 is taken, and between 1 and 6 neither 0 to 3
// nor 4 to 7 fits.
TEST(EditorFind, ASearchInARangeFindsOnlyWhatLiesWhollyInside) {
    const struct {
        const char* what;
        int start;
        int end;
        int found;  // -1: none
    } cases[] = {
        {"forwards, the first in the range", 1, 11, 4},
        {"a match reaching past the end is not taken", 0, 6, 0},
        {"nor one that starts before the range", 1, 6, -1},
        {"backwards, the last in the range", 11, 0, 8},
        {"backwards, a match reaching past the start is not taken", 10, 0, 4},
    };
    for (const auto& c : cases) {
        editor::EditorView view;
        view.setDocumentText(QStringLiteral("cat cat cat"));
        view.setSelectionOffsets(0, 0);
        EXPECT_EQ(view.findInRange(QStringLiteral("cat"), FindOptions{}, c.start, c.end), c.found >= 0) << c.what;
        // A miss leaves the caret at 0, which is also where the match of the second row starts;
        // the return value checked above tells the two apart.
        EXPECT_EQ(view.selectionStartOffset(), c.found >= 0 ? c.found : 0) << c.what;
    }
}

// In "id42 x" the pattern matches 0 to 4, and a selection counts when both its ends agree with
// that. The selected "id4" would satisfy the pattern if taken out of the text, so the check has to
// match against the surrounding text, not against the selected piece alone.
TEST(EditorFind, ASelectionMatchesOnlyAsAWholeMatch) {
    editor::EditorView view;
    view.setDocumentText(QStringLiteral("id42 x"));
    FindOptions regex;
    regex.regularExpression = true;
    view.setSelectionOffsets(0, 4);
    EXPECT_TRUE(view.selectionMatches(QStringLiteral("id[0-9]+"), regex));
    view.setSelectionOffsets(0, 3);
    EXPECT_FALSE(view.selectionMatches(QStringLiteral("id[0-9]+"), regex)) << "the match runs past the selection";
    view.setSelectionOffsets(0, 6);
    EXPECT_FALSE(view.selectionMatches(QStringLiteral("id[0-9]+"), regex)) << "the match is shorter than the selection";
}

}  // namespace
