// CWyvNetApp: the program's start in its steps, its end, the message boxes and the terminate handler.
#include <QtCore/QMimeData>
#include <QtGui/QDrag>

#include "shell/ui/WyvNetAppPrivate.h"

#include "connection/model/ConnectionDataSource.h"
#include "editors/ui/ExpressionDLG.h"
#include "shell/model/HelpConfiguration.h"
#include "shell/ui/ExplorerDatabaseFolders.h"
#ifdef QUILLON_TEST_HOOK
#include "shell/ui/QuillonTestHook.h"
#endif

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include <cstdlib>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QThread>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "core/model/ShellUI.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "editors/ui/SQLView.h"
#include "shell/ui/ComponentIconImages.h"
#include "dialogs/ui/ConfirmOverwriteDlg.h"
#include "document/ui/ClientStateDocuments.h"
#include "core/model/ClientTempFiles.h"
#include "shell/ui/ClientUpdate.h"
#include "shell/model/ClientUpdateRules.h"
#include "connection/model/ComponentDefStruct.h"
#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "shell/ui/GridDialogs.h"
#include "shell/ui/ScheduleProtocol.h"
#include "editors/ui/EmbeddedHtmlPage.h"
#include "lists/model/NamedColors.h"
#include "shell/ui/NewFromTemplateWidgets.h"
#include "shell/model/DroppedFileTransfer.h"
#include "shell/ui/DroppedFileUpload.h"
#include "shell/ui/DMQuickHelpDlg.h"
#include "dialogs/ui/DuplicateProtocolDlg.h"
#include "nodes/ui/ImportExportHelper.h"
#include "dialogs/ui/InformationMessageUi.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "editors/ui/TextDlg.h"
#include "grids/model/ParameterUtil.h"
#include "connection/model/Collections.h"
#include "connection/model/PkgUpdateHelper.h"
#include "nodes/model/NodeText.h"
#include "view/ui/WyvNetView.h"
#include "grids/model/GridParameterServices.h"
#include "browser/ui/HtmlPageHelper.h"
#include "browser/ui/PurposeDescriptionPage.h"
#include "document/model/DragFormats.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/model/HitScoreGenerator.h"
#include "explorer/ui/SearchListBase.h"
#include "explorer/model/ExplorerServerServices.h"
#include "explorer/ui/ExplorerPane.h"
#include "explorer/ui/ExplorerVersionCommands.h"
#include "explorer/ui/ExplorerPaneMenus.h"
#include "document/model/ExplorerItemLookups.h"
#include "shell/model/QNTemplates.h"
#include "shell/model/DragItemRegistry.h"
#include "frame/model/ExplorerRouting.h"
#include "frame/model/Favorites.h"
#include "frame/ui/MainFrame.h"
#include "dialogs/ui/NewServerDlg.h"
#include "grids/model/ParameterUtilGridServices.h"
#include "dialogs/ui/ProgressReportDlg.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "compare/ui/ProtocolDiffSourceDlg.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "frame/ui/ProtocolDiffPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "browser/model/ComponentVersionMgr.h"
#include "explorer/ui/VersionDLG.h"
#include "connection/model/ProtocolValidator.h"
#include "document/model/ClientState.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerConnection.h"
#include "shell/model/SQLParserCache.h"
#include "connection/model/ServerList.h"
#include "shell/model/ShellExtensions.h"
#include "shell/model/StartupConnection.h"
#include "shell/ui/StartupSplash.h"
#include "frame/ui/ValidationEnvironmentUi.h"
#include "core/model/TestUtils.h"
#include "shell/model/UserKeyCheck.h"
#include "core/model/UserPreferences.h"
#include "dialogs/ui/WelcomeDlg.h"
#include "document/ui/WyvNetDoc.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MessageBox.h"
#include "connection/model/LoginUserInfo.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "shell/model/WyvNetDocShellServices.h"
#include "document/ui/WyvNetUiUtils.h"
#include "browser/model/CefByteReplacement.h"
#include "browser/ui/QNCefProxyResourceHandler.h"
#include "browser/ui/QNCefResHandler.h"
#include "webview/BrowserProfile.h"
#include "connection/model/WyvNetUtils.h"
#include "grids/ui/ScheduleLinkGrid.h"
#include "grids/ui/ParameterGlyphs.h"
#include "lists/ui/ListCtrlBase.h"
#include "appframe/CommandTable.h"
#include "appframe/OpenRequest.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "browser/ui/InterfaceEditor.h"
#include "nodes/ui/LinkNode.h"
#include "zqcore/VltDir.h"
#include "kestrel/Constants.h"
#include "browser/model/ComponentHelpUtils.h"
#include "connection/model/RemoteSoapHolder.h"
#include "frame/ui/ParamHelpPane.h"
#include "nodes/model/NodeUtils.h"
#include "shell/model/ComponentLookups.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/NamedObjects.h"
#include "zqcore/ServerConfig.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetApp";
constexpr const char16_t* kStartupTimer = u"ClientStartup";

// What the first server's road asks of the user, in the designer's dialogs.
class CStartupDialogs : public iStartupUi {
public:
    explicit CStartupDialogs(CWyvNetApp& application) : m_application(application) {}

    void CloseSplash() override { m_application.CloseSplashWindow(); }
    void ShowError(const kestrel::WideString& text) override { m_application.DoMessageBox(text); }
    bool AskOkCancel(const kestrel::WideString& text) override {
        return m_application.DoMessageBox(text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    }
    bool RunWelcomeDialog() override {
        CloseSplash();
        CWelcomeDlg dialog;
        return dialog.DoModal() == CWelcomeDlg::IDOK;
    }
    bool RunServerDialog(bool startupMode, const kestrel::WideString& current, kestrel::WideString& chosen) override {
        CloseSplash();
        // Both start-up passes choose the server to start with: the dialog's change mode, which
        // stores the server it accepted as the last used one. Only the server that was refused as
        // incompatible may not be chosen again.
        CNewServerDlg dialog(true);
        dialog.m_currentServer = current;
        dialog.m_allowCurrentServer = startupMode;
        dialog.m_clientVersion = CQNRegistryKeys::ProductVersion;
        const bool ok = dialog.DoModal() == CNewServerDlg::IDOK;
        chosen = dialog.m_serverEndpoint;
        return ok;
    }
    bool AskIfInstallNew(int code, const kestrel::WideString& clientVersion,
                         const kestrel::WideString& serverVersion) override {
        CloseSplash();
        return CClientUpdate().AskIfInstallNew(code, clientVersion.c_str(), serverVersion.c_str(), nullptr, true);
    }
    void InformIncompatible(int code, const kestrel::WideString& clientVersion,
                            const kestrel::WideString& serverVersion) override {
        CloseSplash();
        CClientUpdate().InformIncompatible(code, clientVersion.c_str(), serverVersion.c_str());
    }
    bool AskIfUpdateClient(const kestrel::WideString& currentVersion, const kestrel::WideString& availableVersion) override {
        CloseSplash();
        return CClientUpdate().AskIfUpdateClient(currentVersion.c_str(), availableVersion.c_str(), nullptr);
    }
    void ShowInstallNotAvailable() override {
        CloseSplash();
        CClientUpdate().DoClientInstall(nullptr, nullptr, nullptr);
    }

private:
    CWyvNetApp& m_application;
};


// The item records' lock images come from the image list they are drawn in; the designer has no
// item image list of its own yet, so a record without a list keeps its own image. Scores are the
// explorer's usage scores.
class RecordServices : public iComponentDefServices {
public:
    int GetLockImageIndex(appframe::ImageList* list, const ComponentDefStruct& item) override {
        return list == nullptr ? item.imageIndex : CWyvNetUiUtils::GetOrCreateLockImageIndex(list, &item);
    }
    double GetHitScore(const ComponentDefStruct& item, int tableSelector) override {
        return CHitScoreGenerator::GetInstance().GetHitScore(&item, tableSelector);
    }
};

// The favourites' "Most Used" folder asks the usage scores of all three areas.
void connectMostUsed() {
    FavoriteServices& services = QNFavorites::Services();
    services.hitScoresChanged = [] { return CHitScoreGenerator::GetInstance().HasChanged(CHitScoreGenerator::KindAll); };
    services.topHitKeys = [](int count) {
        std::vector<kestrel::WideString> keys;
        CHitScoreGenerator::GetInstance().GetMOUList(keys, count, CHitScoreGenerator::KindAll);
        return keys;
    };
    services.flagHitScoresChanged = [] { CHitScoreGenerator::GetInstance().SetChanged(CHitScoreGenerator::KindAll); };
}

// A search hit dragged onto a diagram: the explorer's drag format, whose token only this process
// can read.
void startExplorerItemDrag(const ComponentDefStruct& item, QWidget* source) {
    const kestrel::WideString token = CDragItemRegistry::Instance().Register({item});
    auto* data = new QMimeData;
    data->setData(appframe::toQString(dragformats::TreeElementType()), appframe::toQString(token).toUtf8());
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    CDragItemRegistry::Instance().Release(token);
}

// A drag from an explorer tree: one record under the single-item format, several under the
// multiple-item one; either way only the token this process can read.
void startExplorerItemsDrag(const std::vector<ComponentDefStruct>& records, QWidget* source) {
    if (records.empty()) {
        return;
    }
    const kestrel::WideString token = CDragItemRegistry::Instance().Register(records);
    auto* data = new QMimeData;
    const kestrel::WideString format = records.size() == 1 ? dragformats::TreeElementType() : dragformats::TreeElementsType();
    data->setData(appframe::toQString(format), appframe::toQString(token).toUtf8());
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    CDragItemRegistry::Instance().Release(token);
}

// An explorer item opened as the main window opens one.
void openExplorerItem(CWyvNetApp& app, const ComponentDefStruct& item, int how) {
    if (CMainFrame* frame = app.GetMainFrame()) {
        frame->OpenExplorerItem(item, how);
    }
}

// A stored version of a component, read from its database, added to the active protocol as the
// explorer adds the latest one; a version that cannot be read is told.
void addComponentVersion(CWyvNetApp& app, const ComponentDefStruct& item, int version) {
    CMainFrame* frame = app.GetMainFrame();
    CWyvNetDocTemplateFactory* templates = app.GetDocTemplateFactory();
    appframe::DocumentTemplate* protocols =
        templates != nullptr ? templates->GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId) : nullptr;
    if (frame == nullptr || protocols == nullptr) {
        return;
    }
    kestrel::Ptr<kestrel::iComponentInfo> stored;
    bool read = false;
    // A failing request is reported as the dialog's handlers report theirs.
    if (!shellui::catchForUI(CClientErrorReport::Get(), u"VersionDLG", u"OpenSelectedComponent", [&] {
            const RemoteXmldbHolder database(item.connection.get());
            read = CComponentLookups::GetComponentInfoFromDb(database.get(), item.path.c_str(), version, false, false,
                                                             false, stored);
        })) {
        return;
    }
    if (!read || stored.get() == nullptr) {
        appframe::MessageBox(QString(), QStringLiteral("Unable to retrieve revision"), QMessageBox::Ok,
                             appframe::MessageIcon::Error)
            .exec(frame);
        return;
    }
    CWyvNetView::AddComponent(frame->GetMdiArea(), *protocols, item.connection.get(), item, true, stored.get());
}

// The explorer panes of the main window, and the states of their trees that the window keeps at
// its close.
// The application's server operations as the explorer's server commands call them.
void installExplorerServerServices(CWyvNetApp& app) {
    ExplorerServerServices& services = ExplorerServerServices::Get();
    services.changeServer = [&app] { app.ChangeServer(); };
    services.isRunningJobs = [&app] { return app.IsRunningJobs(); };
    services.changeServerToPrimary = [&app](int index) { app.ChangeServerToPrimary(index); };
    services.changeServerLoginUser = [&app](CQNServerConnection* server, LoginUserInfo& request) {
        app.ChangeServerLoginUser(server, request);
    };
    services.changeAdminPrivileges = [&app](CQNServerConnection* server, bool enable, bool refresh) {
        app.ChangeAdminPrivileges(server, enable, refresh);
    };
    services.addServer = [&app] { app.AddServer(); };
    services.removeServer = [&app](CQNServerConnection* server) { app.RemoveServer(server); };
}

// The help of a database item for the Help pane: the component read from its server (a retired
// identity or class read under its replacement) and its "ComponentHelp" as the page shows it.
bool explorerItemHelp(CQNServerConnection* server, const kestrel::WideString& path, kestrel::WideString& html) {
    const RemoteXmldbHolder database(server);
    kestrel::Ptr<kestrel::iComponentInfo> component;
    const auto read = [&](const char16_t* name) {
        return CComponentLookups::GetComponentInfoFromDb(database.get(), name, -1, true, false, false, component);
    };
    kestrel::WideString replacement;
    kestrel::WideString text;
    bool found = read(path.c_str());
    if (!found && CNodeUtils::GuidIsDeprecated(server, path.c_str(), replacement, text)) {
        found = read(replacement.c_str());
    }
    if (!found || component.get() == nullptr || component->getParameterValues() == nullptr) {
        return false;
    }
    const kestrel::iProperty* help = component->getParameterValues()->find(VLT_ComponentHelp);
    if (help == nullptr) {
        return false;
    }
    CComponentHelpUtils::FormatComponentHelpDisplay(server->GetRootAddress().c_str(), help, html);
    return true;
}

void installExplorerPanes(CWyvNetApp& app) {
    installExplorerServerServices(app);
    CParamHelpPane::SetExplorerHelpSource(explorerItemHelp);
    static std::unique_ptr<CExplorerItemLookups> lookups;
    lookups = std::make_unique<CExplorerItemLookups>(app.GetIconManager());
    CMainFrame::SetExplorerPaneFactory([&app](int index, int id, const kestrel::WideString&, CMainFrame& frame) {
        frame.SetExplorerTreeState([&frame](int tree, kestrel::WideString& state, bool& showList) {
            auto* pane = dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(tree));
            showList = false;
            if (pane == nullptr) {
                return false;
            }
            state = pane->SaveStateText();
            showList = pane->IsFlatView();
            return true;
        });
        CExplorerTreeCtrl::Actions actions;
        actions.open = [&app](const ComponentDefStruct& item, int how) { openExplorerItem(app, item, how); };
        actions.startDrag = startExplorerItemsDrag;
        actions.help = [&app](const ExplorerHelpRequest& request) {
            app.DoHelp(request.kind, request.guid.c_str(), request.server, request.branch.c_str());
        };
        actions.createProtocolLink = [](const ComponentDefStruct& item) { OpenCreateProtocolLink(item); };
        actions.scheduleProtocol = [](const ComponentDefStruct& item, QWidget* parent) {
            scheduleprotocol::ScheduleProtocol(item, parent);
        };
        auto* pane = new CExplorerPane(index, id, frame, *lookups, [&app] { return app.GetIconImages().GetImageList(); },
                                       std::move(actions));
        // Right clicks on the tree open its context menu.
        explorerpanemenus::Install(*pane);
        return static_cast<iWyvNetCaptionPane*>(pane);
    });
    // The versions dialog's Open: a protocol's version in a window of its own; a component's goes
    // into the active protocol as the explorer adds it (the latest through the explorer, an older
    // one read from the database).
    CExplorerVersionCommands::SetVersionOpener([&app](const ComponentDefStruct& item, int version) {
        if (item.isProtocol && !item.isSubprotocol) {
            CMainFrame* frame = app.GetMainFrame();
            CWyvNetDocTemplateFactory* templates = app.GetDocTemplateFactory();
            appframe::DocumentTemplate* protocols =
                templates != nullptr ? templates->GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId)
                                     : nullptr;
            if (frame != nullptr && protocols != nullptr) {
                CWyvNetView::OpenProtocol(*protocols, &frame->GetMdiArea(), item.connection.get(), item.path.c_str(),
                                          version);
            }
        } else if (version == item.lockLimit) {
            openExplorerItem(app, item, 0);
        } else {
            addComponentVersion(app, item, version);
        }
    });
    // A subprotocol window's comparison shows its subprotocol's differences in the Protocol
    // Comparison pane, its comparison window brought forward.
    CWyvNetView::SetSubDiffPaneOpener([&app](CWyvNetDiffDoc& diff, const kestrel::WideString& id, CWyvNetView&) {
        CMainFrame* frame = app.GetMainFrame();
        auto* pane = frame != nullptr ? dynamic_cast<CProtocolDiffPane*>(frame->GetWyvNetPane(
                                            WyvNetPanes::ProtocolComparison, WyvNetPanes::PaneCreate | WyvNetPanes::PaneShow))
                                      : nullptr;
        if (pane == nullptr) {
            return false;
        }
        CProtocolDiffHelper::ShowProtocolDiff(&diff);
        pane->ShowLevel(&diff, id);
        return true;
    });
    // The comparison's source page picks a version of the item in the versions dialog's selection
    // mode, over the item as the explorer holds it.
    CProtocolDiffSourceDlg::SetVersionChooser([&app](CQNServerConnection* server, const kestrel::WideString& path,
                                                     int preselected, bool subprotocol, QWidget* parent, int& chosen) {
        CMainFrame* frame = app.GetMainFrame();
        const ComponentDefStruct* item = frame != nullptr ? frame->ExplorerFindItemPath(path.c_str()) : nullptr;
        CComponentVersionMgr versions;
        if (item == nullptr || item->connection.get() != server || !versions.Reset(*item, true)) {
            appframe::MessageBox(QString(),
                                 QStringLiteral("The versions of %1 cannot be listed.").arg(appframe::toQString(path)),
                                 QMessageBox::Ok, appframe::MessageIcon::Warning)
                .exec(parent);
            return false;
        }
        VersionDLG dialog(versions, parent, 0, preselected, subprotocol);
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        chosen = dialog.GetSelectedVersion();
        return true;
    });
}

void disconnectMostUsed() {
    FavoriteServices& services = QNFavorites::Services();
    services.hitScoresChanged = nullptr;
    services.topHitKeys = nullptr;
    services.flagHitScoresChanged = nullptr;
}

RecordServices& recordServices() {
    static RecordServices services;
    return services;
}

}  // namespace

// ---- The program's own steps, in the order they run before the connection's user interface.

void CWyvNetApp::addProgramSteps() {
    addStep("temporary root", [this] { if (d->m_program) startTemporaryRoot(); }, [this] { stopCleanup(); });
    addStep("settings", [this] { if (d->m_program) startSettings(); });
    addStep("splash window", [this] { if (d->m_program) startSplash(); }, [this] { CloseSplashWindow(); });
    addStep("temporary clean-up", [this] {
        if (d->m_program && d->m_firstInstance) {
            d->m_cleanup = std::thread([] { CClientTempFiles::CleanupAll(); });
        }
    });
    // Before the log-on, whose session cookies the profile takes.
    addStep("browser profile", [this] { makeBrowserProfile(); }, [this] { releaseBrowserProfile(); });
    addStep("explorer panes", [this] { if (d->m_program) installExplorerPanes(*this); }, [] {
        CMainFrame::SetExplorerPaneFactory(nullptr);
        CExplorerVersionCommands::SetVersionOpener(nullptr);
        CWyvNetView::SetSubDiffPaneOpener(nullptr);
        CProtocolDiffSourceDlg::SetVersionChooser(nullptr);
        ExplorerServerServices::Get() = ExplorerServerServices();
        CParamHelpPane::SetExplorerHelpSource(nullptr);
    });
}

void CWyvNetApp::startTemporaryRoot() {
    CClientTempFiles::InitializeVltDirectory(u"Quillon");
    // The desktop's registration: asked for on the command line it is all this run does.
    try {
        ShellExtensions::RegisterExtensions(d->m_commandLine.registerChoice, kestrel::WideString(CQNRegistryKeys::ProductVersion),
                                            QCoreApplication::applicationFilePath().toStdString());
    } catch (kestrel::Exception& e) {
        e.appendMessage(u"%ls", u"CWyvNetApp::RegisterExtensions");
        ShowExceptionDialog(e);
    }
    if (d->m_commandLine.registerChoice != QuillonCommandLine::Neither) {
        d->m_stopped = true;
        throw kestrel::Exception(u"The start-up stopped");
    }
    // The first instance of the user holds the named mutex while it runs; a second one starts all
    // the same but leaves the shared temporary root alone.
    int created = 0;
    d->m_instanceMutex = kestrel::ObtainAccessableMutex(1, u"Veltrane Process", 0, 0, &created);
    d->m_firstInstance = d->m_instanceMutex != nullptr && created == 1;
}

void CWyvNetApp::stopCleanup() {
    if (d->m_cleanup.joinable()) {
        d->m_cleanup.join();
    }
    if (d->m_instanceMutex != nullptr) {
        if (d->m_firstInstance) {
            kestrel::ReleaseNamedMutex(d->m_instanceMutex);
        }
        kestrel::CloseNamedHandle(d->m_instanceMutex);
        d->m_instanceMutex = nullptr;
    }
}

void CWyvNetApp::startSettings() {
    CheckVeltraneUserKey(CQNRegistryKeys::GetInstance(), d->m_migrated);
    // A developer's switch of the server configuration that the designer no longer honours.
    std::int32_t inProcess = 0;
    if (zqServerConfig::GetParameter(VLT_VLTDEVRUNINPROC, inProcess, 0, false) && inProcess != 0) {
        throw kestrel::Exception(
            u"Quillon no longer supports running in-process (%ls): many of its parts need HTTP exchanges with the "
            u"server.\nAttach a debugger to the server processes instead, or run in-process from \"Cadence.exe\" or "
            u"\"Replayer.exe\".",
            VLT_VLTDEVRUNINPROC);
    }
}

void CWyvNetApp::startSplash() {
    SetStartupSplashAllowed(true);
    OpenStartupSplash(nullptr);
}

// There is at most one splash window in the process: whoever opened it, it goes.
void CWyvNetApp::CloseSplashWindow() {
    if (CStartupSplash* splash = CStartupSplash::Current()) {
        splash->CloseStartupSplash();
    }
}

void CWyvNetApp::connectFirstServer() {
    if (!d->m_program || GetServerList().GetCount() > 0) {
        return;
    }
    CQNTestUtils::Start(kStartupTimer);
    CStartupDialogs dialogs(*this);
    CStartupConnection startup(GetServerList(), dialogs, kestrel::WideString(CQNRegistryKeys::ProductVersion));
    if (!startup.Connect(d->m_commandLine, d->m_migrated)) {
        d->m_stopped = true;
        throw kestrel::Exception(u"The start-up stopped");
    }
    CQNTestUtils::EndAndLog(kStartupTimer, u"Active server connected", true);
}

void CWyvNetApp::disconnectFirstServer() {
    CQNServerList& list = GetServerList();
    if (d->m_program && list.GetCount() > 0) {
        list.GetServerConnection(0)->ToggleServerStatusPolling(false);
        list.Clear();
    }
}

// The save dialog compares the summary it is given with the generic protocol's, and offers the
// packages the user may update on the primary server.
void CWyvNetApp::installSaveDialogSources() {
    CSaveComponentDLG::SetGenericSummarySource([](CQNServerConnection*) {
        iWyvNetDocServices& services = iWyvNetDocServices::Get();
        kestrel::Ptr<kestrel::iComponentInfo> generic;
        kestrel::Array<kestrel::WideString> help;
        if (services.GetTopLevelComponentInfo(services.GetPrimaryServerConnection(), VLT_ProtocolGUID, generic) &&
            generic.get() != nullptr) {
            NodeText::ListOf(generic->getParameterValues(), VLT_ComponentHelp, help);
        }
        return help.getSize() > 1 ? help[1] : kestrel::WideString(u"");
    });
    // The version comment's larger editor, 500 x 300 pixels.
    CSaveComponentDLG::SetTextEditor([](QWidget* parent, const kestrel::WideString& caption, kestrel::WideString& text,
                                        kestrel::WideString& oneLine) {
        CTextDlg editor(text, caption, kestrel::WideString(u""), nullptr, parent);
        editor.resize(500, 300);
        if (editor.DoModal() != CQuillonBaseDlg::IDOK || !editor.WasSaved()) {
            return false;
        }
        text = editor.GetText();
        ParameterUtil::MakeSingleLineText(oneLine, text.c_str());
        return true;
    });
    // The summary and help text, edited on the help text page run as a dialog of its own.
    CSaveComponentDLG::SetHelpTextEditor([](QWidget* parent, CQNServerConnection* connection,
                                            kestrel::WideString& summary, kestrel::WideString& description) {
        CPurposeDescriptionPage page(connection, summary, description);
        if (page.DoModal(QStringLiteral("Help Text"), parent) != CDualModePropertyPage::IDOK || !page.IsAccepted()) {
            return false;
        }
        summary = page.GetPurpose();
        description = page.GetDescription();
        return true;
    });
    CSaveComponentDLG::SetPackageSource([](CQNServerConnection*) {
        std::vector<savedialog::Package> packages;
        CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
        PkgUpdateHelper::Texts updatable;
        PkgUpdateHelper::GetInstance().GetUpdatablePackages(primary, updatable);
        const CQNCollections& collections = CQNCollections::GetInstance();
        std::vector<savedialog::Collection> known;
        for (int i = 0; i < collections.GetCount(); ++i) {
            known.push_back(savedialog::Collection{collections.GetCollection(i).id, collections.GetCollection(i).displayName});
        }
        std::vector<kestrel::WideString> keys;
        for (std::uint32_t i = 0; i < updatable.getSize(); ++i) {
            keys.push_back(updatable[i]);
        }
        return savedialog::PackagesOf(known, keys);
    });
}

void CWyvNetApp::makeDocumentTemplates() {
    d->m_gridServices = std::make_unique<ParameterUtilGridServices>();
    InstallGridParameterServices(d->m_gridServices.get());
    d->m_parameterUtilUi = std::make_unique<CParameterUtilUi>();
    d->m_parameterUtilServices = std::make_unique<ParameterUtil::ScopedServices>(d->m_parameterUtilUi->Services());
    // The server's option lists (format types, fonts) are read from the primary server.
    InstallPrimaryServerData(&CClientErrorReport::Get());
    // Dropped local files are uploaded through the server file dialog; dropped server files are
    // read through the file service.
    d->m_serverFileReader = std::make_unique<ServerFileReader>();
    d->m_mainFrame->SetServerFileAdapter(d->m_serverFileReader.get());
    d->m_mainFrame->SetLocalFileUploader([frame = d->m_mainFrame.get()](CQNServerConnection* server, const kestrel::WideString& path,
                                                            std::vector<kestrel::WideString>& uploaded) {
        return droppedfileupload::Upload(server, path, uploaded, frame);
    });
    d->m_gridDialogs = std::make_unique<CGridDialogs>();
    griddialogs::SetGridDialogProvider(d->m_gridDialogs.get());
    InstallFormatEditorDialogs();
    CParamPropertyGridBase::SetMenuEnvironmentQuery(&GridMenuEnvironment);
    // The colour dialog's unnamed entry is the palette's button face; its picker page is an HTML control.
    CQN_NamedColors::SetButtonFaceSource([] {
        const QColor face = QApplication::palette().color(QPalette::Button);
        return MakeColorRef(static_cast<std::uint8_t>(face.red()), static_cast<std::uint8_t>(face.green()),
                            static_cast<std::uint8_t>(face.blue()));
    });
    iEmbeddedPage::SetFactory(&CEmbeddedHtmlPage::Make);
    installSaveDialogSources();
    d->m_newFromTemplateWidgets = std::make_unique<CNewFromTemplateWidgets>(*this);
    SetNewFromTemplateWidgets(d->m_newFromTemplateWidgets.get());
    if (d->m_program) {
        // The templates are found in what the explorer's "Protocols" pane shows; the save and
        // select dialog browses the folders the explorer's panes show.
        d->m_databaseFolders = std::make_unique<CExplorerDatabaseFolders>(*d->m_mainFrame);
        CQNTemplates::SetProtocolsTree(d->m_databaseFolders.get());
        CSaveComponentDLG::SetDatabaseFolders(d->m_databaseFolders.get());
    }
    // The list cells' browse and expression buttons carry the parameter grids' glyphs.
    CListCtrlBase::SetButtonGlyphs(&ParameterUtil::Icon::Draw3DotsButtonIcon, &ParameterUtil::Icon::DrawExpressionIcon);
    // The SQL designer's text pane is an editor view, which the designer reaches only through this.
    sqltextpane::SetFactory([](QWidget* parent) -> iSQLTextPane* { return new CSQLView(parent); });
    // The schedule dialog's parameter grid is the protocol link grid of the grids area.
    scheduleparametergrid::SetFactory(&CScheduleLinkGrid::Make);
    CWyvNetView::SetDuplicateProtocolAsker([](const kestrel::WideString& path) {
        return CDuplicateProtocolDlg::AskUseOpenCopy(path, QApplication::activeWindow());
    });
    CWyvNetView::SetQuickHelpShower([](CWyvNetView& view) {
        CDMQuickHelpDlg dialog(&view);
        dialog.DoModal();
    });
    // The component definition editor, which the view and the parameter grids open on a node.
    CWyvNetView::SetInterfaceEditorOpener([this](CWyvNetView& view, CLinkNode& node, int context,
                                             const kestrel::WideString& select,
                                             const CWyvNetView::InterfaceEditorSettle& settle) {
        CWyvNetView::InterfaceEditorAnswer answer;
        {
            CInterfaceEditor editor(node.GetServerConnection(), node, context, false, view.widget()->window());
            editor.SetSelectName(select);
            editor.SetIconManager(&GetIconManager());
            answer.accepted = editor.DoModal() == CQuillonBaseDlg::IDOK;
            if (answer.accepted) {
                // Pending promotions change the node now, so that the comparison sees them.
                editor.WritePromoted();
                answer.outside = editor.TakeOutsideEdits();
            }
            editor.ResetPromoteHighlights();
            answer.before = editor.GetNodeSnapshot();
        }
        settle(answer);
        if (CMainFrame* frame = CMainFrame::Find()) {
            frame->SetLinkNode(nullptr);
            frame->SetLinkNode(&node);
        }
    });
    // The expression dialog's scripting guide takes its addresses from the primary server's help.
    CExpressionDLG::SetHelpProxySource([this] { return &GetHelp().GetPrimaryHelpConfiguration(); });
    d->m_templates = std::make_unique<CWyvNetDocTemplateFactory>(d->m_mainFrame->GetMdiArea());
    CProtocolDiffHelper::SetDocTemplates(d->m_templates.get());
    appframe::DocumentTemplate* protocols =
        d->m_templates->GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId);
    // The frame counts, closes and keeps the open protocols through the templates, and the
    // application's own commands stand in the frame's table beside the frame's.
    d->m_mainFrame->SetDocumentTemplates([protocols] { return std::vector<appframe::DocumentTemplate*>{protocols}; });
    InstallApplicationCommands(d->m_mainFrame->GetCommands());
    if (d->m_program) {
        CProtocolValidator::SetEnvironment(std::make_shared<CValidationEnvironmentUi>());
    }
}

// The protocol documents reach the primary server, the component look-ups and the automatic
// parameters through these services: they come once the server list stands, before any template
// makes a document, and go after the templates have closed theirs.
void CWyvNetApp::installDocumentServices() {
    if (!d->m_program) {
        return;
    }
    d->m_docServices = std::make_unique<CWyvNetDocShellServices>(*d->m_lookups, d->m_autoParams.get());
    iWyvNetDocServices::Set(d->m_docServices.get());
    ComponentDefStruct::SetServices(&recordServices());
    // The utilities' information messages (a blocked action on a load-balanced server, missing
    // online help) reach the user as message boxes.
    static CInformationMessageUi informationUi;
    CWyvNetUtils::SetMessageUi(&informationUi);
    // The Help buttons and F1 of the designer's dialogs open their topics in the application's help.
    CQuillonBaseDlg::SetHelpRoute([this](int kind, const kestrel::WideString& topic) { DoHelp(kind, topic.c_str()); });
    connectMostUsed();
    CSearchListBase::SetDragStarter(startExplorerItemDrag);
    // The overwrite question shows both items with the icons of the explorer's lists.
    CConfirmOverwriteDlg::SetIconSource([this](const kestrel::WideString& iconKey) {
        const appframe::ImageList* list = GetIconImages().GetImageList();
        if (list == nullptr) {
            return QIcon();
        }
        return list->GetIcon(GetIconManager().GetIconIndex(iconKey.c_str() != nullptr ? iconKey.c_str() : u""));
    });
    // Deleting in the explorer asks about template protocols and takes servers off the list.
    CExplorerUtils::DeleteServices deletion;
    deletion.isTemplateProtocol = [](const kestrel::WideString& path) {
        return CQNTemplates::IsTemplateProtocol(path.c_str());
    };
    deletion.removeServer = [this](CQNServerConnection* server, iExplorerTree*) { RemoveServer(server); };
    CExplorerUtils::SetDeleteServices(std::move(deletion));
    // Database items exported into a folder are written as the diagram nodes they load into.
    CImportExportHelper::SetNodeMaker([](CQNServerConnection* connection, kestrel::iComponentInfo* item,
                                         bool isProtocol) -> CLinkNode* {
        if (isProtocol) {
            return new CProtocolNode(connection, item, true, false);
        }
        return new CComponentNode(connection, item);
    });
    // A counted use moves the item in the search hits of its area's explorer pane.
    CHitScoreGenerator::GetInstance().SetPaneNotice([this](int paneIndex, const ComponentDefStruct& item) {
        if (d->m_mainFrame != nullptr) {
            if (iExplorerPaneLink* pane = d->m_mainFrame->GetExplorerRouting().GetPane(paneIndex)) {
                pane->OnHitScoreChanged(item);
            }
        }
    });
}

void CWyvNetApp::removeDocumentServices() {
    if (d->m_docServices != nullptr) {
        CHitScoreGenerator::GetInstance().SetPaneNotice(nullptr);
        CSearchListBase::SetDragStarter(nullptr);
        CConfirmOverwriteDlg::SetIconSource(nullptr);
        CExplorerUtils::SetDeleteServices({});
        CImportExportHelper::SetNodeMaker(nullptr);
        disconnectMostUsed();
        ComponentDefStruct::SetServices(nullptr);
        CWyvNetUtils::SetMessageUi(nullptr);
        CQuillonBaseDlg::SetHelpRoute(nullptr);
        iWyvNetDocServices::Set(nullptr);
        d->m_docServices.reset();
    }
}

// One profile per process, shared by every browser window of the program, its "res" pages served
// from the program's own resources. Made before the log-on (which gives it the session's cookies)
// and the main frame (whose windows hold pages on it), so that it goes after them.
void CWyvNetApp::makeBrowserProfile() {
    if (!d->m_program) {
        return;
    }
    d->m_ownBrowserProfile = std::make_unique<webview::BrowserProfile>();
    // The server's pages are trusted as the service calls trust the server: an authority that
    // OpenSSL's variables name for them settles the engine's refusal of an unknown issuer.
    d->m_ownBrowserProfile->setCertificateTrust(webview::CertificateTrust::fromOpenSslVariables());
    CQNCefResHandlerFactory::RegisterSchemeHandler(*d->m_ownBrowserProfile, CQNCefResHandlerFactory::ProgramResources());
    // The byte rules of forwarded pages are installed files: "byterep" in the installation root
    // (the program's folder without one), read when the first forwarded page comes.
    kestrel::WideString rules;
    zqVltDir::GetDirectory(zqVltDir::InstallationRoot, rules);
    if (rules.isEmpty()) {
        zqVltDir::GetDirectory(zqVltDir::ProgramFolder, rules);
    }
    rules += u"/byterep";
    CQNCefByteReplacement::SetRuleFolder(rules.c_str());
    d->m_browserForwarding = std::make_unique<CQNCefProxyResourceHandler>(*d->m_ownBrowserProfile);
    SetBrowserProfile(d->m_ownBrowserProfile.get());
}

void CWyvNetApp::releaseBrowserProfile() {
    if (d->m_ownBrowserProfile != nullptr) {
        SetBrowserProfile(nullptr);
        d->m_browserForwarding.reset();
        CQNCefByteReplacement::SetRuleFolder(nullptr);
        d->m_ownBrowserProfile.reset();
    }
}

void CWyvNetApp::openInitialDocuments() {
    if (!d->m_program) {
        return;
    }
    const bool comparing = !d->m_commandLine.compare1.isEmpty() && !d->m_commandLine.compare2.isEmpty();
    kestrel::guarded(kClass, u"LoadInitialProtocols", [this, comparing] {
        appframe::DocumentTemplate* protocols =
            d->m_templates->GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId);
        QNClientState& state = QNClientState::GetInstance();
        // A recovered file opens as a dropped one does; without the window, through the template.
        d->m_recoveryHost = std::make_unique<CRecoveryHost>([this, protocols](const kestrel::WideString& path) {
            if (d->m_mainFrame != nullptr) {
                return d->m_mainFrame->DropFile(path.c_str(), false, CMainFrame::NoDropPoint())
                           ? CWyvNetUtils::GetActiveWyvNetDoc()
                           : nullptr;
            }
            return dynamic_cast<CWyvNetDoc*>(
                protocols->OpenDocumentFile(appframe::OpenRequest::localFile(appframe::toQString(path)), true));
        });
        state.SetHost(d->m_recoveryHost.get());
        CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
        preferences.Initialize();
        // The page needs the browser's profile; without it the page would be an empty window.
        const bool welcomePage = !comparing && preferences.showStartUpPage && d->m_browserProfile != nullptr;
        if (welcomePage) {
            CHtmlPageHelper::ShowWelcomePage();
        }
        state.CreateSessionDirectory();
        // Two files compared open nothing else; what is edited afterwards is still saved for recovery.
        if (comparing) {
            ShowComparison(d->m_commandLine.compare1, d->m_commandLine.compare2,
                           iWyvNetDocServices::Get().GetPrimaryServerConnection());
            return;
        }
        int opened = 0;
        if (!d->m_commandLine.protocol.isEmpty()) {
            // An absolute path names a file on this machine; anything else is a path in the database.
            const QString named = appframe::toQString(d->m_commandLine.protocol);
            const appframe::OpenRequest request = named.startsWith(QLatin1Char('/'))
                                                      ? appframe::OpenRequest::localFile(named)
                                                      : appframe::OpenRequest::databasePath(named);
            if (protocols->OpenDocumentFile(request, true) == nullptr) {
                throw kestrel::Exception(u"Unable to open %ls", d->m_commandLine.protocol.c_str());
            }
            if (request.kind() == appframe::OpenRequest::Kind::DatabasePath) {
                AddMRU(d->m_commandLine.protocol.c_str());
            }
            opened = 1;
        } else {
            kestrel::WideString messages;
            opened = state.Reconstruct(preferences.trackOpenDocs, messages);
            // The question ended for the program's end: nothing more opens.
            if (d->m_terminationRequested) {
                return;
            }
            if (opened < 1 && welcomePage) {
                opened = 1;
            }
        }
        // Nothing to show: the user starts with a new empty protocol.
        if (opened < 1 && !openNewProtocol(*protocols)) {
            throw kestrel::Exception(u"Failed to Process Shell Commands");
        }
    });
    CQNTestUtils::EndAndLog(kStartupTimer, u"Document(s) opened", true);
}

// The new document's own failure is logged; the start says what it could not do.
bool CWyvNetApp::openNewProtocol(appframe::DocumentTemplate& protocols) {
    try {
        return protocols.OpenDocumentFile(appframe::OpenRequest(), true) != nullptr;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"OnFileNew");
        return false;
    }
}

void CWyvNetApp::finishStart() {
    if (!d->m_program) {
        return;
    }
    CloseSplashWindow();
    // What the user opens or saves by a relative name from now on is in the public folder; a
    // folder that cannot be entered (an installation without one) leaves the directory as it was.
    const QString publicFolder = appframe::toQString(d->m_publicFolder);
    if (!publicFolder.isEmpty()) {
        QDir::setCurrent(publicFolder);
    }
    LoadAdditionalServers();
    CQNTestUtils::ReportTotalElapsedTime(kStartupTimer, u"Total time: ");
}

void CWyvNetApp::saveOpenProtocols() {
    QNClientState* state = QNClientState::Find();
    if (!d->m_program || state == nullptr || d->m_templates == nullptr) {
        return;
    }
    kestrel::guardedCatch(kClass, u"ExitInstance: Save sessions", [&] {
        for (const auto& docTemplate : d->m_templates->GetTemplates()) {
            for (appframe::Document* document : docTemplate->documents()) {
                if (auto* protocol = dynamic_cast<CWyvNetDoc*>(document)) {
                    CDocumentStateSource source(protocol);
                    state->GetSession().Save(source);
                }
            }
        }
    });
    state->SetHost(nullptr);
}

// ---- Start and end.

bool CWyvNetApp::InitInstance() {
    d->m_program = true;
#ifdef QUILLON_TEST_HOOK
    if (std::getenv(CQuillonTestHook::FolderVariable) != nullptr) {
        d->m_testHook = std::make_unique<CQuillonTestHook>(*this);
        d->m_testHook->InstallAnswers();
    }
#endif
    try {
        start();
        return true;
    } catch (kestrel::Exception& e) {
        if (!d->m_stopped) {
            const char16_t* first = e.getErrorMessage(0);
            DoMessageBox(kestrel::WideString(first != nullptr ? first : u""));
        }
    } catch (...) {
    }
    CloseSplashWindow();
    return false;
}

int CWyvNetApp::ExitInstance() {
    kestrel::guardedCatch(kClass, u"ExitInstance", [this] {
        // The server tests of open dialogs post to the dispatcher, which the shut-down shuts first.
        CNewServerDlg::StopAllTests();
        saveOpenProtocols();
        CProtocolValidator::SetEnvironment(nullptr);
    });
    kestrel::guardedCatch(kClass, u"ExitInstance: Save hit scores", [this] {
        if (d->m_program && !d->m_scoresSaved) {
            d->m_scoresSaved = true;
            CHitScoreGenerator::GetInstance().SaveHitScores();
        }
    });
    kestrel::guardedCatch(kClass, u"ExitInstance: Delete SQLParser Cache", [this] {
        if (d->m_sqlParsers) {
            d->m_sqlParsers->Clear();
        }
    });
    shutDown();
    return 0;
}

int CWyvNetApp::Run() {
    if (!InitInstance()) {
        ExitInstance();
        // Ended on request while starting, as it would have ended once started.
        return d->m_terminationRequested ? 0 : 1;
    }
    const int code = QApplication::exec();
    ExitInstance();
    return code;
}

QMessageBox::StandardButton CWyvNetApp::DoMessageBox(const kestrel::WideString& text, QMessageBox::StandardButtons buttons,
                                                      appframe::MessageIcon icon) {
    CloseSplashWindow();
    const appframe::MessageIcon shown = icon == appframe::MessageIcon::None ? appframe::MessageIcon::Error : icon;
    return appframe::MessageBox(QString(), appframe::toQString(text), buttons, shown).exec(mainWindow()).button;
}

void CWyvNetApp::OnTerminate() {
    // A second terminate while the first one runs goes straight to the end.
    static bool terminating = false;
    if (!terminating) {
        terminating = true;
        std::fputs("Quillon:  Severe Error Detected\n", stderr);
        auto* application = dynamic_cast<CWyvNetApp*>(appframe::Application::instance());
        const bool onUiThread = qApp != nullptr && QThread::currentThread() == qApp->thread();
        try {
            if (onUiThread) {
                appframe::MessageBox(QString(), "Quillon:  Severe Error Detected", QMessageBox::Ok,
                                     appframe::MessageIcon::Error)
                    .exec();
            }
            // Only the UI thread can shut the steps down: a worker would wait for itself.
            if (application != nullptr && onUiThread) {
                application->ExitInstance();
            }
        } catch (...) {
        }
    }
    std::fflush(nullptr);
    ::_exit(TerminateExitCode);
}
