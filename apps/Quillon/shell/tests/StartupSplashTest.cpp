// The splash window and the application's start and end: one splash window at most, its picture
// with the built-in one in place of a bad custom file, closed by every message box; the terminate
// handler's message and exit code.
#include <filesystem>
#include <fstream>

#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "shell/ui/StartupSplash.h"
#include "shell/ui/WyvNetApp.h"
#include "appframe/MessageBox.h"
#include <QtWidgets/QAbstractButton>

namespace {

TEST(StartupSplash, OneWindowAtMostAndNoneWhenNotAllowed) {
    SetStartupSplashAllowed(false);
    EXPECT_EQ(OpenStartupSplash(nullptr), nullptr);

    SetStartupSplashAllowed(true);
    CStartupSplash* splash = OpenStartupSplash(nullptr);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(CStartupSplash::Current(), splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), splash->picture().size()) << "exactly the picture's size";
    EXPECT_EQ(OpenStartupSplash(nullptr), nullptr) << "a second one makes nothing";

    splash->CloseStartupSplash();
    EXPECT_EQ(CStartupSplash::Current(), nullptr);
    CStartupSplash* again = OpenStartupSplash(nullptr);
    ASSERT_NE(again, nullptr) << "once closed, a new one may open";
    again->CloseStartupSplash();
    SetStartupSplashAllowed(false);
}

TEST(StartupSplash, AnInvalidCustomPictureShowsTheBuiltInOne) {
    QTemporaryDir temporary;
    const QString path = temporary.path();
    const std::filesystem::path folder = path.toStdString();
    const QImage builtIn = CStartupSplash::LoadPicture(path);
    ASSERT_FALSE(builtIn.isNull());

    std::ofstream(folder / "custom_splash.bmp") << "not a picture";
    EXPECT_EQ(CStartupSplash::LoadPicture(path), builtIn);

    QImage custom(40, 30, QImage::Format_RGB32);
    custom.fill(Qt::red);
    ASSERT_TRUE(custom.save(QString::fromStdString((folder / "custom_splash.bmp").string()),
                            "BMP"));
    EXPECT_EQ(CStartupSplash::LoadPicture(path).size(), QSize(40, 30));
}

TEST(WyvNetAppMessages, AMessageBoxClosesTheSplashWindowFirst) {
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    SetStartupSplashAllowed(true);
    ASSERT_NE(OpenStartupSplash(nullptr), nullptr);
    SetStartupSplashAllowed(false);
    bool splashOpenWhenAsked = true;
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        splashOpenWhenAsked = CStartupSplash::Current() != nullptr;
        EXPECT_EQ(box.text().toStdString(), "text");
        EXPECT_EQ(box.icon(), QMessageBox::Critical) << "no icon given: the error icon";
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(application.DoMessageBox(kestrel::WideString(u"text")), QMessageBox::Ok);
    appframe::MessageBox::setAnswerer(previous);
    EXPECT_FALSE(splashOpenWhenAsked);
}

TEST(WyvNetAppTerminate, TheHandlerShowsItsMessageAndEndsWithANonZeroCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            appframe::MessageBox::setAnswerer([](QMessageBox& box) {
                std::fprintf(stderr, "box: %s\n", box.text().toUtf8().constData());
            });
            std::set_terminate(&CWyvNetApp::OnTerminate);
            std::terminate();
        },
        testing::ExitedWithCode(CWyvNetApp::TerminateExitCode), "box: Quillon:  Severe Error Detected");
}

}  // namespace

namespace {

TEST(WyvNetAppUtilities, ResourcesGiveTheirBytesUpToTheFirstZeroAndTheClipboardTakesText) {
    kestrel::NarrowString bytes;
    CWyvNetApp::LoadResourceData(787, u"png", bytes);
    EXPECT_EQ(std::string(bytes.c_str()), "\x89PNG\r\n\x1a\n") << "the PNG signature, then a zero byte";
    kestrel::WideString text;
    CWyvNetApp::LoadResourceText(787, u"png", text);
    EXPECT_EQ(std::u16string(text.c_str()), u"\u0089PNG\r\n\u001a\n") << "each byte one unit";
    CWyvNetApp::LoadResourceText(1, u"png", text);
    EXPECT_TRUE(text.isEmpty() || text.getLength() == 0);

    CWyvNetApp::CopyToClipboard(nullptr, u"a\u2013b");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"a\u2013b");
    CWyvNetApp::CopyToClipboard(nullptr, nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"a\u2013b") << "a null text does nothing";
}

}  // namespace
