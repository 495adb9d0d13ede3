// The watch windows' rules: ids, the state messages, the record-view address and query, the link
// messages, the update decision and the document's watch register.
#include <gtest/gtest.h>

#include <string>

#include "nodes/model/DataWatchRules.h"
#include "nodes/model/WatchMonitor.h"

namespace {

using WatchText = kestrel::WideString;

std::u16string str(const WatchText& text) { return text.isNull() ? std::u16string() : std::u16string(text.c_str()); }

CLinkNode* fakeNode(int n) { return reinterpret_cast<CLinkNode*>(static_cast<std::uintptr_t>(0x1000 * n)); }
CWyvNetView* fakeView(int n) { return reinterpret_cast<CWyvNetView*>(static_cast<std::uintptr_t>(0x100000 * n)); }

}  // namespace

TEST(DataWatchRules, OnlyTheThreeNumberedWindowsAreWatchIds) {
    const struct {
        int id;
        int number;
    } rows[] = {{35510, 0}, {35511, 1}, {35513, 3}, {35514, 0}, {35505, 0}};
    for (const auto& row : rows) {
        int number = -5;
        EXPECT_EQ(CDataWatchRules::GetWatchNumber(row.id, number), row.number != 0) << row.id;
        EXPECT_EQ(number, row.number) << row.id;
        EXPECT_EQ(CDataWatchRules::IsWatchID(row.id), row.number != 0) << row.id;
    }
}

TEST(DataWatchRules, StateMessagesTakeTheirModeAndAnUnknownStateShowsStateZero) {
    EXPECT_EQ(str(CDataWatchRules::GetMessageText(1, false)), u"To view checkpoint data, select a single component with checkpoint.");
    EXPECT_EQ(str(CDataWatchRules::GetMessageText(1, true)), u"To view cached data, select a single component with data cache or checkpoint.");
    EXPECT_EQ(str(CDataWatchRules::GetMessageText(4, true)),
              u"This cache cannot be located on the server. To create the data cache, re-run the protocol .");
    EXPECT_EQ(std::u16string(CDataWatchRules::GetMessage(4).kind), u"msg_error");
    EXPECT_EQ(std::u16string(CDataWatchRules::GetMessage(5).kind), u"msg_wait");
    for (int state : {-1, 8, 9}) {
        EXPECT_EQ(str(CDataWatchRules::GetMessageText(state, true)),
                  u"To view the data content, click a component with a checkpoint or a data cache.")
            << state;
    }
}

TEST(DataWatchRules, TheRecordViewAddressCarriesTheMessageOrTheQuery) {
    EXPECT_EQ(str(CDataWatchRules::BuildUrl(WatchText(u"http://host:81/app"), WatchText(u"msg_info"), WatchText(u"x"))),
              u"http://host:81/app/checkpt/recview.htm?&message=msg_info;x&clientbuild=finalrelease");
    EXPECT_EQ(str(CDataWatchRules::BuildUrl(WatchText(u"http://h/a"), WatchText(), WatchText(u"?user=u"))),
              u"http://h/a/checkpt/recview.htm?user=u&clientbuild=finalrelease");
    // Each value stays one field's value, whatever it holds; the checkpoint query is the node's own.
    const struct {
        const char16_t* user;
        const char16_t* job;
        const char16_t* cache;
        const char16_t* runtime;
        const char16_t* query;
    } rows[] = {
        {u"ann", u"42", u"C1", u"R7", u"?user=ann&jobid=42&cacheid=C1&runtimeid=R7&compattr=R7;6;1:2;t"},
        {u"ann&co", u"4#2", u"C 1", u"R\u00e9", u"?user=ann%26co&jobid=4%232&cacheid=C%201&runtimeid=R%C3%A9&compattr=R7;6;1:2;t"},
        {u"a=b", u"1?x", u"+", u"%", u"?user=a%3Db&jobid=1%3Fx&cacheid=%2B&runtimeid=%25&compattr=R7;6;1:2;t"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(str(CDataWatchRules::BuildQuery(WatchText(row.user), WatchText(row.job), WatchText(row.cache), WatchText(row.runtime),
                                                  WatchText(u"&compattr=R7;6;1:2;t"))),
                  row.query);
    }
}

TEST(DataWatchRules, LinkMessagesSplitAtTheFirstColonAndSaveCarriesTheDisplayAttributes) {
    const DataWatchLink keyed = CDataWatchRules::SplitLink(WatchText(u"CP1:save&displayattr=a:b&state=3"));
    EXPECT_EQ(str(keyed.key), u"CP1");
    EXPECT_EQ(str(keyed.command), u"save&displayattr=a:b&state=3");
    const DataWatchLink bare = CDataWatchRules::SplitLink(WatchText(u"locatenode"));
    EXPECT_TRUE(bare.key.isEmpty());
    EXPECT_EQ(str(bare.command), u"locatenode");

    const struct {
        const char16_t* command;
        const char16_t* attr;
    } rows[] = {
        {u"save&displayattr=cols=1;2&state=open", u"cols=1;2"},  // the ordinary form
        {u"save&displayattr=&state=x", u""},                     // nothing between the two
        {u"save", u""},                                          // too short to hold any
        {u"save&displayattr=cols", u""},                         // no state: nothing is taken
    };
    for (const auto& row : rows) {
        EXPECT_EQ(str(CDataWatchRules::GetSavedDisplayAttr(WatchText(row.command))), row.attr) << str(WatchText(row.command)).size();
    }

    // What the view keeps of a save request (the command without "save" and its separator).
    const struct {
        const char16_t* request;
        bool split;
        const char16_t* attr;
        const char16_t* state;
    } saves[] = {
        {u"displayattr=1;2;10;1;;1;0&state=page=3", true, u"1;2;10;1;;1;0", u"page=3"},  // both parts
        {u"displayattr=1;6&state=", true, u"1;6", u""},                              // an empty state
        {u"state=x", false, u"", u""},            // "state" at position 0 does not count
        {u"displayattr=1;6", false, u"", u""},    // no state: nothing is taken
        {u"x&state=open", true, u"", u"open"},     // too short for attributes, the state still counts
    };
    for (const auto& row : saves) {
        WatchText attr(u"old");
        WatchText state(u"old");
        EXPECT_EQ(CDataWatchRules::SplitSavedDisplay(WatchText(row.request), attr, state), row.split) << str(WatchText(row.request)).size();
        EXPECT_EQ(str(attr), row.attr);
        EXPECT_EQ(str(state), row.state);
    }
}

TEST(DataWatchRules, TheUpdateDecisionReloadsOnlyWhatChanged) {
    DataWatchUpdateFacts same;
    same.hasData = true;
    same.sameDocument = true;
    same.cacheId = WatchText(u"cp1");
    same.shownCacheId = WatchText(u"CP1");
    same.stamp = 5;
    same.shownStamp = 5;
    same.displayAttr = WatchText(u"Cols=A");
    same.shownDisplayAttr = WatchText(u"cols=a");

    const struct {
        const char* what;
        void (*change)(DataWatchUpdateFacts&);
        bool needed;
        int state;
    } rows[] = {
        {"same node, attributes differ only in case", [](DataWatchUpdateFacts&) {}, false, -1},
        {"filling while the protocol runs", [](DataWatchUpdateFacts& f) { f.filling = true; f.topRunning = true; }, true, 5},
        {"filling, not running: goes on", [](DataWatchUpdateFacts& f) { f.filling = true; f.hasData = false; }, false, -1},
        {"checkpoint without data", [](DataWatchUpdateFacts& f) { f.hasData = false; }, true, 3},
        {"stamp grew", [](DataWatchUpdateFacts& f) { f.stamp = 6; }, true, 6},
        {"other document", [](DataWatchUpdateFacts& f) { f.sameDocument = false; }, true, 6},
        {"refreshed from the run", [](DataWatchUpdateFacts& f) { f.changed = true; }, true, 6},
        {"other attributes", [](DataWatchUpdateFacts& f) { f.displayAttr = WatchText(u"cols=b"); }, true, 6},
    };
    for (const auto& row : rows) {
        DataWatchUpdateFacts facts = same;
        row.change(facts);
        int state = -1;
        EXPECT_EQ(CDataWatchRules::IsUpdateNeeded(facts, state), row.needed) << row.what;
        EXPECT_EQ(state, row.state) << row.what;
    }
}

TEST(WatchMonitor, IdsAreTakenLowestFirstAndTheFirstRegistrationStays) {
    CWatchMonitor monitor;
    EXPECT_EQ(monitor.GetNextAvailableWatchID(), 35511);
    monitor.AddWatchNode(35511, fakeNode(1), fakeView(1));
    monitor.AddWatchNode(35513, fakeNode(3), fakeView(1));
    EXPECT_EQ(monitor.GetNextAvailableWatchID(), 35512);
    monitor.AddWatchNode(35512, fakeNode(2), fakeView(2));
    monitor.AddWatchNode(35512, fakeNode(4), fakeView(2));
    monitor.AddWatchNode(35510, nullptr, fakeView(2));
    EXPECT_EQ(monitor.GetCount(), 3U);
    EXPECT_EQ(monitor.GetWatchedNode(35512), fakeNode(2));
    EXPECT_EQ(monitor.GetNextAvailableWatchID(), -1) << "all three in use";

    monitor.RemoveWatchNode(35511);
    monitor.RemoveWatchNode(35511);  // not registered any more: nothing changes
    EXPECT_EQ(monitor.GetCount(), 2U);
    EXPECT_EQ(monitor.GetWatchedNode(35511), nullptr);
    EXPECT_EQ(monitor.GetNodeIdx(35512), 1);
    EXPECT_EQ(monitor.GetNextAvailableWatchID(), 35511);
}

TEST(WatchMonitor, TheNodesOfAViewComeNewestFirst) {
    CWatchMonitor monitor;
    monitor.AddWatchNode(35511, fakeNode(1), fakeView(1));
    monitor.AddWatchNode(35512, fakeNode(2), fakeView(2));
    monitor.AddWatchNode(35513, fakeNode(3), fakeView(1));
    kestrel::Array<CLinkNode*> nodes;
    nodes.add(fakeNode(9));
    monitor.GetWatchNodesInView(fakeView(1), nodes);
    ASSERT_EQ(nodes.getSize(), 2U);
    EXPECT_EQ(nodes[0], fakeNode(3));
    EXPECT_EQ(nodes[1], fakeNode(1));
    monitor.GetWatchNodesInView(nullptr, nodes);
    EXPECT_EQ(nodes.getSize(), 0U);
}
