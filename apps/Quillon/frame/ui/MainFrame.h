// CMainFrame: the designer's main window: the multi-document area, the menu, tool and status
// bars, the window tab bar, every docking pane by id, the saved pane layouts, the tooltip store and
// the idle pass over the panes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QFont>
#include <QtCore/QSize>
#include <QtWidgets/QMainWindow>

#include "core/ui/DockablePaneEx.h"
#include "frame/model/MainFrameRules.h"
#include "frame/model/MainStatusPanes.h"
#include "frame/model/PaneLayoutRules.h"
#include "core/model/ServerDataSource.h"
#include "frame/model/ToolbarRules.h"
#include "frame/model/TooltipStore.h"
#include "frame/ui/WndTabs.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CClipboardContents;
class CDataWatchMgr;
class CWyvNetShortcutDocuments;
class CExplorerRouting;
class CExplorerEventHandler;
class CFavToolB;
class CLinkNode;
class CLostSessionHandler;
class CMainFrameGridLinks;
class CMainFrameServices;
class iLostSessionHost;
class iServerFileAdapter;
class CQNServerConnection;
class CReaderExtensionMap;
struct DropData;
struct ComponentDefStruct;
namespace kestrel {
class CountedObject;
struct iPropertyCollection;
}
class CToolBarSetTransparency;
class CWyvNetDoc;
class iProtocolDocument;
class WaitCondition;
class CWyvNetView;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QDockWidget;
class QMenu;
class QAction;
class QStatusBar;
class xxHotStatusBar;
class xxStatusBarCmdUI;
class QToolBar;
class iWyvNetCaptionPane;
class iWyvNetPane;

namespace appframe {
class CommandTable;
class MainMenu;
class CommandUpdate;
class DockingPanes;
class DocumentTemplate;
class KeyHook;
class MdiArea;
class StatusBarPanes;
}  // namespace appframe

// Every program pane is made by the pane factory, by id, and kept in the pane map under it (a null
// entry where the factory made none: such an id stays without a pane). The explorer panes are the
// frame's own. Pane ids are also their docks' ids in the docking panes and the command ids of their
// show and hide entries. The layouts "Default" (the built-in arrangement), "Normal" (the user's at
// the last close) and "TogglePanes" (while every pane is hidden) live under
// "<designer key>\MFCDockingPaneLayouts\<name>\" with "Version" 2. Used on the UI thread only.
class CMainFrame : public QMainWindow, public iPaneDock, private PaneLayouts::iLayoutStore {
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

    appframe::MdiArea& GetMdiArea();
    appframe::CommandTable& GetCommands();
    // The menu bar's menus, which the parts of the designer fill with their commands.
    appframe::MainMenu& GetMainMenu();
    appframe::DockingPanes& GetDocking();
    CWndTabs& GetWndTabs();
    CTooltipStore& GetTooltips();

    // ---- Showing.
    // Restores the saved place (or centres once when the first size was chosen) and shows the
    // window; whether it was visible already.
    bool ShowMainWindow();
    bool IsCentreOnFirstShow() const;
    void SaveWindowPlacement();

    // ---- Panes.
    QDockWidget* GetDockablePane(int id) const override;
    static int GetPaneKind(int id);
    // The pane of the id: flags 1 create when missing (and dock), 2 show, 4 hide, 8 activate when
    // showing. Null when there is none.
    iWyvNetPane* GetWyvNetPane(int id, unsigned int flags);
    void ShowPane(int id, bool activate) override;
    void HidePane(int id);
    bool IsPaneClosed(int id) const override;
    bool AreAllPanesClosed() const;
    void ToggleAllWindowPanes();
    bool ArePanesToggledOff() const override;
    std::vector<int> GetTabGroupOf(int id) const override;
    void SetPaneCaption(int id, const QString& caption) override;
    // The frame a pane docks in, or null.
    static CMainFrame* Of(const CDockablePaneEx& pane) { return dynamic_cast<CMainFrame*>(pane.GetPaneDock()); }
    // The explorer pane of an index (0 User, 1 Protocols, 2 Components, 3 All, 4 Network).
    iWyvNetCaptionPane* GetExplorerPane(int index) const;
    // What makes the explorer pane of an index (0-4), installed at start; without it the panes
    // are placeholders.
    using ExplorerPaneFactory =
        std::function<iWyvNetCaptionPane*(int index, int id, const kestrel::WideString& caption, CMainFrame& frame)>;
    static void SetExplorerPaneFactory(ExplorerPaneFactory factory);

    // ---- The current node.
    void SetLinkNode(CLinkNode* node);
    void ClearLinkNode();
    CLinkNode* GetLinkNode() const;
    // ---- The parameter panes' entries (MainFrameGridLinks.cpp).
    // After a component was added or dropped: the Implementation pane's ShowParamTab.
    void ShowParamTab();
    // A node's Alt double-click: the Parameters pane opens the first row of an expression, text
    // expression, URL, Python or Perl script type, tried in that order; true when one opened or
    // no node is shown.
    bool EditFirstParameter();
    // A node's double-click: the Parameters pane selects its first row.
    void SelectFirstParameterRow();
    // An HTML page is active: the Help pane shows its help.
    void UpdatePanesForActiveHtml();
    // Message 32880: the automatic parameters' values arrived for the active protocol.
    void OnPackageParamsAvailable();
    bool IsWatchUpdateSuppressed() const;
    void SetWatchUpdateSuppressed(bool suppressed);

    // ---- Routing to the panes (MainFramePanes.cpp).
    // What 0: a run started (the flags say what the console pane does); 3 or 4: the session
    // changed; any other: nothing.
    void UpdatePanes(int what, unsigned int flags);
    // Before a change of session (3 or 4): the watch panes load their pages again on next use.
    void PreNotifyPanes(int what);
    // Flag 0x10: the Debug Messages pane is made when missing and told of the console; flag 1:
    // it is shown without activation first.
    void UpdatePanesForCadence(unsigned int flags);
    void UpdatePanesForChangeSession(int what);
    // The watch panes follow the watched nodes again, unless watch updates are suppressed.
    void NotifyWatchWindows();
    // The watch pane of the id (35511-35513), or null.
    iWyvNetPane* FindDataWatchPane(int id);
    // Makes the watch pane of the id in the group of the one before it (the first joins Auto
    // Watch, else Jobs); null for other ids.
    iWyvNetPane* CreateWatchPane(int id);
    CDataWatchMgr& GetDataWatchMgr();
    // A comparison window is closing: the comparison pane goes unless the next window is one too.
    void NotifyMDIWndClose(QWidget* window);

    // ---- The title (MainFrameTitle.cpp): the program's name, the active protocol's working mode
    // in brackets, and the document's title while its window is not maximised.
    void OnUpdateFrameTitle(bool addToTitle);
    void UpdateFrameForWorkingMode();
    // The working-mode text of a protocol document ("design" in design mode, else empty); empty:
    // none is shown.
    void SetWorkingModeTextSource(std::function<kestrel::WideString(CWyvNetDoc*)> source);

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
    // Where the selection-handle flag goes: the active protocol window's view, unless a test
    // listens instead.
    void SetSelectionHandlesTarget(std::function<void(bool)> target);

    // The user's name as the User explorer pane shows it.
    static kestrel::WideString GetPrimaryUserName();
    // The application's main window among the top-level widgets; null where there is none (tests).
    static CMainFrame* Find();

    // Makes every pane, docks it in its group and applies the start-up layout.
    void InitializePanes();

    // The frame's commands go to the active protocol view first, whose keys the frame carries
    // (MainFrameViewRouting.cpp).
    void RouteCommandsThroughActiveView();

    // ---- The message map, the commands and the timers (MainFrameCommands.cpp).
    // Command ids of the map that the frame's own handlers answer.
    enum : unsigned int {
        CmdShowWndFirst = 32001,
        CmdShowWndLast = 32009,
        CmdWindowList = 32010,
        CmdWindowCloseAll = 32829,
        CmdFileOpen = 57601,
        CmdFavBarToggle = 35403,
        CmdFavButtonFirst = 33055,
        CmdFavButtonLast = 33106,
        CmdExplorerFirst = 33661,
        CmdExplorerLast = 33676,
        CmdMaximizeWorkspace = 33717,
        CmdNextChildFrame = 33701,
        CmdPrevChildFrame = 33798,
        CmdAddServer = 33825,
        // The Network tree's "Remove Protocol Database", also on the Tools menu.
        CmdRemoveServer = 33811,
        CmdChangeLogin = 33937,
        CmdShowAllJobs = 33932,
        CmdShowScheduledTasks = 33933,
        CmdOnlineSupport = 32990,
        CmdUserCommunity = 33841,
        CmdHelpCenter = 33946,
        CmdAppExchange = 33973,
        CmdDashboard = 33974,
        CmdFind = 1429,
        CmdFindEverywhere = 33715,
        CmdFindNext = 32847,
        CmdFindPrev = 32848,
        CmdStartupLayout = 33659,
        CmdDefaultLayout = 33660,
        CmdAppExit = 57665,
        CmdCascade = 57650,
        CmdTileHorizontal = 57651,
        CmdTileVertical = 57652,
    };
    // What the frame asks of the user beyond message boxes; tests script it. Null: the dialogs.
    class iAsker {
    public:
        virtual ~iAsker() = default;
        // The change of log-on of the primary server, with the notice and the expired flag.
        virtual void ChangeLoginUser(const char16_t* notice, bool expired) = 0;
        // The window chosen from the list, or null.
        virtual QWidget* ChooseWindow(const std::vector<QWidget*>& windows) = 0;
    };
    static void SetAsker(iAsker* asker);
    static iAsker& GetAsker();
    // The clock of the favourites click gate (milliseconds); empty: the steady clock.
    void SetTickSource(std::function<std::uint32_t()> ticks);
    // What a favourite button press does once the click gate let it through (the favourites bar's).
    void SetFavouritePress(std::function<void(int)> press);
    // ---- The favourites toolbar (MainFrameFavorites.cpp): its image update after a save, and
    // the store saved when the window closes.
    CFavToolB* GetFavToolBar() const;
    void UpdateFavorites();
    void SaveFavorites();
    // The key pre-translation: true when the frame consumed the key.
    bool PreTranslateKey(int key, bool ctrl, bool shift);
    void OnTimer(int id);
    void OnFavButton(unsigned int id);
    void OnWindowCloseAll();
    void OnPaneToggle(int id);
    void OnUpdatePaneToggle(appframe::CommandUpdate& update);
    // ---- The search commands and the two layout commands (MainFrameSearch.cpp).
    // Find (everywhere: the explorer search looks beyond the pane's own tree): the explorer pane
    // with the focus, else the last active one, is shown and searches.
    void OnFind(bool everywhere);
    bool IsSearchEverywhere() const;
    // The next or previous difference of the comparison in front, else the next or previous
    // search result of the active explorer pane.
    void FindNext(bool forward);
    // Opens a web address of the settings store (its value name under "Options\WebAddresses").
    static void GotoWebsite(const char16_t* addressName);

    // ---- Lost sessions (MainFrameSession.cpp).
    // The handler of the lost-session message; 0, or 1 after an internal failure.
    int OnInvalidSession();
    // The change of log-on of the primary server when it asks for one.
    void OnUserName(bool expired);

    // ---- Open documents (MainFrameDocuments.cpp): the application's templates, the first the
    // protocol template.
    void SetDocumentTemplates(std::function<std::vector<appframe::DocumentTemplate*>()> templates);
    std::vector<appframe::DocumentTemplate*> GetDocumentTemplates() const;
    // ---- The designer's own copy-and-paste contents, which live as long as the frame, and the
    // open documents as the internal-shortcut rules see them, set for the process while the frame
    // lives (MainFrameClipboard.cpp).
    CClipboardContents& GetClipboardContents();
    CWyvNetShortcutDocuments& GetShortcutDocuments();
    bool IsMoreThan1ProtocolOpen();
    bool HasNoOpenDocument() const;
    int GetModifiedDocCount() const;
    void MarkAllDocsUnmodified();
    // The error marks of the protocol windows' nodes (MainFrameErrors.cpp): shown ones follow the
    // run errors again, or all are taken off. With a governing document, only the windows of its
    // protocol (its own and its subprotocols') are touched; without, every protocol window.
    void ShowErrorsOnNodes(bool show, iProtocolDocument* governing = nullptr);
    // The view of the first template's first document whose job id is the id (A-Z folded); null.
    QWidget* FindView(const char16_t* jobId);
    // The first such document forgets its job (id and address); a null id does nothing.
    void RemoveJobID(const char16_t* jobId);
    // Closes every window in order; false when a document or the user stopped it.
    bool CloseWindows(bool keepDocs, bool renumber);
    // The export file chooser: true on OK, with the path and the name typed.
    bool ExportFileChooser(QWidget* parent, kestrel::WideString& path, kestrel::WideString& name, bool isComponent);

    // ---- Explorer panes and servers (MainFrameExplorer.cpp).
    CExplorerRouting& GetExplorerRouting();
    // The hand-out of the explorer's change events to the panes.
    CExplorerEventHandler& GetExplorerEventHandler();
    void SetLastActiveExplorerPane(int id);
    ComponentDefStruct* ExplorerFindItemPath(const char16_t* path);
    ComponentDefStruct* ExplorerFindItemPathByGuid(const char16_t* guid, bool includeNetwork, bool anyServer);
    // The first of the User, Protocols and Components panes that holds the item of the path shows
    // it selected, with its help; false when none does (failures reported, false).
    bool ExplorerFindAndSelectItem(const char16_t* path);
    // The item selected in the explorer pane of its kind (see CExplorerRouting::SetItemSelection).
    void SetExplorerItemSelection(const ComponentDefStruct* item, bool showHelp);
    void ExplorerUpdateViews(int index, bool onlyIfChanged, bool useSearchState);
    // The server list's changes, to the Network pane (index 4) when it exists: a server added at
    // the list's index, two entries swapped, an entry's branch removed or built again, the pane
    // built anew. AddNewServer, SwapServers and RemoveExplorerServer may throw.
    void AddNewServer(int index);
    void SwapServers(int first, int second);
    void RemoveExplorerServer(int index);
    void UpdateServerTree(int index);
    void ResetServerExplorerPane();
    // The further servers' connections moved on (posted by their worker): to the Network pane.
    void ExplorerServerConnectionsChanged();
    // Mode 0: the primary server changed; 1: its log-on user changed. A null server does nothing.
    void SanitizeOpenDocs(int mode, CQNServerConnection* server);

    // ---- Closing (MainFrameClose.cpp).
    // An explorer pane's worker as the close stops it.
    class iExplorerWorker {
    public:
        virtual ~iExplorerWorker() = default;
        // Sets the worker's exit flag under its lock.
        virtual void RequestExit() = 0;
        // Signalled by the worker as it ends.
        virtual WaitCondition& GetStopCondition() = 0;
        // Cancels the worker and joins it; called for a worker that outlived its wait, after the
        // window is gone and before its pane is destroyed.
        virtual void CancelAndJoin() = 0;
    };
    void SetExplorerWorker(int index, iExplorerWorker* worker);
    // The explorer trees' states kept for the next start (index 0-3): empty without the panes.
    void SetExplorerTreeState(std::function<bool(int, kestrel::WideString&, bool&)> state);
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
    // The two menus as the program's context menus.
    static void RegisterPaneMenus();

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
    // ---- Design mode and data caches (MainFrameDesignMode.cpp), on the active protocol.
    void InstallDesignModeCommands();
    void OnToggleAutoKestrel();
    void OnUpdateAutoKestrel(appframe::CommandUpdate& update);
    void OnDesignModeRun();
    void OnUpdateDesignModeRun(appframe::CommandUpdate& update);
    // The design mode of the active protocol's top level (false without one).
    bool IsActiveProtocolInDesignMode() const;
    // The accepted entry of the cache combo becomes the protocol's limit when it differs.
    void StoreCacheLimit(CWyvNetDoc* doc, int limit);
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

    // ---- The active view's commands (MainFrameViewCommands.cpp): the selection style of every
    // diagram (kept in the user preferences), navigate, fit and the default scale.
    void OnToggleLassoSelect();
    void OnUpdateLassoSelect(appframe::CommandUpdate& update);
    void OnNavigate();
    void OnUpdateNavigate(appframe::CommandUpdate& update);
    void OnFitToScreen();
    void OnUpdateFitToScreen(appframe::CommandUpdate& update);
    void OnScaleDefault();

    // ---- Dropped files (MainFrameDrop.cpp): local files dropped anywhere on the window open as
    // protocols. Answers the number of files opened.
    int OpenDroppedFiles(const QMimeData& dropped);

    // ---- What drops carry, and dropped files turned into diagram work (MainFrameDropFile.cpp).
    // Fills the data (DropData.h): the explorer items behind a drag token and the dropped files
    // (the server's when a server file list comes); true when anything was read.
    bool GetDropData(const QMimeData& data, DropData& out);
    // The drop point of a drop without one.
    static QPoint NoDropPoint() { return QPoint(-1, -1); }
    // A protocol or component file opens as a new protocol; any other file is a data file for the
    // node under the point (document coordinates) or for a reader chosen by its extension.
    // A server's protocol or component file is read through the server file adapter, never from
    // the local disk. Failures are reported; true when the file was used.
    bool DropFile(const char16_t* path, bool serverFile, QPoint point);
    // A file's contents dropped without a path, read as a protocol or component.
    bool DropBytes(const kestrel::Array<unsigned char>& bytes);
    // A protocol read from a drop opens as its own document; a component opens in a new protocol
    // at the mouse, wired to the nearest node. The node made, or null, in node.
    bool FinishDrop(kestrel::CountedObject* object, appframe::DocumentTemplate* docTemplate, CLinkNode*& node);
    bool DropSourceDestParam(const char16_t* path, QPoint point, appframe::DocumentTemplate* docTemplate,
                             bool serverFile);
    // Where the server's reader extensions are read from (empty: the primary server's data).
    void SetReaderExtensionSource(ServerDataSource source);
    // Uploads a local file for a node's file parameter; true with the server paths made. Empty:
    // local files cannot be uploaded yet, and the user is told so.
    using LocalFileUploader = std::function<bool(CQNServerConnection* server, const kestrel::WideString& path,
                                                 std::vector<kestrel::WideString>& uploaded)>;
    void SetLocalFileUploader(LocalFileUploader uploader);
    // Reads dropped server files (null: a server's protocol file cannot be opened by a drop and the
    // user is told so). The adapter must outlive the window or be set back to null.
    void SetServerFileAdapter(iServerFileAdapter* adapter);
    // A favourite pressed on the favourites bar or picked in its folder list opens as the
    // explorer's "Open" opens an item.
    void OpenFavorite(const ComponentDefStruct& item);
    // The explorer's open action (how: 0 a double click, 1 Enter, 2 "Open", 3 "Add To Protocol"):
    // a protocol into a window of its own, anything else into the active protocol (a new one when
    // none is active).
    void OpenExplorerItem(const ComponentDefStruct& item, int how);
    // "Open": a chosen file opens as if dropped on the window.
    void OnFileOpen();

    // ---- The primary server, the explorer panes' looks and the open diagrams' display
    // (MainFrameDisplay.cpp).
    // The panes and the open documents follow a new primary server.
    void SetPrimaryServer(CQNServerConnection* server);
    // The font of the first explorer pane among User, Protocols and Components; the window's own
    // font without one.
    QFont GetExplorerPaneFont() const;
    // The screen rectangle of the active explorer pane while it is shown; empty otherwise.
    QRect GetActiveExpPaneRect() const;
    // After a change of the options: every protocol diagram drawn and laid out again.
    void UpdateOpenDocs();
    // The scale box's text for the view: "Fit" (any letter case) fits the diagram, a number is the
    // scale. While the view edits a text in place the box shows the current scale instead.
    void ChangeDisplayScale(CWyvNetView* view, QComboBox* box, const char16_t* text);

    // ---- The HTML dialogs that scripts ask for (MainFrameHtmlDialogs.cpp). The dialog shows
    // modeless over the desktop; once it has closed, its parameters hold its last placement (the
    // four placement names) and the page's return value ("CEF_Dialog_ReturnValue", absent
    // when the page gave none), and the requester's done is called.
    // The parameters get the modeless key "HtmlDlg_<GUID>"; a failure (no page address) passes
    // on and shows no dialog.
    void OnLaunchHtmlDialog(kestrel::Ptr<kestrel::iPropertyCollection> parameters, std::function<void()> done);
    // A modeless dialog's close notice: the HTML dialog of that name hands over its results.
    void OnCloseModelessHtmlDialog(const kestrel::WideString& name);
    std::size_t GetOpenHtmlDialogCount() const;

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A move closes the explorer's search list and the favourites folder list; a maximise or
    // restore fits the favourites bar again.
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void InstallShortcutDocuments();
    // The clipboard's copies go while the documents are still set.
    void ReleaseShortcutDocuments();
    void BuildBars();
    void BuildFavoritesBar();
    QStatusBar* InstallHotStatusBar();
    void InstallStatusPaneCommands();
    // The main menu (MainFrameMenus.cpp): its skeleton, the frame's items in it, the window list.
    void BuildMainMenu();
    void InstallFrameMenus();
    statuspanes::ConnectionSnapshot PrimaryConnectionSnapshot(unsigned int paneId);
    void ApplyStatusPane(xxStatusBarCmdUI& pane, const statuspanes::PaneContent& content);
    void RunPaneMenu(QMenu& menu);
    void InstallToolbarCommands();
    void InstallViewCommands();
    // The active protocol window's own commands (undo, close, run, stop) and their keys.
    void InstallDocumentCommands();
    // The protocol windows report the end of a run and their activation to this window.
    void InstallChildFrameHandlers();
    void RemoveChildFrameHandlers();
    void CreateExplorerPane(int index, int id, const kestrel::WideString& caption, Qt::DockWidgetArea area);
    void showActiveDocumentErrors();
    void RenewCaptions();
    void ChooseFirstSize(QSize screen);
    void InstallMessageMap();
    bool IsKeyForFrame(QObject* receiver) const;
    void InstallWindowCommands();
    void InstallPaneCommands();
    void InstallWebAndJobsCommands();
    void InstallSearchCommands();
    void RedrawActiveComparison();
    bool OnClose();
    void StopExplorerWorkers();
    void JoinLateExplorerWorkers();
    // The watch manager's update with watch updates suppressed meanwhile.
    void UpdateWatchesOnce();

    // The frame as the other windows reach it: installed first, let go last.
    std::unique_ptr<CMainFrameServices> m_services;
    // The state of the window, its own to change (MainFramePrivate.h).
    struct Private;
    std::unique_ptr<Private> d;
    // The drop targets of the protocol views hand their files and texts to this window.
    void InstallDropHandlers();
    void RemoveDropHandlers();
    // The open HTML dialogs by modeless key, each with its parameters and requester.
    struct HtmlDialogRequest;
    void SendResultsToComHtml(HtmlDialogRequest& request);
};
