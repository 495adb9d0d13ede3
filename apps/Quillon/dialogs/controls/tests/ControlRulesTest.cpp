// Tests of the shared controls' rules: gradient bands, pane texts and offsets, the window list, the
// check combo's text, the hint edit, the spin button, the tooltip's lines and the record view's address.
#include <string>

#include <gtest/gtest.h>

#include "dialogs/controls/model/CheckComboText.h"
#include "dialogs/controls/model/GradientProgress.h"
#include "dialogs/controls/model/HintEditState.h"
#include "dialogs/controls/model/HotStatusPanes.h"
#include "dialogs/controls/model/NumericSpin.h"
#include "dialogs/model/RecordViewAddress.h"
#include "dialogs/controls/model/StatusPane.h"
#include "dialogs/controls/model/ToolTipLayout.h"
#include "dialogs/controls/model/WindowListEntries.h"

namespace {

// An empty string is answered without calling c_str(), so the comparisons below don't depend on
// what c_str() returns for one.
std::u16string units(const kestrel::WideString& text) {
    return text.isEmpty() ? std::u16string() : std::u16string(text.c_str());
}

// Each UTF-16 unit is cut to one char, so the result is right only for ASCII. The texts compared
// this way are ASCII, even the encoded accented letter, which comes out as percent escapes.
std::string narrowText(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t unit : units(text)) {
        out += static_cast<char>(unit);
    }
    return out;
}

}  // namespace

// The number of bands follows from the colours alone, before any width is known: it is the largest
// difference between the two colours in any one channel.
TEST(GradientProgress, BandCountsFollowTheColours) {
    struct Row {
        ColorValue start, end;
        int bands;
        const char* proves;
    };
    // Equal colours differ by 0, which would leave nothing to draw, so the first row falls back to
    // the largest channel value, and black, whose channels are all 0, falls back to 255. In the
    // last row the channels differ by 10, 40 and 5, which gives 40 bands.
    const Row rows[] = {
        {0x00FF00, 0x00FF00, 255, "one colour: its largest channel"},
        {0, MakeColor(0, 0, 200), 200, "two colours: the largest difference"},
        {0, 0, 255, "black alone: 255"},
        {MakeColor(10, 0, 0), MakeColor(0, 40, 5), 40, "differences are absolute"},
    };
    for (const Row& row : rows) {
        GradientProgress bar;
        bar.startColor = row.start;
        bar.endColor = row.end;
        EXPECT_EQ(bar.BandCount(), row.bands) << row.proves;
    }
}

// A blue difference of 200 gives 200 bands, so over 200 pixels each band is one pixel wide.
// Position 50 of the default range up to 100 fills 200 * 50 / 100 = 100 pixels.
TEST(GradientProgress, BandsFillToTheFirstEdgeBeyondThePosition) {
    GradientProgress bar;
    bar.startColor = 0;
    bar.endColor = MakeColor(0, 0, 200);
    bar.SetPos(50);
    GradientPaint half = bar.Paint(200);
    EXPECT_EQ(half.fillWidth, 100);
    // Bands are one pixel wide here: the fill at 100 lies on an edge, so band 100 is drawn too.
    ASSERT_EQ(half.bands.size(), 101u);
    EXPECT_EQ(half.bands[0].color, 0u);
    // Band n has blue n here, because the gradient is spread over the whole bar and not over the
    // filled part. Squeezed into the fill, band 100 would already show the end colour.
    EXPECT_EQ(half.bands[100].color, MakeColor(0, 0, 100)) << "the first half of the gradient";
    // The background starts where the last drawn band ends and not at fillWidth: bands 0 to 100
    // cover pixels 0 to 100, so it starts at 101.
    EXPECT_EQ(half.backgroundLeft, 101);

    // At the right end the extra band for a fill on an edge isn't added: the count stops at the
    // 200 bands that exist.
    bar.SetPos(100);
    GradientPaint full = bar.Paint(200);
    EXPECT_EQ(full.bands.size(), 200u);
    EXPECT_EQ(full.backgroundLeft, -1) << "a full bar draws no background band";

    // Position 0 is a case of its own. Zero is the left edge of band 0, yet no band is drawn.
    bar.SetPos(0);
    GradientPaint empty = bar.Paint(200);
    EXPECT_TRUE(empty.bands.empty());
    EXPECT_EQ(empty.fillWidth, 0);
}

// Bands are drawn up to the first edge strictly beyond the fill. A fill of 29 ends inside the
// third band, whose edge is 30. A fill of 30 lies on that edge, so the next one, 40, counts and a
// fourth band is drawn.
TEST(GradientProgress, AFillOnABandEdgeDrawsOneMoreBand) {
    GradientProgress bar;
    bar.startColor = 0;
    bar.endColor = MakeColor(0, 0, 10);  // ten bands of 10 pixels over 100
    bar.SetPos(29);
    EXPECT_EQ(bar.Paint(100).bands.size(), 3u);
    bar.SetPos(30);
    EXPECT_EQ(bar.Paint(100).bands.size(), 4u);
}

// With no range or step set, each step adds 10 and the bar is full at 100, so ten steps fill it
// and the eleventh starts a new cycle.
TEST(GradientProgress, StepsCycleTheBarWithTheDefaults) {
    GradientProgress bar;
    for (int step = 1; step <= 10; ++step) {
        bar.StepIt();
        const GradientPaint paint = bar.Paint(100);
        EXPECT_FALSE(paint.cleared) << step;
        EXPECT_EQ(paint.fillWidth, step * 10) << step;
    }
    // The step past the end leads to position 0 and not to 10. That paint reports cleared and has
    // no bands, and one more step is needed before the bar shows 10 again.
    bar.StepIt();
    const GradientPaint eleventh = bar.Paint(100);
    EXPECT_TRUE(eleventh.cleared);
    EXPECT_TRUE(eleventh.bands.empty());
    EXPECT_EQ(bar.position, 0);
    bar.StepIt();
    EXPECT_EQ(bar.Paint(100).fillWidth, 10) << "and fills again";
}

TEST(StatusPane, DefaultsTextsAndFormats) {
    StatusPaneColors colors;
    colors.buttonFace = MakeColor(200, 100, 50);
    colors.menuText = 7;
    colors.menu = MakeColor(20, 40, 60);
    xxStatusBarPaneState pane;
    pane.Reset(colors);
    // The default disabled text colour is the button face with each channel halved: 200, 100, 50
    // becomes 100, 50, 25.
    EXPECT_EQ(pane.disabledTextColor, MakeColor(100, 50, 25));
    EXPECT_EQ(pane.enabledTextColor, 7u);
    EXPECT_EQ(pane.paneFlags, static_cast<std::uint32_t>(PaneText));
    // Both pane texts are still empty after Reset, so the text passed in is drawn. That is how a
    // pane shows the text its status bar holds for it.
    EXPECT_EQ(units(pane.TextToDraw(true, kestrel::WideString(u"own"))), u"own") << "empty texts fall back";
    // The first number is the enabled text and the second the disabled one; GetText picks by its
    // flag.
    pane.SetNumbers(12, -3);
    EXPECT_EQ(units(pane.GetText(true)), u"12");
    EXPECT_EQ(units(pane.GetText(false)), u"-3");
    // A colour of -1 asks for the default. Here the default comes from the menu colour, halved
    // from 20, 40, 60 to 10, 20, 30, and not from the button face that Reset used.
    pane.SetTextColors(1, -1, colors);
    EXPECT_EQ(pane.disabledTextColor, MakeColor(10, 20, 30));
    // For a background, -1 means the menu colour itself, not halved.
    pane.SetBkColors(1, -1, colors);
    EXPECT_EQ(pane.disabledBkColor, colors.menu);
    // Of these flags only vertical centring reaches the text format. The text and scroll flags
    // aren't format flags, and with horizontal scrolling on, neither right nor centre alignment
    // comes through.
    pane.paneFlags = PaneText | PaneScrollH | PaneAlignRight | PaneAlignCenter | PaneAlignVCenter;
    EXPECT_EQ(pane.TextFormat(), static_cast<std::uint32_t>(PaneAlignVCenter));
}

// Each paint moves the offset by one. The arguments are the text's width and height, the pane's
// width and height, and whether the text is tiled.
TEST(StatusPane, ScrollOffsetsWrapByTheirKind) {
    xxStatusBarPaneState plain;
    plain.paneFlags = PaneText | PaneScrollH;
    for (int paint = 0; paint < 30; ++paint) {
        plain.AdvanceOffsets(30, 10, 80, 12, false);
    }
    EXPECT_EQ(plain.hOffset, 30);
    // Thirty paints bring the offset from 0 to the text width of 30, where the text has just left
    // the pane. The next one wraps to minus the pane width, -80, which puts the text's left edge
    // at the right edge of the pane.
    plain.AdvanceOffsets(30, 10, 80, 12, false);
    EXPECT_EQ(plain.hOffset, -80) << "after W + 1 paints the text enters at the right edge";
    EXPECT_EQ(plain.vOffset, 0) << "only the scrolling direction moves";

    // A tiled text wraps after its own height of 10, whatever the pane height. With copies 10
    // pixels apart, offset 10 looks the same as offset 0, so going on at 1 keeps the movement
    // even.
    xxStatusBarPaneState tiled;
    tiled.paneFlags = PaneText | PaneScrollV | PaneTile;
    for (int paint = 0; paint < 11; ++paint) {
        tiled.AdvanceOffsets(30, 10, 80, 12, true);
    }
    EXPECT_EQ(tiled.vOffset, 1) << "tiling restarts at 1";
}

// MouseOver and ClearHot answer whether the highlight changed, so a caller can tell when a repaint
// is due. Asking again without a change gives false.
TEST(HotStatusPanes, OnlyAHotRecordHighlights) {
    HotStatusPanes panes;
    panes.Record(1, kestrel::WideString(u"a")).hot = true;
    // The second call with id 1 finds the existing record, so its text "b" is ignored and "a"
    // stays. Only the background assigned through the returned reference changes.
    panes.Record(1, kestrel::WideString(u"b")).backgroundColor = 5;
    panes.Record(2, kestrel::WideString(u"c"));
    ASSERT_EQ(panes.Records().size(), 2u) << "a record is made once";
    EXPECT_EQ(units(panes.Find(1)->text), u"a");
    // Pane 2 has a record but isn't marked hot, so hovering over it changes nothing.
    EXPECT_FALSE(panes.MouseOver(2));
    EXPECT_TRUE(panes.MouseOver(1));
    // While the pane is highlighted its hot colour stands in for its own background of 5. The
    // stored background is not overwritten, so it is back after ClearHot.
    EXPECT_EQ(panes.BackgroundOf(*panes.Find(1)), static_cast<std::int64_t>(panes.Find(1)->hotColor));
    EXPECT_FALSE(panes.MouseOver(1));
    EXPECT_TRUE(panes.ClearHot());
    EXPECT_EQ(panes.BackgroundOf(*panes.Find(1)), 5);
    EXPECT_FALSE(panes.ClearHot());
}

// Makes windows titled W0, W1 and so on until the wanted number of visible ones is reached, so the
// list is longer when some are hidden. With hiddenEvery 2, the indexes 0, 2, 4 are hidden. A value
// of 1 would hide every window, and the loop would end only for visible = 0.
std::vector<WindowListWindow> windows(int visible, int hiddenEvery = 0) {
    std::vector<WindowListWindow> list;
    for (int i = 0, shown = 0; shown < visible; ++i) {
        WindowListWindow window;
        // The test for 0 comes first because i % 0 is undefined.
        window.visible = hiddenEvery == 0 || i % hiddenEvery != 0;
        // The second window is the active one, so a checked entry can be told apart from merely
        // the first entry.
        window.active = i == 1;
        window.title.format(u"W%d", i);
        shown += window.visible ? 1 : 0;
        list.push_back(window);
    }
    return list;
}

// Nine windows is the limit for numbered entries. Up to there each visible window has its own
// entry; from ten on, a single closing entry stands for the rest.
TEST(WindowListEntries, NumbersVisibleWindowsUpToNine) {
    EXPECT_TRUE(WindowListEntries::Build(windows(0)).empty());
    const auto nine = WindowListEntries::Build(windows(9));
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ(units(nine[0].caption), u"&1 W0");
    EXPECT_TRUE(nine[0].beginsGroup);
    EXPECT_TRUE(nine[1].checked);
    EXPECT_EQ(units(nine[8].caption), u"&9 W8");
    // Ids follow the shown number: entry n has id 32000 + n, so the ninth has 32009.
    EXPECT_EQ(nine[8].id, 32009u);
    // Ten windows also give ten entries, but the last one is not the tenth window: it belongs to
    // no window and so carries -1.
    const auto ten = WindowListEntries::Build(windows(10));
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten[9].id, WindowListEntries::MoreWindowsId);
    EXPECT_EQ(units(ten[9].caption), u"More Windows...");
    EXPECT_EQ(ten[9].window, -1);
}

TEST(WindowListEntries, HiddenWindowsGetNoNumber) {
    // Three visible windows need six in the list: W1, W3 and W5 are shown as numbers 1 to 3.
    const auto list = windows(3, 2);  // windows 0, 2, 4 hidden
    const auto entries = WindowListEntries::Build(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(units(entries[1].caption), u"&2 W3");
    // WindowOfId answers an index into the full window list and not into the entries: the third
    // visible window is at index 5. It counts the visible windows of the list it is given, so a
    // list changed since Build would give other answers.
    EXPECT_EQ(WindowListEntries::WindowOfId(list, 32003), 5);
    // Only three windows are visible, so number 4 belongs to none. Neither does 32010, which lies
    // past the nine numbers.
    EXPECT_EQ(WindowListEntries::WindowOfId(list, 32004), -1);
    EXPECT_EQ(WindowListEntries::WindowOfId(list, 32010), -1);
}

// The title must go into the caption as an argument and never as the format itself; otherwise the
// %s in it would be read as a placeholder with no argument behind it.
TEST(WindowListEntries, APercentInATitleIsText) {
    std::vector<WindowListWindow> list(1);
    list[0].visible = true;
    list[0].title = u"100%s done";
    EXPECT_EQ(units(WindowListEntries::Build(list)[0].caption), u"&1 100%s done");
}

// Entries start unchecked, and the text joins the checked ones in list order with a semicolon,
// whatever order they were checked in.
TEST(CheckComboText, JoinsTheCheckedEntriesButTheExcludedOne) {
    CheckComboText combo;
    combo.AddString(u"a");
    combo.AddString(u"b");
    combo.AddString(u"c");
    EXPECT_TRUE(combo.GetText().isEmpty());
    combo.SetCheck(0, true);
    combo.SetCheck(2, true);
    EXPECT_EQ(units(combo.GetText()), u"a;c");
    // Entry 0 is still checked. It is only left out of the text, so a;c becomes c without any call
    // to SetCheck.
    combo.excludedIndex = 0;
    EXPECT_EQ(units(combo.GetText()), u"c") << "set directly, the excluded index still counts at once";
    combo.SetCheck(1, true);
    EXPECT_EQ(units(combo.GetText()), u"b;c");
    // Three entries have the indexes 0 to 2, so index 3 is refused with -1.
    EXPECT_EQ(combo.SetCheck(3, true), -1);
    combo.CheckAll(false);
    EXPECT_TRUE(combo.GetText().isEmpty());
}

TEST(CheckComboText, TheWindowTextIsCutToTheBuffer) {
    CheckComboText combo;
    combo.AddString(u"alpha");
    combo.AddString(u"beta");
    combo.CheckAll(true);
    // The buffer is filled beforehand so that the terminator can only come from GetText.
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // The answer is the full length of "alpha;beta", 10, and not the 3 units that fit in front of
    // the terminator. A caller can tell from this that the text was cut.
    EXPECT_EQ(combo.GetText(buffer, 4), 10);
    EXPECT_EQ(std::u16string(buffer), u"alp");
    // A null buffer gives 0, so such a call can't be used to ask for the length.
    EXPECT_EQ(combo.GetText(nullptr, 4), 0);
}

// The hint is held as the edit's text, and the focus changes put it in and take it out. The order
// of the calls therefore matters: each step starts from the state the one before it left.
TEST(HintEditState, FocusSequenceAndATypedHint) {
    HintEditState edit;
    edit.SetHint(kestrel::WideString(u"Search"));
    EXPECT_TRUE(edit.IsHintShowing());
    edit.FocusIn();
    EXPECT_TRUE(edit.GetWindowText().isEmpty());
    edit.FocusOut();
    EXPECT_TRUE(edit.IsHintShowing());
    // A user who types the hint has typed the hint.
    edit.FocusIn();
    edit.SetWindowText(kestrel::WideString(u"Search"));
    edit.FocusOut();
    EXPECT_TRUE(edit.IsHintShowing());
    edit.FocusIn();
    EXPECT_TRUE(edit.GetWindowText().isEmpty());
    // A new hint replaces a showing one, never the user's text.
    edit.FocusOut();
    edit.SetHint(kestrel::WideString(u"Find"));
    EXPECT_EQ(units(edit.GetWindowText()), u"Find");
    // This text differs from the hint, so it counts as the user's, and the next SetHint must leave
    // it alone.
    edit.SetWindowText(kestrel::WideString(u"mine"));
    edit.SetHint(kestrel::WideString(u"Other"));
    EXPECT_EQ(units(edit.GetWindowText()), u"mine");
}

// DeleteForward removes nothing itself. It takes the selection through start and end, widens an
// empty one by the unit after the caret, and answers whether there is anything to delete.
TEST(HintEditState, DeleteTakesTheSelectionOrTheNextUnit) {
    struct Row {
        int length, start, end;
        bool deletes;
        int toStart, toEnd;
        const char* proves;
    };
    const Row rows[] = {
        {5, 5, 5, false, 5, 5, "at the end nothing happens"},
        {5, 1, 3, true, 1, 3, "a selection goes"},
        {5, 2, 2, true, 2, 3, "the caret takes the next unit"},
    };
    for (const Row& row : rows) {
        // start and end are changed by the call, so each row works on copies.
        int start = row.start;
        int end = row.end;
        EXPECT_EQ(HintEditState::DeleteForward(row.length, start, end), row.deletes) << row.proves;
        EXPECT_EQ(start, row.toStart) << row.proves;
        EXPECT_EQ(end, row.toEnd) << row.proves;
    }
}

// The defaults are a range of 0 to 100 and a step of 1. The second argument is the number of steps
// with their direction, and the last one chooses between capping and wrapping.
TEST(NumericSpin, StepsCapOrWrapWithTolerance) {
    NumericSpin spin;
    EXPECT_DOUBLE_EQ(spin.Step(99.5, 1, false), 100.0) << "capped, not 100.5";
    // Wrapping lands on the other end itself and carries no remainder over: 101 becomes 0.
    EXPECT_DOUBLE_EQ(spin.Step(100.0, 1, true), 0.0) << "wraps to the minimum";
    EXPECT_DOUBLE_EQ(spin.Step(0.0, -1, true), 100.0);
    EXPECT_DOUBLE_EQ(spin.Step(0.5, -1, false), 0.0);
    // Zero steps from a value just above the maximum must give it back uncapped. The excess of
    // 1e-12 is about 70 times the spacing of doubles near 100, so EXPECT_DOUBLE_EQ, which allows
    // 4, would notice a value cut to 100.
    EXPECT_DOUBLE_EQ(spin.Step(100.0 + 1e-12, 0, false), 100.0 + 1e-12) << "within the tolerance";
}

// The integer range is the number of steps between the limits: 100 / 0.5 = 200. It is capped at
// 32767, so a million steps don't get a position each.
TEST(NumericSpin, RangesAndPositions) {
    NumericSpin spin;
    EXPECT_TRUE(spin.SetRangeAndDelta(0, 100, 0.5));
    EXPECT_EQ(spin.intRange, 200);
    EXPECT_TRUE(spin.SetRangeAndDelta(0, 1e6, 1));
    EXPECT_EQ(spin.intRange, 32767);
    EXPECT_FALSE(spin.SetRangeAndDelta(0, 10, 0));
    EXPECT_EQ(spin.intRange, 32767) << "a zero step leaves the range";
    // Sets the range of 200 steps again, which the positions below count on.
    spin.SetRangeAndDelta(0, 100, 0.5);
    int position = -1;
    // 50.2 / 0.5 is 100.4, which gives position 100. Values outside the range still succeed and
    // land on the nearest end, 0 or 200.
    EXPECT_TRUE(spin.PositionOf(50.2, position));
    EXPECT_EQ(position, 100);
    EXPECT_TRUE(spin.PositionOf(-4, position));
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(spin.PositionOf(400, position));
    EXPECT_EQ(position, 200);
    // With equal limits there is no step to count, so PositionOf answers false and its result
    // isn't to be used.
    spin.SetRangeAndDelta(5, 5, 1);
    EXPECT_FALSE(spin.PositionOf(5, position));
}

TEST(NumericSpin, ValuesShowTrimmedAndReadWithoutTheLocale) {
    NumericSpin spin;
    EXPECT_EQ(narrowText(spin.FormatValue(2.5)), "2.5");
    // Three decimals would give 2.500 and 2.000. Trimming takes the zeros and, for a whole number,
    // the decimal point as well.
    spin.decimals = 3;
    EXPECT_EQ(narrowText(spin.FormatValue(2.5)), "2.5");
    EXPECT_EQ(narrowText(spin.FormatValue(2)), "2");
    EXPECT_EQ(narrowText(spin.FormatValue(1.5e20)), "1.5e+20");
    spin.trimZeros = false;
    EXPECT_EQ(narrowText(spin.FormatValue(2.5)), "2.500");
    // TextOf writes the value through the caller's format, so the one decimal comes from there and
    // not from the three decimals set above.
    spin.format = u"%.1f units";
    EXPECT_EQ(narrowText(spin.TextOf(3)), "3.0 units");
    // Parsing skips leading blanks and stops at the first character that can't belong to a number.
    // Text without a number reads as 0, which can't be told apart from a typed 0.
    EXPECT_DOUBLE_EQ(NumericSpin::ParseValue(kestrel::WideString(u" 12.25kg")), 12.25);
    EXPECT_DOUBLE_EQ(NumericSpin::ParseValue(kestrel::WideString(u"-1e2")), -100.0);
    EXPECT_DOUBLE_EQ(NumericSpin::ParseValue(kestrel::WideString(u"abc")), 0.0);
    // Validate has its own limits, by default 0 to 1000, apart from the 0 to 100 that the steps
    // run over. Both ends are allowed, and a value that passes clears the last error.
    EXPECT_FALSE(spin.Validate(1000.5));
    EXPECT_EQ(units(spin.error), u"Value must be between 0 and 1000");
    EXPECT_FALSE(spin.Validate(-1));
    EXPECT_TRUE(spin.Validate(1000));
    EXPECT_TRUE(spin.error.isEmpty());
}

TEST(ToolTipLayout, TrailingBlanksAndLineFeedsLeaveNoEmptyLine) {
    // Trimming comes before the split. Otherwise the line feeds at the end would become lines of
    // their own and make the tip taller.
    const kestrel::WideString text = ToolTipLayout::TrimText(kestrel::WideString(u"one\ntwo  \n\n \t"));
    const auto lines = ToolTipLayout::Lines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(units(lines[1]), u"two");
    // The measuring function is passed in, so no font is needed. Both lines have 3 units of 6
    // pixels, which gives a width of 18 + 7 = 25, and two lines of 14 give a height of 28 + 2 =
    // 30.
    const ToolTipSize size =
        ToolTipLayout::Size(lines, [](const kestrel::WideString& line) { return static_cast<int>(line.getLength()) * 6; }, 14);
    EXPECT_EQ(size.width, 3 * 6 + 7);
    EXPECT_EQ(size.height, 2 * 14 + 2);
}

TEST(RecordViewAddress, OutsideValuesCannotChangeTheQuery) {
    EXPECT_EQ(narrowText(RecordViewAddress::Build(kestrel::WideString(u"http://h:1"), kestrel::WideString(u"u"),
                                              kestrel::WideString(u"J-7"))),
              "http://h:1/checkpt/recview.htm?user=u&jobid=J-7&cacheid=JobError_DR&compattr=unused;2;0:0;"
              "&displayattr=1;2;10;1;;1");
    // An unescaped & or = would start a new parameter or value in the query. The accented letter
    // is escaped by its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(narrowText(RecordViewAddress::Encode(kestrel::WideString(u"a&b=c d/\u00e9"))), "a%26b%3Dc%20d%2F%C3%A9");
    // Empty values keep their parameter names, so the query has the same shape whatever is passed
    // in.
    EXPECT_EQ(narrowText(RecordViewAddress::Build(kestrel::WideString(), kestrel::WideString(), kestrel::WideString())),
              "/checkpt/recview.htm?user=&jobid=&cacheid=JobError_DR&compattr=unused;2;0:0;&displayattr=1;2;10;1;;1");
}
