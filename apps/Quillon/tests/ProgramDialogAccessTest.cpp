// The designer's dialogs as a user who reads them and works them from the keyboard meets them: each
// opened as the program opens it (a menu item, a row's button, a context menu), at the desktop's
// default font and with its large-text setting (the font a quarter larger), and looked through by
// the test hook's audit (shell/ui/TestHookDialogAudit.h): no text its layout cuts, every control
// in the tab order named, every control reachable from the keyboard, no mnemonic used twice.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// A protocol whose one node has a row of each kind whose button opens a dialog of its own, with a
// file service and a source preview behind them.
void addDialogsProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    s.methods += ";GetFolderContents;DoesFileExist;GetFileInfo;SanitizePath;FindRelativeDataPath;FindAbsoluteDataPath";
    s.files["userdata:/in/a.txt"] = "a";
    s.files["userdata:/in/Orders of the last quarter.xml"] = "<orders/>";
    standin::Component& stored = s.database.components["Protocols/Dialogs"];
    stored.guid = "{D0000000-0000-0000-0000-000000000179}";
    stored.protocol = true;
    const std::string arguments =
        "<vlt:arg name=\"Source\" type=\"URLType\" required=\"false\" visibility=\"show\" multi=\"false\">"
        "<vlt:value>userdata:/in/a.txt</vlt:value></vlt:arg>"
        "<vlt:arg name=\"Keep Properties\" type=\"PropertyPreviewType\" required=\"false\" visibility=\"show\" "
        "multi=\"false\"><vlt:value>c,x,a</vlt:value></vlt:arg>"
        "<vlt:arg name=\"Notes\" type=\"TextType\" multi=\"false\"><vlt:value></vlt:value></vlt:arg>"
        "<vlt:arg name=\"Limit\" type=\"ExpressionType\" multi=\"false\"><vlt:value>1 + 2</vlt:value></vlt:arg>";
    stored.versions[1] = protocolXml("Dialogs", member("Veltrane.Reader", "Reader", 0, "100 -100", arguments));
    standin::Job preview;
    preview.statuses = {6};
    preview.results = {{"FileText", {"a\tb\tc\n1\t2\t3\n4\t5\t6\n"}}};
    s.protocolJobs["Source Previewer"] = preview;
}

// Each dialog, the actions that open it as a user does, and the classes of the dialogs they show.
struct DialogRow {
    const char* what;
    std::vector<std::string> actions;
    std::vector<const char*> dialogClasses;
};

const std::vector<DialogRow>& dialogRows() {
    static const std::vector<DialogRow> rows = {
        {"the server file dialog of a source row", {"click Reader", "button Source"}, {"CSourceSFD"}},
        {"the source preview of a Keep Properties row", {"click Reader", "button Keep Properties"}, {"CPropertyChooserDlg"}},
        {"the text dialog of a text row", {"click Reader", "button Notes"}, {"CTextDlg"}},
        // Its check is pressed (QUILLON_TEST_HOOK_ACCEPT): the script check's message box.
        {"the expression dialog of an expression row and its check", {"click Reader", "button Limit"},
         {"CExpressionDLG", "QMessageBox"}},
        {"the define-parameter dialog of a row's menu", {"click Reader", "rowmenu Notes|Edit Parameter..."}, {"CDefineParameterDlg"}},
        {"the component definition editor of a node's menu", {"menu Reader|Edit Component..."}, {"CInterfaceEditor"}},
        {"Save Protocol As", {"choose File>Save Protocol As..."}, {"CSaveComponentDLG"}},
        {"the export of the protocol", {"choose File>Export>Protocol..."}, {"CExportFileDialog"}},
        {"Find in Protocol", {"focus view", "choose Edit>Find in Protocol..."}, {"CUISearchDlg"}},
        {"the export of the diagram as an image", {"focus view", "choose File>Export>As Image..."}, {"CImageFileDialog"}},
        {"File > Open", {"choose File>Open Protocol..."}, {"COpenFileDialog"}},
        {"the import into a database folder", {"raise 35492", "treemenu 35492|Protocols|Import..."}, {"CImportFileDialog"}},
        {"the options", {"choose Tools>Options..."}, {"COptionsDlg"}},
        {"a new protocol database", {"choose Tools>Add Protocol Database..."}, {"CNewServerDlg"}},
        {"the change of the active server", {"choose Tools>Change Active Server..."}, {"CNewServerDlg"}},
        {"the log-on of the active server", {"choose Tools>Change Active Server Login..."}, {"CServerLoginDlg"}},
        {"the versions of a stored protocol", {"raise 35492", "treemenu 35492|Protocols/Dialogs|Show Versions..."}, {"VersionDLG"}},
        {"About", {"choose Help>About Quillon"}, {"CAboutDlg"}},
    };
    return rows;
}

class DialogAccess : public QuillonProgram {
protected:
    // The audit's lines of each dialog the rows opened, started with the font scaled by the factor.
    std::string auditAt(const char* fontScale) {
        addDialogsProtocol(*server);
        saveLogOn();
        hideStartUpPage();
        // A screen of 1024 by 768, the smallest the designer is made for.
        const std::filesystem::path screen = folder / "screen.json";
        std::ofstream(screen) << R"({"screens":[{"name":"main","x":0,"y":0,"width":1024,"height":768,)"
                                 R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
        extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_AUDIT=1", "QUILLON_TEST_HOOK_ACCEPT=CExpressionDLG=|Check",
                            std::string("QUILLON_TEST_HOOK_FONT_SCALE=") + fontScale,
                            "QT_QPA_PLATFORM=offscreen:configfile=" + screen.string()};
        start({"-server", serverText(), "-protocol", "Protocols/Dialogs"});
        EXPECT_TRUE(waitForMainWindow()) << output() << messages();
        std::string opened;
        for (const DialogRow& row : dialogRows()) {
            opened += act(row.actions);
        }
        stop();
        return hookFile("audit.txt") + "\nopened:\n" + opened + "\nasked:\n" + messages();
    }

    // Every dialog of the rows was audited, and what the audit found of each.
    static void expectClean(const std::string& audit) {
        for (const DialogRow& row : dialogRows()) {
            SCOPED_TRACE(row.what);
            for (const char* dialogClass : row.dialogClasses) {
                EXPECT_NE(audit.find(std::string(dialogClass) + ": "), std::string::npos) << "not opened\n" << audit;
            }
        }
        std::istringstream lines(audit.substr(0, audit.find("\nopened:\n")));
        std::string findings;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.size() > 4 && line.compare(line.size() - 4, 4, ": ok") != 0) {
                findings += line + "\n";
            }
        }
        EXPECT_EQ(findings, "") << audit;
    }
};

}  // namespace

TEST_F(DialogAccess, EveryDialogReadsWholeAndWorksFromTheKeyboardAtTheDefaultFont) { expectClean(auditAt("1")); }

TEST_F(DialogAccess, EveryDialogReadsWholeAndWorksFromTheKeyboardWithLargeText) { expectClean(auditAt("1.25")); }

// The main window as a screen reader's user meets it pressing Tab, with a protocol open and a node
// chosen, so that the parameter grid shows its rows: every control it reaches is named.
TEST_F(DialogAccess, EveryControlOfTheMainWindowHasAName) {
    addDialogsProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Dialogs"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Reader", "unnamed"}), "click Reader: clicked\nunnamed: none\n");
    stop();
}

}  // namespace programtest
