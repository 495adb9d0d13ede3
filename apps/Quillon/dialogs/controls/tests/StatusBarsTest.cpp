// Tests of the status bars, the gradient progress bar and the Window menu's list, offscreen as a user drives them.
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "dialogs/controls/ui/GradientProgressCtrl.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "dialogs/controls/ui/StatusBar.h"
#include "dialogs/controls/ui/WindowList.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

QColor barPixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Two steps of difference per channel are allowed, because a gradient's colours are rounded when
// they are worked out and painted.
bool colorsClose(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

}  // namespace

// The bar is 200 pixels wide at position 50, so the fill ends at x = 100. The colours are read at
// y = 1, above the rows from 4 to 15 where the text is looked for.
TEST(GradientProgressCtrl, HalfABarShowsTheGradientsFirstHalfThenTheFace) {
    xxGradientProgressCtrl bar;
    bar.resize(200, 20);
    bar.SetStartColor(0);
    bar.SetEndColor(MakeColor(0, 0, 200));
    // A wide text of solid letters, so that it reaches across the fill edge and shows both
    // colours.
    bar.progressText = QStringLiteral("WWWWWWWWWWWW");
    bar.textColorFilled = Qt::white;
    bar.textColorEmpty = Qt::red;
    bar.SetPos(50);
    const QImage image = bar.grab().toImage();
    dialogtest::saveShot(bar, "gradient-half");
    EXPECT_TRUE(colorsClose(barPixel(image, 0, 1), QColor(0, 0, 0)));
    // Over the whole width blue rises by one a pixel, giving 60 at x = 60. A gradient squeezed
    // into the filled half would already be at 120 there.
    EXPECT_TRUE(colorsClose(barPixel(image, 60, 1), QColor(0, 0, 60))) << "the gradient runs over the whole bar";
    EXPECT_TRUE(colorsClose(barPixel(image, 150, 1), bar.palette().color(QPalette::Button)));
    // The text in two colours, split at the fill width.
    bool white = false;
    bool red = false;
    // White is accepted only left of x = 100 and red only from there on. The limits on green and
    // blue keep white, which also has a high red, from passing as red.
    for (int x = 0; x < 200; ++x) {
        for (int y = 4; y < 16; ++y) {
            const QColor c = barPixel(image, x, y);
            white = white || (x < 100 && c.red() > 200 && c.green() > 200 && c.blue() > 200);
            red = red || (x >= 100 && c.red() > 200 && c.green() < 60 && c.blue() < 60);
            EXPECT_FALSE(x < 100 && c.red() > 200 && c.green() < 60) << "no red left of the edge at " << x;
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(red);
}

class ProtocolStatusBar : public ::testing::Test {
protected:
    ProtocolStatusBar() {
        window.resize(500, 200);
        // EXPECT and not ASSERT, because a constructor can't use the fatal assertions, which
        // return from the function.
        EXPECT_TRUE(bar->CreateBar(&window, {100, 101, 102}, SBPS_STRETCH));
        bar->setGeometry(0, 170, 500, 26);
        bar->SetPaneWidth(1, 120);
        bar->SetPaneWidth(2, 80);
        window.show();
    }
    QWidget window;
    xxStatusBar* bar = new xxStatusBar();
};

// The pane has no texts of its own, so the one set on the bar is drawn. Colours are given as a
// pair, enabled first and disabled second.
TEST_F(ProtocolStatusBar, TextsFallBackAndDisabledPanesUseTheirOwn) {
    xxStatusBarPane& pane = bar->GetPaneItem(1);
    bar->SetPaneText(1, kestrel::WideString(u"Elapsed Time:"));
    pane.SetTextColors(MakeColor(0, 0, 255), MakeColor(255, 0, 0));
    pane.SetBkColors(MakeColor(255, 255, 255), MakeColor(0, 0, 0));
    QImage image = bar->grab().toImage();
    const QRect item = bar->GetItemRect(1);
    // Three pixels from the right edge the short text doesn't reach, so this point shows the
    // pane's background.
    EXPECT_TRUE(colorsClose(barPixel(image, item.right() - 3, item.center().y()), Qt::white));
    bool blue = false;
    for (int x = item.left(); x < item.right(); ++x) {
        for (int y = item.top(); y < item.bottom(); ++y) {
            // The white background is also high in blue, so only a low red shows that a pixel
            // belongs to the text.
            blue = blue || (barPixel(image, x, y).blue() > 200 && barPixel(image, x, y).red() < 80);
        }
    }
    EXPECT_TRUE(blue) << "the pane's own text, in the enabled colour";
    bar->SetPaneStyle(1, SBPS_DISABLED);
    image = bar->grab().toImage();
    EXPECT_TRUE(colorsClose(barPixel(image, item.right() - 3, item.center().y()), Qt::black)) << "the disabled background";
    dialogtest::saveShot(*bar, "protocol-status-bar");
}

// Each grab() paints the bar once and moves the text by one pixel. No event loop runs between the
// grabs, so the animation timer adds no paints of its own and the count is exact.
TEST_F(ProtocolStatusBar, AScrollingTextEntersFromTheRightAfterItsWidthInPaints) {
    xxStatusBarPane& pane = bar->GetPaneItem(2);
    pane.SetTexts(u"Running", u"");
    pane.SetFlags(PaneText | PaneScrollH);
    const int textWidth = QFontMetrics(pane.Font()).horizontalAdvance(QStringLiteral("Running"));
    // textWidth paints bring the offset up to the text's width, and the one after that wraps it.
    for (int paint = 0; paint < textWidth + 1; ++paint) {
        bar->grab();
    }
    // The text runs inside the pane's one-pixel border, so the wrap goes back by the inner width
    // and not by the full one.
    const QRect inner = bar->GetItemRect(2).adjusted(1, 1, -1, -1);
    EXPECT_EQ(pane.State().hOffset, -inner.width()) << "its left edge at the pane's right edge";
    EXPECT_TRUE(bar->IsAnimating());
    pane.SetFlags(PaneText | PaneScrollH | PaneTile);
    // Starts the count from 0 again; the offset left by the first part is negative and would need
    // many more paints to wrap.
    pane.State().hOffset = 0;
    // Tiled copies are kept apart by two blanks, so one round is the width of the text with them.
    const int tileWidth = QFontMetrics(pane.Font()).horizontalAdvance(QStringLiteral("Running  "));
    for (int paint = 0; paint < tileWidth + 1; ++paint) {
        bar->grab();
    }
    EXPECT_EQ(pane.State().hOffset, 1) << "tiling restarts at 1";
    pane.SetFlags(PaneText);
    // The flags changed, but the check comes after a paint, in which the bar finds that no pane
    // moves any more.
    bar->grab();
    EXPECT_FALSE(bar->IsAnimating()) << "the timer runs only while a pane moves";
}

TEST_F(ProtocolStatusBar, PanesAreFoundByPointAndProgressBarsGoWithTheirPanes) {
    const QRect first = bar->GetItemRect(0);
    const QRect second = bar->GetItemRect(1);
    EXPECT_EQ(bar->HitTestPane(first.center()), 0);
    EXPECT_EQ(bar->HitTestPane(second.center()), 1);
    EXPECT_EQ(bar->HitTestPane(QPoint(second.left() - 1, second.center().y())), -1) << "the gap between panes";
    // The bar has the three panes 0 to 2. An index beyond them throws instead of answering an
    // empty pane.
    EXPECT_THROW(bar->GetPaneItem(3), kestrel::InvalidIndexException);

    bar->GetPaneItem(0).SetFlags(PaneProgress);
    // A QPointer becomes null when its widget is destroyed, which is how the check after
    // SetIndicators can be made without a dangling pointer.
    QPointer<xxGradientProgressCtrl> progress = bar->GetPaneItem(0).GetChildControl();
    ASSERT_FALSE(progress.isNull());
    EXPECT_EQ(progress->parentWidget(), bar) << "the pane's own bar holds it";
    // The progress bar is placed over its pane during a paint, so its geometry is compared only
    // after one.
    bar->grab();
    EXPECT_EQ(progress->geometry(), first) << "moved over the pane";
    // The pane is saved while it has a progress bar, and SetIndicators then destroys that bar. A
    // copy that kept the pointer would bring back a dead widget on RestorePane.
    bar->SavePane(0);
    bar->SetIndicators({100, 101, 102});
    EXPECT_TRUE(progress.isNull()) << "new indicators destroy the progress bar";
    bar->RestorePane(0);
    EXPECT_EQ(bar->GetPaneItem(0).GetChildControl(), nullptr) << "a saved copy carries no progress bar";
}

TEST_F(ProtocolStatusBar, MouseInputGoesToTheOwnerFirst) {
    std::vector<QPoint> points;
    QObject::connect(bar, &xxStatusBar::mouseMessage, [&](int type, int, QPoint point) {
        // A click is a press and a release, so only the press is counted to get one point.
        if (type == QEvent::MouseButtonPress) {
            points.push_back(point);
        }
    });
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], QPoint(30, 10));
}

// The panes 201 to 203 have commands that note their ids in ran, so a test can read which commands
// ran and in what order.
class MainStatusBar : public ::testing::Test {
protected:
    MainStatusBar() {
        // The main window takes ownership of the status bar, so the fixture doesn't delete it.
        window.setStatusBar(bar);
        bar->SetCommandTable(&commands);
        // The last list holds the right-click commands. Only the third pane has one, 299; a 0
        // means none.
        bar->SetIndicators({201, 202, 203}, {QStringLiteral("Server"), QString(), QString()}, {0, 0, 299});
        for (const unsigned id : {201u, 202u, 203u, 299u}) {
            // The id is captured by value because the loop variable is gone by the time the
            // command runs.
            commands.onCommand(id, [this, id] { ran.push_back(id); });
        }
        window.resize(600, 300);
        window.show();
        // Lets the pending show and layout events run, because the tests aim the mouse at the
        // panes' rectangles.
        QApplication::processEvents();
    }
    QPoint centreOf(int pane) const { return bar->GetItemRect(pane).center(); }

    QMainWindow window;
    xxHotStatusBar* bar = new xxHotStatusBar();
    appframe::CommandTable commands;
    std::vector<unsigned> ran;
};

TEST_F(MainStatusBar, AHotPaneHighlightsWhileHoveredAndLosesItOnLeaveOrClick) {
    commands.onUpdate(202, [](appframe::CommandUpdate& update) {
        // The command's own action is brought up to date too (before a click runs it).
        auto* pane = dynamic_cast<xxStatusBarCmdUI*>(&update);
        if (pane == nullptr) {
            return;
        }
        pane->setText(QStringLiteral("user"));
        pane->SetBackgroundColor(MakeColor(0, 0, 255));
        pane->SetHot(true, MakeColor(255, 255, 0));
    });
    // Runs the handler above for pane 202, which gives the pane its text, its blue background and
    // the yellow hot colour.
    bar->OnUpdateCmdUI();
    QLabel* label = bar->findChild<QLabel*>(QStringLiteral("StatusPane202"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("user"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 0, 255));
    QTest::mouseMove(bar, centreOf(1));
    EXPECT_EQ(bar->HotPane(), 1);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 0));
    dialogtest::saveShot(window, "main-status-bar-hot");
    // The leave event is sent by hand, since the test never moves the pointer off the bar.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->HotPane(), -1);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 0, 255));
    // Two pixels aside, so that this is a real move and not a repeat of the last position. The
    // highlight must be back before the click can be seen to clear it.
    QTest::mouseMove(bar, centreOf(1) + QPoint(2, 0));
    EXPECT_EQ(bar->HotPane(), 1);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centreOf(1));
    EXPECT_EQ(bar->HotPane(), -1) << "a click clears the highlight";
    EXPECT_EQ(ran, std::vector<unsigned>{202});
}

// The right click on pane 0 must run nothing, since its right-click command is 0. The left click
// there sends 201, and the right click on pane 2 sends 299 and not the pane's own 203.
TEST_F(MainStatusBar, ClicksSendThePaneIdAndRightClicksOnlyASetCommand) {
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centreOf(0));
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, centreOf(0));
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, centreOf(2));
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(ran, (std::vector<unsigned>{201, 299})) << "a pane that is not hot still sends its id";
}

TEST_F(MainStatusBar, TheSameTextOrIconAgainChangesNothing) {
    commands.onUpdate(201, [](appframe::CommandUpdate& update) {
        auto* pane = dynamic_cast<xxStatusBarCmdUI*>(&update);
        if (pane == nullptr) {
            return;
        }
        pane->SetTextColor(MakeColor(200, 0, 0));
        pane->setText(QStringLiteral("host:80"));
        pane->SetIcon(204);
        pane->SetTooltip(QStringLiteral("The primary server"), QString());
    });
    // A plain action's update is no pane's: the added operations are not there.
    bool plain = true;
    commands.onUpdate(500, [&](appframe::CommandUpdate& update) { plain = dynamic_cast<xxStatusBarCmdUI*>(&update) == nullptr; });
    commands.update(500);
    EXPECT_TRUE(plain);
    bar->OnUpdateCmdUI();
    // The counters are read after the first pass, which had to set the text and load the icon. The
    // second pass brings the same values, so both must stand still.
    const int texts = bar->TextSets();
    const int icons = bar->IconLoads();
    bar->OnUpdateCmdUI();
    EXPECT_EQ(bar->TextSets(), texts);
    EXPECT_EQ(bar->IconLoads(), icons);
    EXPECT_EQ(bar->GetPaneIconId(0), 204u);
    EXPECT_EQ(bar->GetPaneTooltip(0), QStringLiteral("The primary server"));
    EXPECT_THROW(bar->SetPaneIcon(3, 204), kestrel::InvalidIndexException);
    dialogtest::saveShot(window, "main-status-bar");
}

// A menu with something before and after the place where the window entries go, so a test can see
// that a rebuild leaves the rest of the menu alone.
class WindowMenu : public ::testing::Test {
protected:
    WindowMenu() {
        placeholder = menu.addAction(QStringLiteral("Windows"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("After"));
        list = new xxWindowList(menu, placeholder, &area, commands);
        area.resize(600, 400);
        area.show();
    }
    // A hidden window is added to the area all the same but never shown, so it is in the area's
    // list without being visible.
    QMdiSubWindow* open(const QString& title, bool visible = true) {
        auto* child = new QWidget();
        child->setWindowTitle(title);
        QMdiSubWindow* window = area.addSubWindow(child);
        window->setWindowTitle(title);
        if (visible) {
            window->show();
        }
        return window;
    }
    // Rebuilds the list and then collects the visible actions that belong to a command. The
    // separator and "After" have no command and so drop out.
    QStringList shown() {
        list->Rebuild();
        QStringList texts;
        for (QAction* action : menu.actions()) {
            appframe::CommandId id = 0;
            if (commands.commandOf(action, id) && action->isVisible()) {
                texts << action->text();
            }
        }
        return texts;
    }

    QMenu menu;
    QAction* placeholder;
    appframe::MdiArea area;
    appframe::CommandTable commands;
    xxWindowList* list;
};

TEST_F(WindowMenu, ListsVisibleWindowsTopmostFirstUpToNine) {
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(placeholder->isVisible());
    std::vector<QMdiSubWindow*> windows;
    // Each window opened goes on top of the earlier ones, so the list runs backwards from P9 to
    // P1.
    for (int i = 1; i <= 9; ++i) {
        windows.push_back(open(QStringLiteral("P%1").arg(i)));
    }
    QStringList nine = shown();
    ASSERT_EQ(nine.size(), 9);
    EXPECT_EQ(nine.front(), QStringLiteral("&1 P9")) << "the last opened is on top";
    EXPECT_EQ(nine.back(), QStringLiteral("&9 P1"));
    // A rebuild has to take out the entries of the last one first; otherwise this would count 18.
    EXPECT_EQ(shown().size(), 9) << "opening again adds no duplicates";
    windows.push_back(open(QStringLiteral("P10")));
    QStringList ten = shown();
    ASSERT_EQ(ten.size(), 10);
    EXPECT_EQ(ten.back(), QStringLiteral("More Windows..."));
    EXPECT_EQ(menu.actions().back()->text(), QStringLiteral("After")) << "the rest of the menu stays after the entries";
    // From the top the windows are P10, P9, P8, so number 3 is P8, which is windows[7] counted
    // from 0.
    commands.execute(32003);
    EXPECT_EQ(area.activeSubWindow(), windows[7]) << "the third from the top";
}

// The hidden window lies between the two visible ones, and the numbers still run on without a gap.
TEST_F(WindowMenu, HiddenWindowsGetNoNumber) {
    open(QStringLiteral("A"));
    open(QStringLiteral("Hidden"), false);
    open(QStringLiteral("C"));
    const QStringList texts = shown();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&1 C"), QStringLiteral("&2 A")}));
    // Set up before the command runs, because the command opens a modal dialog and comes back only
    // once that is closed.
    dialogtest::whenModal([](QDialog& dialog) { dialog.reject(); });
    commands.execute(32010);  // more windows: nothing chosen, nothing changes
}
