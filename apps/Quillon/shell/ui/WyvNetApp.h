// CWyvNetApp: the designer's application object: its start-up and shut-down steps.
#pragma once

#include <memory>

#include "CommandLine.h"
#include "kestrel/BaseString.h"
#include "appframe/Application.h"

class CConnectionUiDispatcher;
class CMainFrame;
class CServerStatusUpdater;
class iServerStatusConnection;
class QSocketNotifier;

// Starts in steps: a termination request (SIGTERM, SIGINT) becomes a close of the main window; the
// main frame is made and shown; the server connections get their user interface; the status polling of the server named on the command line is
// switched on. Shut-down undoes them in reverse: the status worker is stopped and joined before the
// main frame goes.
class CWyvNetApp : public appframe::Application {
    Q_OBJECT

public:
    CWyvNetApp(QStringList arguments, QuillonCommandLine commandLine);
    ~CWyvNetApp() override;

    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }

    // The program that the desktop opens protocol documents with; false when none is registered.
    static bool GetRegisteredExecutable(kestrel::WideString& path);
    // Commands sent by the desktop to a running program have no form here: none is taken.
    static bool OnDDECommand(const char16_t* command);

    // The environment variable that names a folder where the program, once its main window is shown,
    // writes "mainwindow.png" (the window's picture) and then "ready", for the tests that drive it.
    static constexpr const char* TestHookFolderVariable = "QUILLON_TEST_HOOK_FOLDER";

private:
    void watchTerminationSignals();
    void unwatchTerminationSignals();
    void reportReadyToTestHook();

    QuillonCommandLine m_commandLine;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<CConnectionUiDispatcher> m_connectionUi;
    std::unique_ptr<iServerStatusConnection> m_statusServer;  // outlives the updater, which polls it
    std::unique_ptr<CServerStatusUpdater> m_statusUpdater;
    QSocketNotifier* m_signalNotifier = nullptr;
};
