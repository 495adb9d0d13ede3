// The body of every GUI test executable's main routine: one QApplication, then GoogleTest.
#include "appframeTestSupport/GuiTestRun.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <QtCore/QtMessageHandler>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "appframe/MessageBox.h"
#include "kestrelCore/Exception.h"

namespace {

QtMessageHandler g_qtMessages = nullptr;

// The offscreen platform says of each window that it cannot raise it, grab the keyboard and the
// like: true, and of no interest to a test.
void dropOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith("This plugin does not support")) {
        return;
    }
    g_qtMessages(type, context, message);
}

// A key's release that a modal window took, or that came late on a loaded machine, leaves the
// application counting the key as held, and a later test would read Shift or Ctrl where it pressed
// nothing: each test starts with no key held.
class ReleaseHeldKeys : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
        if (held == Qt::NoModifier) {
            return;
        }
        QWidget target;
        for (const auto& [modifier, key] : {std::pair{Qt::ShiftModifier, Qt::Key_Shift},
                                            std::pair{Qt::ControlModifier, Qt::Key_Control},
                                            std::pair{Qt::AltModifier, Qt::Key_Alt},
                                            std::pair{Qt::MetaModifier, Qt::Key_Meta}}) {
            if (held.testFlag(modifier)) {
                QTest::keyRelease(&target, key);
            }
        }
    }
};

}  // namespace

int appframe::test::runGuiTests(int argc, char** argv, const std::function<void()>& beforeApplication) {
    // Without a display the widgets live on Qt's offscreen platform; a display that is set (a
    // person's desktop, or Xvfb) is used as it is.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    testing::InitGoogleTest(&argc, argv);

    // The error log, the settings store (window layouts, options) and Qt's runtime folder of the
    // tests are in a folder of their own, never the user's; a test that needs another settings
    // folder points XDG_CONFIG_HOME at it itself.
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string folder = (base / "vlt-guitest-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        return 2;
    }
    // Whatever the tests, the code they run and the programs they start write in the temporary
    // folder goes into this run's folder, removed at the end: a run leaves nothing in the shared one.
    const std::string temporary = folder + "/tmp";
    if (::mkdir(temporary.c_str(), 0700) != 0) {
        return 2;
    }
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const std::string logPath = folder + "/VeltraneError.txt";
    kestrel::Exception::SetErrorLogLocation(logPath.c_str(), 0);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);  // made with mode 0700, as Qt wants
    }

    int result = 0;
    g_qtMessages = qInstallMessageHandler(dropOffscreenNotes);
    if (beforeApplication) {
        beforeApplication();
    }
    {
        QApplication application(argc, argv);
        // A message box that no test answers fails its test instead of waiting for ever.
        appframe::MessageBox::setAnswerer([](QMessageBox& box) {
            ADD_FAILURE() << "A message box that the test did not expect: " << box.text().toStdString();
        });
        testing::UnitTest::GetInstance()->listeners().Append(new ReleaseHeldKeys);
        result = RUN_ALL_TESTS();
        appframe::MessageBox::setAnswerer({});
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
