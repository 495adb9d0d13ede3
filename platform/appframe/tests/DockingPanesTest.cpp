// Tests of the docking panes: shown, hidden, activated and closed; tab groups; layouts saved in the
// settings store and restored after a restart of the application object.
#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include "appframe/Application.h"
#include "appframe/DockingPanes.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Settings.h"

namespace {

// The restart test saves and restores through this one key, so both halves must use the same text.
// The state itself is a value named DockingPanes::StateValue under such a key, as the test of
// unreadable layouts shows by writing there directly.
const QString kNormalLayout = "Software\\Veltrane\\AppframeTest\\DockingPaneLayouts\\Normal\\";

// A main window with four panes in their built-in places: 1 left, 2 bottom, 3 and 4 right.
struct PaneWindow {
    QMainWindow window;
    // Declared after the window because it is built from it: members are destroyed in reverse
    // order, so the panes object goes while the window still exists.
    appframe::DockingPanes panes{window};

    PaneWindow() {
        window.setCentralWidget(new QLabel("centre"));
        panes.addPane(1, "Explorer", new QLabel("explorer"), Qt::LeftDockWidgetArea);
        panes.addPane(2, "Jobs", new QLabel("jobs"), Qt::BottomDockWidgetArea);
        panes.addPane(3, "Parameters", new QLabel("parameters"), Qt::RightDockWidgetArea);
        panes.addPane(4, "Help", new QLabel("help"), Qt::RightDockWidgetArea);
        window.resize(900, 700);
        window.show();
        QCoreApplication::processEvents();
    }

    // The title on the front tab of the tab group that holds the pane.
    QString frontTabOf(int id) const {
        const QString title = panes.pane(id)->windowTitle();
        // The group is found by tab text, so pane titles must differ from one another. With panes
        // 3 and 4 tabbed and 4 in front, asking for 3 finds the bar through "Parameters" and
        // returns "Help".
        for (const QTabBar* bar : window.findChildren<QTabBar*>()) {
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->tabText(i) == title) {
                    return bar->tabText(bar->currentIndex());
                }
            }
        }
        // No tab bar shows the title: the pane stands alone, and the empty result matches no
        // pane's title.
        return QString();
    }
};

}  // namespace

TEST(DockingPanes, ShowHideActivateAndTheClosedTest) {
    PaneWindow w;
    // A second pane under a used id is refused, and the pane 2 used below is still the first one.
    // An id never added counts as closed instead of raising an error.
    EXPECT_THROW(w.panes.addPane(2, "again", new QLabel, Qt::LeftDockWidgetArea), kestrel::Exception);
    EXPECT_TRUE(w.panes.isPaneClosed(99));

    w.panes.showPane(2, false);
    EXPECT_TRUE(w.panes.isPaneClosed(2));
    w.panes.showPane(2, true);
    EXPECT_FALSE(w.panes.isPaneClosed(2));

    // A pane behind another tab of its group is not closed; activating it brings it to the front.
    w.panes.tabify(3, 4);
    // The main window arranges its tab bars while laying out, so pending events run before a front
    // tab is read.
    QCoreApplication::processEvents();
    // The group lists only the other members: pane 3 gets {4}, pane 4 gets {3}, and a pane without
    // tabs gets nothing.
    EXPECT_EQ(w.panes.tabGroupOf(3), std::vector<int>{4});
    EXPECT_EQ(w.panes.tabGroupOf(4), std::vector<int>{3});
    EXPECT_TRUE(w.panes.tabGroupOf(1).empty());
    EXPECT_EQ(w.frontTabOf(3), "Help");
    EXPECT_FALSE(w.panes.isPaneClosed(3));
    w.panes.activatePane(3);
    QCoreApplication::processEvents();
    // Asked through pane 4 but answered with pane 3's title, which also shows that both still
    // share one group.
    EXPECT_EQ(w.frontTabOf(4), "Parameters");
    EXPECT_FALSE(w.panes.isPaneClosed(4));

    // Activating a closed pane opens it.
    w.panes.showPane(1, false);
    w.panes.activatePane(1);
    EXPECT_FALSE(w.panes.isPaneClosed(1));
}

// A pane's lists and fields that nothing names yet take its title as their name for a screen
// reader; one named already keeps its own.
TEST(DockingPanes, APanesTitleNamesItsInputs) {
    PaneWindow w;
    auto* content = new QWidget;
    auto* list = new QListWidget(content);
    auto* search = new QLineEdit(content);
    search->setAccessibleName("Search");
    // The inputs must already be inside the content here: the names are expected as soon as this
    // call returns.
    w.panes.addPane(5, "Protocols", content, Qt::LeftDockWidgetArea);
    EXPECT_EQ(list->accessibleName(), "Protocols");
    EXPECT_EQ(search->accessibleName(), "Search");
}

TEST(DockingPanes, ALayoutSavedBeforeARestartIsRestoredAfterIt) {
    {
        appframe::Application application({"appframeTests"});
        std::unique_ptr<PaneWindow> w;
        application.addStep(
            "main window", [&] { w = std::make_unique<PaneWindow>(); },
            [&] {
                // The layout is read from the living window, so saving has to come before the
                // reset that destroys it.
                w->panes.saveLayout(kNormalLayout);
                w.reset();
            });
        application.start();
        // Each of these changes departs from the places the constructor gives, so a freshly built
        // window cannot pass the checks after the restart by itself.
        w->panes.showPane(2, false);
        w->panes.tabify(1, 3);
        w->window.addDockWidget(Qt::BottomDockWidgetArea, w->panes.pane(4));
        QCoreApplication::processEvents();
        application.shutDown();
    }

    appframe::Application application({"appframeTests"});
    std::unique_ptr<PaneWindow> w;
    bool restored = false;
    application.addStep("main window", [&] {
        // The panes are added by the constructor before the layout is restored, so the saved state
        // finds the panes it refers to.
        w = std::make_unique<PaneWindow>();
        restored = w->panes.restoreLayout(kNormalLayout);
    });
    application.start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(restored);
    EXPECT_TRUE(w->panes.isPaneClosed(2));
    EXPECT_EQ(w->panes.tabGroupOf(1), std::vector<int>{3});
    // Panes 1 and 3 share a group, so one of them is behind the other, yet both count as open.
    EXPECT_FALSE(w->panes.isPaneClosed(1));
    EXPECT_FALSE(w->panes.isPaneClosed(3));
    EXPECT_EQ(w->window.dockWidgetArea(w->panes.pane(1)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(w->window.dockWidgetArea(w->panes.pane(4)), Qt::BottomDockWidgetArea);
    application.shutDown();
}

TEST(DockingPanes, ALayoutThatIsMissingOrUnreadableChangesNothing) {
    PaneWindow w;
    const QString broken = "Software\\Veltrane\\AppframeTest\\DockingPaneLayouts\\Broken\\";
    zqSettings::SetValue(appframe::wideText(broken), appframe::DockingPanes::StateValue,
                         zqSettingValue::ofBinary({0x00, 0x01, 0x02, 0x03}));
    const QString wrongType = "Software\\Veltrane\\AppframeTest\\DockingPaneLayouts\\Text\\";
    zqSettings::SetValue(appframe::wideText(wrongType), appframe::DockingPanes::StateValue,
                         zqSettingValue::ofText(u"left"));
    // The first key is the missing case, since this test stores nothing under it. All three run
    // against the same window, so a refused layout must also leave it intact for the next key.
    for (const QString& key : {QString("Software\\Veltrane\\AppframeTest\\DockingPaneLayouts\\TogglePanes\\"), broken,
                               wrongType}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(w.panes.restoreLayout(key));
        for (int id = 1; id <= 4; ++id) {
            EXPECT_FALSE(w.panes.isPaneClosed(id));
        }
        EXPECT_EQ(w.window.dockWidgetArea(w.panes.pane(2)), Qt::BottomDockWidgetArea);
    }
}
