// CMainFrame::Private: the state of CMainFrame, which only its own files see.
#pragma once

#include "frame/ui/MainFrame.h"

// Gathers the state that CMainFrame's methods share through d, though they are spread over several
// source files. Raw pointers refer to Qt objects, panes and nodes that this struct does not
// delete, while unique_ptr members end with it. Members are destroyed in reverse order of
// declaration, so one that refers to another has to stand after it.
struct CMainFrame::Private {
    appframe::MdiArea* m_mdiArea;
    appframe::CommandTable* m_commands;
    appframe::MainMenu* m_mainMenu = nullptr;  // owned by the menu bar
    // Has no default value, like m_mdiArea and m_commands, so whoever creates the struct has to
    // supply it; the frame uses all three without a null check.
    appframe::DockingPanes* m_docking;
    CWndTabs m_wndTabs;
    CTooltipStore m_tooltips;
    QToolBar* m_tabsBar = nullptr;
    QToolBar* m_favoritesBar = nullptr;
    CFavToolB* m_favToolB = nullptr;
    CToolBarSetTransparency* m_mainToolBar = nullptr;
    int m_lastFocusedPane = 0;
    std::map<int, bool> m_paneVisibility;
    CLinkNode* m_linkNode = nullptr;
    std::array<iWyvNetCaptionPane*, 5> m_explorerPanes{};
    // Panes by id. An entry can be present and still null, so readers test both the iterator and
    // the pointer.
    std::map<int, iWyvNetPane*> m_paneMap;
    bool m_panesToggledOff = false;
    // Set by Find Everywhere; the explorer's search reads it.
    bool m_searchEverywhere = false;
    // Held true during a watch refresh, which makes NotifyWatchWindows return at once.
    bool m_suppressWatchUpdate = false;
    int m_runStateTimer = 0;
    int m_serverStatusTimer = 0;
    bool m_centreOnFirstShow = false;
    QSize m_firstSize;
    std::function<void(bool)> m_selectionHandles;
    std::unique_ptr<CExplorerRouting> m_explorerRouting;
    std::unique_ptr<CExplorerEventHandler> m_explorerEvents;
    std::unique_ptr<iLostSessionHost> m_sessionHost;
    // Built on *m_sessionHost, and therefore declared after it, so that the handler is destroyed
    // before its host.
    std::unique_ptr<CLostSessionHandler> m_lostSession;
    std::unique_ptr<appframe::KeyHook> m_keyHook;
    std::function<std::uint32_t()> m_ticks;
    std::function<void(int)> m_favouritePress;
    std::function<std::vector<appframe::DocumentTemplate*>()> m_templates;
    std::function<bool(int, kestrel::WideString&, bool&)> m_treeState;
    std::array<iExplorerWorker*, 5> m_explorerWorkers{};
    std::vector<iExplorerWorker*> m_lateWorkers;
    MainFrameRules::FavouriteClickGate m_favouriteClicks;
    bool m_closing = false;
    std::function<void(const kestrel::WideString&)> m_appCatalogSearch;
    RelayHandlers m_relayHandlers;
    // PreNotifyPanes and UpdateWatchesOnce use it without a null check, so it must exist before
    // the first watch notification.
    std::unique_ptr<CDataWatchMgr> m_watchMgr;
    std::unique_ptr<CWyvNetShortcutDocuments> m_shortcutDocuments;
    std::unique_ptr<CClipboardContents> m_clipboard;
    std::function<kestrel::WideString(CWyvNetDoc*)> m_workingModeText;
    // What the parameter grids and panes ask of the frame, installed while the frame lives.
    std::unique_ptr<CMainFrameGridLinks> m_gridLinks;
    std::unique_ptr<CReaderExtensionMap> m_readerMap;
    ServerDataSource m_readerSource;
    LocalFileUploader m_uploader;
    iServerFileAdapter* m_serverFiles = nullptr;
    std::map<std::u16string, std::shared_ptr<HtmlDialogRequest>> m_htmlDialogs;
};
