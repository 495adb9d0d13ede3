// CNewServerDlg: the dialog that chooses a protocol server (change the active server, or add a
// protocol database): OK tries the server's endpoint forms and its compatibility, Test runs the staged
// server test on a worker, Details opens the test's log.
#pragma once

#include <memory>
#include <mutex>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "dialogs/model/ServerDialogRules.h"
#include "dialogs/model/ServerTestRunner.h"

class CStyledListCtrl;
class xxComboBox;
struct CServerTestParams;
struct ServerTestEvent;

// Callers set m_currentServer and m_allowCurrentServer before DoModal and read m_serverEndpoint and
// m_compatAction after IDOK. The test's record is shared with its worker; the dialog keeps only a weak
// reference, so halting (OK, Cancel, a new Test, destruction) never waits for the worker: the worker
// sees the halt at its next check, or at once while polling or waiting for a question, and its later
// reports are dropped. The worker changes the dialog only through posts of the UI dispatcher.
class CNewServerDlg : public CQuillonBaseDlg, private iServerEndpointTester {
    Q_OBJECT

public:
    static constexpr int IDC_SERVER = 1151;
    static constexpr int IDC_TEST = 1353;
    static constexpr int IDC_RESULTS = 1407;
    static constexpr int IDC_DETAILS = 1408;
    static constexpr int IDC_LABEL = 1152;

    CNewServerDlg(bool changeActiveServer, QWidget* parent = nullptr);
    ~CNewServerDlg() override;

    kestrel::WideString m_serverEndpoint;
    kestrel::WideString m_currentServer;
    bool m_allowCurrentServer = false;
    std::int32_t m_compatAction = 1;
    bool m_changeActiveServer;
    // The designer's version as the server compares it.
    kestrel::WideString m_clientVersion;

    void OnOK() override;
    void OnCancel() override;
    void OnBnClickedTestserver();
    // The server list drops down: the main window's status bar says how to remove an entry.
    void OnServerDropDown();
    // The list closes again: that hint goes.
    void OnServerCloseUp();
    void OnDetails();
    void HaltCurrentThread();
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

    const kestrel::WideString& GetTestLog() const { return m_testLog; }
    CStyledListCtrl* GetTestList() const { return m_list; }
    xxComboBox* GetServerCombo() const { return m_combo; }
    // Where Details writes the log: the user's temporary folder.
    static kestrel::WideString TestLogPath();
    // The network of the tests that follow (null: this machine's); for tests of the dialog.
    static void SetTestNetFactory(std::function<std::unique_ptr<iServerTestNet>()> factory);
    // Halts every test still running and waits for their workers: the program's end calls it before
    // the dispatcher goes.
    static void StopAllTests();

protected:
    bool OnInitDialog() override;

private:
    bool TestAndRegisterConnection(const kestrel::WideString& endpoint, kestrel::WideString& error) override;
    void initTesting();
    void endTesting();
    void onTestEvent(ServerTestEvent& event);
    // The main window's jobs pane, when it has one, releases the jobs above the limit.
    void releaseJobsOverLimit();
    void rememberServers();

    std::mutex m_activeThreadCS;  // guards m_activeThreadParams and m_activeThreadID
    std::weak_ptr<CServerTestParams> m_activeThreadParams;
    int m_activeThreadID = -1;
    int m_nextThreadID = 0;
    int m_fullHeight = 0;
    kestrel::WideString m_testLog;
    CStyledListCtrl* m_list;
    xxComboBox* m_combo;
};
