// Tests of the base dialog's anchored layout: controls keep their distances to the edges they are
// anchored to while the dialog grows, and go back when it shrinks to its first size or below.
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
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
