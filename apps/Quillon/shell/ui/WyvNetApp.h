// CWyvNetApp: the designer's application object: its start-up and shut-down steps.
#pragma once

#include <memory>

#include <cstdint>
#include <functional>

#include "core/ui/ApplicationServices.h"
#include "shell/model/CommandLine.h"
#include "shell/ui/RecentProtocols.h"
#include "connection/model/ServerListFrame.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "appframe/UiDispatcher.h"

class CExplorerDatabaseFolders;
class CAdditionalServers;
class ServerFileReader;
class CQuillonTestHook;
class QDir;
class CBrowserHelpPages;
class CHelpConfiguration;
class iNewFromTemplate;
class SQLParser;
class SQLParserCache;
namespace appframe {
class CommandTable;
class MainMenu;
class DocumentTemplate;
}
class CAutoParameters;
class CComponentIconImages;
class CComponentIconMgr;
class CComponentLookups;
class CIntellisenseLists;
class CRecoveryHost;
class CWyvNetDocTemplateFactory;
class iWyvNetDocServices;
class CGridDialogs;
class ParameterUtilGridServices;
class CConnectionUiDispatcher;
class CMainFrame;
class CQNCefProxyResourceHandler;
class CQNServerConnection;
class CIntellisenseLists;
class CQNServerList;
class CRecentProtocolList;
class CRecentProtocols;
class QSocketNotifier;
struct LoginUserInfo;
namespace kestrel {
struct iParameter;
struct iParameterCollection;
}  // namespace kestrel
namespace kestrel {
struct NamedObject;
}
namespace webview {
class BrowserProfile;
}

// Starts in steps: a termination request (SIGTERM, SIGINT) becomes a close of the main window; the
// main frame is made and shown; the server connections get their user interface; the server list
// reaches the application, its icon catalogue and component caches, the recent protocols are read
// and their menu commands set; the status polling of the server named on the command line is
// switched on. Shut-down undoes them in reverse: the status worker, the further-servers worker and
// the automatic-parameter loaders are stopped and joined before what they use goes.
//
// The application is the frame of the server list and of the recent protocols: it answers them
// where the parts they reach exist (the main window, message boxes, the automatic parameters, the
// browser's cookies, the explorer panes, the jobs pane, the help) and keeps the do-nothing answers
// of the others (the welcome page) until those are built.
class CWyvNetApp : public appframe::Application,
                   public iServerListFrame,
                   public iRecentProtocolFrame,
                   public iApplicationServices,
                   public iApplicationResources {
    Q_OBJECT

public:
    // Posted through the UI dispatcher: the server list changed (message 32868, to the server
    // explorer pane) and the automatic parameters are ready (message 32880, to the main window).
    struct ServerListChanged {};

    CWyvNetApp(QStringList arguments, QuillonCommandLine commandLine);
    ~CWyvNetApp() override;

    CMainFrame* GetMainFrame() const;
    // The installation's folder of public files, found from the running program's file (the first
    // argument of a command line on Linux may be a bare name found through PATH): its help pages
    // are in "Help" there, and the program makes it its current directory once its main window is up.
    const kestrel::WideString& GetPublicFolder() const;

    // ---- The program's start and end (WyvNetAppStartup.cpp). The steps of the whole program (the
    // temporary root, the settings check, the splash window, the first server with its dialogs and
    // log-on, the document templates, the recovery session, the further servers, the profile) run
    // only under InitInstance; start() alone brings up the frame over a server list already filled.
    // True when the main window is up; false after the reason was shown (or none, when an
    // installation was asked for).
    bool InitInstance();
    // Stops the server tests of open dialogs, keeps the open protocols in the recovery session, then
    // shuts the steps down in reverse. Never throws; 0.
    int ExitInstance();
    // InitInstance, the event loop, ExitInstance: the exit code (1 for a start that failed).
    int Run();
    // Closes the splash window, then shows the box (icon None becomes Error). Every message of the
    // designer's start passes here.
    QMessageBox::StandardButton DoMessageBox(const kestrel::WideString& text,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             appframe::MessageIcon icon = appframe::MessageIcon::None);
    void CloseSplashWindow();
    // The process's terminate handler: shows "Quillon:  Severe Error Detected", shuts the application
    // down when on its thread, and ends the process with exit code 3.
    [[noreturn]] static void OnTerminate();
    static constexpr int TerminateExitCode = 3;

    // ---- The server list (entry 0 the primary) and the services that follow it.
    static CQNServerList& GetServerList();
    CComponentIconMgr& GetIconManager();
    CComponentIconImages& GetIconImages();
    CComponentIconMgr* GetComponentIcons() override;
    const appframe::ImageList* GetIconImageList() override;
    CComponentLookups* GetComponentLookups();
    // The target of the server explorer pane for ServerListChanged (0: there is none). UI thread.
    void SetServerExplorerPane(appframe::UiDispatcher::Target target);
    // The browser's profile, whose cookie store takes the session's cookies (null: no browser).
    void SetBrowserProfile(webview::BrowserProfile* profile);
    webview::BrowserProfile* GetBrowserProfile() const override;
    // The reports of failures in the designer's handlers, and the document templates (null before
    // the main frame).
    CConnectionUiDispatcher& GetConnectionUi();
    bool HasConnectionUi() const;
    iDocumentTemplates* GetDocTemplates() const override;
    CWyvNetDocTemplateFactory* GetDocTemplateFactory() const;

    CQNServerConnection* GetServerConnectionFromEndpoint(const char16_t* endpoint);
    bool AddServer();
    void RemoveServer(CQNServerConnection* connection);
    bool DisconnectFromServer(CQNServerConnection* connection);
    static void GetRegistryServerList(kestrel::Array<kestrel::WideString>& servers);
    static std::int32_t GetUserMaxJobs(const CQNServerConnection* connection);
    void GetQueueNamesForActiveServer(kestrel::Array<kestrel::WideString>& names);
    static bool CacheLocatorEndPoint(const char16_t* endpoint);
    std::int32_t AddNewServer(const char16_t* endpoint, kestrel::Ptr<CQNServerConnection>& connection,
                              kestrel::WideString& message);
    std::int32_t ConnectProtocolDB(int index, LoginUserInfo& request);
    void AddProtocolDBNoConnection(const char16_t* endpoint);
    void CacheAdditionalServers();

    bool ChangeServer() override;
    bool SetPrimaryServerEndpoint(const char16_t* endpoint, kestrel::WideString& error, bool frameFlag);
    bool ChangeServerToPrimary(int index);
    void SetPrimaryServer(CQNServerConnection* connection, bool frameFlag);
    void RefreshCollectionsInfo();
    void UpdateUser(const kestrel::WideString& previousUser, bool resetJobPane);
    std::int32_t Authenticate(LoginUserInfo& request, kestrel::WideString& error);
    std::int32_t ChangeServerLoginUser(CQNServerConnection* connection, LoginUserInfo& request);
    void ChangeAdminPrivileges(CQNServerConnection* connection, bool adminMode, bool update) override;

    // Connects the further servers of the last run on the owned worker, which posts
    // ServerListChanged to the server explorer pane; without the pane it does nothing.
    void LoadAdditionalServers();
    // Waits until the further-servers worker has ended (tests).
    void WaitForAdditionalServers();

    // ---- The automatic parameters of the primary server.
    bool GetAutoParam(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& parameter);
    kestrel::Ptr<kestrel::iParameterCollection> GetAutoParamsCollection();
    bool FindAutoParams(const char16_t* key, kestrel::Array<kestrel::WideString>& names);
    void AddAutoParamsComponent(const kestrel::WideString& key, const kestrel::Array<kestrel::WideString>& names);
    CAutoParameters& GetAutoParameters();

    // ---- The recent protocols on the primary server (commands 57616 on of the main frame); they
    // do nothing before the start.
    void AddMRU(const char16_t* path) override;
    int GetMRUsOnPrimServer(kestrel::Array<kestrel::WideString>& paths) override;
    void OpenMRU(int index);
    void OpenMRU(const char16_t* path) override;
    void RunMainCommand(unsigned int id) override;
    CRecentProtocolList& GetRecentFileList();

    // ---- What the server list and the recent protocols ask of the frame.
    bool HasMainWindow() override;
    void AddNewServer(std::int32_t index) override;
    void ShowPane(std::int32_t paneId) override;
    void RemoveExplorerServer(std::int32_t index) override;
    void ResetServerExplorerPane() override;
    void SwapServers(std::int32_t first, std::int32_t second) override;
    void UpdateServerTree(std::int32_t index) override;
    void ShowMessage(const kestrel::WideString& text, bool information) override;
    bool ShowAddServerDialog(kestrel::WideString& endpoint, std::int32_t& verdict) override;
    bool ShowChangeServerDialog(kestrel::WideString& endpoint, std::int32_t& verdict) override;
    // Whether a protocol open in the main window runs.
    bool IsRunningJobs() override;
    // The main frame does not follow a new primary yet.
    void SetPrimaryServer(CQNServerConnection* newPrimary, CQNServerConnection* oldPrimary, bool flag) override;
    void SetAutoParamsInitialized(bool initialized) override;
    void UpdateAutoParamsComponents() override;
    // The folder states of the server about to be the primary, fetched before its trees are built
    // and dropped once they are.
    void LoadXmlDBStates(CQNServerConnection* connection) override;
    void ClearXmlDBStates() override;
    // The help of the new primary is read at its first request.
    void ClearHelpConfigurationLoaded() override;
    // The user pane's caption and title and the All pane's user-folder root show a new user.
    bool HasExplorerPanes() override;
    void ShowUserName(const kestrel::WideString& userName) override;
    void ResetJobPane() override;
    // The calculable properties and the KestrelScript lists follow the primary server.
    void ResetCalculablePropertyCache() override;
    void ResetExpressionIntel() override;
    CIntellisenseLists* GetScriptLists();
    // Copies the primary's session cookies into the browser's profile (an empty list is an index
    // error). Any thread.
    void UpdateCEFCookies() override;
    bool ExplorerFindItemPath(const char16_t* path) override;
    void ExplorerOpenItem(const char16_t* path) override;
    void UpdateWelcomePage() override;
    // A change of the log-on user reaches the main frame's panes (the protocol search page) and
    // its open documents (their comparisons closed, their run states reset).
    void PreNotifyPanes(std::int32_t kind) override;
    void UpdatePanes(std::int32_t kind) override;
    // After the primary server's log-on was renewed: the open documents' run states start again
    // and their broken references are listed (the panes were told by the caller).
    void SanitizeOpenDocs(CQNServerConnection* connection) override;
    void ShowMessage(const kestrel::WideString& text) override;

    // ---- Application utilities (WyvNetAppUtils.cpp).
    // Texts for the controls (CR LF line ends) and for storage and the server (LF), with the
    // typographic replacements.
    static void StandardizeForUI(kestrel::WideString& text);
    static void StandardizeForSystem(kestrel::WideString& text);
    // Puts the text on the clipboard as plain text; a null text does nothing.
    static void CopyToClipboard(QWidget* owner, const char16_t* text);
    // The program's resource ":/quillon/<type>/<number>.png" as bytes up to the first zero byte, or
    // each of those bytes widened to one unit; empty when there is no such resource.
    static void LoadResourceData(int number, const char16_t* type, kestrel::NarrowString& out);
    static void LoadResourceText(int number, const char16_t* type, kestrel::WideString& out);
    // The SQL query designer's parser of a data source (its four texts) for the connection's user
    // (domain "\" user name): the cached one, or a new one after a change of user.
    SQLParser& GetSQLParser(const CQNServerConnection& connection, const kestrel::WideString& first,
                            const kestrel::WideString& second, const kestrel::WideString& third,
                            const kestrel::WideString& fourth);

    // The program that the desktop opens protocol documents with; false when none is registered.
    static bool GetRegisteredExecutable(kestrel::WideString& path);
    // Commands sent by the desktop to a running program have no form here: none is taken.
    static bool OnDDECommand(const char16_t* command);

    // ---- The comparison of two protocol files or addresses given on the command line
    // (WyvNetAppComparison.cpp): the second is the first side, the first the base; the server's
    // connection resolves their references. One window opened: 1. Failures pass on.
    static int ShowComparison(const kestrel::WideString& first, const kestrel::WideString& second,
                              CQNServerConnection* provider);

    // ---- The application's commands and help (WyvNetAppCommands.cpp).
    // Installs the commands of the application's menu on the table (the main frame's), and the
    // desktop's part of opening content. The start-up calls it once the main frame exists.
    void InstallApplicationCommands(appframe::CommandTable& commands);
    void InstallApplicationMenus(appframe::MainMenu& menu, appframe::CommandTable& commands);
    // The help, made on first use, its pages in the designer's browser window.
    CHelpConfiguration& GetHelp();
    CBrowserHelpPages& GetHelpPages();
    void DoHelp(int kind, const char16_t* topic, CQNServerConnection* connection = nullptr,
                const char16_t* user = u"") override;
    void OpenComponentLink(const char16_t* link) override;
    // The widgets a new protocol from a template needs (the chooser, the new document); null: the
    // command does nothing. They outlive their use.
    void SetNewFromTemplateWidgets(iNewFromTemplate* widgets);
    void OnAppAbout();
    void OnOptions();
    void OnHelp() override;
    void OnShortcutKeys();
    void OnQNWebPage();
    void OnFileNewFromTemplate();
    // Print setup: the page setup dialog over the main window on the application's printer
    // settings, which the diagrams' prints and print previews then use.
    void OnFilePrintSetup();
    // ---- The page and new-protocol commands (WyvNetAppPages.cpp).
    void InstallPageCommands(appframe::CommandTable& commands);
    // The protocol search page's command (34007) and the main window's catalog search.
    void InstallAppCatalog(appframe::CommandTable& commands);
    // Closes a shown welcome page, else shows it; failures pass on with the handler's name.
    void OnWelcomePage();
    // A new empty protocol, in design mode when the user asks for it.
    void OnFileNew();
    // Shows the protocol search page ("Search"), next to the welcome page.
    void OnAppCatalog();

private:
    // The test hook reads the windows and documents it reports on.
    friend class CQuillonTestHook;

    // The application's step, whose end the test hook hears of.
    void addStep(const QString& name, std::function<void()> start, std::function<void()> stop = {});
    void addProgramSteps();
    void startTemporaryRoot();
    void startSettings();
    void startSplash();
    void stopCleanup();
    void connectFirstServer();
    void disconnectFirstServer();
    void installSaveDialogSources();
    void makeDocumentTemplates();
    void installDocumentServices();
    void removeDocumentServices();
    void makeBrowserProfile();
    void releaseBrowserProfile();
    void openInitialDocuments();
    bool openNewProtocol(appframe::DocumentTemplate& protocols);
    void saveOpenProtocols();
    void finishStart();
    void watchTerminationSignals();
    void unwatchTerminationSignals();
    void OnTerminationRequest();
    void connectServerList();
    void disconnectServerList();

    // The application's services stay installed for the object's whole life: the first member
    // made, the last gone.
    struct ServicesInstallation {
        explicit ServicesInstallation(CWyvNetApp* app);
        ~ServicesInstallation();
        ServicesInstallation(const ServicesInstallation&) = delete;
        ServicesInstallation& operator=(const ServicesInstallation&) = delete;
        CWyvNetApp* installed;
    };
    ServicesInstallation m_servicesInstallation{this};
    // The state of the window, its own to change (WyvNetAppPrivate.h).
    struct Private;
    std::unique_ptr<Private> d;

};
