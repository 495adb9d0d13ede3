// CMainFrame: the designer's main window, its bars and its panes by id.
#include "frame/ui/MainFramePrivate.h"

#include <pwd.h>
#include <unistd.h>

#include <span>

#include <QtCore/QTimerEvent>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>

#include "core/ui/ApplicationServices.h"
#include "document/model/ClipboardContents.h"
#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "frame/ui/DataWatchMgr.h"
#include "frame/model/DropFileRules.h"
#include "frame/model/ExplorerRouting.h"
#include "document/model/ExplorerEvent.h"
#include "frame/model/FrameTitle.h"
#include "frame/model/LostSessionHandler.h"
#include "frame/ui/MainFrameGridLinks.h"
#include "frame/ui/MainFrameServices.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "frame/ui/TaskBarCtrl.h"
#include "frame/ui/ToolBarSetTransparency.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "browser/ui/WyvNetHtmlDoc.h"
#include "frame/ui/ConsolePane.h"
#include "jobs/ui/JobPane.h"
#include "frame/ui/WyvNetPaneFactory.h"
#include "frame/model/WyvNetPaneTable.h"
#include "document/ui/WyvNetShortcutDocuments.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolWindows.h"
#include "appframe/Application.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/DockingPanes.h"
#include "appframe/IdlePass.h"
#include "appframe/KeyHook.h"
#include "appframe/UiDispatcher.h"
#include "appframe/MdiArea.h"
#include "appframe/MenuTable.h"
#include "appframe/StatusBarPanes.h"
#include "appframe/WindowPlacement.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// The name the window's place is kept under.
const QString kPlacementName = QStringLiteral("MainFrame");


appframe::WindowPlacement Placement() { return appframe::WindowPlacement(appframe::toQString(CQNRegistryKeys::GetInstance().GetMainKey())); }

}  // namespace

CMainFrame::CMainFrame(QSize screen, bool deferPanes)
    : m_services(std::make_unique<CMainFrameServices>(*this)), d(std::make_unique<Private>()) {
    d->m_mdiArea = new appframe::MdiArea(this);
    d->m_commands = new appframe::CommandTable(this);
    d->m_docking = new appframe::DockingPanes(*this);
    // In a small window the panes below give way, so that the diagram keeps at least half the height.
    d->m_docking->setCentralHeightShare(0.5);
    d->m_explorerRouting = std::make_unique<CExplorerRouting>();
    d->m_explorerEvents = std::make_unique<CExplorerEventHandler>();
    d->m_watchMgr = std::make_unique<CDataWatchMgr>();
    InstallShortcutDocuments();
    InstallHotStatusBar();
    setObjectName("MainFrame");
    setWindowTitle(QString::fromUtf16(FrameTitle::kProgramTitle));
    setCentralWidget(d->m_mdiArea);
    // Files dropped anywhere on the window open (MainFrameDrop.cpp).
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AnimatedDocks);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
    BuildMainMenu();
    statusBar()->showMessage("Ready");
    // The platform's own first size, within the screen's room: the desktop's large-text setting
    // makes a 1024 by 768 screen smaller than that in the window's units.
    QSize room = screen;
    if (room.isEmpty() && QGuiApplication::primaryScreen() != nullptr) {
        room = QGuiApplication::primaryScreen()->availableSize();
    }
    resize(room.isEmpty() ? QSize(1024, 768) : QSize(1024, 768).boundedTo(room));
    ChooseFirstSize(screen);
    d->m_firstSize = size();
    CWndTabs::Set(&d->m_wndTabs);
    BuildBars();
    InstallStatusPaneCommands();
    InstallToolbarCommands();
    InstallViewCommands();
    InstallDocumentCommands();
    InstallChildFrameHandlers();
    InstallDropHandlers();
    InstallDesignModeCommands();
    InstallFrameMenus();
    OnToolbarReset(toolbar::MainToolbarId);
    d->m_runStateTimer = startTimer(RunStateTimerMs);
    d->m_serverStatusTimer = startTimer(ServerStatusTimerMs);
    d->m_gridLinks = std::make_unique<CMainFrameGridLinks>(*this);
    if (!deferPanes) {
        InitializePanes();
    }
    InstallMessageMap();
    RouteCommandsThroughActiveView();
    // The child frames report to the tab bar; the title follows the window in front.
    connect(d->m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { OnUpdateFrameTitle(true); });
    // A page's window, brought to the front, leaves the panes no current node and the Debug
    // Messages pane empty, shown or not: no protocol's run is in front.
    connect(d->m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (qobject_cast<CChildHtmlFrame*>(window) != nullptr) {
            kestrel::guardedCatch(u"CChildHtmlFrame", u"OnMDIActivate", [this] {
                SetLinkNode(nullptr);
                const auto console = d->m_paneMap.find(WyvNetPanes::DebugMessages);
                if (auto* pane = console != d->m_paneMap.end() ? dynamic_cast<CConsolePane*>(console->second) : nullptr) {
                    pane->Clear();
                }
                // Nor is any job's row the current one.
                const auto jobs = d->m_paneMap.find(WyvNetPanes::Jobs);
                if (auto* pane = jobs != d->m_paneMap.end() ? dynamic_cast<CJobPane*>(jobs->second) : nullptr) {
                    pane->ClearJobSelection();
                }
            });
        }
    });
    // A window's new title reaches the frame's as each title update of a child does.
    connect(d->m_mdiArea, &appframe::MdiArea::frameTitleChanged, this, [this] { OnUpdateFrameTitle(true); });
    d->m_selectionHandles = [](bool shown) {
        if (iDiagramView* view = iProtocolWindows::Get().GetActiveWyvNetView()) {
            view->SetSelectionHandles(shown);
        }
    };
    if (appframe::Application* application = appframe::Application::instance()) {
        application->idlePass().add(this, [this] { OnMainFrameIdle(); });
        // What the bars show follows the program as it changes (a toolbar button has no menu to
        // open before it is seen), and so do the commands with keys, which only menus may show.
        d->m_commands->updateOnIdle(application->idlePass());
        // The lost-session message, from any thread, through the dispatcher.
        application->dispatcher().onPost<CConnectionUiDispatcher::SessionLost>(
            this, [this](CConnectionUiDispatcher::SessionLost&) { OnInvalidSession(); });
        // The automatic parameters' values arrived (message 32880).
        application->dispatcher().onPost<iApplicationServices::AutoParamsReady>(
            this, [this](iApplicationServices::AutoParamsReady&) { OnPackageParamsAvailable(); });
    }
}

CMainFrame::~CMainFrame() {
    // The grids ask a dying frame nothing more.
    d->m_gridLinks.reset();
    // The area goes with the window's children, after this frame's members: it calls back no more.
    disconnect(d->m_mdiArea, nullptr, this, nullptr);
    // The window is gone; a worker that outlived its wait ends before its pane does.
    JoinLateExplorerWorkers();
    d->m_wndTabs.SetShuttingDown();
    CWndTabs::Set(nullptr);
    RemoveChildFrameHandlers();
    RemoveDropHandlers();
    ReleaseShortcutDocuments();
    if (d->m_runStateTimer != 0) {
        killTimer(d->m_runStateTimer);
    }
    if (d->m_serverStatusTimer != 0) {
        killTimer(d->m_serverStatusTimer);
    }
}

// A stored place gives the first size; its show state waits for the first show, after the panes
// and their stored layout are in place.
void CMainFrame::ChooseFirstSize(QSize screen) {
    if (Placement().loadGeometry(this, kPlacementName)) {
        return;
    }
    if (screen.isEmpty() && QGuiApplication::primaryScreen() != nullptr) {
        screen = QGuiApplication::primaryScreen()->size();
    }
    if (const auto size = PaneLayouts::FirstWindowSize(screen.width(), screen.height())) {
        resize(size->width, size->height);
        d->m_centreOnFirstShow = true;
    }
}

bool CMainFrame::ShowMainWindow() {
    const bool wasVisible = isVisible();
    Placement().load(this, kPlacementName);
    if (d->m_centreOnFirstShow) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
        d->m_centreOnFirstShow = false;
    }
    show();
    return wasVisible;
}

void CMainFrame::SaveWindowPlacement() { Placement().save(this, kPlacementName); }

// The fixed bars: the main toolbar and the favourites bar at the top, the window tabs at the bottom.
void CMainFrame::BuildBars() {
    d->m_mainToolBar = new CToolBarSetTransparency(QStringLiteral("Standard"), this);
    d->m_mainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    d->m_mainToolBar->SetTransparentColor(qRgb(255, 0, 255));
    d->m_mainToolBar->setIconSize(QSize(16, 16));
    d->m_mainToolBar->setMovable(false);
    d->m_docking->addFixedBar(d->m_mainToolBar, Qt::TopToolBarArea);

    d->m_favoritesBar = new QToolBar(QStringLiteral("Favorites"), this);
    d->m_favoritesBar->setObjectName(QStringLiteral("FavoritesBar"));
    d->m_favoritesBar->setMovable(false);
    // A row of its own under the main toolbar: beside it the buttons went behind its overflow.
    d->m_docking->addFixedBar(d->m_favoritesBar, Qt::TopToolBarArea, true);
    BuildFavoritesBar();

    d->m_tabsBar = new QToolBar(QStringLiteral("Taskbar"), this);
    d->m_tabsBar->setObjectName(QStringLiteral("WndTabs"));
    d->m_tabsBar->setMovable(false);
    d->m_tabsBar->setAllowedAreas(Qt::BottomToolBarArea);
    d->m_tabsBar->addWidget(d->m_wndTabs.Create(d->m_tabsBar, d->m_mdiArea));
    d->m_docking->addFixedBar(d->m_tabsBar, Qt::BottomToolBarArea);

    d->m_wndTabs.SetEmptyHandler([this] { d->m_commands->execute(FileNewCommand); });
    d->m_wndTabs.SetActiveWindowSource([this]() -> const QWidget* { return d->m_mdiArea->activeSubWindow(); });
    d->m_docking->setTabContextMenuHandler([this](int id, const QPoint& point) {
        if (auto* pane = qobject_cast<CDockablePaneEx*>(GetDockablePane(id) == nullptr ? nullptr : GetDockablePane(id)->widget())) {
            pane->ShowPaneContextMenu(point);
        }
    });
}

kestrel::WideString CMainFrame::GetPrimaryUserName() {
    kestrel::WideString name;
    if (CQNServerList::GetInstance().GetCount() > 0) {
        kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        if (primary.get() != nullptr && !primary->GetUserName().isEmpty()) {
            return primary->GetUserName();
        }
    }
    // Before any log-on: the account's own name.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr) {
        name = appframe::toWideString(QString::fromLocal8Bit(entry->pw_name));
    }
    return name;
}

namespace {
CMainFrame::ExplorerPaneFactory& explorerPaneFactory() {
    static CMainFrame::ExplorerPaneFactory factory;
    return factory;
}
}  // namespace

void CMainFrame::SetExplorerPaneFactory(ExplorerPaneFactory factory) { explorerPaneFactory() = std::move(factory); }

void CMainFrame::CreateExplorerPane(int index, int id, const kestrel::WideString& caption, Qt::DockWidgetArea area) {
    if (d->m_explorerPanes[static_cast<std::size_t>(index)] != nullptr) {
        return;
    }
    iWyvNetCaptionPane* pane = explorerPaneFactory() ? explorerPaneFactory()(index, id, caption, *this) : nullptr;
    if (pane == nullptr) {
        pane = new CPlaceholderPane(id, 0, u"CExplorerPane", kestrel::WideString());
    }
    pane->SetPaneDock(this);
    d->m_explorerPanes[static_cast<std::size_t>(index)] = pane;
    QDockWidget* dock = d->m_docking->addPane(id, appframe::toQString(caption), pane, area);
    // No auto-hide here: explorer panes close and float instead.
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    pane->SetCaption(caption.c_str());
    pane->SetTitle(caption.c_str());
}

void CMainFrame::InitializePanes() {
    kestrel::guarded(u"CMainFrame", u"InitializePanes", [this] {
        for (const WyvNetPanes::ExplorerPanePlan& plan : WyvNetPanes::GetExplorerPanePlan()) {
            const kestrel::WideString caption = plan.caption == nullptr ? GetPrimaryUserName() : kestrel::WideString(plan.caption);
            CreateExplorerPane(plan.index, plan.id, caption, Qt::LeftDockWidgetArea);
        }
        for (const WyvNetPanes::ProgramPanePlan& plan : WyvNetPanes::GetProgramPanePlan()) {
            d->m_paneMap[plan.id] = CWyvNetPaneFactory::CreateWyvNetPane(plan.caption, plan.side, plan.id, *this);
        }
        // Help at the bottom with the Parameters pane beside it; each further pane joins the group
        // of the one made before it.
        d->m_docking->dockBeside(WyvNetPanes::Help, WyvNetPanes::Parameters, Qt::Horizontal);
        for (const WyvNetPanes::ProgramPanePlan& plan : WyvNetPanes::GetProgramPanePlan()) {
            if (plan.joins != 0) {
                d->m_docking->tabify(plan.joins, plan.id);
            }
        }
        // User first, then Protocols, Components, Network and All in its group.
        for (int id : {WyvNetPanes::Protocols, WyvNetPanes::Components, WyvNetPanes::Network, WyvNetPanes::All}) {
            d->m_docking->tabify(WyvNetPanes::User, id);
        }
        d->m_watchMgr->InitializeWatchPanes(*this);
        for (int id : WyvNetPanes::GetWatchedForVisibility()) {
            d->m_paneVisibility[id] = false;
        }
        for (int id : WyvNetPanes::GetHiddenAtStartup()) {
            HidePane(id);
        }
        // The front tabs of the groups: Help, Parameters and the User pane.
        for (int id : {WyvNetPanes::Help, WyvNetPanes::Parameters, WyvNetPanes::User}) {
            if (QDockWidget* dock = GetDockablePane(id)) {
                dock->raise();
            }
        }
        // Panes stacked for a moment before they joined their groups may have stretched the window
        // and left their stack's height as its least one: the layout counts again first.
        layout()->invalidate();
        layout()->activate();
        resize(d->m_firstSize);
        // The explorer group as wide as its captions and 75 more; the bottom groups 140 high.
        const QString captions = QStringLiteral(" %1  Protocols  Components ").arg(appframe::toQString(GetPrimaryUserName()));
        resizeDocks({GetDockablePane(WyvNetPanes::User)}, {fontMetrics().horizontalAdvance(captions) + 75}, Qt::Horizontal);
        resizeDocks({GetDockablePane(WyvNetPanes::Help)}, {140}, Qt::Vertical);
        // The parameter panes' group as wide as its tabs need to show their captions whole, the
        // Help group beside it taking the rest of the bottom: the window shares any difference
        // between the two.
        const int parameters = d->m_docking->tabGroupWidth(WyvNetPanes::Parameters);
        const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
        resizeDocks({GetDockablePane(WyvNetPanes::Help), GetDockablePane(WyvNetPanes::Parameters)},
                    {width() - separator - parameters, parameters}, Qt::Horizontal);
        LoadStartupLayout();
    });
}

iWyvNetCaptionPane* CMainFrame::GetExplorerPane(int index) const {
    WyvNetPanes::GetExplorerPaneId(index);  // checks the index
    return d->m_explorerPanes[static_cast<std::size_t>(index)];
}

QDockWidget* CMainFrame::GetDockablePane(int id) const { return d->m_docking->pane(id); }

int CMainFrame::GetPaneKind(int id) { return WyvNetPanes::GetPaneKind(id); }

iWyvNetPane* CMainFrame::GetWyvNetPane(int id, unsigned int flags) {
    return kestrel::guarded(u"CMainFrame", u"GetWyvNetPane", [&]() -> iWyvNetPane* {
        // The watch panes are the watch manager's, which made them at start.
        if (WyvNetPanes::IsWatchPane(id)) {
            return d->m_watchMgr->FindPane(id);
        }
        auto found = d->m_paneMap.find(id);
        if (found == d->m_paneMap.end() && (flags & WyvNetPanes::PaneCreate) != 0) {
            const kestrel::WideString caption(WyvNetPanes::GetKindCaption(GetPaneKind(id)));
            // Stored also when null: such an id stays without a pane.
            found = d->m_paneMap.emplace(id, CWyvNetPaneFactory::CreateWyvNetPane(caption.c_str(), WyvNetPanes::DockSide::Bottom, id, *this)).first;
        }
        if (found == d->m_paneMap.end()) {
            return nullptr;
        }
        const WyvNetPanes::PaneAction action = WyvNetPanes::DecodePaneFlags(flags);
        if (action.show) {
            ShowPane(id, action.activate);
        } else if (action.hide) {
            HidePane(id);
        }
        return found->second;
    });
}

void CMainFrame::ShowPane(int id, bool activate) {
    kestrel::guardedCatch(u"CMainFrame", u"ShowPane", [&] {
        if (id < WyvNetPanes::FirstPaneId || id > WyvNetPanes::LastPaneId) {
            return;
        }
        QDockWidget* dock = GetDockablePane(id);
        if (dock == nullptr) {
            return;
        }
        if (d->m_panesToggledOff && AreAllPanesClosed()) {
            ToggleAllWindowPanes();
        }
        if (activate) {
            d->m_docking->activatePane(id);
        } else {
            dock->show();
        }
    });
}

void CMainFrame::HidePane(int id) {
    kestrel::guardedCatch(u"CMainFrame", u"HidePane", [&] {
        if (id < WyvNetPanes::FirstPaneId || id > WyvNetPanes::LastPaneId) {
            return;
        }
        if (QDockWidget* dock = GetDockablePane(id)) {
            dock->hide();
        }
    });
}

bool CMainFrame::IsPaneClosed(int id) const { return d->m_docking->isPaneClosed(id); }

std::vector<int> CMainFrame::GetTabGroupOf(int id) const { return d->m_docking->tabGroupOf(id); }

void CMainFrame::SetPaneCaption(int id, const QString& caption) { d->m_docking->setCaption(id, caption); }

bool CMainFrame::AreAllPanesClosed() const {
    for (int id = WyvNetPanes::FirstPaneId; id <= WyvNetPanes::LastNonWatchPaneId; ++id) {
        if (GetDockablePane(id) != nullptr && !IsPaneClosed(id)) {
            return false;
        }
    }
    return true;
}

void CMainFrame::ToggleAllWindowPanes() {
    kestrel::guarded(u"CMainFrame", u"ToggleAllWindowPanes", [this] {
        const bool wasOff = d->m_panesToggledOff;
        d->m_panesToggledOff = !d->m_panesToggledOff;
        if (wasOff) {
            RestoreLayout(PaneLayouts::TogglePanes);
            return;
        }
        SaveLayout(PaneLayouts::TogglePanes);
        for (iWyvNetCaptionPane* pane : d->m_explorerPanes) {
            if (pane != nullptr && pane->GetDock() != nullptr) {
                pane->GetDock()->hide();
            }
        }
        for (const auto& [id, pane] : d->m_paneMap) {
            if (pane != nullptr && pane->GetDock() != nullptr) {
                pane->GetDock()->hide();
            }
        }
        for (int id = WyvNetPanes::FirstWatch; id <= WyvNetPanes::LastWatch; ++id) {
            if (iWyvNetPane* pane = d->m_watchMgr->FindPane(id); pane != nullptr && pane->GetDock() != nullptr) {
                pane->GetDock()->hide();
            }
        }
    });
}

void CMainFrame::SetLinkNode(CLinkNode* node) {
    kestrel::guarded(u"CMainFrame", u"SetLinkNode", [&] {
        d->m_linkNode = node;
        for (const auto& [id, pane] : d->m_paneMap) {
            if (pane == nullptr) {
                continue;
            }
            if (id == WyvNetPanes::AutoWatch) {
                if (!d->m_suppressWatchUpdate && d->m_docking->isPaneInFront(id)) {
                    pane->SetLinkNode(node);
                }
            } else {
                pane->SetLinkNode(node);
            }
        }
        if (!d->m_suppressWatchUpdate) {
            UpdateWatchesOnce();
        }
        if (node == nullptr) {
            UpdatePanesForActiveHtml();
        }
    });
}

void CMainFrame::ClearLinkNode() {
    d->m_linkNode = nullptr;
    for (const auto& [id, pane] : d->m_paneMap) {
        if (pane != nullptr) {
            pane->ResetLinkNode();
        }
    }
}

void CMainFrame::onMDICreate(QWidget* window) {
    if (window != nullptr) {
        d->m_wndTabs.onMDICreate(window, window->windowTitle());
    }
}

void CMainFrame::onMDIDestroy(QWidget* window) {
    d->m_wndTabs.onMDIDestroy(window);
    OnUpdateFrameTitle(true);
}

void CMainFrame::onMDIActivate(QWidget* window) {
    if (window != nullptr) {
        d->m_wndTabs.onMDIActivate(window, window->windowTitle());
        OnUpdateFrameTitle(true);
    }
}

void CMainFrame::onMDIUpdateFrameTitle(QWidget* window) {
    if (window != nullptr) {
        d->m_wndTabs.onMDIUpdateFrameTitle(window, window->windowTitle());
        OnUpdateFrameTitle(true);
    }
}

// ---- The accessors of the state.

appframe::MdiArea& CMainFrame::GetMdiArea() { return *d->m_mdiArea; }

appframe::CommandTable& CMainFrame::GetCommands() { return *d->m_commands; }

appframe::MainMenu& CMainFrame::GetMainMenu() { return *d->m_mainMenu; }

appframe::DockingPanes& CMainFrame::GetDocking() { return *d->m_docking; }

CWndTabs& CMainFrame::GetWndTabs() { return d->m_wndTabs; }

CTooltipStore& CMainFrame::GetTooltips() { return d->m_tooltips; }

bool CMainFrame::IsCentreOnFirstShow() const { return d->m_centreOnFirstShow; }

bool CMainFrame::ArePanesToggledOff() const { return d->m_panesToggledOff; }

CLinkNode* CMainFrame::GetLinkNode() const { return d->m_linkNode; }

bool CMainFrame::IsWatchUpdateSuppressed() const { return d->m_suppressWatchUpdate; }

void CMainFrame::SetWatchUpdateSuppressed(bool suppressed) { d->m_suppressWatchUpdate = suppressed; }

CDataWatchMgr& CMainFrame::GetDataWatchMgr() { return *d->m_watchMgr; }

void CMainFrame::SetWorkingModeTextSource(std::function<kestrel::WideString(CWyvNetDoc*)> source) { d->m_workingModeText = std::move(source); }

void CMainFrame::SetSelectionHandlesTarget(std::function<void(bool)> target) { d->m_selectionHandles = std::move(target); }

void CMainFrame::SetTickSource(std::function<std::uint32_t()> ticks) { d->m_ticks = std::move(ticks); }

void CMainFrame::SetFavouritePress(std::function<void(int)> press) { d->m_favouritePress = std::move(press); }

CFavToolB* CMainFrame::GetFavToolBar() const { return d->m_favToolB; }

bool CMainFrame::IsSearchEverywhere() const { return d->m_searchEverywhere; }

void CMainFrame::SetDocumentTemplates(std::function<std::vector<appframe::DocumentTemplate*>()> templates) {
        d->m_templates = std::move(templates);
    }

CClipboardContents& CMainFrame::GetClipboardContents() { return *d->m_clipboard; }

CWyvNetShortcutDocuments& CMainFrame::GetShortcutDocuments() { return *d->m_shortcutDocuments; }

CExplorerRouting& CMainFrame::GetExplorerRouting() { return *d->m_explorerRouting; }

CExplorerEventHandler& CMainFrame::GetExplorerEventHandler() { return *d->m_explorerEvents; }

void CMainFrame::SetExplorerTreeState(std::function<bool(int, kestrel::WideString&, bool&)> state) { d->m_treeState = std::move(state); }

void CMainFrame::SetReaderExtensionSource(ServerDataSource source) { d->m_readerSource = std::move(source); }

void CMainFrame::SetLocalFileUploader(LocalFileUploader uploader) { d->m_uploader = std::move(uploader); }

void CMainFrame::SetServerFileAdapter(iServerFileAdapter* adapter) { d->m_serverFiles = adapter; }

std::size_t CMainFrame::GetOpenHtmlDialogCount() const { return d->m_htmlDialogs.size(); }
