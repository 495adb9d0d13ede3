// The explorer's change events: which pane queues which event, and the hand-out to the panes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/ExplorerEvent.h"

namespace explorereventtest {
namespace {

// The same event can matter to one pane and not to another. Sender, target pane, servers and kind
// of pane all count, and each row states one combination with the expected answer.
TEST(ExplorerEventConcerns, EachPaneTakesOnlyWhatItHasNotShown) {
    kestrel::Ptr<CQNServerConnection> primary(CQNServerConnection::newInstance());
    kestrel::Ptr<CQNServerConnection> other(CQNServerConnection::newInstance());
    // Panes are told apart by address. Both variables hold 0 but are two objects, so their
    // addresses differ and can serve as two identities without a real pane.
    const int self = 0;
    const int another = 0;
    const ExplorerPaneId pane = &self;
    const ExplorerPaneId elsewhere = &another;
    enum Receiver { Tab, AllPane, NetworkPane };
    struct Case {
        const char* why;
        std::int32_t code;
        ExplorerPaneId sender;
        ExplorerPaneId target;
        CQNServerConnection* server;
        CQNServerConnection* secondServer;
        Receiver receiver;
        bool queued;
    };
    // For a save, the sender and a pane named as target are left out because they show it already.
    // Code 12 works the other way round: the pane that sent it takes it, another one does not. A
    // tab tree takes events of its primary server; code 6 also looks at the second server, so a
    // move landing on the primary counts, while code 7 does not.
    const Case cases[] = {
        {"another pane's save on the primary", 4, elsewhere, nullptr, primary.get(), nullptr, Tab, true},
        {"this pane's own save", 4, pane, nullptr, primary.get(), nullptr, Tab, false},
        {"a save this pane's tree has shown", 4, elsewhere, pane, primary.get(), nullptr, Tab, false},
        {"this pane's own connection change", 12, pane, nullptr, nullptr, nullptr, NetworkPane, true},
        {"another pane's connection change", 12, elsewhere, nullptr, primary.get(), nullptr, NetworkPane, false},
        {"the All pane's own connection change", 12, pane, nullptr, nullptr, nullptr, AllPane, true},
        {"the All pane and another pane's save", 4, elsewhere, nullptr, primary.get(), nullptr, AllPane, false},
        {"a tab tree and another server", 5, elsewhere, nullptr, other.get(), nullptr, Tab, false},
        {"a move landing on the primary", 6, elsewhere, nullptr, other.get(), primary.get(), Tab, true},
        {"a rename landing nowhere reads no second server", 7, elsewhere, nullptr, other.get(), primary.get(), Tab,
         false},
        {"the Network tree and another server", 5, elsewhere, nullptr, other.get(), nullptr, NetworkPane, true},
        {"a user change", 0, elsewhere, nullptr, primary.get(), nullptr, NetworkPane, false},
        {"a primary change", 13, elsewhere, nullptr, primary.get(), nullptr, Tab, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        ExplorerEvent event;
        event.code = row.code;
        event.senderPane = row.sender;
        event.targetPane = row.target;
        event.server = kestrel::Ptr<CQNServerConnection>(row.server);
        event.secondServer = kestrel::Ptr<CQNServerConnection>(row.secondServer);
        ExplorerEventReceiver receiver;
        receiver.pane = pane;
        // The All pane sets both flags: it is a tab tree with an extra mark, not a third kind
        // beside the Network tree.
        receiver.isTabTree = row.receiver != NetworkPane;
        receiver.isAllPane = row.receiver == AllPane;
        receiver.primary = primary.get();
        EXPECT_EQ(ExplorerEventConcerns(event, receiver), row.queued);
    }
}

// Several panes write to one shared log, which makes the order between them visible. The log is
// held by reference and has to outlive the panes.
class RecordingPane : public iExplorerEventObserver {
public:
    explicit RecordingPane(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}
    void OnChangeEvent(const ExplorerEvent& event) override {
        // The entry is written before the throw, so the log shows that a failing pane was reached.
        m_log.push_back(m_name + " " + std::to_string(event.code));
        if (fails) {
            throw kestrel::Exception(u"pane failed");
        }
    }
    bool fails = false;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The panes are declared before the handler, which is given their plain addresses, so they are
// destroyed after it.
TEST(ExplorerEventHandler, PanesHearEventsInOrderOnceEach) {
    std::vector<std::string> log;
    RecordingPane first(log, "first");
    RecordingPane second(log, "second");
    CExplorerEventHandler handler;
    handler.RegisterObserver(&first);
    handler.RegisterObserver(&second);
    handler.RegisterObserver(&first);  // once only
    handler.RegisterObserver(nullptr);
    handler.UnregisterObserver(nullptr);
    // Four registrations leave two observers: the repeated pane and the null are ignored, and
    // taking out null changes nothing.
    EXPECT_EQ(handler.GetObserverCount(), 2u);
    ExplorerEvent event;
    event.code = 4;
    handler.HandleEvent(event);
    EXPECT_EQ(log, (std::vector<std::string>{"first 4", "second 4"}));

    // A failing pane stops the hand-out and the sender hears of it.
    log.clear();
    first.fails = true;
    // The exception passes through the handler to the caller, and the second pane is not reached
    // for this event.
    EXPECT_THROW(handler.HandleEvent(event), kestrel::Exception);
    EXPECT_EQ(log, (std::vector<std::string>{"first 4"}));
    // Taking a pane out twice is harmless. Its failure flag is still set, so the next event would
    // throw again if the pane were still registered.
    handler.UnregisterObserver(&first);
    handler.UnregisterObserver(&first);
    handler.HandleEvent(event);
    // The log was not emptied since the failure: "first 4" is from the failed hand-out and "second
    // 4" from the one after it.
    EXPECT_EQ(log, (std::vector<std::string>{"first 4", "second 4"}));
}

}  // namespace
}  // namespace explorereventtest
