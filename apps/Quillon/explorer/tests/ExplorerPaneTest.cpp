// The explorer panes in a real main window over the stand-in: the folder tabs read their folders
// at start, and a change reported by one pane reaches the others through their workers, the
// sender's own pane and the All pane leaving it alone.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "StandIn/StandIn.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "document/tests/RecordingTreeSink.h"
#include "explorer/ui/ExplorerPane.h"
#include "frame/ui/MainFrame.h"
#include "Farwire2/LocatorSoap.h"
#include "zqcore/Settings.h"

namespace explorerpanetest {
namespace {

standin::Scenario paneScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint";
    s.database.components["Protocols/Demo"].protocol = true;
    s.database.components["Components/Sorter"].guid = "{S}";
    return s;
}

// Lets the UI thread work until the condition holds (at most half a minute).
bool settleUntil(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ExplorerPanes : public testing::Test {
protected:
    ExplorerPanes() {
        std::filesystem::remove(zqSettings::GetFilePath());
        primary = kestrel::Ptr<CQNServerConnection>(CQNServerConnection::newInstance());
        primary->Initialize(server.wideUrl("/veltrane/locator").c_str());
        {
            const RemoteLocatorHolder locator(primary.get());
            kestrel::WideString session;
            kestrel::WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        primary->SetState(CQNServerConnection::StateLoggedOn);
        primary->SetUserName(u"u");
        CQNServerList::GetInstance().Append(primary.get());
        CMainFrame::SetExplorerPaneFactory([this](int index, int id, const kestrel::WideString&, CMainFrame& frame) {
            return static_cast<iWyvNetCaptionPane*>(new CExplorerPane(
                index, id, frame, lookups, [] { return static_cast<const appframe::ImageList*>(nullptr); }, {}));
        });
    }
    ~ExplorerPanes() override {
        CMainFrame::SetExplorerPaneFactory(nullptr);
        CQNServerList::GetInstance().Clear();
        std::filesystem::remove(zqSettings::GetFilePath());
    }
    static CExplorerPane& pane(CMainFrame& frame, int index) {
        return *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(index));
    }
    static bool holds(CExplorerPane& pane, const char16_t* path) {
        return pane.GetTree().findItemPath(kestrel::WideString(path), nullptr, CExplorerTreeModel::AnyItem) != nullptr;
    }

    standin::StandIn server{paneScenario()};
    kestrel::Ptr<CQNServerConnection> primary;
    treetest::TableLookups lookups;
};

TEST_F(ExplorerPanes, AChangeReportedByOnePaneReachesTheOthersThroughTheirWorkers) {
    CMainFrame frame;
    ASSERT_TRUE(settleUntil([&] { return holds(pane(frame, 1), u"Protocols\\Demo"); }));
    EXPECT_TRUE(holds(pane(frame, 2), u"Components\\Sorter"));
    // The All pane shows the three folders the tabs filled.
    ASSERT_EQ(pane(frame, 3).GetTree().GetRoots().size(), 3u);
    EXPECT_EQ(pane(frame, 3).GetTree().GetRoots()[0]->children.size(), 1u);

    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Protocols/Fresh"].protocol = true;
        server.scenario().database.components["Components/Mixer"].guid = "{M}";
        ++server.scenario().database.lastModified;
    }
    // The Components pane saved into "Components": it has shown the change itself.
    ExplorerEvent saved;
    saved.code = ExplorerEvent::Saved;
    saved.senderPane = &pane(frame, 2);
    saved.path = kestrel::WideString(u"Components");
    saved.server = primary;
    frame.GetExplorerEventHandler().HandleEvent(saved);
    ASSERT_TRUE(settleUntil([&] { return holds(pane(frame, 1), u"Protocols\\Fresh"); }));
    EXPECT_TRUE(settleUntil([&] { return !pane(frame, 0).GetWorker().UpdateInProcess(); }));
    EXPECT_FALSE(holds(pane(frame, 2), u"Components\\Mixer")) << "the sender's own pane is left alone";
    EXPECT_FALSE(pane(frame, 3).GetWorker().UpdateInProcess()) << "the All pane took nothing";
    EXPECT_EQ(pane(frame, 3).GetTree().GetRoots()[0]->children.size(), 2u) << "its folder follows the tab";
}

}  // namespace
}  // namespace explorerpanetest
