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

// The closing tag of a raw-text element inside an attribute value ends the element for a page, and
// the image after it would run its handler as soon as the component is selected: each of the five
// such elements, a script address written with entities, a frame of data and a style that loads,
// in a protocol that a user drops.
TEST_F(QuillonProgram, AComponentsHelpWithRawTextTricksShowsItsTextAndRunsNoneOfThem) {
    std::string markup = "<p>Keeps the rows it is told to.</p>";
    for (const char* element : {"style", "xmp", "textarea", "noscript", "title"}) {
        markup += std::string("<") + element + "><p title=\"</" + element +
                  "><img src=x onerror=document.body.insertAdjacentHTML('beforeend','XSS-" + element + "')>\"></p></" +
                  element + ">";
    }
    markup += "<a href=\"&#106;avascript:document.body.insertAdjacentHTML('beforeend','XSS-link')\">Read on</a>"
              "<iframe src=\"data:text/html,<script>parent.document.body.insertAdjacentHTML('beforeend','XSS-frame')"
              "</script>\"></iframe><p style=\"background:url(javascript:alert(1))\">The end.</p>";
    std::string escaped;
    for (char c : markup) {
        escaped += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;")
                 : c == '"' ? std::string("&quot;") : std::string(1, c);
    }
    std::string protocol = contentOf(kDemoFile);
    const std::string anchor = "<vlt:component name=\"Filter\" version=\"2\">";
    const std::size_t at = protocol.find(anchor);
    ASSERT_NE(at, std::string::npos);
    protocol.insert(at + anchor.size(), "<vlt:arg name=\"ComponentHelp\" visibility=\"show\"><vlt:value>ignored</vlt:value>"
                                        "<vlt:value>Filter</vlt:value><vlt:value>" + escaped + "</vlt:value></vlt:arg>");
    const std::filesystem::path file = folder / "Tricked.qnxml";
    std::ofstream(file, std::ios::binary) << protocol;

    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"drop " + file.string(), "click Filter"}), "drop " + file.string() + ": dropped\nclick Filter: clicked\n")
        << messages();
    std::string shown;
    for (const auto until = Clock::now() + std::chrono::seconds(20);
         shown.find("The end.") == std::string::npos && Clock::now() < until;) {
        shown = act({"pane 35496"});
    }
    EXPECT_NE(shown.find("shown: Filter / Keeps the rows it is told to."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Read on"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The end."), std::string::npos) << shown;
    // The broken images' errors come soon after the help is shown: the page is read again.
    for (int i = 0; i < 5; ++i) {
        shown = act({"pane 35496"});
        EXPECT_EQ(shown.find("XSS-"), std::string::npos) << shown;
    }
    stop();
}

}  // namespace
}  // namespace programtest
