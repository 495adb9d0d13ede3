// CWyvNetApp: the commands of the application's menu (about, options, help, servers, the server home
// page, new protocols from templates) and the help they reach.
#include "shell/ui/WyvNetAppPrivate.h"

#include "dialogs/ui/AboutDlg.h"
#include "shell/ui/AppCommands.h"
#include "shell/model/AppCommandRules.h"
#include "shell/ui/BrowserHelpPages.h"
#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "document/ui/DocumentCommands.h"
#include "shell/ui/DesktopServices.h"
#include "shell/model/HelpConfiguration.h"
#include "frame/ui/FrameCommands.h"
#include "frame/ui/MainFrame.h"
#include "core/model/MenuGroups.h"
#include "dialogs/ui/OptionsDlg.h"
#include "frame/ui/ParamHelpPane.h"
#include "jobs/model/JobRecord.h"
#include "jobs/ui/JobPane.h"
#include "shell/ui/PublicationIconImage.h"
#include "shell/ui/RecentProtocolList.h"
#include "shell/ui/RecentProtocols.h"
#include "serverfiles/ui/SFDEntryPoints.h"
#include "shell/model/QNTemplates.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "core/model/ShellUI.h"
#include "core/model/UserPreferences.h"
#include "core/ui/ExplorerLookup.h"
#include "connection/model/ComponentDefStruct.h"
#include "frame/model/WyvNetPaneTable.h"
#include "Farwire2/LocatorSoap.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "appframe/MainMenu.h"
#include "diagram/GoView.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetApp";

// The desktop is the same for the whole process.
CDesktopServices& desktopServices() {
    static CDesktopServices services;
    return services;
}

void enable(appframe::CommandUpdate& update) { update.enable(true); }

}  // namespace

void CWyvNetApp::InstallApplicationCommands(appframe::CommandTable& commands) {
    CDesktopServices::Install(&desktopServices());
    publicationui::InstallButtonFaceColour();
    using namespace appcommands;
    commands.onCommand(kAbout, [this] { OnAppAbout(); });
    commands.onUpdate(kAbout, enable);
    commands.onCommand(kOptions, [this] { OnOptions(); });
    commands.onUpdate(kOptions, enable);
    commands.onCommand(kHelpCenter, [this] { OnHelp(); });
    commands.onUpdate(kHelpCenter, enable);
    commands.onCommand(kAddServer, [this] {
        shellui::catchForUI(*d->m_connectionUi, kClass, u"OnAddserver", [this] { AddServer(); });
    });
    commands.onUpdate(kAddServer, enable);
    commands.onCommand(kChangeServer, [this] {
        shellui::catchForUI(*d->m_connectionUi, kClass, u"OnChangeServer", [this] { ChangeServer(); });
    });
    commands.onUpdate(kChangeServer, enable);
    commands.onUpdate(kEdit, enable);
    commands.onCommand(kServerHomePage, [this] { OnQNWebPage(); });
    commands.onUpdate(kServerHomePage, enable);
    commands.onCommand(kFileBrowser, [this] {
        shellui::catchForUI(*d->m_connectionUi, kClass, u"OnFileBrowser", [this] {
            SFD::OpenFileBrowser(GetServerList().GetServerConnection(0).get(), std::u16string(), false, d->m_mainFrame.get());
        });
    });
    commands.onUpdate(kFileBrowser, enable);
    commands.onCommand(kPrintSetup, [this] { OnFilePrintSetup(); });
    commands.onUpdate(kPrintSetup, enable);
    commands.onCommand(kShortcutKeys, [this] { OnShortcutKeys(); });
    commands.onUpdate(kShortcutKeys, enable);
    commands.onCommand(kNewFromTemplate, [this] { OnFileNewFromTemplate(); });
    InstallPageCommands(commands);
    commands.onUpdate(kNewFromTemplate, [](appframe::CommandUpdate& update) {
        // A failure leaves the command as it was.
        bool has = false;
        if (kestrel::guardedCatch(kClass, u"OnUpdateFileNewFromTemplate",
                                  [&] { has = CQNTemplates::HasProtocolTemplates(); })) {
            documentcommands::ApplyDecision(appcommands::UpdateNewFromTemplate(has), update, {});
        }
    });
    commands.onCommandRange(appframe::RecentFileList::FirstRecentFileCommand, appframe::RecentFileList::LastRecentFileCommand,
                            [this](appframe::CommandId id) {
                                shellui::catchForUI(*d->m_connectionUi, kClass, u"OnOpenMRU", [&] {
                                    if (d->m_recent != nullptr) {
                                        d->m_recent->OpenMRU(static_cast<int>(id - appframe::RecentFileList::FirstRecentFileCommand));
                                    }
                                });
                            });
    if (d->m_mainFrame != nullptr) {
        InstallApplicationMenus(d->m_mainFrame->GetMainMenu(), commands);
    }
}

void CWyvNetApp::InstallApplicationMenus(appframe::MainMenu& menu, appframe::CommandTable& commands) {
    namespace as = appspecs;
    namespace mg = menugroups;
    menu.addItem(mg::FileNew, as::FileNew);
    menu.addItem(mg::FileNew, as::NewFromTemplate);
    menu.addItem(mg::FilePrint, as::PrintSetup);
    // The recent protocols, listed anew each time the File menu opens.
    menu.addFiller(mg::FileRecent, appframe::RecentFileList::FirstRecentFileCommand,
                   appframe::RecentFileList::LastRecentFileCommand, [this, &commands] {
                       return d->m_recentList != nullptr ? d->m_recentList->MenuItems(commands) : std::vector<QAction*>();
                   });
    menu.addItem(mg::ViewPages, as::WelcomePage);
    menu.addItem(mg::ToolsOptions, as::Options);
    menu.addItem(mg::ToolsOptions, as::ShortcutKeys);
    menu.addItem(mg::ToolsServers, as::AddServer);
    menu.addItem(mg::ToolsServers, framecommands::RemoveServer);
    menu.addItem(mg::ToolsServers, as::ChangeServer);
    menu.addItem(mg::ToolsServers, as::ServerHomePage);
    menu.addItem(mg::ToolsServers, as::FileBrowser);
    menu.addItem(mg::HelpAbout, as::About);
    commands.declare(as::AppCatalog);
}

CBrowserHelpPages& CWyvNetApp::GetHelpPages() {
    if (!d->m_helpPages) {
        d->m_helpPages = std::make_shared<CBrowserHelpPages>();
    }
    d->m_helpPages->SetProfile(d->m_browserProfile);
    d->m_helpPages->SetParent(d->m_mainFrame.get());
    return *d->m_helpPages;
}

namespace {

// A page's component link reaches the main frame's explorer through its installed lookup.
class ExplorerOfLinks : public iHelpExplorer {
public:
    bool FindItemPathByGuid(const char16_t* guid, kestrel::WideString& path) override {
        const ComponentDefStruct* item = iExplorerLookup::Get().FindItemPathByGuid(guid, false, false);
        if (item == nullptr) {
            return false;
        }
        path = item->path;
        return true;
    }
    void FindAndSelectItem(const char16_t* path) override { iExplorerLookup::Get().LocateItemPath(path); }
};

}  // namespace

CHelpConfiguration& CWyvNetApp::GetHelp() {
    if (!d->m_help) {
        d->m_help = std::make_shared<CHelpConfiguration>(*d->m_connectionUi);
        static ExplorerOfLinks explorer;
        d->m_help->SetExplorer(&explorer);
        // The installed help pages.
        kestrel::WideString folder = d->m_publicFolder;
        folder += u"/Help";
        d->m_help->SetHelpFolder(folder.c_str());
    }
    d->m_help->SetHelpPages(&GetHelpPages());
    return *d->m_help;
}

void CWyvNetApp::DoHelp(int kind, const char16_t* topic, CQNServerConnection* connection, const char16_t* user) {
    GetHelp().DoHelp(kind, topic, connection, user);
}

void CWyvNetApp::OpenComponentLink(const char16_t* link) { GetHelp().OpenComponentLink(link); }

void CWyvNetApp::OnFilePrintSetup() { printSetup(d->m_mainFrame.get()); }

void CWyvNetApp::OnAppAbout() {
    CAboutDlg dialog(d->m_mainFrame.get());
    dialog.exec();
}

void CWyvNetApp::OnOptions() {
    shellui::catchForUI(*d->m_connectionUi, kClass, u"OnOptions", [this] {
        COptionsDlg dialog(d->m_mainFrame.get());
        const std::uint32_t changes = CQNUserPreferences::GetInstance().OnChangeUserPreferences(dialog, CGoView::IsLassoMode());
        if (d->m_mainFrame) {
            d->m_mainFrame->update();
            d->m_mainFrame->repaint();
        }
        const appcommands::OptionsRedraw redraw = appcommands::RedrawOfOptions(changes);
        // A help pane that shows no component loads its empty page again (a slower network shows
        // the help another way).
        if (redraw.helpPaneShowsNoComponent && d->m_mainFrame) {
            auto* help = dynamic_cast<CParamHelpPane*>(d->m_mainFrame->GetWyvNetPane(WyvNetPanes::Help, 0));
            if (help != nullptr && help->GetHelpNode() == nullptr && !help->IsShowingComponentHelp()) {
                help->SetLinkNode(nullptr);
            }
        }
        if (redraw.jobsPaneRefresh && d->m_mainFrame) {
            // A new job limit: the jobs beyond it are marked again.
            if (auto* jobs = dynamic_cast<CJobPane*>(d->m_mainFrame->GetWyvNetPane(WyvNetPanes::Jobs, 0))) {
                jobs->PostToPane(CJobRecord::MarkJobsOverLimitMessage);
            }
        }
        if (redraw.openDocuments && d->m_mainFrame) {
            d->m_mainFrame->UpdateOpenDocs();
        }
    });
}

void CWyvNetApp::OnHelp() { DoHelp(CHelpConfiguration::StartPage, u""); }

void CWyvNetApp::OnShortcutKeys() { DoHelp(CHelpConfiguration::UserGuidePage, appcommands::kShortcutKeysTopic); }

void CWyvNetApp::OnQNWebPage() {
    shellui::catchForUI(*d->m_connectionUi, kClass, u"OnQNWebPage", [this] {
        const kestrel::Ptr<CQNServerConnection> primary = GetServerList().GetServerConnection(0);
        kestrel::WideString root;
        {
            const RemoteLocatorHolder locator(primary.get());
            const char16_t* setting = locator->GetSettings().GetSetting(VLT_ROOT);
            root = setting != nullptr ? setting : u"";
        }
        const kestrel::WideString page = appcommands::HomePageAddress(root.c_str());
        if (!page.isEmpty()) {
            CShellOpenHelper::GetInstance().OpenContentInWebBrowser(nullptr, page.c_str(), true, false);
        }
    });
}

void CWyvNetApp::OnFileNewFromTemplate() {
    shellui::catchForUI(*d->m_connectionUi, kClass, u"OnFileNewFromTemplate", [this] {
        if (d->m_newFromTemplate != nullptr) {
            appcommands::NewProtocolFromTemplate(*d->m_newFromTemplate);
        }
    });
}
