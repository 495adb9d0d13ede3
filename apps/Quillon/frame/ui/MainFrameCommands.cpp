// CMainFrame: the message map: the frame's commands and their update handlers, the keys it takes
// before any window, the two timers and the window commands.
#include <chrono>

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QToolBar>

#include "browser/model/AppCatalogHelper.h"
#include "core/ui/ApplicationServices.h"
#include "frame/ui/MainFramePrivate.h"
#include "compare/ui/ChildDiffFrame.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "compare/model/ComparisonDisplaySwitches.h"
#include "frame/model/ExplorerRouting.h"
#include "frame/ui/FavToolB.h"
#include "jobs/model/NBExchange.h"
#include "jobs/ui/JobPane.h"
#include "frame/model/MainFrameRules.h"
#include "frame/model/ToolbarRules.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "compare/ui/SplittedProtocolView.h"
#include "core/model/UserPreferences.h"
#include "dialogs/ui/WinListDlg.h"
#include "dialogs/ui/OptionsDlg.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "document/ui/WyvNetDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "document/ui/WyvNetUiUtils.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/DockingPanes.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/KeyHook.h"
#include "appframe/MdiArea.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

constexpr const char16_t* kFrameClass = u"CMainFrame";

// The dialogs of the designer, where no test scripts the questions.
class DialogAsker : public CMainFrame::iAsker {
public:
    void ChangeLoginUser(const char16_t* notice, bool expired) override {
        COptionsDlg::ChangeLoginUser(false, notice, expired);
    }
    QWidget* ChooseWindow(const std::vector<QWidget*>& windows) override {
        xxWinListDlg dialog(windows);
        return dialog.DoModal() == CQuillonBaseDlg::IDOK ? dialog.GetChosenWindow() : nullptr;
    }
};

CMainFrame::iAsker*& scriptedAsker() {
    static CMainFrame::iAsker* asker = nullptr;
    return asker;
}


std::uint32_t steadyTickMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The key as the frame's rules name it: 'A'-'Z', '0'-'9' (also as typed with Shift on the common
// layout), F6; 0 for any other.
int frameKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key;
    }
    static constexpr int kShiftedDigits[] = {Qt::Key_ParenRight, Qt::Key_Exclam, Qt::Key_At,
                                             Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent};
    for (int digit = 0; digit < 6; ++digit) {
        if (key == kShiftedDigits[digit]) {
            return '0' + digit;
        }
    }
    return key == Qt::Key_F6 ? MainFrameRules::KeyF6 : 0;
}

// Whether the widget that the key goes to claims it as its own (as a script editor claims its
// function keys), asked the way a shortcut asks: the frame's keys come after such a widget's own.
bool receiverTakesKey(QObject* receiver, const QKeyEvent& event) {
    QKeyEvent ask(QEvent::ShortcutOverride, event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                  static_cast<quint16>(event.count()));
    ask.ignore();
    QCoreApplication::sendEvent(receiver, &ask);
    return ask.isAccepted();
}

CWyvNetDoc* protocolDocumentOf(appframe::ChildFrame* frame) {
    return frame != nullptr ? dynamic_cast<CWyvNetDoc*>(frame->document()) : nullptr;
}

}  // namespace

CMainFrame::iAsker& CMainFrame::GetAsker() {
    static DialogAsker dialogs;
    return scriptedAsker() != nullptr ? *scriptedAsker() : dialogs;
}

void CMainFrame::SetAsker(iAsker* asker) { scriptedAsker() = asker; }

void CMainFrame::InstallMessageMap() {
    InstallWindowCommands();
    InstallPaneCommands();
    InstallWebAndJobsCommands();
    InstallSearchCommands();
    d->m_keyHook = std::make_unique<appframe::KeyHook>([this](QObject* receiver, QKeyEvent& event) {
        const int key = frameKeyOf(event);
        const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
        const bool shift = (event.modifiers() & Qt::ShiftModifier) != 0;
        // Only a key that the frame may take (the most of them with a comparison in front) is
        // offered to the receiver first.
        if (MainFrameRules::ClassifyKey(key, ctrl, shift, true) == MainFrameRules::FrameKey::None ||
            !IsKeyForFrame(receiver) || receiverTakesKey(receiver, event)) {
            return false;
        }
        return PreTranslateKey(key, ctrl, shift);
    });
}

// The keys of the frame's own widgets and of the windows it owns (its dialogs), not of other
// top-level windows of the process.
bool CMainFrame::IsKeyForFrame(QObject* receiver) const {
    auto* widget = qobject_cast<QWidget*>(receiver);
    for (QWidget* window = widget != nullptr ? widget->window() : nullptr; window != nullptr;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        if (window == this) {
            return true;
        }
    }
    return false;
}

void CMainFrame::InstallWindowCommands() {
    d->m_commands->onCommand(CmdWindowCloseAll, [this] { OnWindowCloseAll(); });
    d->m_commands->onUpdate(CmdWindowCloseAll, [this](appframe::CommandUpdate& update) { update.enable(!HasNoOpenDocument()); });
    for (appframe::CommandId id : {CmdCascade, CmdTileHorizontal, CmdTileVertical}) {
        d->m_commands->onUpdate(id, [](appframe::CommandUpdate& update) { update.enable(); });
    }
    d->m_commands->onCommand(CmdCascade, [this] { d->m_mdiArea->cascadeSubWindows(); });
    d->m_commands->onCommand(CmdTileHorizontal, [this] { d->m_mdiArea->tileFrames(Qt::Horizontal); });
    d->m_commands->onCommand(CmdTileVertical, [this] { d->m_mdiArea->tileFrames(Qt::Vertical); });
    // Exit closes the window as its close box does: unsaved protocols are asked about first.
    d->m_commands->onCommand(CmdAppExit, [this] { close(); });
    d->m_commands->onCommand(CmdNextChildFrame, [this] {
        d->m_mdiArea->activateNextSubWindow();
        onMDIActivate(d->m_mdiArea->activeSubWindow());
    });
    d->m_commands->onCommand(CmdPrevChildFrame, [this] {
        d->m_mdiArea->activatePreviousSubWindow();
        onMDIActivate(d->m_mdiArea->activeSubWindow());
    });
    d->m_commands->onCommandRange(CmdFavButtonFirst, CmdFavButtonLast, [this](appframe::CommandId id) { OnFavButton(id); });
    // The favourites bar makes a button for each favourite.
    d->m_commands->addRunTimeRange(CmdFavButtonFirst, CmdFavButtonLast);
    d->m_commands->onCommand(CmdFavBarToggle, [this] { d->m_favoritesBar->setVisible(!d->m_favoritesBar->isVisible()); });
    d->m_commands->onUpdate(CmdFavBarToggle, [this](appframe::CommandUpdate& update) {
        update.enable();
        update.setCheck(d->m_favoritesBar->isVisible());
    });
    d->m_commands->onCommand(CmdChangeLogin, [this] { OnUserName(false); });
    d->m_commands->onCommand(CmdFileOpen, [this] { OnFileOpen(); });
    d->m_commands->onUpdate(CmdFileOpen, [](appframe::CommandUpdate& update) { update.enable(); });
}

void CMainFrame::InstallPaneCommands() {
    for (const auto& [first, last] : {std::pair{35491U, 35510U}, std::pair{35511U, 35513U}}) {
        d->m_commands->onCommandRange(first, last, [this](appframe::CommandId id) { OnPaneToggle(static_cast<int>(id)); });
        d->m_commands->onUpdateRange(first, last, [this](appframe::CommandUpdate& update) { OnUpdatePaneToggle(update); });
    }
    d->m_commands->onCommand(CmdMaximizeWorkspace, [this] { ToggleAllWindowPanes(); });
    d->m_commands->onUpdate(CmdMaximizeWorkspace, [this](appframe::CommandUpdate& update) {
        update.enable();
        update.setCheck(d->m_panesToggledOff);
    });
    // The explorer's commands (33661-33677) go to the folder pane with the focus, whose shown view
    // (the tree or the flat list) decides; with none they are disabled.
    constexpr appframe::CommandId explorerProtocolLink = 33677;
    d->m_commands->onCommandRange(CmdExplorerFirst, explorerProtocolLink, [this](appframe::CommandId id) {
        if (iExplorerPaneLink* pane = d->m_explorerRouting->GetFocusedCommandPane()) {
            pane->ExecuteCommand(static_cast<int>(id));
        }
    });
    d->m_commands->onUpdateRange(CmdExplorerFirst, explorerProtocolLink, [this](appframe::CommandUpdate& update) {
        iExplorerPaneLink* pane = d->m_explorerRouting->GetFocusedCommandPane();
        update.enable(pane != nullptr && pane->IsCommandEnabled(static_cast<int>(update.id())));
    });
    // "Remove Protocol Database" of the Tools menu removes the server selected in the Network pane.
    constexpr int networkPane = 4;
    d->m_commands->onCommand(CmdRemoveServer, [this] {
        if (iExplorerPaneLink* network = d->m_explorerRouting->GetPane(networkPane)) {
            network->ExecuteServerCommand(CmdRemoveServer);
        }
    });
    d->m_commands->onUpdate(CmdRemoveServer, [this](appframe::CommandUpdate& update) {
        iExplorerPaneLink* network = d->m_explorerRouting->GetPane(networkPane);
        update.enable(network != nullptr && network->IsServerCommandEnabled(CmdRemoveServer));
    });
}

void CMainFrame::InstallWebAndJobsCommands() {
    const std::pair<appframe::CommandId, const char16_t*> sites[] = {
        {CmdOnlineSupport, u"SupportSite"}, {CmdUserCommunity, u"UserCommunitySite"}, {CmdAppExchange, u"ExchangeSite"}};
    for (const auto& [id, name] : sites) {
        d->m_commands->onCommand(id, [name = name] { GotoWebsite(name); });
        d->m_commands->onUpdate(id, [](appframe::CommandUpdate& update) { update.enable(); });
    }
    d->m_commands->onCommand(CmdHelpCenter, [] {
        catchForWindow(kFrameClass, u"OnHelpCenter", [] {
            iApplicationServices::Get().OnHelp();
        });
    });
    d->m_commands->onUpdate(CmdHelpCenter, [](appframe::CommandUpdate& update) { update.enable(); });
    // The box takes a search whatever the server offers; its tooltip says, before the user types,
    // whether the server offers the search.
    d->m_commands->onUpdate(toolbar::SearchBox, [](appframe::CommandUpdate& update) {
        update.enable();
        CWyvNetUiUtils::UpdateCmdUITooltipTitle(&update, CAppCatalogHelper::GetInstance().IsAvailable(), true);
    });
    d->m_commands->onCommand(CmdDashboard, [this] {
        catchForWindow(kFrameClass, u"OnDashboard", [this] {
            CQNServerList& servers = CQNServerList::GetInstance();
            const kestrel::Ptr<CQNServerConnection> primary =
                servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
            CNBExchange::GoToDashboard(primary.get(), this);
        });
    });
    d->m_commands->onUpdate(CmdDashboard, [](appframe::CommandUpdate& update) {
        CQNServerList& servers = CQNServerList::GetInstance();
        const kestrel::Ptr<CQNServerConnection> primary =
            servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
        if (primary.get() != nullptr && !primary->GetNBPublicationServer().isEmpty()) {
            update.enable();
        } else {
            update.removeFromMenu();
        }
    });
    d->m_commands->onUpdate(CmdShowScheduledTasks, [this](appframe::CommandUpdate& update) {
        CQNServerList& servers = CQNServerList::GetInstance();
        const kestrel::Ptr<CQNServerConnection> primary =
            servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
        if (primary.get() == nullptr ||
            primary->GetPermissionSet().find(kestrel::WideString(VLT_ScheduleJobsPermission)) == primary->GetPermissionSet().end()) {
            update.removeFromMenu();
            return;
        }
        // The jobs pane says whether the tasks are shown once it exists; until then they are not.
        auto* jobs = dynamic_cast<CJobPane*>(GetWyvNetPane(WyvNetPanes::Jobs, 0));
        update.setCheck(jobs != nullptr && jobs->IsShowingScheduledTasks());
    });
    d->m_commands->onUpdate(CmdShowAllJobs, [this](appframe::CommandUpdate& update) {
        auto* jobs = dynamic_cast<CJobPane*>(GetWyvNetPane(WyvNetPanes::Jobs, 0));
        update.enable(jobs != nullptr);
        update.setCheck(jobs != nullptr && jobs->IsShowingAllJobs());
    });
    // Both go to the jobs pane, which lists again.
    d->m_commands->onCommand(CmdShowAllJobs, [this] {
        if (auto* jobs = dynamic_cast<CJobPane*>(GetWyvNetPane(WyvNetPanes::Jobs, 0))) {
            jobs->SetShowAllJobs(!jobs->IsShowingAllJobs());
        }
    });
    d->m_commands->onCommand(CmdShowScheduledTasks, [this] {
        if (auto* jobs = dynamic_cast<CJobPane*>(GetWyvNetPane(WyvNetPanes::Jobs, 0))) {
            jobs->SetShowScheduledTasks(!jobs->IsShowingScheduledTasks());
        }
    });
}

bool CMainFrame::PreTranslateKey(int key, bool ctrl, bool shift) {
    return kestrel::guarded(kFrameClass, u"PreTranslateMessage", [&] {
        using MainFrameRules::FrameKey;
        ComparisonDisplaySwitches& diff = ComparisonDisplaySwitches::Get();
        CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
        const bool comparison = CWyvNetUtils::GetActiveDiffWnd() != nullptr;
        switch (MainFrameRules::ClassifyKey(key, ctrl, shift, comparison)) {
            case FrameKey::None:
                return false;
            case FrameKey::ToggleBezier:
                preferences.SetDrawBezierPipes(!preferences.drawBezierPipes);
                return true;
            case FrameKey::ToggleTrackOpen: {
                const bool wasOn = preferences.trackOpenDocs;
                appframe::MessageBox(QString(), appframe::toQString(MainFrameRules::TrackOpenDocsMessage(wasOn)))
                    .exec(this);
                preferences.SetTrackOpenDocs(!wasOn);
                return true;
            }
            case FrameKey::DiffLabelColour:
                diff.labelColour = !diff.labelColour;
                RedrawActiveComparison();
                return true;
            case FrameKey::DiffNodeMarker:
                diff.nodeMarker = !diff.nodeMarker;
                RedrawActiveComparison();
                return true;
            case FrameKey::DiffLabelCorner:
                diff.labelCorner = MainFrameRules::DiffLabelCornerOfDigit(key - '0');
                RedrawActiveComparison();
                return true;
            case FrameKey::SmartRun: {
                // A comparison document, or none, leaves the key to the window.
                CWyvNetDoc* active = protocolDocumentOf(d->m_mdiArea->activeFrame());
                if (active == nullptr || active->IsDiffDocument()) {
                    return false;
                }
                OnDesignModeRun();
                return true;
            }
        }
        return false;
    });
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    kestrel::guardedCatch(kFrameClass, u"OnMove", [this] {
        if (iExplorerPaneLink* pane = d->m_explorerRouting->GetLastActivePane(); pane != nullptr && pane->IsShowingSearchList()) {
            pane->EnsureFindListClosed();
        }
        if (d->m_favToolB != nullptr) {
            d->m_favToolB->ShowFolderList(false, true);
        }
    });
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && d->m_favToolB != nullptr) {
        kestrel::guardedCatch(kFrameClass, u"OnSysCommand", [this] { d->m_favToolB->ResizeBand(); });
    }
}

// The comparison in front shows the display switches as they are now.
void CMainFrame::RedrawActiveComparison() {
    CSplittedProtocolView* view = CWyvNetUtils::GetActiveDiffWnd();
    if (CWyvNetDiffDoc* doc = view != nullptr ? view->GetDocument() : nullptr) {
        doc->Refresh(u"-1", -1, nullptr, nullptr, false);
    }
}

void CMainFrame::OnTimer(int id) {
    kestrel::guardedCatch(kFrameClass, u"OnTimer", [&] {
        if (id == d->m_runStateTimer) {
            UpdateRunStatusOfWindows();
        } else if (id == d->m_serverStatusTimer) {
            CQNServerList& servers = CQNServerList::GetInstance();
            if (servers.GetCount() > 0) {
                kestrel::Ptr<CQNServerConnection> primary = servers.GetServerConnection(0);
                if (primary.get() != nullptr) {
                    primary->EnsureStatusPollingThreadIsActive();
                }
            }
        }
    });
}

void CMainFrame::OnFavButton(unsigned int id) {
    const std::uint32_t now = d->m_ticks ? d->m_ticks() : steadyTickMs();
    if (!d->m_favouriteClicks.Accept(now)) {
        return;
    }
    catchForWindow(kFrameClass, u"OnFavButton", [&] {
        activateWindow();
        if (d->m_favouritePress) {
            d->m_favouritePress(static_cast<int>(id - CmdFavButtonFirst));
        }
    });
}

void CMainFrame::OnWindowCloseAll() {
    catchForWindow(kFrameClass, u"OnWindowCloseAll", [&] {
        d->m_wndTabs.SetNewProtocolWhenEmpty(false);
        CloseWindows(false, true);
        d->m_wndTabs.SetNewProtocolWhenEmpty(true);
        if (HasNoOpenDocument()) {
            d->m_commands->execute(FileNewCommand);
        }
    });
}

void CMainFrame::OnPaneToggle(int id) {
    catchForWindow(kFrameClass, u"OnPaneToggle", [&] {
        if (d->m_panesToggledOff && AreAllPanesClosed()) {
            ToggleAllWindowPanes();
            ShowPane(id, true);
        } else if (IsPaneClosed(id)) {
            ShowPane(id, true);
        } else {
            HidePane(id);
        }
    });
}

void CMainFrame::OnUpdatePaneToggle(appframe::CommandUpdate& update) {
    QDockWidget* dock = GetDockablePane(static_cast<int>(update.id()));
    if (dock == nullptr) {
        update.setCheck(false);
        return;
    }
    update.enable();
    update.setCheck(!IsPaneClosed(static_cast<int>(update.id())));
}

void CMainFrame::GotoWebsite(const char16_t* addressName) {
    catchForWindow(kFrameClass, u"GotoWebsite", [&] {
        zqSettingValue value;
        const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetSectionKey(u"Options\\WebAddresses");
        if (!zqSettings::GetValue(key.c_str(), addressName, value) || value.text.empty()) {
            appframe::MessageBox(QString(), QStringLiteral("No web address is set for %1.").arg(appframe::toQString(addressName)),
                                 QMessageBox::Ok, appframe::MessageIcon::Warning)
                .exec();
            return;
        }
        QDesktopServices::openUrl(QUrl(QString::fromStdU16String(value.text)));
    });
}
