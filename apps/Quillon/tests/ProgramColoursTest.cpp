// The running designer's colour dialog: opened from a colour parameter's row and from a sticky
// note's "Custom..." colour, answered with a swatch, the chosen colour stored.
#include <filesystem>

#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

// A stored protocol whose one component has a named colour and a colour no swatch has.
void addColoursProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Colours"];
    stored.guid = "{D0000000-0000-0000-0000-000000000143}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Colours", member("Veltrane.Filter", "Counter", 0, "100 -100",
                          "<vlt:arg name=\"Fill\" type=\"ColorType\" multi=\"false\"><vlt:value>Red</vlt:value></vlt:arg>"
                          "<vlt:arg name=\"Tint\" type=\"ColorType\" multi=\"false\"><vlt:value>#123456</vlt:value>"
                          "</vlt:arg>"));
}

}  // namespace

// The row's "..." opens the dialog titled with the node and the parameter, on the Standard page for
// a named colour and on the picker for another; the swatch chosen is the row's new value, one undo
// step. A sticky note's "Color" > "Custom..." opens the same dialog and the note takes the colour.
TEST_F(QuillonProgram, TheColourDialogSetsAColourRowAndAStickyNotesColour) {
    addColoursProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CTabbedColorDlg=Blue"};
    start({"-server", serverText(), "-protocol", "Protocols/Colours"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();

    EXPECT_EQ(act({"click Counter", "button Fill", "row Fill", "step"}),
              "click Counter: clicked\nbutton Fill: clicked\nrow Fill: Blue\nstep: Edit Parameter Fill\n")
        << messages();
    EXPECT_EQ(messages(), "CTabbedColorDlg\n--\n");
    EXPECT_NE(hookFile("dialogs.txt").find("CTabbedColorDlg: Counter - Fill\n"), std::string::npos) << hookFile("dialogs.txt");
    keepDialogPicture("CTabbedColorDlg");
    const std::filesystem::path picture = folder / "hook" / "dialog-CTabbedColorDlg.png";
    if (const char* pictures = std::getenv("QUILLON_TEST_PICTURE_FOLDER"); pictures != nullptr) {
        std::filesystem::copy_file(picture, std::filesystem::path(pictures) / "dialog-CTabbedColorDlg-standard.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The picker's page is pictured once it shows.
    EXPECT_EQ(act({"button Tint", "row Tint"}), "button Tint: clicked\nrow Tint: Blue\n") << messages();
    EXPECT_NE(hookFile("dialogs.txt").find("CTabbedColorDlg: Counter - Tint\n"), std::string::npos) << hookFile("dialogs.txt");
    if (const char* pictures = std::getenv("QUILLON_TEST_PICTURE_FOLDER"); pictures != nullptr) {
        std::filesystem::copy_file(picture, std::filesystem::path(pictures) / "dialog-CTabbedColorDlg-custom.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    EXPECT_EQ(act({"focus view", "menu Counter|Add Sticky Note", "type Shade it", "click Counter",
                   "menu Counter/note|Color>Custom...", "step"}),
              "focus view: focused\nmenu Counter|Add Sticky Note: chosen\ntype Shade it: typed\nclick Counter: clicked\n"
              "menu Counter/note|Color>Custom...: chosen\nstep: Set Sticky Note Color\n")
        << messages();
    const std::string notes = act({"notes Counter"});
    EXPECT_NE(notes.find("|0 0 255|"), std::string::npos) << notes;
    EXPECT_EQ(messages(), "CTabbedColorDlg\n--\nCTabbedColorDlg\n--\nCTabbedColorDlg\n--\n");
    stop();
}
