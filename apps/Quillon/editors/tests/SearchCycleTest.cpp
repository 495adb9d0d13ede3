// The search cycle over a plain text: the wrap, the match that straddles the cycle's start, Replace
// and Replace All with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/model/SearchCycle.h"

namespace {

// Runs CSearchCycle over PlainText, an in-memory iSearchText, and judges it by what it leaves
// there: the text, the selection, the beeps and the message boxes. The cycle reaches the text
// through that interface, so the rules for a match and for a replacement are the ones written
// here. Cycle and text both carry state from one call to the next, so each table row builds a
// fresh pair. cycleUnits and wide convert between the two string types, and a null buffer counts
// as empty text.
std::u16string cycleUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// Folds A to Z and nothing else: 'Q' becomes 'q', while digits and accented letters come back as
// they are and so match only themselves.
char16_t fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// A text with a selection, searched A-Z folded unless the case is to match.
class PlainText : public iSearchText {
public:
    // A left-out selectionEnd makes a caret: PlainText(u"xxab", 3) has start and end at 3.
    explicit PlainText(std::u16string initial, int selectionStart = 0, int selectionEnd = -1)
        : text(std::move(initial)), start(selectionStart), end(selectionEnd < 0 ? selectionStart : selectionEnd) {}

    int TextLength() const override { return static_cast<int>(text.size()); }
    int SelectionStart() const override { return start; }
    int SelectionEnd() const override { return end; }
    void SetCaret(int position) override { start = end = position; }
    void SetSelection(int s, int e) override {
        start = s;
        end = e;
    }
    // Selects the first match that lies wholly inside from..to and leaves the selection alone when
    // there is none. In "xxab" a search for "ab" over 3..4 fails, since 3 + 2 is past 4; over 0..4
    // it selects 2..4. The unnamed flag has no effect here.
    bool FindInRange(const kestrel::WideString& what, bool matchCase, bool, int from, int to) override {
        const std::u16string w = cycleUnits(what);
        // matchesAt indexes the text without a check, so the range is cut to the text first.
        from = std::max(from, 0);
        to = std::min(to, TextLength());
        for (int at = from; at + static_cast<int>(w.size()) <= to; ++at) {
            if (matchesAt(w, at, matchCase)) {
                SetSelection(at, at + static_cast<int>(w.size()));
                return true;
            }
        }
        return false;
    }
    kestrel::WideString SelectedText() const override {
        return kestrel::WideString(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)).c_str());
    }
    // Leaves the caret behind the inserted text: "AB Ab ab" with 0..2 selected and "x" put in
    // becomes "x Ab ab" with the caret at 1, so a search from there does not meet the replacement.
    void ReplaceSelection(const kestrel::WideString& with) override {
        const std::u16string w = cycleUnits(with);
        text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), w);
        SetCaret(start + static_cast<int>(w.size()));
    }
    // Replaces from left to right and gives the count. It does not move start or end, even when
    // the text changes its length.
    int ReplaceAll(const kestrel::WideString& what, const kestrel::WideString& with, bool matchCase, bool,
                   bool inSelection) override {
        const std::u16string w = cycleUnits(what);
        const std::u16string r = cycleUnits(with);
        int at = inSelection ? start : 0;
        int last = inSelection ? end : TextLength();
        int count = 0;
        while (at + static_cast<int>(w.size()) <= last) {
            if (matchesAt(w, at, matchCase)) {
                text.replace(static_cast<std::size_t>(at), w.size(), r);
                // The limit moves with the text, so that the same stretch stays covered. Replacing
                // "a" by "bb" within 2..5 of "a-a-a" gives "a-bb-a" and a limit of 6, and the last
                // "a", now at 5, is still reached.
                last += static_cast<int>(r.size()) - static_cast<int>(w.size());
                // Steps over the replacement, so replacing "a" by "aa" does not find its own
                // output again.
                at += static_cast<int>(r.size());
                ++count;
            } else {
                ++at;
            }
        }
        return count;
    }
    void Beep() override { ++beeps; }
    void ShowInformation(const kestrel::WideString& message) override { boxes.push_back(cycleUnits(message)); }

    std::u16string text;
    int start;
    int end;
    int beeps = 0;
    std::vector<std::u16string> boxes;

private:
    // The caller makes sure that at + w.size() does not pass the end of the text; both loops above
    // test this before the call.
    bool matchesAt(const std::u16string& w, int at, bool matchCase) const {
        for (std::size_t i = 0; i < w.size(); ++i) {
            const char16_t a = text[static_cast<std::size_t>(at) + i];
            if (matchCase ? a != w[i] : fold(a) != fold(w[i])) {
                return false;
            }
        }
        return true;
    }
};

kestrel::WideString wide(const char16_t* text) { return kestrel::WideString(text); }

}  // namespace

TEST(SearchCycle, FindNextWalksToTheEndWrapsAndEndsWhereTheCycleBegan) {
    struct Row {
        const char16_t* text;
        int caret;
        const char16_t* what;
        std::vector<int> starts;  // the selection start after each Find Next; -1 a beep
        const char* proves;
    };
    // In the second row the cycle begins at 0, visits 0, 3 and 6, then beeps with the caret back
    // at 0. The fifth call finds 0 again, which shows that the failed step ended the old cycle.
    const Row rows[] = {
        {u"xxab", 3, u"ab", {2, -1}, "the match straddling the caret is found last, then the caret goes back and beeps"},
        {u"ab ab ab", 0, u"ab", {0, 3, 6, -1, 0}, "from 0 the cycle never wraps; after the beep a new cycle"},
        {u"ab ab ab", 4, u"ab", {6, 0, 3, -1}, "past the end the search wraps to the start"},
        {u"none here", 0, u"zz", {-1, -1}, "nothing at all: a beep each time"},
    };
    for (const Row& row : rows) {
        PlainText text(row.text, row.caret);
        CSearchCycle cycle(text);
        // Counts the beeps expected so far. It is raised only at a -1 step, so a stray beep at a
        // successful step shows up at the next failing one.
        int beeps = 0;
        for (std::size_t i = 0; i < row.starts.size(); ++i) {
            const bool found = cycle.FindNext(wide(row.what), false, false);
            if (row.starts[i] < 0) {
                EXPECT_FALSE(found) << row.proves << " step " << i;
                EXPECT_EQ(text.beeps, ++beeps) << row.proves << " step " << i;
                // The rows check only that nothing stays selected after a beep; where the caret
                // stands is checked below the loop.
                EXPECT_EQ(text.start, text.end) << row.proves << " step " << i;
            } else {
                EXPECT_TRUE(found) << row.proves << " step " << i;
                EXPECT_EQ(text.start, row.starts[i]) << row.proves << " step " << i;
            }
        }
    }
    PlainText straddle(u"xxab", 3);
    CSearchCycle cycle(straddle);
    cycle.FindNext(wide(u"ab"), false, false);
    // The first call selects 2..4, the second has nothing left to visit and gives up, which must
    // put the caret back to 3 and not leave it at the match.
    cycle.FindNext(wide(u"ab"), false, false);
    EXPECT_EQ(straddle.start, 3) << "the caret returns to where the cycle began";
    PlainText atZero(u"abcd", 0);
    CSearchCycle fromZero(atZero);
    EXPECT_FALSE(fromZero.FindNext(wide(u"zz"), false, false));
    EXPECT_EQ(atZero.start, 0);
}

TEST(SearchCycle, ReplaceTakesTheSelectionAsTheOptionsSayThenFindsTheNext) {
    struct Row {
        bool matchCase;
        const char16_t* after;
        const char* proves;
    };
    const Row rows[] = {
        {false, u"x Ab ab", "without match case a selection differing in case is replaced"},
        {true, u"AB Ab ab", "with match case it is not"},
    };
    for (const Row& row : rows) {
        // "AB" is selected and "ab" is searched, so only the case option decides whether the
        // selection counts as an occurrence. Replaced, the next match is "Ab" at 2 of the new
        // text; not replaced, it is "ab" at 6.
        PlainText text(u"AB Ab ab", 0, 2);
        CSearchCycle cycle(text);
        cycle.ReplaceCurrent(wide(u"ab"), wide(u"x"), row.matchCase, false);
        EXPECT_EQ(text.text, std::u16string(row.after)) << row.proves;
        EXPECT_NE(text.start, text.end) << row.proves << ": the next occurrence is selected";
    }
}

TEST(SearchCycle, ReplaceAllTellsTheCountForTheTextOrTheSelectionAndOnlyBeepsWithoutOccurrence) {
    struct Row {
        int start;
        int end;
        bool inSelection;
        const char16_t* what;
        const char16_t* after;
        const char16_t* box;  // null: no box
        const char* proves;
    };
    // Positions 2..5 of "a-a-a" hold "a-a", hence two replacements and an untouched first "a". The
    // third row asks for the selection while there is only a caret, and both the count and the
    // message are then those of the entire text.
    const Row rows[] = {
        {0, 0, false, u"a", u"b-b-b", u"3 replacements were made in the entire text.", "the whole text"},
        {2, 5, true, u"a", u"a-b-b", u"2 replacements were made within the selected text.", "within the selection"},
        {0, 0, true, u"a", u"b-b-b", u"3 replacements were made in the entire text.", "no selection: the whole text"},
        {0, 0, false, u"q", u"a-a-a", nullptr, "no occurrence: only the beep"},
    };
    for (const Row& row : rows) {
        PlainText text(u"a-a-a", row.start, row.end);
        CSearchCycle cycle(text);
        cycle.ReplaceEverywhere(wide(row.what), wide(u"b"), false, false, row.inSelection);
        EXPECT_EQ(text.text, std::u16string(row.after)) << row.proves;
        // One beep is due in every row, with or without a replacement; the box is what tells the
        // two apart.
        EXPECT_EQ(text.beeps, 1) << row.proves;
        if (row.box == nullptr) {
            EXPECT_TRUE(text.boxes.empty()) << row.proves;
        } else {
            // Stops the test here when there is no box, as boxes[0] would then read past the end.
            ASSERT_EQ(text.boxes.size(), 1U) << row.proves;
            EXPECT_EQ(text.boxes[0], std::u16string(row.box)) << row.proves;
        }
    }
}

TEST(SearchCycle, ANewDialogOpensWithTheGivenTextTheSelectionOnOneLineOrTheLastSearch) {
    struct Row {
        const char16_t* given;
        int start;
        int end;
        const char16_t* opens;
        const char* proves;
    };
    // The line break stands at 2 in the searched text, so 0..2 is "ab" on one line and 0..4
    // reaches into the second line.
    const Row rows[] = {
        {u"given", 0, 2, u"given", "a given text wins"},
        {u"", 0, 2, u"ab", "else the selection"},
        {u"", 0, 4, u"last", "a selection over two lines gives the last search"},
        {u"", 1, 1, u"last", "no selection gives the last search"},
    };
    for (const Row& row : rows) {
        PlainText text(u"ab\ncd last", row.start, row.end);
        CSearchCycle cycle(text);
        // Makes "last" the last search. The find also selects the word at 6..10, so the row's own
        // selection has to be set again before the dialog text is asked for.
        cycle.FindNext(wide(u"last"), false, false);
        text.SetSelection(row.start, row.end);
        EXPECT_EQ(cycleUnits(cycle.TextForNewDialog(wide(row.given))), std::u16string(row.opens)) << row.proves;
    }
}
