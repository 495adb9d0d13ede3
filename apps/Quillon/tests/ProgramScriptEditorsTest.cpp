// The running designer's text dialog: a text parameter's "..." opens the view for its type, typing
// and OK set the value as one undo step, Cancel leaves it.
#include "tests/ProgramFixture.h"

#include <filesystem>

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

// A stored protocol whose component has an empty plain text and a Perl script.
void addScriptsProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Scripts"];
    stored.guid = "{D0000000-0000-0000-0000-000000000134}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Scripts",
        member("Veltrane.Filter", "Counter", 0, "100 -100",
               "<vlt:arg name=\"Notes\" type=\"TextType\" multi=\"false\"><vlt:value></vlt:value></vlt:arg>"
               "<vlt:arg name=\"Script\" type=\"PerlScriptType\" multi=\"false\">"
               "<vlt:value>my $count = 0;\nforeach my $name (@names) {\n\t# one more\n\t$count++;\n}\n"
               "print \"$count names\\n\";</vlt:value></vlt:arg>"));
}

}  // namespace

// Typed into the plain text view and OK: the row holds the text, one undo step.
TEST_F(QuillonProgram, ATextRowsButtonEditsItsTextAndOKSetsTheValue) {
    addScriptsProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CTextDlg=hello"};
    start({"-server", serverText(), "-protocol", "Protocols/Scripts"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "button Notes", "row Notes", "step"}),
              "click Counter: clicked\nbutton Notes: clicked\nrow Notes: hello\nstep: Edit Parameter Notes\n")
        << messages();
    EXPECT_EQ(messages(), "CTextDlg: Notes in CScintillaView\n--\n");
    // The edited protocol is closed without saving.
    stop();
}

// A Perl script opens in the Perl view; Cancel leaves the value as it was.
TEST_F(QuillonProgram, APerlScriptOpensInThePerlViewAndCancelKeepsIt) {
    addScriptsProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Scripts"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string before = act({"click Counter", "row Script"});
    ASSERT_EQ(before.rfind("click Counter: clicked\nrow Script: my $count = 0;", 0), 0U) << before;
    EXPECT_EQ(act({"button Script", "row Script"}), "button Script: clicked\n" + before.substr(before.find("row Script")))
        << messages();
    EXPECT_EQ(messages(), "CTextDlg: Script in CPerlView\n--\n");
    std::filesystem::copy_file(folder / "hook" / "dialog-CTextDlg.png", "dialog-CTextDlg.png",
                               std::filesystem::copy_options::overwrite_existing);
    stop();
}
