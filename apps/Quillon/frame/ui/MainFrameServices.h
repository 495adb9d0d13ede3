// CMainFrameServices: the main window as the other windows reach it: the current node, the panes
// and the status bar, the explorer's lookup and the open protocol windows.
#pragma once

#include "core/ui/CurrentNode.h"
#include "core/ui/ExplorerLookup.h"
#include "core/ui/PaneHost.h"
#include "core/ui/ProtocolWindows.h"

class CMainFrame;

// Installed for as long as it lives, which is the frame's whole life: made before the frame's
// other members and gone after them. UI thread only.
class CMainFrameServices : public iCurrentNode, public iPaneHost, public iExplorerLookup, public iProtocolWindows {
public:
    explicit CMainFrameServices(CMainFrame& frame);
    ~CMainFrameServices() override;
    CMainFrameServices(const CMainFrameServices&) = delete;
    CMainFrameServices& operator=(const CMainFrameServices&) = delete;

    CLinkNode* Current() override;
    void SetCurrent(CLinkNode* node) override;
    void ClearCurrent() override;
    void ShowParamTab() override;
    void SelectFirstParameterRow() override;
    bool EditFirstParameter() override;
    void NotifyWatchWindows() override;
    bool IsWatchUpdateSuppressed() override;
    void SetWatchUpdateSuppressed(bool suppressed) override;

    iWyvNetPane* GetPane(int id, unsigned int flags) override;
    void ShowPane(int id, bool activate) override;
    void HidePane(int id) override;
    bool IsPaneClosed(int id) override;
    bool IsPaneInFront(int id) override;
    void RefreshPane(int id) override;
    void ShowToggledPanes() override;
    void UpdatePanes(int what, unsigned int flags) override;
    iWyvNetPane* FindDataWatchPane(int id) override;
    QWidget* GetMainWindow() override;
    void SetStatusText(int pane, const char16_t* text) override;

    ComponentDefStruct* FindItemPath(const char16_t* path) override;
    ComponentDefStruct* FindItemPathByGuid(const char16_t* guid, bool includeNetwork, bool anyServer) override;
    bool HasPane(int index) override;
    bool HoldsItemOfGuid(const char16_t* guid) override;
    bool LocateItemPath(const char16_t* path) override;
    void SetItemSelection(const ComponentDefStruct& item, bool showHelp) override;
    void FindReferences(const char16_t* name) override;
    void UpdateViews(int index, bool onlyIfChanged, bool useSearchState) override;
    void UpdateFavorites() override;

    QWidget* GetTopWindow() override;
    iDiagramView* GetActiveWyvNetView() override;
    CProtocolNode* GetActiveProtocolNode() override;
    iProtocolDocument* GetActiveRootDoc() override;
    iProtocolDocument* FindProtocolDoc(kestrel::iProtocolInfo* protocol) override;
    std::vector<appframe::DocumentTemplate*> GetDocumentTemplates() override;
    void ShowErrorsOnNodes(bool show, iProtocolDocument* governing) override;
    bool ChooseExportFile(kestrel::WideString& path, kestrel::WideString& name, bool isComponent) override;

private:
    CMainFrame& m_frame;
};
