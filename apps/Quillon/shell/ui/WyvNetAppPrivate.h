// CWyvNetApp::Private: the state of CWyvNetApp, which only its own files see.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "grids/ui/ParameterUtilUi.h"
#include "shell/ui/WyvNetApp.h"

struct CWyvNetApp::Private {
    QuillonCommandLine m_commandLine;
    kestrel::WideString m_publicFolder;
    bool m_program = false;   // InitInstance runs the program's own steps
    bool m_stopped = false;   // the start-up ended without a message to show
    bool m_scoresSaved = false;  // the usage scores are written once, at the first exit
    bool m_terminationRequested = false;  // SIGTERM or SIGINT came: the program is to end
    bool m_migrated = false;  // older settings were copied at this start
    bool m_firstInstance = true;
    kestrel::NamedObject* m_instanceMutex = nullptr;
    std::thread m_cleanup;  // the temporary-file clean-up of the first instance, joined at the end
    std::unique_ptr<ParameterUtilGridServices> m_gridServices;
    // The copy-paste parameter collection of the run and the promotion's questions, while installed.
    std::unique_ptr<CParameterUtilUi> m_parameterUtilUi;
    std::unique_ptr<ParameterUtil::ScopedServices> m_parameterUtilServices;
    std::unique_ptr<CGridDialogs> m_gridDialogs;
    std::unique_ptr<iNewFromTemplate> m_newFromTemplateWidgets;
    // The explorer's trees as the save dialog and the templates read them (the program only).
    std::unique_ptr<CExplorerDatabaseFolders> m_databaseFolders;
    std::unique_ptr<ServerFileReader> m_serverFileReader;
    std::unique_ptr<CRecoveryHost> m_recoveryHost;
    std::unique_ptr<CMainFrame> m_mainFrame;
#ifdef QUILLON_TEST_HOOK
    std::unique_ptr<CQuillonTestHook> m_testHook;  // while the environment names the hook's folder
#endif
    std::unique_ptr<CWyvNetDocTemplateFactory> m_templates;  // goes before the frame's area
    std::unique_ptr<CConnectionUiDispatcher> m_connectionUi;
    QSocketNotifier* m_signalNotifier = nullptr;
    std::unique_ptr<CComponentIconImages> m_iconImages;
    std::unique_ptr<CComponentIconMgr> m_icons;  // fills m_iconImages
    std::unique_ptr<CComponentLookups> m_lookups;
    std::unique_ptr<CIntellisenseLists> m_scriptLists;  // the script editors' words, of the primary
    std::unique_ptr<CRecentProtocolList> m_recentList;
    std::unique_ptr<CRecentProtocols> m_recent;
    webview::BrowserProfile* m_browserProfile = nullptr;
    // The program's own profile and document services (InitInstance only; tests give their own).
    std::unique_ptr<webview::BrowserProfile> m_ownBrowserProfile;
    // The connected servers' job, checkpoint and cache pages on the program's profile go through the
    // designer's own client; goes before the profile.
    std::unique_ptr<CQNCefProxyResourceHandler> m_browserForwarding;
    std::unique_ptr<iWyvNetDocServices> m_docServices;
    appframe::UiDispatcher::Target m_serverExplorerTarget = 0;
    // The main window's target while it takes posts; read by the automatic-parameter loaders.
    std::atomic<appframe::UiDispatcher::Target> m_mainWindowTarget{0};
    // The help, its pages and the template widgets of the commands.
    std::shared_ptr<CBrowserHelpPages> m_helpPages;
    std::shared_ptr<CHelpConfiguration> m_help;
    std::shared_ptr<SQLParserCache> m_sqlParsers;
    iNewFromTemplate* m_newFromTemplate = nullptr;
    // The workers last: destroyed first, they are joined before anything they use goes.
    std::unique_ptr<CAutoParameters> m_autoParams;
    std::unique_ptr<CAdditionalServers> m_additionalServers;
};
