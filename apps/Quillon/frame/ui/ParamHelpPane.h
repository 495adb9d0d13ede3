// CParamHelpPane and CPropertiesHelpView: the Help pane, which shows the help of the selected
// component, of the parameter row selected in a grid, or of the active HTML page.
#pragma once

#include <cstdint>

#include "browser/ui/HtmlPane.h"
#include "kestrel/BaseString.h"

class CLinkNode;
class CWyvNetHtmlViewBase;
namespace kestrel {
struct iProperty;
}

// The pane's page (the program's page 584) with the help as its body, written again after every
// load so that a reload keeps it.
class CPropertiesHelpView : public CHtmlPaneWnd {
    Q_OBJECT

public:
    static constexpr int kPageResource = 584;

    explicit CPropertiesHelpView(QWidget* parent = nullptr);

    const kestrel::WideString& GetHelpText() const { return m_helpText; }

    // A parameter's help (or, with the flag, a component's); without a property the help empties.
    void LoadParameterHelp(const char16_t* serverRoot, const kestrel::iProperty* property, bool component);
    void LoadComponentHelp(const char16_t* serverRoot, const kestrel::iProperty* property);
    // The page help of an HTML page's view.
    void LoadHtmlHelp(const CWyvNetHtmlViewBase* view);
    void ClearHelp();

    bool GetInitialResourceId(int& id) override;
    void OnDocumentComplete(const kestrel::WideString& url) override;
    // "LinkAction::DoEdit" is the page's edit link; any other link names a component to open.
    bool DoLink(const kestrel::WideString& link) override;
    // Copy and Select All when the page offers them, and "Edit Help Text..." for a component's help.
    void OnBeforeContextMenu(QMenu& menu) override;
    // Command 33034: the active diagram view opens the component definition editor on the help
    // node's "Help Text" page; false without an active diagram view.
    bool OnEditHelp();

private:
    void WriteBufferToWindow();

    kestrel::WideString m_helpText;
};

// Pane 35496. Message 1924 (PaneMessages::ParameterHelp) shows a parameter's help; the frame's
// node, its component help; an HTML page without a node (PaneMessages::HtmlPageHelp), the page's
// help. UI thread.
class CParamHelpPane : public CHtmlPane {
    Q_OBJECT

public:
    // What the pane shows.
    enum class HelpKind { Parameter = 0, Component = 1, ExplorerItem = 2, HtmlPage = 3, Nothing = 4 };

    CParamHelpPane(int id, kestrel::WideString helpTopic);

    void OnInitialUpdate() override;
    bool SetLinkNode(CLinkNode* node) override;
    bool ResetLinkNode() override { return false; }

    void LoadParameterHelp(const kestrel::iProperty* property, CLinkNode* node);
    void LoadHtmlHelp(const CWyvNetHtmlViewBase* view);
    void ClearHelp();
    bool IsShowingComponentHelp() const { return m_kind == HelpKind::Component || m_kind == HelpKind::ExplorerItem; }
    // The node shown, null while an explorer item's help is shown or once the node is gone.
    CLinkNode* GetHelpNode() const { return m_kind == HelpKind::ExplorerItem ? nullptr : LiveNode(); }
    HelpKind GetHelpKind() const { return m_kind; }
    CPropertiesHelpView* GetView() const;

private:
    void Reset();
    void SetNode(CLinkNode* node);
    // The node shown while it still exists: another node may since have been made at its address.
    CLinkNode* LiveNode() const;
    void InternalLoadComponentHelp();
    // The root address of the node's server, else of the first server; empty without one.
    kestrel::WideString ServerRoot() const;

    bool m_initialized = false;
    HelpKind m_kind = HelpKind::Nothing;
    CLinkNode* m_node = nullptr;
    std::uint64_t m_nodeSerial = 0;
};
