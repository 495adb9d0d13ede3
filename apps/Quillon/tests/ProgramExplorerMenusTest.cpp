// The explorer's context menu as a user meets it in the "Protocols" pane: a protocol deleted after
// the question, and one exported into a file the user picks; and a component's older version opened
// from the "Components" pane.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>

#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::contentOf;
using programtest::protocolXml;
using programtest::kSorterGuid;
using programtest::member;
using programtest::addNestedProtocol;

namespace {

// The file as the export writes it, with the registration date it stamps put back as the recorded
// file has it; "" when the file holds no registration date of the server's form.
std::string withRecordedDate(const std::string& written) {
    static const std::regex date("(<vlt:arg name=\"RegistrationDate\"[^>]*>\r\n\t\t\t<vlt:value>)"
                                 "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}"
                                 "(</vlt:value>)");
    if (!std::regex_search(written, date)) {
        return std::string();
    }
    return std::regex_replace(written, date, "$1%REGISTRATION_DATE%$2", std::regex_constants::format_first_only);
}

}  // namespace

TEST_F(QuillonProgram, TheProtocolsPaneMenuDeletesAProtocolAfterTheQuestion) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "pane 35492"}), "raise 35492: raised\npane 35492: shown: Demo\n");
    // A greyed or missing item is not chosen.
    EXPECT_EQ(act({"treemenu 35492|Protocols/Demo|Make Public"}), "treemenu 35492|Protocols/Demo|Make Public: no item\n");
    EXPECT_EQ(act({"treemenu 35492|Protocols/Demo|Delete", "pane 35492"}),
              "treemenu 35492|Protocols/Demo|Delete: chosen\npane 35492: shown: \n");
    EXPECT_NE(messages().find("Are you sure you want to delete protocol Demo?"), std::string::npos) << messages();
    EXPECT_NE(operations().find("UnRegisterComponent"), std::string::npos) << operations();
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        EXPECT_EQ(server->scenario().database.components.count("Protocols/Demo"), 0u);
    }
    stop();
}

TEST_F(QuillonProgram, TheProtocolsPaneMenuExportsAProtocolIntoTheChosenFile) {
    const std::filesystem::path target = folder / "Demo.qnxml";
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=QFileDialog=" + target.string()};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Export..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Export...: chosen\n");
    const std::string written = contentOf(target);
    EXPECT_NE(written.find("Demo"), std::string::npos) << written;
    EXPECT_NE(written.find("Veltrane.Filter"), std::string::npos) << written;
    stop();
}

// A component node's "Export..." asks for the file in the export file dialog, whose name box holds
// the node's name; the file holds the node's XML, byte for byte. A read-only file of that name stays
// as it was.
TEST_F(QuillonProgram, ANodeIsExportedThroughTheExportFileDialogAndAReadOnlyFileStays) {
    // A protocol whose one node, Sorter, carries an argument of its own beside the diagram's, and
    // the GUID and registration of the component it was made from.
    const auto arg = [](const std::string& name, const std::string& visibility, const std::string& value) {
        return "<vlt:arg name=\"" + name + "\" type=\"StringType\" required=\"false\" visibility=\"" + visibility +
               "\" multi=\"false\"><vlt:value>" + value + "</vlt:value></vlt:arg>";
    };
    const std::string sorter =
        member("Veltrane.Filter", "Sorter", 0, "100 -100",
               arg("Order", "show", "Descending") + arg("ComponentGUID", "nevershow", kSorterGuid) +
                   arg("RegistrationVersion", "nevershow", "9.0") +
                   arg("RegistrationDate", "nevershow", "Thu Dec 31 18:22:18 2026"));
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& sorting = server->scenario().database.components["Protocols/Sorting"];
        sorting.guid = "{D0000000-0000-0000-0000-000000000005}";
        sorting.protocol = true;
        sorting.versions[1] = protocolXml("Sorting", sorter);
    }
    const std::filesystem::path target = folder / "Sorter.qnxml";
    // The dialog's question whether an existing file may go is answered yes.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CExportFileDialog=" + target.string(), "QUILLON_TEST_HOOK_ANSWER=ok"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Sorting"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"focus view", "menu Sorter|Export..."}), "focus view: focused\nmenu Sorter|Export...: chosen\n")
        << messages();
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_NE(dialogs.find("CExportFileDialog: Export Component\n"), std::string::npos) << dialogs;
    EXPECT_NE(dialogs.find("Component name=Sorter\n"), std::string::npos) << dialogs;
    keepDialogPicture("CExportFileDialog");
    // The node's XML byte for byte: its own argument kept, its GUID, the arguments of its kind.
    const std::string written = contentOf(target);
    const std::string recorded = contentOf(std::filesystem::path(QUILLON_PROGRAM_TEST_DATA) / "ExportedSorter.qnxml");
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(withRecordedDate(written), recorded) << written;

    std::ofstream(target, std::ios::binary | std::ios::trunc) << "kept";
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    EXPECT_EQ(act({"focus view", "menu Sorter|Export..."}), "focus view: focused\nmenu Sorter|Export...: chosen\n");
    EXPECT_NE(messages().find(target.filename().string() + " already exists."), std::string::npos) << messages();
    EXPECT_NE(messages().find("Unable to Export " + target.string() + " open failed."), std::string::npos) << messages();
    EXPECT_EQ(contentOf(target), "kept");
    stop();
}

// "Import..." on the "Protocols" tab's own folder: the chosen file's protocol is registered there
// and the pane lists it.
TEST_F(QuillonProgram, TheProtocolsPaneMenuImportsAFileIntoTheTabsFolder) {
    const std::filesystem::path file = folder / "Imported.qnxml";
    std::ofstream(file, std::ios::binary) << protocolXml("Imported", "");
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=QFileDialog=" + file.string()};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols|Import...", "pane 35492"}),
              "raise 35492: raised\ntreemenu 35492|Protocols|Import...: chosen\npane 35492: shown: Demo / Imported\n")
        << messages();
    EXPECT_NE(operations().find("RegisterComponent"), std::string::npos) << operations();
    EXPECT_EQ(messages(), "CImportFileDialog\n--\n") << "the import's own dialog alone was asked";
    stop();
}

// "Show Versions..." on a protocol of the pane opens the versions dialog over its versions; it is
// answered with Cancel and nothing is sent to change them.
TEST_F(QuillonProgram, TheProtocolsPaneMenuShowsAProtocolsVersions) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=cancel"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Show Versions..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Show Versions...: chosen\n")
        << messages();
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_NE(dialogs.find("VersionDLG: "), std::string::npos) << dialogs << messages();
    keepDialogPicture("VersionDLG");
    EXPECT_EQ(operations().find("SetComponentVersionsInfo"), std::string::npos) << operations();
    stop();
}

// "Show Versions..." on a component of the "Components" pane, its older version's row clicked and
// "Open" pressed: that version, read from the database, joins the open protocol with its own
// Count; OK then sends nothing, as nothing was changed.
TEST_F(QuillonProgram, TheComponentsPaneOpensAnOlderVersionOfAComponentIntoTheProtocol) {
    const std::string guid = "{C0000000-0000-0000-0000-0000000000C3}";
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& counter = server->scenario().database.components["Components/Counter"];
        counter.guid = guid;
        for (const int version : {1, 2}) {
            counter.versions[version] =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
                "<vlt:component name=\"Counter\" version=\"2\"><vlt:arg name=\"ComponentGUID\" type=\"StringType\" "
                "required=\"false\" visibility=\"nevershow\" multi=\"false\"><vlt:value>" +
                guid +
                "</vlt:value></vlt:arg><vlt:arg name=\"Count\" type=\"LongType\" multi=\"false\"><vlt:value>" +
                std::to_string(version * 10) + "</vlt:value></vlt:arg></vlt:component></vlt:data>";
        }
        counter.registered[1] = "Mon Jan  5 10:00:00 2026";
        counter.registered[2] = "Tue Feb 10 11:30:00 2026";
    }
    // The changed protocol is not kept at the close.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=VersionDLG=1|Open", "QUILLON_TEST_HOOK_ANSWER=no"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35493", "treemenu 35493|Components/Counter|Show Versions...", "click Counter", "row Count"}),
              "raise 35493: raised\ntreemenu 35493|Components/Counter|Show Versions...: chosen\n"
              "click Counter: clicked\nrow Count: 10\n")
        << messages();
    EXPECT_NE(hookFile("dialogs.txt").find("VersionDLG: "), std::string::npos) << messages();
    EXPECT_EQ(messages().find("no row"), std::string::npos) << messages();
    EXPECT_EQ(messages().find("Unable to retrieve revision"), std::string::npos) << messages();
    EXPECT_EQ(operations().find("SetComponentVersionsInfo"), std::string::npos) << operations();
    stop();
}

TEST_F(QuillonProgram, TheProtocolsPaneMenusHelpIsCarriedOutForAProtocol) {
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Help"}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Help: chosen\n");
    stop();
}

// "New Folder..." on the "Protocols" tab's own folder makes "New Folder1" on the server; a protocol
// deleted from that pane leaves the Network pane too, once that pane's worker has heard of it.
TEST_F(QuillonProgram, TheProtocolsPaneMenuMakesAFolderAndADeleteReachesTheNetworkPane) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols|New Folder..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols|New Folder...: chosen\n")
        << messages();
    ASSERT_TRUE(waitUntilServerSaw("CreateFolder")) << operations();
    bool named = false;
    for (const standin::HttpRequest& request : server->requests()) {
        named = named || (request.operation == "CreateFolder" && request.body.find("New Folder1") != std::string::npos);
    }
    EXPECT_TRUE(named) << operations();

    EXPECT_EQ(act({"choose View>Panes>Network", "raise 35503"}), "choose View>Panes>Network: chosen\nraise 35503: raised\n");
    EXPECT_TRUE(waitUntil([&] { return act({"pane 35503"}) != "pane 35503: shown: \n"; }));
    const std::string network = act({"expand 35503|Protocols", "pane 35503"});
    EXPECT_NE(network.find("/   Protocols /     New Folder1 /     Demo /"), std::string::npos)
        << "the folder made stands in Protocols: " << network;
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Delete"}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Delete: chosen\n")
        << messages();
    EXPECT_TRUE(waitUntilServerSaw("UnRegisterComponent")) << operations();
    EXPECT_TRUE(waitUntil([&] { return act({"pane 35503"}).find("Demo") == std::string::npos; })) << act({"pane 35503"});
    stop();
}

// The menu of a pane's tab has the tab's own commands: "New Folder" makes the folder in the tab's
// root; the Network pane's tab offers no import and no folder.
TEST_F(QuillonProgram, ThePaneTabsMenuMakesAFolderAtTheTabsRootAndTheNetworkTabOffersNone) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "tabmenu 35492|New Folder"}), "raise 35492: raised\ntabmenu 35492|New Folder: chosen\n")
        << messages();
    ASSERT_TRUE(waitUntilServerSaw("CreateFolder")) << operations();
    EXPECT_TRUE(waitUntil([&] { return act({"pane 35492"}).find("New Folder1") != std::string::npos; })) << act({"pane 35492"});
    EXPECT_EQ(act({"tabmenu 35492|Refresh", "tabmenu 35492|Collapse All"}),
              "tabmenu 35492|Refresh: chosen\ntabmenu 35492|Collapse All: chosen\n");
    EXPECT_EQ(act({"choose View>Panes>Network", "tabmenu 35503|Import...", "tabmenu 35503|New Folder"}),
              "choose View>Panes>Network: chosen\ntabmenu 35503|Import...: no item\ntabmenu 35503|New Folder: no item\n");
    stop();
}


// "Find Usage" of a protocol opens the catalog's "Search" page for what uses it; the Tools menu's
// "Remove Protocol Database" stays greyed while no further server is selected in the Network pane.
TEST_F(QuillonProgram, FindUsageOpensTheSearchPageAndTheToolsMenuNeverRemovesThePrimary) {
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "pane 35492"}), "raise 35492: raised\npane 35492: shown: Demo\n");
    EXPECT_EQ(act({"tabs"}).find("Search"), std::string::npos) << act({"tabs"});
    EXPECT_EQ(act({"treemenu 35492|Protocols/Demo|Find Usage"}), "treemenu 35492|Protocols/Demo|Find Usage: chosen\n")
        << messages();
    EXPECT_NE(act({"tabs"}).find("Search"), std::string::npos) << act({"tabs"}) << messages();
    EXPECT_EQ(act({"choose Tools>Remove Protocol Database"}), "choose Tools>Remove Protocol Database: disabled\n")
        << messages();
    stop();
}

// The tree menu's "Mail To..." and the Explorer menu's "Mail Selected Component" mail the caret's
// item: the mail program (here one that keeps what it is given) gets the protocol as the database
// holds it.
TEST_F(QuillonProgram, TheExplorerMailsTheCaretsItemFromTheTreeMenuAndTheExplorerMenu) {
    const std::filesystem::path bin = folder / "bin";
    const std::filesystem::path mailed = folder / "mailed.txt";
    std::filesystem::create_directories(bin);
    {
        std::ofstream script(bin / "xdg-email");
        script << "#!/bin/sh\nprev=\nfor a; do\n  if [ \"$prev\" = --attach ]; then cat \"$a\" >> '" << mailed.string()
               << "'; echo >> '" << mailed.string() << "'; echo '--' >> '" << mailed.string() << "'; fi\n  prev=$a\ndone\n";
    }
    std::filesystem::permissions(bin / "xdg-email", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    extraEnvironment = {"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Mail To..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Mail To...: chosen\n");
    std::string first = contentOf(mailed);
    EXPECT_NE(first.find("Veltrane.Filter"), std::string::npos) << first << messages();
    EXPECT_NE(first.find("Demo"), std::string::npos) << first;
    EXPECT_EQ(act({"choose File>Explorer>Mail Selected Component"}), "choose File>Explorer>Mail Selected Component: chosen\n");
    EXPECT_EQ(contentOf(mailed), first + first) << "the same item again, from the caret";
    EXPECT_EQ(messages(), "");
    stop();
}

// A node's "Find Usage" looks for what uses its component as the explorer's does; it is greyed for
// a component the explorer does not hold.
TEST_F(QuillonProgram, FindUsageOfANodesMenuOpensTheSearchPageForItsComponent) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"menu Read|Find Usage"}), "menu Read|Find Usage: no item\n") << "greyed";
    EXPECT_EQ(act({"tabs"}).find("Search"), std::string::npos) << act({"tabs"});
    EXPECT_EQ(act({"menu Shared|Find Usage"}), "menu Shared|Find Usage: chosen\n") << messages();
    EXPECT_NE(act({"tabs"}).find("Search"), std::string::npos) << act({"tabs"}) << messages();
    stop();
}
