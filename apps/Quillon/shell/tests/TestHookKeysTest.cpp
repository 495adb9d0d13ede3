// The test hook's reading of a window's keys: a key bound twice where both bindings work is a
// clash; a binding of a widget that is hidden or disabled works nowhere, and a key bound to two
// widgets that are never in each other's reach is no clash.
#include "shell/ui/TestHookKeys.h"

#include <QtGui/QAction>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>
#include <gtest/gtest.h>

namespace testhookkeystest {
namespace {

// A dialog with two views of one folder, as a file dialog has them: each binds Del for itself, with
// the window's reach, and only one is shown at a time.
class TwoViewsDialog : public QDialog {
public:
    TwoViewsDialog() {
        list = new QListView(this);
        list->setObjectName(QStringLiteral("listView"));
        tree = new QTreeView(this);
        tree->setObjectName(QStringLiteral("treeView"));
        new QShortcut(QKeySequence::Delete, list);
        new QShortcut(QKeySequence::Delete, tree);
        resize(300, 200);
    }
    QListView* list;
    QTreeView* tree;
};

TEST(TestHookKeys, AKeyClashesOnlyWhereBothOfItsBindingsWork) {
    struct Case {
        const char* why;
        bool listShown;
        bool treeShown;
        bool treeEnabled;
        bool treeOwnReach;
        QStringList clashes;
    };
    const Case cases[] = {
        {"one view shown at a time", true, false, true, false, {}},
        {"both shown, each with the window's reach", true, true, true, false, {QStringLiteral("Del (listView | treeView)")}},
        {"the other disabled", true, true, false, false, {}},
        {"the other's key only where it has the focus", true, true, true, true, {QStringLiteral("Del (listView | treeView)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TwoViewsDialog dialog;
        dialog.list->setVisible(c.listShown);
        dialog.tree->setVisible(c.treeShown);
        dialog.tree->setEnabled(c.treeEnabled);
        if (c.treeOwnReach) {
            dialog.tree->findChild<QShortcut*>()->setContext(Qt::WidgetShortcut);
        }
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(testhook::KeyClashes(testhook::KeyBindings(dialog)), c.clashes);
    }
}

// Two actions of one key in two sibling widgets, each of a widget's own reach, never both work.
TEST(TestHookKeys, KeysOfSiblingsOwnReachDoNotClash) {
    QDialog dialog;
    auto* left = new QListView(&dialog);
    auto* right = new QListView(&dialog);
    for (QWidget* widget : {static_cast<QWidget*>(left), static_cast<QWidget*>(right)}) {
        auto* action = new QAction(QStringLiteral("Remove"), widget);
        action->setShortcut(QKeySequence::Delete);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        widget->addAction(action);
    }
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(testhook::KeyClashes(testhook::KeyBindings(dialog)).isEmpty());
}

}  // namespace
}  // namespace testhookkeystest
