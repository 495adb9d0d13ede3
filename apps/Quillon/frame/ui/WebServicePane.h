// CWebServicePane and CWebServiceInfoView: the Web Service pane, a tab of the parameter tab group
// that shows, for a protocol published as a web service, the signature the service would have:
// its inputs with their service types and defaults, its result files and its exported data.
#pragma once

#include <cstdint>

#include "browser/ui/HtmlPane.h"
#include "grids/model/WSResultSpecGUI.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CLinkNode;
class CWyvNetView;

// The pane's page (the program's page 581). What was last written is kept, so that a protocol
// selected again with the same inputs and results writes nothing. UI thread.
class CWebServiceInfoView : public CHtmlPaneWnd {
    Q_OBJECT

public:
    static constexpr int kPageResource = 581;

    explicit CWebServiceInfoView(QWidget* parent = nullptr);

    // The node's inputs and results, written when they differ from what the page shows; without
    // a node the page shows what it has again.
    virtual void LoadWSInformation(CLinkNode* node);
    virtual void Refresh();
    // Shows the two "Edit..." buttons, or hides them.
    virtual void SetEditMode(bool editable);
    // The component definition editor on the node's parameters page (view command 32903) or on the
    // protocol's results page, through the active diagram view.
    virtual void OnEditInput();
    virtual void OnEditOutput();
    virtual void WriteProtocolDataToWindow();
    virtual void SetTextToTable(const char16_t* tableId, const kestrel::Array<kestrel::WideString>& cells,
                                std::uint32_t columns);
    virtual void ClearTable(const char16_t* tableId);
    virtual void MarkTableAsEmpty(const char16_t* tableId);
    virtual bool IsDataTheSame(const kestrel::Array<kestrel::WideString>& cells, const CWSResultSpecGUI& spec) const;

    bool GetInitialResourceId(int& id) override;
    void OnDocumentComplete(const kestrel::WideString& url) override;
    // "EditInput" and "EditOutput" (A-Z folded) are the page's buttons.
    bool ProcessLinkAction(const kestrel::WideString& action) override;
    // The page offers no context menu.
    void OnBeforeContextMenu(QMenu& menu) override;

    // How many times the page's tables were written (each WriteProtocolDataToWindow).
    int GetWriteCount() const { return m_writes; }

private:
    // The active diagram view with the node hooked; null, once the user is told why, when there is
    // no node or no view.
    CWyvNetView* EditingView();
    CLinkNode* LiveNode() const;

    kestrel::Array<kestrel::WideString> m_inputCells;
    CWSResultSpecGUI m_spec;
    CLinkNode* m_node = nullptr;
    std::uint64_t m_nodeSerial = 0;
    int m_writes = 0;
};

// Pane 35508, whose default tab is the Parameters pane (35495). Its tab shows only for a node whose
// component defines "WebExports". UI thread.
class CWebServicePane : public CHtmlPane {
    Q_OBJECT

public:
    explicit CWebServicePane(kestrel::WideString helpTopic);

    void OnInitialUpdate() override;
    bool SetLinkNode(CLinkNode* node) override;
    bool ResetLinkNode() override;
    bool ShowTab(CLinkNode* node) override;

    virtual void UpdateView();
    virtual void Refresh();
    void ShowNode(CLinkNode* node);
    CWebServiceInfoView* GetView() const;
    CLinkNode* GetCurrentNode() const;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool SetLinkNodeInternal(CLinkNode* node, bool keep);

    bool m_initialized = false;
    CLinkNode* m_node = nullptr;
    std::uint64_t m_nodeSerial = 0;
};
