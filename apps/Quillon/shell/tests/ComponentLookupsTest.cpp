// Components read by name from the stand-in's protocol database through a logged-on connection:
// retired identities and class names followed through the lent GUID mapper clients, the per-server
// cache of top-level definitions and its copies, and the mapper pools per connection.
#include <gtest/gtest.h>

#include <string>

#include "shell/model/ComponentLookups.h"
#include "connection/model/ConnectionDataSource.h"
#include "shell/model/DataObjectDefaults.h"
#include "shell/model/IntellisenseLists.h"
#include "connection/model/PrimaryServerData.h"
#include "shell/model/QNMetadata.h"
#include "zqbaseclient/PredefinedMetaData.h"
#include "connection/model/GuidMapperDispenserMap.h"
#include "nodes/model/NodeUtils.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "shell/model/WyvNetDocShellServices.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrel/iParameter.h"
#include "kestrel/iComponentInfo.h"

namespace {

using kestrel::test::narrow;
using shelltest::arrayList;

std::string component(const std::string& name, const std::string& registrant,
                      const std::string& className = "Veltrane.Filter") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"" + className + "\">"
           "<vlt:component name=\"" + name + "\" version=\"2\">"
           "<vlt:arg name=\"Registrant\" type=\"StringType\" required=\"false\" visibility=\"visible\" multi=\"false\">"
           "<vlt:value>" + registrant + "</vlt:value></vlt:arg></vlt:component></vlt:data>";
}

standin::Scenario componentScenario() {
    standin::Scenario s = QuillonConnectionTest::connectionScenario();
    auto& database = s.database;
    database.components["Components/Filter"].versions[1] = component("Filter", "Veltrane Inc.");
    database.components["Components/Legacy"].versions[1] = component("Legacy", "Veltrane", "Veltrane.OldFilter");
    database.components["Components/Foreign"].versions[1] = component("Foreign", "Acme");
    for (int i = 0; i < 21; ++i) {
        const std::string name = "Own" + std::to_string(i);
        database.components["Components/" + name].versions[1] = component(name, "VELTRANE");
    }
    database.dataObjects["DeprecatedGuids"] =
        arrayList({{"{OLD-FILTER}", {"Components/Filter"}},
                   {"{OLD-GONE}", {"Components/Gone"}},
                   {"Veltrane.OldFilter", {"Components/Filter"}},
                   {"{OLD-3}", {"{NEW-3}", "x", "y"}},
                   {"{OLD-4}", {"{NEW-4}", "x", "y", "Replaced by the new filter", "z"}},
                   {"{EMPTY}", {}}});
    return s;
}

class ServerComponents : public QuillonConnectionTest::StandInConnection {
protected:
    ServerComponents() : StandInConnection(componentScenario()) {
        logOn(connection.get());
        CQNServerList::GetInstance().Append(connection.get());
    }
    ~ServerComponents() override {
        CQNServerList::GetInstance().Clear();
        GuidMapperDispenserMap::GetInstance().Empty();
    }

    int requests(const std::string& operation) const {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == operation ? 1 : 0;
        }
        return count;
    }
    std::string nameOf(const kestrel::Ptr<kestrel::iComponentInfo>& info) const {
        return info.get() == nullptr ? "(none)" : narrow(info->getName());
    }

    shelltest::RecordingUI ui;
    CComponentLookups lookups{ui};
};

using ComponentLookups = ServerComponents;
using GuidMapper = ServerComponents;

TEST_F(GuidMapper, RetiredKeysGiveTheirReplacementAndText) {
    CGuidMapperClient* client = GuidMapperDispenserMap::GetInstance().GetDispenser(connection.get());
    struct Case {
        const char16_t* key;
        bool retired;
        const char* replacement;
        const char* text;
        const char* proves;
    };
    const Case cases[] = {
        {u"{OLD-FILTER}", true, "Components/Filter", "Unknown", "one element"},
        {u"{OLD-3}", true, "{NEW-3}", "Unknown", "three elements"},
        {u"{OLD-4}", true, "{NEW-4}", "Replaced by the new filter", "element 3"},
        {u"Veltrane.OldFilter", true, "Components/Filter", "Unknown", "class names share the table"},
        {u"{CURRENT}", false, "", "kept", "an absent key keeps the text"},
    };
    for (const Case& c : cases) {
        kestrel::WideString replacement(u"stale");
        kestrel::WideString text(u"kept");
        EXPECT_EQ(client->MapGuid(c.key, replacement, text), c.retired) << c.proves;
        EXPECT_EQ(narrow(replacement.c_str()), c.replacement) << c.proves;
        EXPECT_EQ(narrow(text.c_str()), c.text) << c.proves;
    }
    EXPECT_EQ(requests("GetDataObject"), 1) << "the table is read once";
    kestrel::WideString replacement;
    kestrel::WideString text;
    EXPECT_THROW(client->MapClassName(u"{EMPTY}", replacement, text), kestrel::InvalidIndexException);
    GuidMapperDispenserMap::GetInstance().ReleaseObject(client);
    EXPECT_EQ(connection->GetDatabaseClientsOut(), 0u) << "every loan of the database client given back";
}

TEST_F(GuidMapper, ATableThatDoesNotReadIsAskedForAtEveryMap) {
    for (const char* xml : {"<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"><unclosed>", ""}) {
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().database.dataObjects["DeprecatedGuids"] = xml;
        }
        GuidMapperDispenserMap::GetInstance().Empty();
        const int before = requests("GetDataObject");
        kestrel::WideString replacement;
        kestrel::WideString text(u"kept");
        EXPECT_FALSE(CNodeUtils::GuidIsDeprecated(connection.get(), u"{OLD-FILTER}", replacement, text));
        EXPECT_FALSE(CNodeUtils::GuidIsDeprecated(connection.get(), u"{OLD-FILTER}", replacement, text));
        EXPECT_EQ(requests("GetDataObject") - before, 2) << "asked again: " << xml;
        EXPECT_EQ(narrow(text.c_str()), "kept");
    }
}

// Most servers keep no table: their empty answer is no table, read as nothing, so that the error
// log (which every document open would reach through the look-ups) gains no parse error.
TEST_F(GuidMapper, AnEmptyAnswerIsNoTableAndNoParseError) {
    const struct {
        const char* xml;
        bool logged;
    } rows[] = {
        {"", false},                                                                   // no data object
        {"<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"><unclosed>", true},  // a broken one is told
    };
    for (const auto& row : rows) {
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().database.dataObjects["DeprecatedGuids"] = row.xml;
        }
        GuidMapperDispenserMap::GetInstance().Empty();
        kestrel::test::clearErrorLog();
        kestrel::WideString replacement;
        kestrel::WideString text;
        EXPECT_FALSE(CNodeUtils::ClassNameIsDeprecated(connection.get(), u"Veltrane.Filter", replacement, text)) << row.xml;
        bool parseError = false;
        for (const std::string& line : kestrel::test::errorLogLines()) {
            parseError = parseError || line.find("XML Parse error") != std::string::npos;
        }
        EXPECT_EQ(parseError, row.logged) << row.xml;
    }
}

TEST_F(GuidMapper, WithoutAConnectionItFails) {
    kestrel::Ptr<CGuidMapperClient> unset(new CGuidMapperClient());
    kestrel::WideString replacement;
    kestrel::WideString text;
    EXPECT_EQ(kestrel::test::raised([&] { unset->Map(u"{OLD-1}", replacement, text); }),
              "Server connection has not been set");
}

TEST_F(ComponentLookups, RetiredIdentitiesAndClassNamesGiveTheirReplacements) {
    kestrel::Ptr<kestrel::iComponentInfo> info;
    EXPECT_TRUE(lookups.CreateComponentByName(connection.get(), u"{OLD-FILTER}", true, info, false, false, false));
    EXPECT_EQ(nameOf(info), "Filter");
    EXPECT_TRUE(lookups.CreateComponentByName(connection.get(), u"Legacy", true, info, false, false, false));
    EXPECT_EQ(nameOf(info), "Filter") << "a retired class name";
    EXPECT_TRUE(lookups.CreateComponentByName(connection.get(), u"Components/Filter", true, info, false, false, false));
    EXPECT_EQ(nameOf(info), "Filter");
    EXPECT_TRUE(ui.reports.empty());
    EXPECT_EQ(requests("GetDataObject"), 1) << "the lent mapper keeps its table";
    EXPECT_EQ(GuidMapperDispenserMap::GetInstance().GetIdleCount(connection.get()), 1u) << "every lease given back";
}

TEST_F(ComponentLookups, AComponentThatCannotBeReadIsReportedUnlessQuiet) {
    kestrel::Ptr<kestrel::iComponentInfo> info;
    EXPECT_FALSE(lookups.CreateComponentByName(connection.get(), u"Missing", true, info, true, false, false));
    EXPECT_TRUE(ui.reports.empty()) << "quiet";
    EXPECT_FALSE(lookups.CreateComponentByName(connection.get(), u"Missing", true, info, false, false, false));
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].front(), "Unable to create component Missing");
    EXPECT_EQ(ui.reports[0].back(), "CWyvNetApp::CreateComponentByName: Quillon exception caught");
    EXPECT_FALSE(lookups.CreateComponentByName(connection.get(), u"{OLD-GONE}", true, info, false, false, false));
    ASSERT_EQ(ui.reports.size(), 2u);
    EXPECT_EQ(ui.reports[1].front(), "Unable to create component Components/Gone") << "the replacement is named";
}

// The protocol documents reach the primary server and its components through the application's
// look-ups.
TEST_F(ComponentLookups, TheDocumentsServicesAskThePrimaryAndTheLookUps) {
    CWyvNetDocShellServices services(lookups, nullptr);
    EXPECT_EQ(services.GetPrimaryServerConnection(), connection.get());
    kestrel::Ptr<kestrel::iComponentInfo> info;
    EXPECT_TRUE(services.CreateComponentByName(connection.get(), u"{OLD-FILTER}", 0, info, false));
    EXPECT_EQ(nameOf(info), "Filter");
    EXPECT_FALSE(services.CreateComponentByName(connection.get(), u"Missing", 0, info, true));
    EXPECT_TRUE(ui.reports.empty()) << "quiet";
    EXPECT_TRUE(services.GetTopLevelComponentInfo(connection.get(), u"Filter", info));
    EXPECT_EQ(nameOf(info), "Filter");
    kestrel::Ptr<kestrel::iParameter> definition;
    EXPECT_TRUE(services.GetAutoParam(u"Anything", definition)) << "without automatic parameters none is known";
    EXPECT_EQ(definition.get(), nullptr);
    CQNServerList::GetInstance().Clear();
    EXPECT_THROW(services.GetPrimaryServerConnection(), kestrel::InvalidIndexException);
    CQNServerList::GetInstance().Append(connection.get());
}

TEST_F(ComponentLookups, TopLevelDefinitionsOfTheMakerAreCachedUpToTwenty) {
    kestrel::Ptr<kestrel::iComponentInfo> info;
    for (int i = 0; i < 21; ++i) {
        const std::u16string name = kestrel::test::widen("Own" + std::to_string(i));
        ASSERT_TRUE(lookups.GetTopLevelComponentInfo(connection.get(), name.c_str(), info, false, false, false)) << i;
        EXPECT_EQ(nameOf(info), "Own" + std::to_string(i)) << "the 21st is returned too";
    }
    EXPECT_EQ(lookups.Caches().GetCount(0), 20u);
    const int reads = requests("GetComponentTopLevelXML");
    ASSERT_TRUE(lookups.GetTopLevelComponentInfo(connection.get(), u"OWN0", info, false, false, false));
    EXPECT_EQ(requests("GetComponentTopLevelXML"), reads) << "cached, looked up without case";
    ASSERT_TRUE(lookups.GetTopLevelComponentInfo(connection.get(), u"Own20", info, false, false, false));
    EXPECT_EQ(requests("GetComponentTopLevelXML"), reads + 1) << "the 21st was not cached";
}

TEST_F(ComponentLookups, EachLookUpGivesItsOwnCopy) {
    kestrel::Ptr<kestrel::iComponentInfo> first;
    kestrel::Ptr<kestrel::iComponentInfo> second;
    ASSERT_TRUE(lookups.GetTopLevelComponentInfo(connection.get(), u"Filter", first, false, false, false));
    ASSERT_TRUE(lookups.GetTopLevelComponentInfo(connection.get(), u"Filter", second, false, false, false));
    EXPECT_NE(first.get(), second.get());
    first->setName(u"Changed");
    EXPECT_EQ(nameOf(second), "Filter");
    kestrel::Ptr<kestrel::iComponentInfo> third;
    ASSERT_TRUE(lookups.GetTopLevelComponentInfo(connection.get(), u"Filter", third, false, false, false));
    EXPECT_EQ(nameOf(third), "Filter") << "the cache is not changed";
    EXPECT_EQ(requests("GetComponentTopLevelXML"), 1);
}

TEST_F(ComponentLookups, AnotherRegistrantsComponentIsReadAtEveryLookUp) {
    kestrel::Ptr<kestrel::iComponentInfo> info;
    ASSERT_TRUE(lookups.GetTopLevelComponentInfo(connection.get(), u"Foreign", info, false, false, false));
    ASSERT_TRUE(lookups.GetTopLevelComponentInfo(connection.get(), u"Foreign", info, false, false, false));
    EXPECT_EQ(requests("GetComponentTopLevelXML"), 2);
    EXPECT_EQ(lookups.Caches().GetCount(0), 0u);
}

TEST_F(ComponentLookups, AConnectionOutsideTheServerListFindsNoCache) {
    const kestrel::Ptr<CQNServerConnection> other = makeConnection();
    other->Initialize(locatorUrl().c_str());
    kestrel::Ptr<kestrel::iComponentInfo> info;
    EXPECT_FALSE(lookups.GetTopLevelComponentInfo(other.get(), u"Filter", info, false, false, false));
    EXPECT_EQ(info.get(), nullptr);
}

TEST_F(ServerComponents, MapperLeasesArePooledPerConnection) {
    GuidMapperDispenserMap& map = GuidMapperDispenserMap::GetInstance();
    CGuidMapperClient* first = map.GetDispenser(connection.get());
    CGuidMapperClient* second = map.GetDispenser(connection.get());
    EXPECT_NE(first, second) << "two leases at once are two clients";
    map.ReleaseObject(first);
    map.ReleaseObject(second);
    EXPECT_EQ(map.GetIdleCount(connection.get()), 2u);

    kestrel::WideString replacement;
    kestrel::WideString text;
    EXPECT_TRUE(CNodeUtils::GuidIsDeprecated(connection.get(), u"{OLD-FILTER}", replacement, text));
    EXPECT_EQ(narrow(replacement.c_str()), "Components/Filter");
    EXPECT_FALSE(CNodeUtils::ClassNameIsDeprecated(connection.get(), u"Veltrane.Filter", replacement, text));
    EXPECT_EQ(map.GetIdleCount(connection.get()), 2u);

    CGuidMapperClient* lent = map.GetDispenser(connection.get());
    map.Empty();
    EXPECT_EQ(kestrel::test::raised([&] { map.ReleaseObject(lent); }), "Server connection not found");
    lent->release();  // the emptied pool no longer holds the client that was out
    map.Empty();
    EXPECT_EQ(map.GetIdleCount(connection.get()), 0u) << "emptying an empty map does nothing";
}

TEST_F(ServerComponents, TheEditorsListsAndTheShellsTablesReadThroughThePrimaryServersLoans) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        auto& objects = server.scenario().database.dataObjects;
        objects["ReaderExtensions"] = shelltest::textList({{"csv", "CsvReader"}});
        objects["KestrelScriptFunctions"] = arrayList({{"Functions", {"Number abs(x)", "g"}}});
        objects["ExpKeyWords"] = arrayList({{"Keywords", {"if"}}});
        objects["MetadataDefinitionSheet"] = arrayList({{"Units_Length", {"StringType", "The length unit"}}});
        objects["PositionOptions"] = arrayList({{"Defaults", {"Centre"}}, {"Left", {"West"}}});
        objects["PositionParameters"] = arrayList({{"Left", {"^L"}}});
    }
    CIntellisenseLists lists(PrimaryServerDataSource(), ui);
    lists.SetLanguageWords({});  // the server's words alone
    lists.BuildExpressionIntel();
    EXPECT_EQ(std::string(lists.GetIntellisense(IntellisenseGeneral).completionList.c_str()), "abs\ng\nif");

    InstallPrimaryServerData(&ui);
    EXPECT_NE(CQNMetadata::FindMetadataProperty(CQNMetadata::GetPredefinedMetaData(), u"Units_Length"), nullptr);
    kestrel::Array<kestrel::WideString> values;
    GetDataObjectDefaults(u"Position", u"Left", u"x", values);
    ASSERT_EQ(values.getSize(), 1u);
    EXPECT_EQ(narrow(values[0].c_str()), "West");
    CPrimaryServerData::Install(nullptr, nullptr);
    CQNMetadata::ForgetSource();
    dataobjectdefaults::ClearCache();

    EXPECT_TRUE(ui.reports.empty());
    EXPECT_EQ(connection->GetDatabaseClientsOut(), 0u) << "every loan given back";
    EXPECT_EQ(connection->GetIdleDatabaseClients(), 1u) << "one pooled client served them one after another";
}

TEST_F(ServerComponents, WithoutAPrimaryServerTheListsReportTheServerListsIndexError) {
    CQNServerList::GetInstance().Clear();
    CIntellisenseLists lists(PrimaryServerDataSource(), ui);
    lists.BuildSQLIntel();
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].back(), "CWyvNetApp::BuildSQLIntel: Quillon exception caught");
    kestrel::Array<kestrel::WideString> values;
    InstallPrimaryServerData(&ui);
    EXPECT_THROW(GetDataObjectDefaults(u"Position", u"Left", u"x", values), kestrel::InvalidIndexException);
    CPrimaryServerData::Install(nullptr, nullptr);
}

}  // namespace
