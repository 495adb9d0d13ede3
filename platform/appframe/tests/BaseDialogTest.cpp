// Tests of the base dialog's anchored layout (controls keep their distances to the edges they are
// anchored to while the dialog grows, and go back when it shrinks to its first size or below), its
// help key, its update pass and the labels that name its inputs.
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "appframe/Application.h"
#include "appframe/BaseDialog.h"
#include "appframe/IdlePass.h"

TEST(BaseDialog, AnchoredControlsFollowTheEdgesTheyAreAnchoredTo) {
    appframe::BaseDialog dialog;
    dialog.resize(300, 200);
    auto* fixed = new QWidget(&dialog);
    auto* okButton = new QWidget(&dialog);
    auto* list = new QWidget(&dialog);
    auto* statusLine = new QWidget(&dialog);
    fixed->setGeometry(10, 10, 50, 20);
    okButton->setGeometry(220, 160, 70, 30);   // bottom right corner
    list->setGeometry(10, 40, 280, 110);       // fills the middle
    statusLine->setGeometry(10, 160, 200, 30); // along the bottom, as wide as the dialog allows
    dialog.anchorLayout().attach(dialog);
    EXPECT_FALSE(dialog.anchorLayout().addControl(nullptr, appframe::MoveX));
    ASSERT_TRUE(dialog.anchorLayout().addControl(fixed, appframe::AnchorNone));
    ASSERT_TRUE(dialog.anchorLayout().addControl(okButton, appframe::MoveX | appframe::MoveY));
    ASSERT_TRUE(dialog.anchorLayout().addControl(list, appframe::StretchX | appframe::StretchY));
    ASSERT_TRUE(dialog.anchorLayout().addControl(statusLine, appframe::MoveY | appframe::StretchX));
    dialog.show();

    struct Step {
        QSize size;
        QRect fixed, okButton, list, statusLine;
    };
    const Step steps[] = {
        // grown by 100 x 50: every anchored edge keeps its distance to the dialog's edge
        {{400, 250}, {10, 10, 50, 20}, {320, 210, 70, 30}, {10, 40, 380, 160}, {10, 210, 300, 30}},
        // below the first size: the controls stand where they were placed, none moves out of view
        {{250, 150}, {10, 10, 50, 20}, {220, 160, 70, 30}, {10, 40, 280, 110}, {10, 160, 200, 30}},
        // wider but lower than the first size: only the width counts
        {{350, 120}, {10, 10, 50, 20}, {270, 160, 70, 30}, {10, 40, 330, 110}, {10, 160, 250, 30}},
        // back to the first size: where they were placed
        {{300, 200}, {10, 10, 50, 20}, {220, 160, 70, 30}, {10, 40, 280, 110}, {10, 160, 200, 30}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.size.width()) + "x" + std::to_string(step.size.height()));
        dialog.resize(step.size);
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog.size(), step.size);
        EXPECT_EQ(fixed->geometry(), step.fixed);
        EXPECT_EQ(okButton->geometry(), step.okButton);
        EXPECT_EQ(list->geometry(), step.list);
        EXPECT_EQ(statusLine->geometry(), step.statusLine);
    }
    EXPECT_TRUE(dialog.anchorLayout().removeControl(okButton));
    EXPECT_FALSE(dialog.anchorLayout().removeControl(okButton));
}

namespace {

// A dialog that counts its update passes and help requests.
class CountingDialog : public appframe::BaseDialog {
public:
    int updates = 0;
    int helps = 0;

protected:
    void updateDialogControls() override { ++updates; }
    void helpRequested() override { ++helps; }
};

// An edit that records the keys it is given.
class KeyRecorder : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

}  // namespace

TEST(BaseDialog, F1InAControlGoesToTheDialogsHelpAndNeverReachesTheControl) {
    CountingDialog dialog;
    dialog.resize(200, 100);
    auto* edit = new KeyRecorder(&dialog);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setGeometry(10, 10, 100, 20);
    dialog.show();
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(dialog.helps, 1);
    EXPECT_EQ(edit->keys, std::vector<int>{Qt::Key_A});
    // Each key press and release ran the update pass first.
    EXPECT_GE(dialog.updates, 2);
    const int before = dialog.updates;
    dialog.hide();
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(dialog.updates, before);
}

TEST(BaseDialog, TheIdlePassRunsTheUpdatePassOfAShownDialogOnly) {
    appframe::Application application(QStringList{QStringLiteral("test")});
    CountingDialog dialog;
    application.idlePass().runNow();
    EXPECT_EQ(dialog.updates, 0);
    dialog.show();
    const int shown = dialog.updates;
    application.idlePass().runNow();
    EXPECT_EQ(dialog.updates, shown + 1);
    dialog.hide();
    application.idlePass().runNow();
    EXPECT_EQ(dialog.updates, shown + 1);
}

// A shown dialog names each input by the label a reader sees for it, as its buddy (its mnemonic goes
// there, assistive technologies read it); what was named already stays as it was.
TEST(BaseDialog, EachInputIsNamedByTheLabelBesideOrAboveIt) {
    appframe::BaseDialog dialog;
    dialog.resize(400, 300);
    const auto place = [&dialog](QWidget* widget, int x, int y, int w, int h) {
        widget->setParent(&dialog);
        widget->setGeometry(x, y, w, h);
        return widget;
    };
    auto* nameLabel = static_cast<QLabel*>(place(new QLabel(QStringLiteral("&Name:")), 10, 10, 60, 20));
    auto* name = place(new QLineEdit, 80, 10, 200, 20);
    auto* listLabel = static_cast<QLabel*>(place(new QLabel(QStringLiteral("Columns")), 10, 40, 100, 16));
    auto* list = place(new QListWidget, 10, 58, 200, 100);
    auto* heading = static_cast<QLabel*>(place(new QLabel(QStringLiteral("Far away")), 300, 200, 80, 16));
    auto* lonely = place(new QComboBox, 10, 200, 100, 22);  // no label beside it or just above it
    auto* ownName = place(new QSpinBox, 10, 240, 80, 22);
    ownName->setAccessibleName(QStringLiteral("Count"));
    auto* taken = static_cast<QLabel*>(place(new QLabel(QStringLiteral("Taken")), 120, 240, 50, 22));
    auto* other = place(new QLineEdit, 300, 240, 80, 22);
    taken->setBuddy(other);
    auto* group = place(new QWidget, 220, 40, 170, 60);
    auto* inGroup = new QLineEdit(group);  // in another parent than its label
    inGroup->setGeometry(70, 10, 90, 20);
    auto* groupLabel = static_cast<QLabel*>(place(new QLabel(QStringLiteral("&Filter:")), 225, 50, 60, 20));
    auto* frame = static_cast<QGroupBox*>(place(new QGroupBox(QStringLiteral("Source")), 10, 160, 200, 36));
    auto* framed = place(new QLineEdit, 20, 172, 180, 20);  // named by the frame around it
    auto* limit = static_cast<QCheckBox*>(place(new QCheckBox(QStringLiteral("&Limit lines to:")), 220, 110, 120, 20));
    auto* lines = place(new QLineEdit, 345, 110, 40, 20);  // named by the check box that switches it on

    dialog.show();
    EXPECT_EQ(nameLabel->buddy(), name);
    EXPECT_EQ(name->accessibleName(), QStringLiteral("Name"));
    EXPECT_EQ(listLabel->buddy(), list);
    EXPECT_EQ(list->accessibleName(), QStringLiteral("Columns"));
    EXPECT_EQ(framed->accessibleName(), frame->title());
    EXPECT_EQ(lines->accessibleName(), QStringLiteral("Limit lines to"));
    EXPECT_TRUE(limit->accessibleName().isEmpty());
    EXPECT_EQ(heading->buddy(), nullptr);
    EXPECT_TRUE(lonely->accessibleName().isEmpty());
    EXPECT_EQ(taken->buddy(), other);
    EXPECT_EQ(ownName->accessibleName(), QStringLiteral("Count"));
    EXPECT_EQ(groupLabel->buddy(), inGroup);
    EXPECT_EQ(inGroup->accessibleName(), QStringLiteral("Filter"));

    // The mnemonic of a label now reaches its input.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(name->hasFocus());
}
