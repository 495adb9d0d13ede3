// The flat result list's commands: which the selection enables, the refusal of items of several
// servers, and a rename in place against the stand-in's database.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/tests/StandInConnection.h"
#include "explorer/model/ResultListCommands.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/tests/ScriptedPrompter.h"

namespace QuillonConnectionTest {
namespace {

using resultlist::CmdAddToProtocol;
using resultlist::CmdDeleteSelected;
using resultlist::CmdExport;
using resultlist::CmdHelp;
using resultlist::CmdInspectWebService;
using resultlist::CmdLocate;
using resultlist::CmdMail;
using resultlist::CmdOpenSelected;
using resultlist::CmdRename;
using resultlist::CmdShowVersions;
using resultlist::IsCommandEnabled;
using resultlist::RenamedPath;
using resultlist::RenameItem;
using resultlist::ShareOneServer;

ComponentDefStruct recordOf(const char16_t* path, bool protocol, const kestrel::Ptr<CQNServerConnection>& server) {
    ComponentDefStruct record;
    record.path = path;
    record.isProtocol = protocol;
    record.connection = server;
    return record;
}

TEST(ResultListRules, TheSelectionEnablesThePanesCommands) {
    const kestrel::Ptr<CQNServerConnection> ann = explorertest::Connection(u"ann");
    const ComponentDefStruct protocol = recordOf(u"Protocols\\Web\\Demo", true, ann);
    const ComponentDefStruct component = recordOf(u"Components\\Sorter", false, ann);
    ComponentDefStruct reserved = recordOf(u"protocols\\Private", true, ann);
    reserved.ownerAccessOnly = true;
    reserved.owner = u"bob";
    ComponentDefStruct own = reserved;
    own.owner = u"ANN";
    const std::vector<const ComponentDefStruct*> none;
    const std::vector<const ComponentDefStruct*> two{&protocol, &component};
    const struct {
        std::vector<const ComponentDefStruct*> selected;
        std::vector<int> enabled;
    } cases[] = {
        {none, {}},
        {{&protocol}, {CmdExport, CmdOpenSelected, CmdAddToProtocol, CmdRename, CmdShowVersions, CmdMail, CmdHelp,
                       CmdDeleteSelected, CmdLocate, CmdInspectWebService}},
        {{&component}, {CmdExport, CmdAddToProtocol, CmdRename, CmdShowVersions, CmdMail, CmdHelp, CmdDeleteSelected,
                        CmdLocate}},
        {two, {CmdExport, CmdOpenSelected, CmdDeleteSelected, CmdInspectWebService}},
        // Another user's reserved protocol: added, helped and located, not opened, renamed,
        // versioned or mailed; "protocols" in any case counts for the web service.
        {{&reserved}, {CmdExport, CmdAddToProtocol, CmdHelp, CmdDeleteSelected, CmdLocate, CmdInspectWebService}},
        {{&own}, {CmdExport, CmdOpenSelected, CmdAddToProtocol, CmdRename, CmdShowVersions, CmdMail, CmdHelp,
                  CmdDeleteSelected, CmdLocate, CmdInspectWebService}},
    };
    const int commands[] = {CmdExport, CmdOpenSelected, CmdAddToProtocol, CmdRename, CmdShowVersions, CmdMail,
                            CmdHelp, CmdDeleteSelected, 33672, 33673, CmdLocate, CmdInspectWebService, 33677};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::vector<int> enabled;
        for (int command : commands) {
            if (IsCommandEnabled(command, cases[i].selected)) {
                enabled.push_back(command);
            }
        }
        EXPECT_EQ(enabled, cases[i].enabled) << "case " << i;
    }
}

TEST(ResultListRules, ItemsOfTwoServersAreNotOneDatabase) {
    const kestrel::Ptr<CQNServerConnection> ann = explorertest::Connection(u"ann");
    const kestrel::Ptr<CQNServerConnection> other = explorertest::Connection(u"ann", u"http://other.test:8080/veltrane/locator");
    ComponentDefStruct a = recordOf(u"Protocols\\A", true, ann);
    ComponentDefStruct b = recordOf(u"Protocols\\B", true, ann);
    ComponentDefStruct c = recordOf(u"Protocols\\C", true, other);
    EXPECT_TRUE(ShareOneServer({&a, &b}));
    EXPECT_FALSE(ShareOneServer({&a, &c}));
    EXPECT_EQ(RenamedPath(kestrel::WideString(u"Protocols\\Web\\a"), kestrel::WideString(u"b")),
              kestrel::WideString(u"Protocols\\Web\\b"));
    EXPECT_EQ(RenamedPath(kestrel::WideString(u"a"), kestrel::WideString(u"b")), kestrel::WideString(u"b"));
}

standin::Scenario renameScenario() {
    standin::Scenario s = connectionScenario();
    s.database.folders.insert("Protocols\\F");
    standin::Component& item = s.database.components["Protocols\\F\\a"];
    item.guid = "{A}";
    item.protocol = true;
    item.versions[1] = "<p/>";
    return s;
}

class ResultListRename : public StandInConnection {
protected:
    ResultListRename() : StandInConnection(renameScenario()) {
        logOn(connection.get());
        connection->SetUserName(u"u");
        item = recordOf(u"Protocols\\F\\a", true, connection);
        item.name = u"a";
    }
    std::vector<std::string> moves() const {
        std::vector<std::string> bodies;
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == "MoveComponent") {
                bodies.push_back(request.body);
            }
        }
        return bodies;
    }

    ComponentDefStruct item;
    ScriptedPrompter prompter;
};

TEST_F(ResultListRename, AnEmptyOrRefusedNameLeavesTheRowAndARenameMovesTheItem) {
    EXPECT_FALSE(RenameItem(item, kestrel::WideString(), nullptr, prompter));
    EXPECT_FALSE(RenameItem(item, kestrel::WideString(u"x/y"), nullptr, prompter));
    EXPECT_EQ(prompter.errors.size() + prompter.messages.size(), 1u) << "the refusal is told";
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(item.name, kestrel::WideString(u"a"));

    EXPECT_TRUE(RenameItem(item, kestrel::WideString(u"b"), nullptr, prompter));
    EXPECT_EQ(item.name, kestrel::WideString(u"b"));
    EXPECT_EQ(item.path, kestrel::WideString(u"Protocols\\F\\b"));
    ASSERT_EQ(moves().size(), 1u);
    EXPECT_NE(moves()[0].find("Protocols\\F\\b"), std::string::npos) << moves()[0];
}

}  // namespace
}  // namespace QuillonConnectionTest
