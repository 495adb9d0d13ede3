// CMainFrame: the designer's main window, its bars and its panes by id.
#include "frame/ui/MainFrame.h"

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
    : m_services(std::make_unique<CMainFrameServices>(*this)),
      m_mdiArea(new appframe::MdiArea(this)),
      m_commands(new appframe::CommandTable(this)),
      m_docking(new appframe::DockingPanes(*this)),
      m_explorerRouting(std::make_unique<CExplorerRouting>()),
      m_explorerEvents(std::make_unique<CExplorerEventHandler>()),
      m_watchMgr(std::make_unique<CDataWatchMgr>()) {
    InstallShortcutDocuments();
    InstallHotStatusBar();
    setObjectName("MainFrame");
    setWindowTitle(QString::fromUtf16(FrameTitle::kProgramTitle));
    setCentralWidget(m_mdiArea);
    // Files dropped anywhere on the window open (MainFrameDrop.cpp).
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AnimatedDocks);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
    BuildMainMenu();
    statusBar()->showMessage("Ready");
    resize(1024, 768);
    ChooseFirstSize(screen);
    m_firstSize = size();
    CWndTabs::Set(&m_wndTabs);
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
    m_runStateTimer = startTimer(RunStateTimerMs);
    m_serverStatusTimer = startTimer(ServerStatusTimerMs);
    m_gridLinks = std::make_unique<CMainFrameGridLinks>(*this);
    if (!deferPanes) {
        InitializePanes();
    }
    InstallMessageMap();
    RouteCommandsThroughActiveView();
    // The child frames report to the tab bar; the title follows the window in front.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { OnUpdateFrameTitle(true); });
    // A page's window, brought to the front, leaves the panes no current node and the Debug
    // Messages pane empty, shown or not: no protocol's run is in front.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (qobject_cast<CChildHtmlFrame*>(window) != nullptr) {
            kestrel::guardedCatch(u"CChildHtmlFrame", u"OnMDIActivate", [this] {
                SetLinkNode(nullptr);
                const auto console = m_paneMap.find(WyvNetPanes::DebugMessages);
                if (auto* pane = console != m_paneMap.end() ? dynamic_cast<CConsolePane*>(console->second) : nullptr) {
                    pane->Clear();
                }
                // Nor is any job's row the current one.
                const auto jobs = m_paneMap.find(WyvNetPanes::Jobs);
                if (auto* pane = jobs != m_paneMap.end() ? dynamic_cast<CJobPane*>(jobs->second) : nullptr) {
                    pane->ClearJobSelection();
                }
            });
        }
    });
    // A window's new title reaches the frame's as each title update of a child does.
    connect(m_mdiArea, &appframe::MdiArea::frameTitleChanged, this, [this] { OnUpdateFrameTitle(true); });
    if (appframe::Application* application = appframe::Application::instance()) {
        application->idlePass().add(this, [this] { OnMainFrameIdle(); });
        // What the bars show follows the program as it changes (a toolbar button has no menu to
        // open before it is seen), and so do the commands with keys, which only menus may show.
        m_commands->updateOnIdle(application->idlePass());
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
    m_gridLinks.reset();
    // The area goes with the window's children, after this frame's members: it calls back no more.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // The window is gone; a worker that outlived its wait ends before its pane does.
    JoinLateExplorerWorkers();
    m_wndTabs.SetShuttingDown();
    CWndTabs::Set(nullptr);
    RemoveChildFrameHandlers();
    RemoveDropHandlers();
    ReleaseShortcutDocuments();
    if (m_runStateTimer != 0) {
        killTimer(m_runStateTimer);
    }
    if (m_serverStatusTimer != 0) {
        killTimer(m_serverStatusTimer);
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
        m_centreOnFirstShow = true;
    }
}

bool CMainFrame::ShowMainWindow() {
    const bool wasVisible = isVisible();
    Placement().load(this, kPlacementName);
    if (m_centreOnFirstShow) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
        m_centreOnFirstShow = false;
    }
    show();
    return wasVisible;
}

void CMainFrame::SaveWindowPlacement() { Placement().save(this, kPlacementName); }

// The fixed bars: the main toolbar and the favourites bar at the top, the window tabs at the bottom.
void CMainFrame::BuildBars() {
    m_mainToolBar = new CToolBarSetTransparency(QStringLiteral("Standard"), this);
    m_mainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_mainToolBar->SetTransparentColor(qRgb(255, 0, 255));
    m_mainToolBar->setIconSize(QSize(16, 16));
    m_mainToolBar->setMovable(false);
    m_docking->addFixedBar(m_mainToolBar, Qt::TopToolBarArea);

    m_favoritesBar = new QToolBar(QStringLiteral("Favorites"), this);
    m_favoritesBar->setObjectName(QStringLiteral("FavoritesBar"));
    m_favoritesBar->setMovable(false);
    // A row of its own under the main toolbar: beside it the buttons went behind its overflow.
    m_docking->addFixedBar(m_favoritesBar, Qt::TopToolBarArea, true);
    BuildFavoritesBar();

    m_tabsBar = new QToolBar(QStringLiteral("Taskbar"), this);
    m_tabsBar->setObjectName(QStringLiteral("WndTabs"));
    m_tabsBar->setMovable(false);
    m_tabsBar->setAllowedAreas(Qt::BottomToolBarArea);
    m_tabsBar->addWidget(m_wndTabs.Create(m_tabsBar, m_mdiArea));
    m_docking->addFixedBar(m_tabsBar, Qt::BottomToolBarArea);

    m_wndTabs.SetEmptyHandler([this] { m_commands->execute(FileNewCommand); });
    m_wndTabs.SetActiveWindowSource([this]() -> const QWidget* { return m_mdiArea->activeSubWindow(); });
    m_docking->setTabContextMenuHandler([this](int id, const QPoint& point) {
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
    if (m_explorerPanes[static_cast<std::size_t>(index)] != nullptr) {
        return;
    }
    iWyvNetCaptionPane* pane = explorerPaneFactory() ? explorerPaneFactory()(index, id, caption, *this) : nullptr;
    if (pane == nullptr) {
        pane = new CPlaceholderPane(id, 0, u"CExplorerPane", kestrel::WideString());
    }
    pane->SetPaneDock(this);
    m_explorerPanes[static_cast<std::size_t>(index)] = pane;
    QDockWidget* dock = m_docking->addPane(id, appframe::toQString(caption), pane, area);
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
            m_paneMap[plan.id] = CWyvNetPaneFactory::CreateWyvNetPane(plan.caption, plan.side, plan.id, *this);
        }
        // Help at the bottom with the Parameters pane beside it; each further pane joins the group
        // of the one made before it.
        m_docking->dockBeside(WyvNetPanes::Help, WyvNetPanes::Parameters, Qt::Horizontal);
        for (const WyvNetPanes::ProgramPanePlan& plan : WyvNetPanes::GetProgramPanePlan()) {
            if (plan.joins != 0) {
                m_docking->tabify(plan.joins, plan.id);
            }
        }
        // User first, then Protocols, Components, Network and All in its group.
        for (int id : {WyvNetPanes::Protocols, WyvNetPanes::Components, WyvNetPanes::Network, WyvNetPanes::All}) {
            m_docking->tabify(WyvNetPanes::User, id);
        }
        m_watchMgr->InitializeWatchPanes(*this);
        for (int id : WyvNetPanes::GetWatchedForVisibility()) {
            m_paneVisibility[id] = false;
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
        // Panes stacked for a moment before they joined their groups may have stretched the window.
        resize(m_firstSize);
        // The explorer group as wide as its captions and 75 more; the bottom groups 140 high.
        const QString captions = QStringLiteral(" %1  Protocols  Components ").arg(appframe::toQString(GetPrimaryUserName()));
        resizeDocks({GetDockablePane(WyvNetPanes::User)}, {fontMetrics().horizontalAdvance(captions) + 75}, Qt::Horizontal);
        resizeDocks({GetDockablePane(WyvNetPanes::Help)}, {140}, Qt::Vertical);
        // The parameter panes' group as wide as its tabs need to show their captions whole, the
        // Help group beside it taking the rest of the bottom: the window shares any difference
        // between the two.
        const int parameters = m_docking->tabGroupWidth(WyvNetPanes::Parameters);
        const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
        resizeDocks({GetDockablePane(WyvNetPanes::Help), GetDockablePane(WyvNetPanes::Parameters)},
                    {width() - separator - parameters, parameters}, Qt::Horizontal);
        LoadStartupLayout();
    });
}

iWyvNetCaptionPane* CMainFrame::GetExplorerPane(int index) const {
    WyvNetPanes::GetExplorerPaneId(index);  // checks the index
    return m_explorerPanes[static_cast<std::size_t>(index)];
}

QDockWidget* CMainFrame::GetDockablePane(int id) const { return m_docking->pane(id); }

int CMainFrame::GetPaneKind(int id) { return WyvNetPanes::GetPaneKind(id); }

iWyvNetPane* CMainFrame::GetWyvNetPane(int id, unsigned int flags) {
    return kestrel::guarded(u"CMainFrame", u"GetWyvNetPane", [&]() -> iWyvNetPane* {
        // The watch panes are the watch manager's, which made them at start.
        if (WyvNetPanes::IsWatchPane(id)) {
            return m_watchMgr->FindPane(id);
        }
        auto found = m_paneMap.find(id);
        if (found == m_paneMap.end() && (flags & WyvNetPanes::PaneCreate) != 0) {
            const kestrel::WideString caption(WyvNetPanes::GetKindCaption(GetPaneKind(id)));
            // Stored also when null: such an id stays without a pane.
            found = m_paneMap.emplace(id, CWyvNetPaneFactory::CreateWyvNetPane(caption.c_str(), WyvNetPanes::DockSide::Bottom, id, *this)).first;
        }
        if (found == m_paneMap.end()) {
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
        if (m_panesToggledOff && AreAllPanesClosed()) {
            ToggleAllWindowPanes();
        }
        if (activate) {
            m_docking->activatePane(id);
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

bool CMainFrame::IsPaneClosed(int id) const { return m_docking->isPaneClosed(id); }

std::vector<int> CMainFrame::GetTabGroupOf(int id) const { return m_docking->tabGroupOf(id); }

void CMainFrame::SetPaneCaption(int id, const QString& caption) { m_docking->setCaption(id, caption); }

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
        const bool wasOff = m_panesToggledOff;
        m_panesToggledOff = !m_panesToggledOff;
        if (wasOff) {
            RestoreLayout(PaneLayouts::TogglePanes);
            return;
        }
        SaveLayout(PaneLayouts::TogglePanes);
        for (iWyvNetCaptionPane* pane : m_explorerPanes) {
            if (pane != nullptr && pane->GetDock() != nullptr) {
                pane->GetDock()->hide();
            }
        }
        for (const auto& [id, pane] : m_paneMap) {
            if (pane != nullptr && pane->GetDock() != nullptr) {
                pane->GetDock()->hide();
            }
        }
        for (int id = WyvNetPanes::FirstWatch; id <= WyvNetPanes::LastWatch; ++id) {
            if (iWyvNetPane* pane = m_watchMgr->FindPane(id); pane != nullptr && pane->GetDock() != nullptr) {
                pane->GetDock()->hide();
            }
        }
    });
}

void CMainFrame::SetLinkNode(CLinkNode* node) {
    kestrel::guarded(u"CMainFrame", u"SetLinkNode", [&] {
        m_linkNode = node;
        for (const auto& [id, pane] : m_paneMap) {
            if (pane == nullptr) {
                continue;
            }
            if (id == WyvNetPanes::AutoWatch) {
                if (!m_suppressWatchUpdate && m_docking->isPaneInFront(id)) {
                    pane->SetLinkNode(node);
                }
            } else {
                pane->SetLinkNode(node);
            }
        }
        if (!m_suppressWatchUpdate) {
            UpdateWatchesOnce();
        }
        if (node == nullptr) {
            UpdatePanesForActiveHtml();
        }
    });
}

void CMainFrame::ClearLinkNode() {
    m_linkNode = nullptr;
    for (const auto& [id, pane] : m_paneMap) {
        if (pane != nullptr) {
            pane->ResetLinkNode();
        }
    }
}

void CMainFrame::onMDICreate(QWidget* window) {
    if (window != nullptr) {
        m_wndTabs.onMDICreate(window, window->windowTitle());
    }
}

void CMainFrame::onMDIDestroy(QWidget* window) {
    m_wndTabs.onMDIDestroy(window);
    OnUpdateFrameTitle(true);
}

void CMainFrame::onMDIActivate(QWidget* window) {
    if (window != nullptr) {
        m_wndTabs.onMDIActivate(window, window->windowTitle());
        OnUpdateFrameTitle(true);
    }
}

void CMainFrame::onMDIUpdateFrameTitle(QWidget* window) {
    if (window != nullptr) {
        m_wndTabs.onMDIUpdateFrameTitle(window, window->windowTitle());
        OnUpdateFrameTitle(true);
    }
}
