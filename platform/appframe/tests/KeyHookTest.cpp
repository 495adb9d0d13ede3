// Tests of the key hook: it sees a key before the focused widget and may consume it.
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <vector>

#include "appframe/KeyHook.h"

// Checks that the hook's callback runs ahead of the widget's own key handling and that its return
// value decides the key's fate: false lets A go on to the edit, true stops Ctrl+Shift+B.
TEST(KeyHook, SeesEveryKeyBeforeTheFocusedWidgetAndConsumesWhatItAnswersTrueFor) {
    QLineEdit edit;
    std::vector<int> seen;
    appframe::KeyHook hook([&](QObject*, QKeyEvent& key) {
        seen.push_back(key.key());
        return key.key() == Qt::Key_B && key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    });
    QTest::keyClick(&edit, Qt::Key_A);
    QTest::keyClick(&edit, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "a") << "the consumed key never reached the edit";
    // The ends are compared, not the length: Qt's simulated click also sends the modifier keys as
    // events of their own.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), Qt::Key_A);
    EXPECT_EQ(seen.back(), Qt::Key_B);
}

TEST(KeyHook, AHookThatIsGoneSeesNothing) {
    QLineEdit edit;
    int seen = 0;
    {
        // This hook would consume each key.
        appframe::KeyHook hook([&](QObject*, QKeyEvent&) {
            ++seen;
            return true;
        });
    }
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(edit.text(), "a");
}
