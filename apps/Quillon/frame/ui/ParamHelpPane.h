// CParamHelpPane and CPropertiesHelpView: the Help pane, which shows the help of the selected
// component, of the parameter row selected in a grid, or of the active HTML page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "browser/ui/HtmlPane.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
namespace appframe {
class OwnedWorker;
}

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
    // Help formatted elsewhere (an explorer item's).
    void ShowHelpText(const kestrel::WideString& html);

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
    ~CParamHelpPane() override;

    // The help of a database item as the page shows it, read from its server (a worker's thread):
    // false when the item has none. The application installs it; none: explorer items show nothing.
    using ExplorerHelpSource =
        std::function<bool(CQNServerConnection* server, const kestrel::WideString& path, kestrel::WideString& html)>;
    static void SetExplorerHelpSource(ExplorerHelpSource source);
    // The selected explorer item's help, fetched by a worker of the pane's own; the same item again
    // fetches nothing, a newer request drops an older one's late answer.
    void LoadExplorerHelp(CQNServerConnection* server, const kestrel::WideString& path);

    void OnInitialUpdate() override;
    bool SetLinkNode(CLinkNode* node) override;
    bool ResetLinkNode() override { return false; }

    void LoadParameterHelp(const kestrel::iProperty* property, CLinkNode* node);
    void LoadHtmlHelp(const CWyvNetHtmlViewBase* view);
    void ClearHelp();
    bool IsShowingExplorerItemHelp() const override { return m_kind == HelpKind::ExplorerItem && !m_explorerPath.isEmpty(); }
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

    // Finished workers go; a running one stays until it ends.
    void ClearWorkerThreads();

    bool m_initialized = false;
    HelpKind m_kind = HelpKind::Nothing;
    kestrel::Ptr<CQNServerConnection> m_explorerServer;
    kestrel::WideString m_explorerPath;
    std::uint64_t m_explorerRequest = 0;
    CLinkNode* m_node = nullptr;
    std::uint64_t m_nodeSerial = 0;
    std::vector<std::unique_ptr<appframe::OwnedWorker>> m_helpWorkers;  // last: they end first
};
