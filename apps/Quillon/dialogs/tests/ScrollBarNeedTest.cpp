// Tests of the scroll bars an edit box needs for its text.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/model/ScrollBarNeed.h"

namespace {

// Ten pixels a unit, lines ten high.
int tenEach(std::u16string_view line) { return static_cast<int>(line.size()) * 10; }

}  // namespace

// A bar appears as soon as the text reaches the client's size, not only when it passes it. With
// ten pixels a line, "a\n" is two lines, 20 high, so it fits in 21 and overflows 20.
TEST(ScrollBarNeed, ABarShowsOnlyWhileTheTextDoesNotFit) {
    struct Row {
        std::u16string text;
        int width;
        int height;
        bool horizontal;
        bool vertical;
        const char* proves;
    };
    const Row rows[] = {
        {u"", 100, 11, false, false, "an empty text is one line"},
        {u"", 100, 10, false, true, "one line exactly as high as the client"},
        {u"a\n", 100, 21, false, false, "a final line feed counts one more line"},
        {u"a\n", 100, 20, false, true, "... which then fills the client"},
        {u"abcdefghij", 100, 50, true, false, "a line exactly as wide as the client"},
        {u"abcdefghi", 100, 50, false, false, "one unit narrower fits"},
        {u"abcdefghi\r\nx", 100, 50, false, false, "a trailing carriage return is not measured"},
        {u"x\nabcdefghijk\nabc\nabc\nabc", 100, 50, true, true, "lines after the wide one still count"},
        {u"abcdefghijk\nb\nc", 200, 100, false, false, "resized until all fits: no bar"},
    };
    // The row with a wide second line has five lines, 50 high in a client of 50. A scan that
    // stopped at the wide line would count 20 and miss the vertical bar.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const scrolledit::ScrollBars bars = scrolledit::ScrollBarsFor(row.text, tenEach, 10, row.width, row.height);
        EXPECT_EQ(bars.horizontal, row.horizontal);
        EXPECT_EQ(bars.vertical, row.vertical);
    }
}

// A null measuring function rules out both bars, not just the horizontal one: two lines of ten
// would otherwise overflow the height of 5.
TEST(ScrollBarNeed, WithoutAFontTheTextTakesNoRoom) {
    const scrolledit::ScrollBars bars = scrolledit::ScrollBarsFor(u"a very long line\nand more", nullptr, 10, 5, 5);
    EXPECT_FALSE(bars.horizontal);
    EXPECT_FALSE(bars.vertical);
}
