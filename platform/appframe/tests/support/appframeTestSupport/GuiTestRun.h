// appframe::test::runGuiTests: the body of every GUI test executable's main routine.
#pragma once

#include <functional>

namespace appframe::test {

// Prepares the test process (offscreen platform without a display, UTC, a private folder for the
// error log, the settings store and Qt's runtime files), creates the one QApplication and runs every
// GoogleTest case; answers the process's exit code. beforeApplication, when given, runs just before
// the application object is created, for what a kit must do before it (registering URL schemes).
int runGuiTests(int argc, char** argv, const std::function<void()>& beforeApplication = {});

}  // namespace appframe::test
