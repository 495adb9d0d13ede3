// The running designer's Help pane: a component's help written by its author is shown, and what
// in it would run script runs nothing.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

TEST_F(QuillonProgram, AComponentsHelpIsShownAndItsScriptRunsNothing) {
    // Demo with the Filter's help holding an image whose error handler, if it ran, would write into
    // the page (a request to the server would not do: the help page's scheme reaches no server).
    std::string protocol = contentOf(kDemoFile);
    const std::string help =
        "<vlt:arg name=\"ComponentHelp\" visibility=\"show\"><vlt:value>ignored</vlt:value><vlt:value>Filter</vlt:value>"
        "<vlt:value>&lt;p&gt;Keeps the rows it is told to.&lt;/p&gt;&lt;img src=\"x\" onerror=\"document.body."
        "insertAdjacentHTML('beforeend', 'The help ran a script.')\"&gt;</vlt:value></vlt:arg>";
    const std::string anchor = "<vlt:component name=\"Filter\" version=\"2\">";
    const std::size_t at = protocol.find(anchor);
    ASSERT_NE(at, std::string::npos);
    protocol.insert(at + anchor.size(), help);
    const std::filesystem::path file = folder / "Helped.qnxml";
    std::ofstream(file, std::ios::binary) << protocol;

    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"drop " + file.string(), "click Filter"}), "drop " + file.string() + ": dropped\nclick Filter: clicked\n")
        << messages();
    const std::string expected = "pane 35496: shown: Filter / Keeps the rows it is told to. / Ports: / Input: Generic / "
                                 "Pass: Generic / Fail: Generic\n";
    std::string shown;
    for (const auto until = Clock::now() + std::chrono::seconds(20); shown != expected && Clock::now() < until;) {
        shown = act({"pane 35496"});
    }
    EXPECT_EQ(shown, expected) << messages();
    // The broken image's error comes soon after the help is shown: the page is read again.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(act({"pane 35496"}), expected);
    }
    stop();
}

}  // namespace
}  // namespace programtest
