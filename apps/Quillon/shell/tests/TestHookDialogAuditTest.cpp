// The test hook's audit of a dialog: the texts its layout cuts, the controls a keyboard user cannot
// name or reach, the mnemonics used twice, and the tab order as pressing Tab walks it.
#include "shell/ui/TestHookDialogAudit.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <gtest/gtest.h>

namespace testhookaudittest {
namespace {

// Each control is placed as a template places it; those named "cut" get less room than their text.
class Sample : public QDialog {
public:
    Sample() {
        setWindowTitle(QStringLiteral("Audit"));
        resize(420, 320);
        const auto at = [this](QWidget* widget, int x, int y, int w, int h) {
            widget->setParent(this);
            widget->setGeometry(x, y, w, h);
            return widget;
        };
        auto* nameLabel = static_cast<QLabel*>(at(new QLabel(QStringLiteral("&Name:")), 10, 10, 60, 22));
        name = static_cast<QLineEdit*>(at(new QLineEdit, 80, 10, 200, 22));
        nameLabel->setBuddy(name);
        at(new QLabel(QStringLiteral("A label much longer than its room")), 10, 40, 60, 22);
        at(new QPushButton(QStringLiteral("&Nothing")), 300, 10, 100, 26);  // a second &N
        at(new QPushButton(QStringLiteral("Browse for the folder...")), 300, 40, 50, 26);
        at(new QCheckBox(QStringLiteral("&Keep")), 10, 70, 120, 22);
        unnamed = static_cast<QLineEdit*>(at(new QLineEdit, 10, 100, 100, 22));
        auto* tool = static_cast<QToolButton*>(at(new QToolButton, 120, 100, 24, 24));
        tool->setText(QStringLiteral("Refresh"));
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        tool->setFocusPolicy(Qt::NoFocus);  // no key, out of the tab order
        auto* keyed = static_cast<QToolButton*>(at(new QToolButton, 150, 100, 24, 24));
        keyed->setText(QStringLiteral("Cut"));
        keyed->setToolTip(QStringLiteral("Cut (Ctrl+X)"));
        keyed->setToolButtonStyle(Qt::ToolButtonIconOnly);
        keyed->setFocusPolicy(Qt::NoFocus);  // reached by its key
        at(new QLabel(QStringLiteral("&Lost:")), 200, 100, 60, 22);  // a mnemonic for no control
        model.setHorizontalHeaderLabels({QStringLiteral("Size"), QStringLiteral("Name")});
        model.appendRow({new QStandardItem(QStringLiteral("17.0 KiB of data")), new QStandardItem(QStringLiteral("a"))});
        list = static_cast<QTreeView*>(at(new QTreeView, 10, 140, 300, 120));
        list->setModel(&model);
        list->setAccessibleName(QStringLiteral("Files"));
        list->header()->resizeSection(0, 30);  // cuts "Size" and "17.0 KiB of data"
        at(new QPushButton(QStringLiteral("OK")), 320, 280, 80, 26);
    }

    QLineEdit* name = nullptr;
    QLineEdit* unnamed = nullptr;
    QTreeView* list = nullptr;
    QStandardItemModel model;
};

bool has(const QStringList& lines, const QString& start) {
    for (const QString& line : lines) {
        if (line.startsWith(start)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(TestHookDialogAudit, ItFindsTheCutTextsAndNoneThatFits) {
    Sample dialog;
    dialog.show();
    QCoreApplication::processEvents();
    const QStringList cut = testhook::CutTexts(dialog);
    const char* expected[] = {
        "QLabel \"A label much longer than its room\"",
        "QPushButton \"Browse for the folder...\"",
        "QTreeView \"header Size\"",
        "QTreeView \"cell 17.0 KiB of data\"",
    };
    for (const char* line : expected) {
        EXPECT_TRUE(has(cut, QString::fromLatin1(line))) << line << "\n" << cut.join('\n').toStdString();
    }
    EXPECT_EQ(cut.size(), static_cast<qsizetype>(std::size(expected))) << cut.join('\n').toStdString();
    // A box narrower than its title beside the frame's buttons.
    dialog.resize(100, 320);
    EXPECT_TRUE(has(testhook::CutTexts(dialog), QStringLiteral("title \"Audit\"")));
}

TEST(TestHookDialogAudit, ItFindsWhatTheKeyboardCannotNameOrReach) {
    Sample dialog;
    dialog.show();
    QCoreApplication::processEvents();
    const QStringList problems = testhook::KeyboardProblems(dialog);
    EXPECT_EQ(problems.join('\n').toStdString(),
              "QLineEdit \"\" has no name\n"
              "QToolButton \"Refresh\" is out of the keyboard's reach\n"
              "QLabel \"Lost:\": its mnemonic leads to no control\n"
              "mnemonic &n: \"Name:\", \"Nothing\"");
    dialog.unnamed->setAccessibleName(QStringLiteral("Filter"));
    EXPECT_FALSE(has(testhook::KeyboardProblems(dialog), QStringLiteral("QLineEdit")));

    const QStringList order = testhook::TabOrder(dialog);
    ASSERT_GE(order.size(), 4);
    EXPECT_EQ(order[0].toStdString(), "QLineEdit \"Name:\"") << "named by its buddy";
    EXPECT_FALSE(order.join('\n').contains(QStringLiteral("Refresh"))) << "a button without focus is not in it";
}

}  // namespace testhookaudittest
