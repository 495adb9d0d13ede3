// The main routine of every GUI test executable: one QApplication, then GoogleTest.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "appframe/MessageBox.h"
#include "kestrelCore/Exception.h"

int main(int argc, char** argv) {
    // Without a display the widgets live on Qt's offscreen platform; a display that is set (a
    // person's desktop, or Xvfb) is used as it is.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    testing::InitGoogleTest(&argc, argv);

    // The error log of the tests goes into a folder of their own, never into the user's.
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string folder = (base / "vlt-guitest-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        return 2;
    }
    const std::string logPath = folder + "/VeltraneError.txt";
    kestrel::Exception::SetErrorLogLocation(logPath.c_str(), 0);

    int result = 0;
    {
        QApplication application(argc, argv);
        // A message box that no test answers fails its test instead of waiting for ever.
        appframe::MessageBox::setAnswerer([](QMessageBox& box) {
            ADD_FAILURE() << "A message box that the test did not expect: " << box.text().toStdString();
        });
        result = RUN_ALL_TESTS();
        appframe::MessageBox::setAnswerer({});
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
