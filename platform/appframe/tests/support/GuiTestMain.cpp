// The main routine of the GUI test executables that need nothing before their QApplication.
#include "appframeTestSupport/GuiTestRun.h"

int main(int argc, char** argv) {
    return appframe::test::runGuiTests(argc, argv);
}
