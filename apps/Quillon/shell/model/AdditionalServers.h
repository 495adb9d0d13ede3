// CAdditionalServers: the worker that connects the further servers remembered in the settings store.
#pragma once

#include <functional>
#include <stop_token>
#include <thread>

class CQNServerList;

// The main window comes up after the primary server alone; the further servers of the last run
// ("AdditionalServerEndpoints" of the main key) are connected afterwards on this worker. It adds a
// "Connecting..." placeholder for each endpoint the list does not hold yet (A-Z folded), tells the
// server explorer pane, then connects the placeholders one by one silently (saved log-ons only,
// never a dialog), telling the pane again after each. A server that cannot be reached keeps its
// state and error in its entry; a failure is logged and the next server is tried.
//
// The worker is owned: the owner's Stop (or the destructor) asks it to end after the server it
// connects now and joins it, so it never outlives the list, the pane or what the connections reach.
class CAdditionalServers {
public:
    // Message 32868 of the server explorer pane (explorer pane 4): the server list changed.
    static constexpr int ServerListChangedMessage = 32868;

    // Posts ServerListChangedMessage to the server explorer pane; called on the worker's thread,
    // so it only hands the message to the UI thread. Empty: there is no such pane.
    using PanePost = std::function<void()>;

    // The list must outlive this object.
    explicit CAdditionalServers(CQNServerList& list) : m_list(list) {}
    ~CAdditionalServers();
    CAdditionalServers(const CAdditionalServers&) = delete;
    CAdditionalServers& operator=(const CAdditionalServers&) = delete;

    // Starts ConnectAdditionalServers on the worker; one still running is stopped and joined
    // first. A failure to start is logged. Owner's thread.
    void LoadAdditionalServers(PanePost post);
    // Asks the worker to end after the server it connects now and waits for it. Owner's thread.
    void Stop();
    // Waits until the worker has ended (tests). Owner's thread.
    void Wait();

    // The worker's body: 0 when it ran (also when nothing is remembered), 1 without a pane or when
    // it failed (logged). Between servers it ends early once stop is requested.
    int ConnectAdditionalServers(const PanePost& post, std::stop_token stop = {});

private:
    CQNServerList& m_list;
    std::jthread m_worker;
};
