// Tests of the splitter window: pane sizes, exchanged and hidden panes, bar drags held inside the
// limit and commands passed up from a pane.
#include <memory>

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "grids/SplitterWnd.h"

namespace {

// The window around the splitter, remembering the commands that reached it.
class CommandWindow : public QWidget, public grids::CommandTarget {
public:
    // The command is recorded before it is answered, so a refused one is in the list as well. Only
    // 0 is refused.
    bool OnPaneCommand(int command) override {
        received.push_back(command);
        return command != 0;
    }
    std::vector<int> received;
};

// A splitter whose bar may not come closer than 40 pixels to either side.
class LimitedSplitter : public grids::SplitterWnd {
public:
    using grids::SplitterWnd::SplitterWnd;
    // Counts the ends of bar tracking, so that a test can tell one drag from several.
    int stops = 0;

protected:
    // Moves each edge of the inside rectangle 40 pixels inwards, which bounds the bar's travel on
    // both axes.
    QRect TrackingLimit() const override { return InsideRect().adjusted(40, 40, -40, -40); }
    void StopTracking(bool accept) override {
        grids::SplitterWnd::StopTracking(accept);
        ++stops;
    }
};

// Plays a whole drag of the left button: press at the handle's centre, four moves, release. Events
// are sent synchronously, so the drag is over on return. Both coordinates shift alike, so the
// helper does not depend on the bar's direction.
void dragHandle(QSplitterHandle* handle, int by) {
    const QPoint start = handle->rect().center();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) {
        // Multiplying before dividing makes the last step land exactly on the full distance: 10
        // gives 2, 5, 7, 10, while 10 / 4 * 4 would stop at 8.
        send(QEvent::MouseMove, start + QPoint(by * step / 4, by * step / 4), Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, start + QPoint(by, by), Qt::NoButton);
}

TEST(SplitterWnd, PanesTakeTheirIdealSizesAndExchangedPanesStayAlive) {
    grids::SplitterWnd splitter(1, 2);
    splitter.resize(400, 200);
    auto* left = new QLabel("left");
    auto* right = new QLabel("right");
    splitter.SetPane(0, 0, left);
    splitter.SetPane(0, 1, right);
    splitter.SetColumnInfo(0, 120, 10);
    splitter.show();
    splitter.RecalcLayout();
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 120);
    EXPECT_EQ(minimum, 10);

    // Starting from -1, which is no valid position, proves that the call wrote both results.
    int row = -1;
    int column = -1;
    EXPECT_TRUE(splitter.IsChildPane(right, &row, &column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);

    auto* other = new QLabel("other");
    // The replaced pane comes back to the caller hidden but not deleted, which is what lets it be
    // put in again below.
    QWidget* out = splitter.ReplaceView(0, 1, other);
    EXPECT_EQ(out, right);
    EXPECT_FALSE(right->isVisible());
    EXPECT_EQ(splitter.GetPane(0, 1), other);
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(splitter.ReplaceView(0, 1, right), other);
    EXPECT_EQ(right->text(), "right");  // the same one, back in its place
    EXPECT_TRUE(right->isVisible());
    EXPECT_FALSE(splitter.IsChildPane(other, nullptr, nullptr));
}

TEST(SplitterWnd, AHiddenRowLeavesTheOtherPaneAlone) {
    grids::SplitterWnd splitter(2, 1);
    splitter.resize(200, 300);
    splitter.SetPane(0, 0, new QLabel("top"));
    splitter.SetPane(1, 0, new QLabel("bottom"));
    splitter.show();
    EXPECT_EQ(splitter.GetHiddenRowIndex(), -1);
    splitter.HideRow(1);
    EXPECT_EQ(splitter.GetHiddenRowIndex(), 1);
    // The hidden pane keeps its row: GetPane still finds it at index 1.
    EXPECT_FALSE(splitter.GetPane(1, 0)->isVisible());
    EXPECT_TRUE(splitter.GetPane(0, 0)->isVisible());
    splitter.ShowRow();
    EXPECT_EQ(splitter.GetHiddenRowIndex(), -1);
    EXPECT_TRUE(splitter.GetPane(1, 0)->isVisible());
}

TEST(SplitterWnd, ADraggedBarStaysInsideTheLimit) {
    for (const int by : {-300, 300}) {
        LimitedSplitter splitter(1, 2);
        splitter.resize(400, 200);
        splitter.SetPane(0, 0, new QLabel("a"));
        splitter.SetPane(0, 1, new QLabel("b"));
        // With a minimum of 0, the column's own minimum does not account for the 40 pixels
        // expected below.
        splitter.SetColumnInfo(0, 200, 0);
        splitter.show();
        splitter.RecalcLayout();
        // Handle 1 lies between the two panes. From 200, a drag by -300 aims at -100 and is held
        // at 40; one by 300 aims at 500 and is held at 400 - 40 = 360.
        dragHandle(splitter.handle(1), by);
        int width = 0;
        int minimum = 0;
        splitter.GetColumnInfo(0, width, minimum);
        if (by < 0) {
            EXPECT_EQ(width, 40);
        } else {
            EXPECT_EQ(width, 360);
        }
        EXPECT_EQ(splitter.stops, 1);
    }
}

TEST(SplitterWnd, CommandsOfPanesReachTheWindowThroughNestedSplitters) {
    CommandWindow window;
    auto* outer = new grids::SplitterWnd(1, 2, &window);
    auto* inner = new grids::SplitterWnd(2, 1);
    outer->SetPane(0, 1, inner);
    auto* pane = new QLabel("tree");
    inner->SetPane(0, 0, pane);
    // The command climbs from the label through both splitters to the window, whose answer comes
    // back as the result. The 0 is delivered too, but answered with false.
    EXPECT_TRUE(grids::sendPaneCommand(pane, 33768));
    EXPECT_FALSE(grids::sendPaneCommand(pane, 0));
    EXPECT_EQ(window.received, (std::vector<int>{33768, 0}));
    // A widget with no command target above it gets false.
    QWidget alone;
    EXPECT_FALSE(grids::sendPaneCommand(&alone, 1));
}

}  // namespace
