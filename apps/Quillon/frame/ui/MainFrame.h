// CMainFrame: the designer's main window: the multi-document area, the menu, tool and status
// bars, the window tab bar, every docking pane by id, the saved pane layouts, the tooltip store and
// the idle pass over the panes.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QtCore/QSize>
#include <QtWidgets/QMainWindow>

#include "MainStatusPanes.h"
#include "PaneLayoutRules.h"
#include "ToolbarRules.h"
#include "TooltipStore.h"
#include "WndTabs.h"
#include "kestrel/BaseString.h"

class CLinkNode;
class CToolBarSetTransparency;
class CWyvNetDoc;
class CWyvNetView;
class QComboBox;
class QDockWidget;
class QMenu;
class QStatusBar;
class xxHotStatusBar;
class xxStatusBarCmdUI;
class QToolBar;
class iWyvNetCaptionPane;
class iWyvNetPane;

namespace appframe {
class CommandTable;
class CommandUpdate;
class DockingPanes;
class MdiArea;
class StatusBarPanes;
}  // namespace appframe

// Every program pane is made by the pane factory, by id, and kept in the pane map under it (a null
// entry where the factory made none: such an id stays without a pane). The explorer panes are the
// frame's own. Pane ids are also their docks' ids in the docking panes and the command ids of their
// show and hide entries. The layouts "Default" (the built-in arrangement), "Normal" (the user's at
// the last close) and "TogglePanes" (while every pane is hidden) live under
// "<designer key>\MFCDockingPaneLayouts\<name>\" with "Version" 2. Used on the UI thread only.
class CMainFrame : public QMainWindow, private PaneLayouts::iLayoutStore {
    Q_OBJECT

public:
    // Timers started with the window; their handlers belong to the frame's message handling.
    static constexpr int RunStateTimerId = 123198;
    static constexpr int RunStateTimerMs = 303;
    static constexpr int ServerStatusTimerId = 223598;
    static constexpr int ServerStatusTimerMs = 5000;
    // The command that opens a new empty protocol.
    static constexpr unsigned int FileNewCommand = 57600;

    // The screen the first size is chosen for (empty: the primary screen's). The panes are made at
    // once unless deferred; then InitializePanes makes them.
    explicit CMainFrame(QSize screen = QSize(), bool deferPanes = false);
    ~CMainFrame() override;

    appframe::MdiArea& GetMdiArea() { return *m_mdiArea; }
    appframe::CommandTable& GetCommands() { return *m_commands; }
    appframe::StatusBarPanes& GetStatusPanes() { return *m_statusPanes; }
    appframe::DockingPanes& GetDocking() { return *m_docking; }
    CWndTabs& GetWndTabs() { return m_wndTabs; }
    CTooltipStore& GetTooltips() { return m_tooltips; }

    // ---- Showing.
    // Restores the saved place (or centres once when the first size was chosen) and shows the
    // window; whether it was visible already.
    bool ShowMainWindow();
    bool IsCentreOnFirstShow() const { return m_centreOnFirstShow; }
    void SaveWindowPlacement();

    // ---- Panes.
    QDockWidget* GetDockablePane(int id) const;
    static int GetPaneKind(int id);
    // The pane of the id: flags 1 create when missing (and dock), 2 show, 4 hide, 8 activate when
    // showing. Null when there is none.
    iWyvNetPane* GetWyvNetPane(int id, unsigned int flags);
    void ShowPane(int id, bool activate);
    void HidePane(int id);
    bool IsPaneClosed(int id) const;
    bool AreAllPanesClosed() const;
    void ToggleAllWindowPanes();
    bool ArePanesToggledOff() const { return m_panesToggledOff; }
    // The explorer pane of an index (0 User, 1 Protocols, 2 Components, 3 All, 4 Network).
    iWyvNetCaptionPane* GetExplorerPane(int index) const;

    // ---- The current node.
    void SetLinkNode(CLinkNode* node);
    void ClearLinkNode();
    CLinkNode* GetLinkNode() const { return m_linkNode; }
    bool IsWatchUpdateSuppressed() const { return m_suppressWatchUpdate; }
    void SetWatchUpdateSuppressed(bool suppressed) { m_suppressWatchUpdate = suppressed; }

    // ---- The child frames' notices, forwarded to the window tab bar.
    void onMDICreate(QWidget* window);
    void onMDIDestroy(QWidget* window);
    void onMDIActivate(QWidget* window);
    void onMDIUpdateFrameTitle(QWidget* window);

    // ---- Layouts.
    kestrel::WideString GetLayoutRegistryKey(const char16_t* name) const;
    int GetLayoutVersion(const char16_t* name) override;
    void SaveLayoutVersion(const char16_t* name, int version);
    void SaveLayout(const char16_t* name) override;
    bool RestoreLayout(const char16_t* name) override;
    void LoadStartupLayout();
    // What closing saves: "Normal" and the window's place.
    void SaveClosingState();

    // ---- Tooltips and the idle pass.
    bool UpdateTooltipInfo(unsigned int id, const char16_t* tooltip, const char16_t* prompt, bool set);
    bool GetToolbarButtonToolTipText(unsigned int commandId, kestrel::WideString& text);
    kestrel::WideString GetMessageString(unsigned int commandId);
    void OnMainFrameIdle();
    // The id of the pane that holds the keyboard focus, or 0.
    int CalculateActivePane() const;
    void OnDockingPaneAction(int action, int id);
    void UpdateVisiblePanes();
    // Where the selection-handle flag of the active protocol view goes (the view asks no more of
    // the frame); none: nowhere.
    void SetSelectionHandlesTarget(std::function<void(bool)> target) { m_selectionHandles = std::move(target); }

    // The user's name as the User explorer pane shows it.
    static kestrel::WideString GetPrimaryUserName();

    // Makes every pane, docks it in its group and applies the start-up layout.
    void InitializePanes();

    // ---- Run display (what timer 123198 does): every protocol window's UpdateStatus.
    void UpdateRunStatusOfWindows();

    // ---- The status bar's server panes (MainFrameStatusPanes.cpp).
    xxHotStatusBar* GetHotStatusBar() const;
    // Only an update request of the status bar fills a pane; a failure leaves it as it was.
    void OnUpdateStatusPanes(appframe::CommandUpdate& update);
    void OnUserName();
    void OnUserNameMenu();
    void OnServerName();
    void OnServerNameMenu();
    void OnServerVersion();
    void OnEnableAdminMode();
    void OnDisableAdminMode();
    // The pane menus as they would be shown; null where none is (authentication off).
    std::unique_ptr<QMenu> BuildUserNameMenu();
    std::unique_ptr<QMenu> BuildServerNameMenu();

    // ---- The main toolbar's controls and commands (MainFrameToolbar.cpp).
    // Toolbar 128 gets its buttons in order, the scale and cache-size combos and the search box.
    void OnToolbarReset(unsigned int toolbarId);
    QComboBox* CreateMFCControlComboBox(unsigned int id, const std::vector<kestrel::WideString>& texts, int index,
                                        bool editable);
    QComboBox* GetToolbarCombo(unsigned int id) const;
    CWyvNetView* GetActiveProtocolView() const;
    CWyvNetDoc* GetActiveProtocolDocument() const;
    void OnScaleState();
    void OnUpdateScaleState(appframe::CommandUpdate& update);
    void OnUpdateCacheLimit(appframe::CommandUpdate& update);
    // True when the entry was accepted for the active protocol.
    bool OnCacheLimitChanged();
    // The search box's text, unless it is the cue text, goes to the app catalog search.
    void SetAppCatalogSearch(std::function<void(const kestrel::WideString&)> search);
    void OnAppCatalogSearch(const kestrel::WideString& text);
    // Message 32884: a function key relayed by a parameter grid; 1 without an active protocol or
    // for a comparison, else 0. What the document answers and does comes through the handlers.
    struct RelayHandlers {
        std::function<std::int32_t(CWyvNetDoc*)> canStartRun;
        std::function<void(CWyvNetDoc*, toolbar::RelayAction)> perform;
    };
    void SetRelayHandlers(RelayHandlers handlers);
    int OnRelayFunctionKeyActionMsg(int key);

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildBars();
    QStatusBar* InstallHotStatusBar();
    void InstallStatusPaneCommands();
    statuspanes::ConnectionSnapshot PrimaryConnectionSnapshot(unsigned int paneId);
    void ApplyStatusPane(xxStatusBarCmdUI& pane, const statuspanes::PaneContent& content);
    void RunPaneMenu(QMenu& menu);
    void InstallToolbarCommands();
    void CreateExplorerPane(int index, int id, const kestrel::WideString& caption, Qt::DockWidgetArea area);
    void RenewCaptions();
    void ChooseFirstSize(QSize screen);

    appframe::MdiArea* m_mdiArea;
    appframe::CommandTable* m_commands;
    std::unique_ptr<appframe::StatusBarPanes> m_statusPanes;
    appframe::DockingPanes* m_docking;
    CWndTabs m_wndTabs;
    CTooltipStore m_tooltips;
    QToolBar* m_tabsBar = nullptr;
    QToolBar* m_favoritesBar = nullptr;
    CToolBarSetTransparency* m_mainToolBar = nullptr;

    int m_lastFocusedPane = 0;
    std::map<int, bool> m_paneVisibility;
    CLinkNode* m_linkNode = nullptr;
    std::array<iWyvNetCaptionPane*, 5> m_explorerPanes{};
    std::map<int, int> m_explorerIndex;
    int m_lastActiveExplorer = 2;
    std::map<int, iWyvNetPane*> m_paneMap;
    bool m_panesToggledOff = false;
    bool m_suppressWatchUpdate = false;
    int m_runStateTimer = 0;
    int m_serverStatusTimer = 0;
    bool m_centreOnFirstShow = false;
    QSize m_firstSize;
    std::function<void(bool)> m_selectionHandles;
    std::function<void(const kestrel::WideString&)> m_appCatalogSearch;
    RelayHandlers m_relayHandlers;
};
