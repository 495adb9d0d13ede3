// The running designer's expression dialog: an expression row's "..." opens it, a checked text
// typed and OK set the value as one undo step, a text the parser refuses keeps the dialog open
// with the parser's message and writes nothing.
#include "tests/ProgramFixture.h"

#include <filesystem>
#include <fstream>

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

// A stored protocol whose component has an empty expression "Limit".
void addExpressionProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Expressions"];
    stored.guid = "{D0000000-0000-0000-0000-000000000135}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Expressions", member("Veltrane.Filter", "Counter", 0, "100 -100",
                              "<vlt:arg name=\"Limit\" type=\"ExpressionType\" multi=\"false\"><vlt:value></vlt:value>"
                              "</vlt:arg>"));
}

}  // namespace

TEST_F(QuillonProgram, AnExpressionRowsButtonOpensTheExpressionDialogAndOKSetsTheCheckedText) {
    addExpressionProtocol(*server);
    {
        // The guide's home page from the server's help.
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().webPages["/help/guide/user/kscript/quickref/kscript_quick.htm"] = {
            200, "text/html; charset=utf-8",
            "<html><body><h3>KestrelScript quick reference</h3><p>Select a function name in your script.</p></body></html>",
            {}};
        server->scenario().database.dataObjects["HelpConfiguration"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
            "<vlt:proplist><vlt:propval name=\"HelpServerEnabled\">true</vlt:propval>"
            "<vlt:propval name=\"BaseLocation\">" + server->url("/help/index.html") +
            "</vlt:propval><vlt:propval name=\"UserGuideWithHighlights\">" + server->url("/help/guide/%path%") +
            "</vlt:propval></vlt:proplist></vlt:data>";
    }
    saveLogOn();
    hideStartUpPage();
    // The scripting guide was left open with 65% of the height for the script.
    {
        std::string settings = settingsText();
        const std::string under = "int32\tShowStartUpPage\t0\n";
        const std::size_t at = settings.find(under);
        ASSERT_NE(at, std::string::npos) << settings;
        settings.insert(at + under.size(), "int32\tExpressionWindowExtension\t65\n");
        std::ofstream(folder / "config" / "Veltrane" / "settings.txt", std::ios::trunc) << settings;
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CExpressionDLG=3 * 4"};
    start({"-server", serverText(), "-protocol", "Protocols/Expressions"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "button Limit", "row Limit", "step"}),
              "click Counter: clicked\nbutton Limit: clicked\nrow Limit: 3 * 4\nstep: Edit Parameter Limit\n")
        << messages();
    EXPECT_EQ(messages(), "CExpressionDLG: Limit\n--\n");
    bool guideAsked = false;
    for (const standin::HttpRequest& request : server->requests()) {
        guideAsked = guideAsked || request.path == "/help/guide/user/kscript/quickref/kscript_quick.htm";
    }
    EXPECT_TRUE(guideAsked) << "the open guide showed the user guide's home page";
    std::filesystem::copy_file(folder / "hook" / "dialog-CExpressionDLG.png", "dialog-CExpressionDLG.png",
                               std::filesystem::copy_options::overwrite_existing);
    stop();
}

TEST_F(QuillonProgram, AnExpressionTheParserRefusesShowsItsLineAndLeavesTheRowEmpty) {
    addExpressionProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    // "Yes" to the fix question: the dialog stays open, and the hook then cancels it.
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok", "QUILLON_TEST_HOOK_ACCEPT=CExpressionDLG=(("};
    start({"-server", serverText(), "-protocol", "Protocols/Expressions"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "button Limit", "row Limit"}),
              "click Counter: clicked\nbutton Limit: clicked\nrow Limit: \n")
        << messages();
    const std::string shown = messages();
    EXPECT_EQ(shown.rfind("CExpressionDLG: Limit\n--\n", 0), 0U) << shown;
    EXPECT_NE(shown.find("line 1:3: unexpected end of file\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Line [1]: ((\n"), std::string::npos) << "the line as the message numbers it\n" << shown;
    EXPECT_NE(shown.find("Would you like to fix these errors?"), std::string::npos) << shown;
    stop();
}
