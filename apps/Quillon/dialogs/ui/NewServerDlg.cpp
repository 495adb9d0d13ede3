// CNewServerDlg: initialisation, OK with its endpoint forms, the test worker and its reports.
#include "dialogs/ui/NewServerDlg.h"

#include <list>

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/ui/PaneHost.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "Farwire2/TestSoap.h"
#include "dialogs/controls/HistoryComboBox.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerList.h"
#include "dialogs/ui/ServerTestNet.h"
#include "dialogs/model/ServerTestParams.h"
#include "dialogs/controls/StyledListCtrl.h"
#include "core/ui/WyvNetPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "appframe/OwnedWorker.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "kestrel/Array.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"
#include "zqcore/Registry.h"
#include "zqcore/VltDir.h"
#include "zqcore/File.h"

namespace {

// The tests' workers: kept until they end, so that the program's end can halt and join them.
class ServerTestThreads {
public:
    // The list is a function-local static, built on first use and shared by all dialogs of the
    // process. The workers belong to it and not to a dialog, so a dialog can close at once while
    // its halted test is still winding down.
    static ServerTestThreads& instance() {
        static ServerTestThreads threads;
        return threads;
    }
    void start(std::function<void(std::stop_token)> body) {
        std::lock_guard<std::mutex> lock(m_lock);
        // Ended workers are dropped here, just before a new one is added, so the list does not
        // grow with every click on Test. No other code removes a single worker; one that ends
        // stays listed until the next start or stopAll.
        m_workers.remove_if([](const std::unique_ptr<appframe::OwnedWorker>& worker) { return !worker->isRunning(); });
        m_workers.push_back(std::make_unique<appframe::OwnedWorker>());
        m_workers.back()->start(std::move(body));
    }
    void stopAll() {
        std::list<std::unique_ptr<appframe::OwnedWorker>> workers;
        {
            // The list is swapped out under the lock and the workers are stopped after it is
            // released. Stopping waits for a worker, and a start on another thread would otherwise
            // be blocked for as long as that takes.
            std::lock_guard<std::mutex> lock(m_lock);
            workers.swap(m_workers);
        }
        for (auto& worker : workers) {
            worker->stop();
        }
    }

private:
    std::mutex m_lock;
    std::list<std::unique_ptr<appframe::OwnedWorker>> m_workers;
};

// An empty function means that no replacement was set, and runServerTest then builds a
// CServerTestNet. As a function-local static it exists before its first use, whatever the order in
// which the program's globals are set up.
std::function<std::unique_ptr<iServerTestNet>()>& netFactory() {
    static std::function<std::unique_ptr<iServerTestNet>()> factory;
    return factory;
}

// Null when there is no Application object. Both callers test for it: the constructor then
// registers no event handler, and a click on Test starts no worker.
appframe::UiDispatcher* dispatcherOrNull() {
    appframe::Application* app = appframe::Application::instance();
    return app != nullptr ? &app->dispatcher() : nullptr;
}

// The dialog's side of a test's reports: posts of the UI dispatcher to the dialog's target, and
// the HTTPS question as a message box that the UI thread shows while the worker waits.
class DispatchedTestDialog : public iServerTestDialog {
public:
    // It holds the dispatcher's target for the dialog and not a pointer to the dialog, since the
    // test record that owns this object can outlive the window.
    DispatchedTestDialog(appframe::UiDispatcher& dispatcher, appframe::UiDispatcher::Target target)
        : m_dispatcher(dispatcher), m_target(target) {}

    void Post(ServerTestEvent event) override { m_dispatcher.post(m_target, std::move(event)); }
    std::optional<bool> Ask(std::stop_token halt, const kestrel::WideString& question) override {
        // The text is converted on the worker and captured by value, so the closure that runs on
        // the UI thread refers to nothing on the worker's stack.
        const QString text = appframe::toQString(question);
        return m_dispatcher.ask<bool>(std::move(halt), [text] {
            return appframe::MessageBox(QString(), text, QMessageBox::Yes | QMessageBox::No,
                                        appframe::MessageIcon::Question)
                       .exec()
                       .button == QMessageBox::Yes;
        });
    }

private:
    appframe::UiDispatcher& m_dispatcher;
    const appframe::UiDispatcher::Target m_target;
};

void runServerTest(std::shared_ptr<CServerTestParams> record, kestrel::WideString clientVersion,
                   std::stop_token stop) {
    // The net object is made on the worker, once per run, and stays on this stack frame because
    // RunServerTestsThread takes it by reference. It is destroyed when the run returns, so two
    // tests do not share one.
    std::unique_ptr<iServerTestNet> net = netFactory() ? netFactory()() : std::make_unique<CServerTestNet>();
    RunServerTestsThread(std::move(record), *net, clientVersion, std::move(stop));
}

const char* const kNoServers = "";

}  // namespace

// Lays out the controls in dialog units and connects their signals; the texts and entries that
// depend on the mode or the current server wait for OnInitDialog, because callers set
// m_currentServer after construction.
CNewServerDlg::CNewServerDlg(bool changeActiveServer, QWidget* parent)
    : CQuillonBaseDlg(507, parent, StyleAppIcon),
      m_serverEndpoint(u""),
      m_currentServer(u""),
      m_changeActiveServer(changeActiveServer),
      m_clientVersion(appframe::toWideString(QCoreApplication::applicationVersion())),
      m_testLog(u"") {
    (void)kNoServers;
    setWindowTitle(QStringLiteral("Change Active Server Location"));
    SetTemplateSize(370, 191);
    auto* label = new QLabel(QStringLiteral("Server name:"), this);
    label->setGeometry(DluRect(7, 9, 250, 9));
    SetDialogItemId(label, IDC_LABEL);
    m_combo = new xxComboBox(this);
    m_combo->setGeometry(DluRect(7, 20, 250, 14));
    label->setBuddy(m_combo);
    SetDialogItemId(m_combo, IDC_SERVER);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(313, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(313, 24, 50, 14));
    QPushButton* test = AddButton(IDC_TEST, QStringLiteral("Test"), DluRect(262, 7, 46, 14));
    connect(test, &QPushButton::clicked, this, [this] { OnBnClickedTestserver(); });
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(262, 24, 46, 14));
    m_list = new CStyledListCtrl(this);
    m_list->setGeometry(DluRect(7, 44, 356, 124));
    SetDialogItemId(m_list, IDC_RESULTS);
    m_list->setAccessibleName(QStringLiteral("Test results"));
    QPushButton* details = AddButton(IDC_DETAILS, QStringLiteral("Details..."), DluRect(313, 172, 50, 14));
    connect(details, &QPushButton::clicked, this, [this] { OnDetails(); });
    // rememberServers writes under this same key and repeats the value name as a literal, so a
    // change of the name here has to be made there too.
    m_combo->registryKey = CQNRegistryKeys::GetInstance().GetServersKey();
    m_combo->registryValue = u"HTTPServers";
    connect(m_combo, &xxComboBox::droppedDown, this, [this] { OnServerDropDown(); });
    connect(m_combo, &xxComboBox::closedUp, this, [this] { OnServerCloseUp(); });
    // This is the one way in for a test's reports: what DispatchedTestDialog posts arrives in
    // onTestEvent on the UI thread, which is why that method may touch the widgets.
    if (appframe::UiDispatcher* dispatcher = dispatcherOrNull()) {
        dispatcher->onPost<ServerTestEvent>(this, [this](ServerTestEvent& event) { onTestEvent(event); });
    }
}

// The hint goes to the main window's status bar, which stays in view beside the dialog.
void CNewServerDlg::OnServerDropDown() {
    iPaneHost::Get().SetStatusText(0, u"Choose a server (Note: press Delete to remove an item from the list)");
}

void CNewServerDlg::OnServerCloseUp() {
    iPaneHost::Get().SetStatusText(0, u"");
}

CNewServerDlg::~CNewServerDlg() {
    try {
        // An exception that left a destructor would end the program, so it is caught here. The
        // child widgets are deleted later, by the QWidget base, so the buttons that endTesting
        // enables still exist during this call.
        HaltCurrentThread();
    } catch (...) {
        kestrel::Exception::catchSevereClass(u"CNewServerDlg", u"~CNewServerDlg");
    }
}

void CNewServerDlg::SetTestNetFactory(std::function<std::unique_ptr<iServerTestNet>()> factory) {
    // Each run looks the factory up when it starts, so a new one applies to later tests and a run
    // already under way keeps the net it has.
    netFactory() = std::move(factory);
}

void CNewServerDlg::StopAllTests() { ServerTestThreads::instance().stopAll(); }

bool CNewServerDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // The full height has to be taken before the resize below, which cuts the window off just
    // under the top of the result list. initTesting restores it when the first test starts.
    m_fullHeight = height();
    // Only the entry part shows until a test runs.
    resize(width(), m_list->geometry().top() + 2);
    if (!m_changeActiveServer) {
        setWindowTitle(QStringLiteral("Add Protocol Database"));
        // The unchecked cast holds because the constructor registers a QLabel under IDC_LABEL.
        static_cast<QLabel*>(GetDlgItem(IDC_LABEL))->setText(QStringLiteral("Quillon protocol database to add:"));
    }
    GetDlgItem(IDC_DETAILS)->setEnabled(false);
    appframe::Application* app = appframe::Application::instance();
    GetDlgItem(IDHELP)->setVisible(app != nullptr && app->mainWindow() != nullptr);
    // A server set by the caller wins; otherwise the first connection's log-on endpoint counts as
    // the current one. OnOK later passes the same member to TryServerText, so the two steps work
    // from one value.
    if (m_currentServer.isEmpty()) {
        m_currentServer = CQNServerList::GetInstance().GetServerConnection(0)->GetLocatorEndpointAtLogOn();
    }
    kestrel::WideString current;
    LocatorEndpointIdentity::EndPointToHostAndPort(m_currentServer.c_str(), current);
    const QString selected = appframe::toQString(current);
    if (!selected.isEmpty()) {
        // The current server goes in first, and the loop below skips texts that are already there.
        // With "a:80" current and a remembered list of "b:80", "a:80", the box shows "a:80",
        // "b:80" and no duplicate.
        m_combo->addItem(selected);
    }
    // Cleared at each opening, so that a caller cannot take the endpoint of an earlier run for the
    // result of this one.
    m_serverEndpoint = u"";
    CQNServerList::Texts servers;
    CQNServerList::GetRegistryServerList(servers);
    for (unsigned i = 0; i < servers.getSize(); ++i) {
        const QString server = appframe::toQString(servers[i]);
        if (m_combo->findText(server, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
            m_combo->addItem(server);
        }
    }
    // The match is exact and case-sensitive, as in the loop above. Without a current server
    // findText gives -1 and the first remembered entry is selected; on an empty box index 0
    // selects nothing.
    const int at = m_combo->findText(selected, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    m_combo->setCurrentIndex(at >= 0 ? at : 0);
    m_combo->setFocus();
    return true;
}

void CNewServerDlg::DoHelp() {
    // This calls the two-argument overload of the base class, which the using-declaration in the
    // header keeps visible; the override without arguments would hide it otherwise.
    DoHelp(2, kestrel::WideString(m_changeActiveServer ? u"user\\ui\\custom\\chg_serv.htm"
                                                       : u"user\\ui\\exp\\protocol_db_connect.htm"));
}

void CNewServerDlg::OnOK() {
    try {
        // The running test is halted first. The message boxes below run their own event loop, in
        // which a late report could otherwise still change the list or the server text while OK is
        // at work.
        HaltCurrentThread();
        kestrel::WideString accepted;
        kestrel::WideString message;
        // The dialog passes itself as the endpoint tester, so the rules call back into
        // TestAndRegisterConnection for the endpoint forms they try. That callback, and not this
        // method, sets m_serverEndpoint and m_compatAction for the caller.
        const auto outcome = ServerDialogRules::TryServerText(appframe::toWideString(m_combo->currentText()),
                                                              m_currentServer, m_allowCurrentServer, *this, accepted,
                                                              message);
        if (outcome != ServerDialogRules::OkOutcome::Accepted) {
            // Being connected already is shown as information, every other refusal as a warning.
            // In both cases the return leaves the dialog open with the typed text, so the user can
            // correct it.
            const auto icon = outcome == ServerDialogRules::OkOutcome::AlreadyConnected
                                  ? appframe::MessageIcon::Information
                                  : appframe::MessageIcon::Warning;
            appframe::MessageBox(QString(), appframe::toQString(message), QMessageBox::Ok, icon).exec(this);
            return;
        }
    } catch (kestrel::Exception& error) {
        // Reported, and the dialog stays: an IDOK now would hand the caller no endpoint.
        error.appendCaughtClass(u"CNewServerDlg", u"OnOK");
        ::ShowExceptionDialog(error);
        return;
    }
    // Reached only with an accepted outcome: a refusal and a caught exception both return above.
    EndDialog(IDOK);
}

void CNewServerDlg::OnCancel() {
    kestrel::guardedCatch(u"CNewServerDlg", u"OnCancel", [&] { HaltCurrentThread(); });
    EndDialog(IDCANCEL);
}

// True means that the server answered and the compatibility check ran to its end, not that the
// server passed. A server that fails the check leaves m_serverEndpoint as it was, while
// m_compatAction holds the verdict's action. A false result comes with the text that the
// connection test put into error.
bool CNewServerDlg::TestAndRegisterConnection(const kestrel::WideString& endpoint, kestrel::WideString& error) {
    bool answered = false;
    kestrel::guardedCatch(u"CNewServerDlg", u"TestAndRegisterConnection", [&] {
        bool authenticate = false;
        bool standalone = false;
        bool useHttp = false;
        kestrel::WideString root;
        kestrel::WideString serverVersion;
        kestrel::WideString xmldb;
        kestrel::WideString unused;
        kestrel::WideString file;
        kestrel::WideString installer;
        if (!CTestSoap::TestServerConnection(endpoint.c_str(), error, authenticate, standalone, useHttp, root,
                                             serverVersion, xmldb, unused, file, installer)) {
            return;
        }
        // These start as the values of a matching client, so whatever the compatibility call
        // leaves untouched does not count against the server.
        VersionComparison comparison = ServerClientSame;
        VersionCompatibility compatibility = CompatibilityTrue;
        bool downloads = true;
        kestrel::WideString messages;
        CTestSoap::TestQNClientCompatibilty(endpoint.c_str(), m_clientVersion.c_str(), comparison, compatibility,
                                            downloads, serverVersion, messages);
        const CompatibilityVerdict verdict =
            ServerDialogRules::CheckCompatibility(messages, comparison, compatibility, downloads, m_clientVersion,
                                                  serverVersion, installer, m_changeActiveServer);
        // Stored whether the server passes or not. The message is also independent of the pass
        // flag: a verdict may warn and still let the server through, so the two are tested
        // separately.
        m_compatAction = verdict.action;
        if (!verdict.message.isEmpty()) {
            appframe::MessageBox(QString(), appframe::toQString(verdict.message), QMessageBox::Ok,
                                 appframe::MessageIcon::Warning)
                .exec(this);
        }
        if (verdict.pass) {
            // The side effects of a choice begin here, after the verdict, so a rejected server is
            // neither cached nor remembered. The endpoint is cached only when the active server
            // changes; adding a protocol database leaves the cached one alone.
            m_serverEndpoint = endpoint;
            releaseJobsOverLimit();
            if (m_changeActiveServer) {
                CQNServerList::CacheLocatorEndPoint(endpoint.c_str());
            }
            kestrel::WideString hostAndPort;
            LocatorEndpointIdentity::EndPointToHostAndPort(endpoint.c_str(), hostAndPort);
            // The registry is written only when the box has gained an entry; choosing a known
            // server costs no write.
            if (m_combo->FindStringExact(appframe::toQString(hostAndPort)) < 0) {
                m_combo->addItem(appframe::toQString(endpoint));
                rememberServers();
            }
        }
        // The last step of the block, so an early return or an exception before it leaves the
        // result false.
        answered = true;
    });
    return answered;
}

void CNewServerDlg::releaseJobsOverLimit() {
    if (iWyvNetPane* jobs = iPaneHost::Get().GetPane(WyvNetPanes::Jobs, 0)) {
        jobs->ReleaseJobsOverLimit();
    }
}

void CNewServerDlg::rememberServers() {
    zqRegistry registry;
    // Create is tried only after Connect has succeeded. A failure of either ends the method
    // quietly: the server just chosen stays chosen, and only the remembered list is not updated.
    if (!registry.Connect(zqRegistry::keyCurrentUser) ||
        !registry.Create(m_combo->registryKey.c_str(), 0, zqRegistry::AccessAll)) {
        return;
    }
    std::vector<kestrel::WideString> entries;
    // The whole box is written in its present order, so an entry that was deleted from it also
    // drops out of the stored list.
    for (int i = 0; i < m_combo->count(); ++i) {
        entries.push_back(appframe::toWideString(m_combo->itemText(i)));
    }
    registry.SetValue(u"HTTPServers", entries);
}

void CNewServerDlg::OnBnClickedTestserver() {
    kestrel::guardedCatch(u"CNewServerDlg", u"OnBnClickedTestserver", [&] {
        // Halting the previous test first keeps at most one test active for this dialog. It also
        // sets m_activeThreadID to -1, so the reports which the old worker still sends are
        // dropped.
        HaltCurrentThread();
        appframe::UiDispatcher* dispatcher = dispatcherOrNull();
        if (dispatcher == nullptr) {
            return;
        }
        auto record = std::make_shared<CServerTestParams>();
        {
            std::lock_guard<std::mutex> lock(m_activeThreadCS);
            // The numbers run 0, 1, 2 and are not used twice within a dialog, which lets
            // onTestEvent tell a late report of an old test from one of the running test; -1
            // stands for no test.
            record->m_threadID = m_nextThreadID++;
            // The text and the mode are copied into the record here on the UI thread, because the
            // worker must not read the widgets.
            record->serverText = appframe::toWideString(m_combo->currentText());
            record->changeActiveServer = m_changeActiveServer;
            record->m_dlg = std::make_shared<DispatchedTestDialog>(*dispatcher, dispatcher->targetOf(this));
            // The member is a weak reference. The local pointer keeps the record alive until the
            // closure below holds it, and from then on the worker's side decides how long it
            // lives.
            m_activeThreadParams = record;
            m_activeThreadID = record->m_threadID;
        }
        // The list is emptied and has its columns before the worker starts, so the first reported
        // row finds them in place and no row of the last test is mixed in.
        initTesting();
        kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::OnBnClickedTestserver: starting test %i",
                                  m_activeThreadID);
        // The worker gets its own copy of the version, since the dialog and its member can be gone
        // before the test ends.
        const kestrel::WideString clientVersion = m_clientVersion;
        // The closure is mutable so that the record can really be moved out of it. Left in a const
        // closure it would be copied, and would live as long as the closure instead of ending with
        // the run.
        ServerTestThreads::instance().start([record, clientVersion](std::stop_token stop) mutable {
            runServerTest(std::move(record), clientVersion, std::move(stop));
        });
    });
}

void CNewServerDlg::initTesting() {
    m_testLog = u"";
    m_list->DeleteAllItems();
    // The columns are inserted on the first test only; DeleteAllItems removes rows, so a second
    // insertion would double them.
    if (m_list->GetColumnCount() == 0) {
        m_list->InsertColumn(0, QStringLiteral("Test Phase"), 170);
        m_list->InsertColumn(1, QStringLiteral("Result"), 40);
        m_list->InsertColumn(2, QStringLiteral("Data"), 350);
    }
    // Zero until OnInitDialog has measured the window, in which case the size is left alone.
    if (m_fullHeight > 0) {
        resize(width(), m_fullHeight);
    }
    // Both buttons stay off while the stages run, because the log is still growing and a second
    // test should not start. endTesting turns them on again.
    GetDlgItem(IDC_DETAILS)->setEnabled(false);
    GetDlgItem(IDC_TEST)->setEnabled(false);
}

// Called when a worker begins to poll, when it shuts down and when a test is halted, so it can run
// more than once for one test; enabling an enabled button changes nothing.
void CNewServerDlg::endTesting() {
    GetDlgItem(IDC_DETAILS)->setEnabled(true);
    GetDlgItem(IDC_TEST)->setEnabled(true);
}

void CNewServerDlg::HaltCurrentThread() {
    kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::HaltCurrentThread: starting, m_activeThreadID = %i",
                              m_activeThreadID);
    std::shared_ptr<CServerTestParams> record;
    {
        // The record and the number are taken and cleared in one locked step, so no other holder
        // of the lock sees one without the other. Halt is called after the lock is released, and
        // the strong pointer keeps the record alive for that call.
        std::lock_guard<std::mutex> lock(m_activeThreadCS);
        record = m_activeThreadParams.lock();
        m_activeThreadParams.reset();
        // With no active test the buttons are already as they should be, so the method leaves
        // without endTesting; callers may halt at any time.
        if (m_activeThreadID < 0) {
            return;
        }
        m_activeThreadID = -1;
    }
    // The record can be gone although the number was still set: the worker has ended and its
    // shutdown report is still queued. There is nothing to halt then, but the buttons are still
    // turned on, because that report will now be dropped.
    if (record != nullptr) {
        record->Halt();
    }
    endTesting();
}

void CNewServerDlg::onTestEvent(ServerTestEvent& event) {
    {
        // Suppose test 0 is halted and test 1 starts: a queued report with number 0 differs from 1
        // and is dropped. The lock has to end before the switch, because the ShuttingDown case
        // takes the same mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(m_activeThreadCS);
        if (event.threadId != m_activeThreadID) {
            return;
        }
    }
    switch (event.kind) {
    case ServerTestEvent::AddRow:
        // The row number comes from the worker, and a later SetResult names the same number, so a
        // row has to be added before its result is set.
        m_list->InsertItem(event.row, appframe::toQString(event.text));
        break;
    case ServerTestEvent::SetResult: {
        const bool ok = event.result == ServerTestResult::Ok;
        const bool skip = event.result == ServerTestResult::Skip;
        m_list->SetItemText(event.row, 1, skip ? QStringLiteral("SKIP") : ok ? QStringLiteral("OK") : QStringLiteral("FAIL"));
        if (!skip) {
            // The colour and the style flag go together. A skipped stage gets style 0 instead, so
            // it shows no text colour of its own.
            m_list->SetCellTextColor(event.row, 1, ok ? ListRgb(51, 204, 51) : ListRgb(204, 0, 51));
            m_list->SetCellStyle(event.row, 1, LS_TEXTCOLOR);
        } else {
            m_list->SetCellStyle(event.row, 1, 0);
        }
        // Data and background colour are optional and independent of each other, so a report may
        // set just the result column.
        if (event.hasData) {
            m_list->SetItemText(event.row, 2, appframe::toQString(event.text));
            m_list->AutoSizeColumn(2);
        }
        if (event.hasColor) {
            m_list->SetCellBkColor(event.row, 2, event.color);
            m_list->SetCellStyle(event.row, 2, LS_BKCOLOR);
        }
        break;
    }
    case ServerTestEvent::AppendLog:
        m_testLog += event.text;
        break;
    case ServerTestEvent::SetServerText:
        m_combo->setEditText(appframe::toQString(event.text));
        break;
    case ServerTestEvent::Polling:
        // The buttons come back although the worker goes on polling. Its number stays active, so
        // further reports are still accepted, and a new click on Test ends the polling through
        // HaltCurrentThread.
        endTesting();
        break;
    case ServerTestEvent::ShuttingDown: {
        // The inner braces end the lock before endTesting. With the number back at -1, a later
        // halt finds no test and returns early.
        std::lock_guard<std::mutex> lock(m_activeThreadCS);
        kestrel::Exception::debug(kServerTestDebugTarget,
                                  u"CNewServerDlg::ThreadShuttingDown: m_activeThreadParams = 0x%I64x, m_threadID = %i, "
                                  u"exiting",
                                  static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(
                                      m_activeThreadParams.lock().get())),
                                  event.threadId);
        m_activeThreadParams.reset();
        m_activeThreadID = -1;
    }
        endTesting();
        break;
    }
}

kestrel::WideString CNewServerDlg::TestLogPath() {
    kestrel::WideString folder;
    zqVltDir::GetUserTempDirectory(folder);
    kestrel::WideString path(folder);
    // The empty test comes first, since getLength() - 1 is no valid index into an empty string. A
    // folder of "/tmp" and one of "/tmp/" both give "/tmp/QNSvrTestLog.txt".
    if (path.isEmpty() || path.c_str()[path.getLength() - 1] != u'/') {
        path += u"/";
    }
    path += u"QNSvrTestLog.txt";
    return path;
}

void CNewServerDlg::OnDetails() {
    kestrel::guardedCatch(u"CNewServerDlg", u"OnDetails", [&] {
        const QString path = appframe::toQString(TestLogPath());
        const QByteArray bytes = appframe::toQString(m_testLog).toUtf8();
        // The log names the user's servers and accounts: the user's alone, in the user's own folder.
        zqFile file;
        if (file.Open(TestLogPath().c_str(), zqFile::ModeWrite | zqFile::ModeBinary | zqFile::ModeOwnerOnly,
                      zqFile::EncodingUTF8, false)) {
            file.Write(bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
            // Closed before the viewer is asked to open the path, so that it finds the complete
            // log.
            file.Close();
        }
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
            appframe::MessageBox(QString(), QStringLiteral("Unable to open ") + path, QMessageBox::Ok,
                                 appframe::MessageIcon::Warning)
                .exec(this);
        }
    });
}
