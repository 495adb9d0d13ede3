// The running designer's save dialog: a name that would save into a folder below the one chosen
// is refused with the reason, and nothing is registered on the server.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;
using programtest::addNestedProtocol;

TEST_F(QuillonProgram, ANameHoldingASlashIsRefusedAndNothingIsRegistered) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    // The name typed over the proposed one; the dialog, still open after the refusal, is then
    // cancelled, and nothing is saved at the close.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG=a/b", "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"focus view", "click Read", "key Delete", "step"}),
              "focus view: focused\nclick Read: clicked\nkey Delete: pressed\nstep: Delete\n");
    EXPECT_EQ(act({"focus view", "key Ctrl+S"}), "focus view: focused\nkey Ctrl+S: pressed\n");
    const std::string refusal = "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.";
    ASSERT_TRUE(waitUntil([&] { return messages().find("CSaveComponentDLG\n--\n" + refusal + "\n--\nCSaveComponentDLG\n--\n") !=
                                       std::string::npos; }))
        << messages();
    EXPECT_FALSE(serverSaw("RegisterComponent")) << operations();
    EXPECT_NE(hookFile("dialogs.txt").find("CSaveComponentDLG: Save Protocol\n"), std::string::npos) << hookFile("dialogs.txt");
    stop();
    EXPECT_FALSE(serverSaw("RegisterComponent")) << operations();
}

namespace {

// A stored protocol whose component names another protocol in its "Target" row.
void addProtocolRowProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Targets"];
    stored.guid = "{D0000000-0000-0000-0000-000000000136}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Targets", member("Veltrane.Filter", "Counter", 0, "100 -100",
                          "<vlt:arg name=\"Target\" type=\"ProtocolType\" multi=\"false\"><vlt:value></vlt:value>"
                          "</vlt:arg>"));
}

}  // namespace

// The row's button opens the dialog in select mode over the explorer's folders; the protocol
// picked there (up from the user's folder, into "Protocols", a click on "Demo") and OK write its
// path into the row as one undo step.
TEST_F(QuillonProgram, AProtocolRowsButtonSelectsAProtocolAndOKWritesItsPath) {
    addProtocolRowProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG=..\\Protocols\\Demo"};
    start({"-server", serverText(), "-protocol", "Protocols/Targets"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "button Target", "row Target", "step"}),
              "click Counter: clicked\nbutton Target: clicked\nrow Target: Protocols\\Demo\nstep: Edit Parameter Target\n")
        << messages();
    EXPECT_EQ(messages(), "CSaveComponentDLG\n--\n");
    EXPECT_NE(hookFile("dialogs.txt").find("CSaveComponentDLG: Select Protocol\n"), std::string::npos) << hookFile("dialogs.txt");
    keepDialogPicture("CSaveComponentDLG");
    stop();
}

namespace {

// "Protocols/Guarded", saved over from the node menu's Save As..., in the state the case gives it.
struct GuardedCase {
    const char* what;
    std::function<void(standin::Component&)> state;
    std::string said;  // what the user is told when the dialog's choice is confirmed
};

void addGuarded(standin::StandIn& server, const GuardedCase& c) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& guarded = server.scenario().database.components["Protocols/Guarded"];
    guarded = standin::Component();
    guarded.guid = "{D0000000-0000-0000-0000-0000000000B1}";
    guarded.protocol = true;
    guarded.owner = "u";
    guarded.versions[1] = protocolXml("Guarded", "", guarded.guid);
    c.state(guarded);
}

}  // namespace

// The overwrite rules as the node menu's Save As... meets them against the explorer's item: another
// user's owner-only item and an item with another user's private versions are refused with the
// offer to save under another name (declined here), an item with a newer version than the
// protocol's asks before it goes on (declined); nothing is registered over it. The node menu's
// Save then saves the subprotocol without a question.
TEST_F(QuillonProgram, TheNodeMenusSaveAsKeepsTheOverwriteRulesOfTheExplorersItem) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    const std::string privateTags =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" "
        "object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:mpropval name=\"RegistrationTags\" type=\"StringType\">"
        "<vlt:value>GA Version;1</vlt:value><vlt:value>Locked By;ann</vlt:value></vlt:mpropval></vlt:proplist></vlt:data>";
    const GuardedCase cases[] = {
        {"another user's owner-only item",
         [](standin::Component& c) {
             c.owner = "ann";
             c.ownerAccessOnly = true;
         },
         "Only the owner \"ann\" can overwrite this protocol. \n\nWould you like to save it as a different component?"},
        {"another user's private versions",
         [&](standin::Component& c) {
             c.versions[2] = c.versions[1];
             c.itemInfo = privateTags;
         },
         "This protocol has private versions owned by user ann. You can not overwrite it. \n\n"
         "Would you like to save it as a different component?"},
        {"a newer version than the protocol's",
         [](standin::Component& c) { c.versions[2] = c.versions[1]; },
         "CMessageBoxWithCheck: The protocol \"Guarded\" in database has a newer version (2) than your local copy (based on version 1). "
         "Would you like to continue?"},
    };
    // Every question is declined; the dialog's choice is the item.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG=..\\Protocols\\Guarded"};
    for (const GuardedCase& c : cases) {
        SCOPED_TRACE(c.what);
        addGuarded(*server, c);
        std::filesystem::remove(folder / "hook" / "messages.txt");
        start({"-server", serverText(), "-protocol", "Protocols/Nested"});
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
        EXPECT_EQ(act({"focus view", "menu Sub|Save As..."}), "focus view: focused\nmenu Sub|Save As...: chosen\n");
        EXPECT_NE(messages().find("CSaveComponentDLG\n--\n" + c.said + "\n--\n"), std::string::npos) << messages() << hookFile("dialogs.txt");
        EXPECT_FALSE(serverSaw("RegisterComponent")) << operations() << hookFile("dialogs.txt") << [&] {
            std::string names;
            std::lock_guard<std::mutex> guard(server->stateLock());
            for (const auto& [path, component] : server->scenario().database.components) {
                names += path + " ";
            }
            return names;
        }();
        // The refused save left the protocol changed: the program ends without its close question.
        ::kill(child, SIGKILL);
        waitForExit(std::chrono::seconds(30));
    }
    // The node menu's Save of a copy of "Guarded" goes over the explorer's item of its GUID: another
    // user's owner-only item is refused with the offer (declined), the user's own item is saved
    // over without a question.
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        const std::string copy = "<vlt:arg name=\"ComponentGUID\" type=\"StringType\" required=\"false\" "
                                 "visibility=\"nevershow\" multi=\"false\"><vlt:value>{D0000000-0000-0000-0000-0000000000B1}"
                                 "</vlt:value></vlt:arg>";
        server->scenario().database.components["Protocols/Holder"].protocol = true;
        server->scenario().database.components["Protocols/Holder"].versions[1] = protocolXml(
            "Holder", member("Veltrane.Protocol.1", "Guarded", 0, "100 -100", copy,
                             "<vlt:protocol>" + member("Veltrane.Filter", "Inner", 0, "100 -100") + "</vlt:protocol>"));
    }
    extraEnvironment = {};
    const GuardedCase saves[] = {
        {"another user's owner-only item", cases[0].state,
         "Only the owner \"ann\" can overwrite this protocol. \n\nWould you like to save it as a different component?\n--\n"},
        {"the user's own item", [](standin::Component&) {}, ""},
    };
    for (const GuardedCase& c : saves) {
        SCOPED_TRACE(c.what);
        addGuarded(*server, c);
        std::filesystem::remove(folder / "hook" / "messages.txt");
        start({"-server", serverText(), "-protocol", "Protocols/Holder"});
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
        EXPECT_EQ(act({"focus view", "menu Guarded|Save"}), "focus view: focused\nmenu Guarded|Save: chosen\n");
        const bool saved = c.said.empty();
        EXPECT_EQ(serverSaw("RegisterComponent"), saved) << operations();
        EXPECT_EQ(messages(), c.said) << hookFile("dialogs.txt");
        {
            std::lock_guard<std::mutex> guard(server->stateLock());
            EXPECT_EQ(server->scenario().database.components["Protocols/Guarded"].versions.size(), saved ? 2u : 1u);
        }
        ::kill(child, SIGKILL);
        waitForExit(std::chrono::seconds(30));
    }
}
