// Tests of the message box, its check box and its width for its title.
#include <gtest/gtest.h>

#include "appframe/MessageBox.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QMessageBox>

// Runs message boxes with prepared answers and checks both what exec() returns and what the box
// showed. A MessageBoxAnswers object has to exist before exec() is called; it gives its answers in
// order and records each box it was asked. The width test installs its own answerer instead,
// because it has to measure the QMessageBox itself.
TEST(MessageBox, ReturnsTheButtonAndTheStateOfItsCheckBox) {
    appframe::MessageBox box("Local Subprotocol Shortcut", "Promote the parameter?",
                             QMessageBox::Ok | QMessageBox::Cancel, appframe::MessageIcon::Warning);
    box.setButtonText(QMessageBox::Ok, "&Promote");
    box.setCheckBox("Don't show this message again", false);

    // One answer for each exec() below: first OK with the tick set, then Cancel without it. The
    // same box is run twice, and each result carries its own button and tick.
    appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok, true}, {QMessageBox::Cancel, false}};
    const appframe::MessageBoxAnswer ticked = box.exec();
    EXPECT_EQ(ticked.button, QMessageBox::Ok);
    EXPECT_TRUE(ticked.checked);
    const appframe::MessageBoxAnswer cancelled = box.exec();
    EXPECT_EQ(cancelled.button, QMessageBox::Cancel);
    EXPECT_FALSE(cancelled.checked);

    ASSERT_EQ(answers.asked().size(), 2u);
    const appframe::test::AskedBox& shown = answers.asked()[0];
    EXPECT_EQ(shown.caption, "Local Subprotocol Shortcut");
    EXPECT_EQ(shown.text, "Promote the parameter?");
    EXPECT_EQ(shown.checkBoxText, "Don't show this message again");
    EXPECT_TRUE(shown.buttonTexts.contains("&Promote"));
}

TEST(MessageBox, AnInitiallyTickedBoxAnsweredWithoutAButtonKeepsItsTick) {
    appframe::MessageBox box("", "Continue?", QMessageBox::Yes | QMessageBox::No);
    box.setCheckBox("Always", true);
    // NoButton has to come back as it is, not replaced by Yes or No, and the tick is still
    // reported with it.
    appframe::test::MessageBoxAnswers answers{{QMessageBox::NoButton, true}};
    const appframe::MessageBoxAnswer answer = box.exec();
    EXPECT_EQ(answer.button, QMessageBox::NoButton);
    EXPECT_TRUE(answer.checked);
    // No caption: the application's name.
    EXPECT_EQ(answers.asked().at(0).caption, QGuiApplication::applicationDisplayName());
    EXPECT_TRUE(answers.asked().at(0).onUiThread);
}

TEST(MessageBox, WithoutACheckBoxTextThereIsNoCheckBox) {
    appframe::MessageBox box("Quillon", "Saved.", QMessageBox::Ok, appframe::MessageIcon::Information);
    // The answer asks for a tick, but setCheckBox was never called, so there is nothing to tick
    // and checked has to stay false.
    appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok, true}};
    const appframe::MessageBoxAnswer answer = box.exec();
    EXPECT_EQ(answer.button, QMessageBox::Ok);
    EXPECT_FALSE(answer.checked);
    EXPECT_TRUE(answers.asked().at(0).checkBoxText.isEmpty());
}

// A box of a short text is as wide as its title needs beside the frame's icon and buttons, so that
// the frame shows the title whole ("Quillon", never "Q...").
TEST(MessageBox, AShortBoxIsWideEnoughForItsTitle) {
    appframe::MessageBox box("Quillon Professional Client", "No Errors", QMessageBox::Ok, appframe::MessageIcon::Information);
    int width = 0;
    int wanted = 0;
    // setAnswerer returns the answerer installed before, which is kept so that it can be put back
    // after the run.
    appframe::MessageBox::Answerer kept = appframe::MessageBox::setAnswerer([&](QMessageBox& shown) {
        QFont title = shown.font();
        title.setBold(true);
        // Measured in the bold form of the box's font, with kWindowTitleFrame added for what the
        // frame needs beside the title.
        wanted = QFontMetrics(title).horizontalAdvance(shown.windowTitle()) + appframe::kWindowTitleFrame;
        width = shown.width();
    });
    box.exec();
    // The lambda holds references to this test's locals, so it must not stay installed after the
    // test ends.
    appframe::MessageBox::setAnswerer(std::move(kept));
    EXPECT_GE(width, wanted);
}
