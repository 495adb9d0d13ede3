// CInterfaceEditor: the modal component definition editor that the diagram opens on a node: help
// texts and the three interface pages, with snapshots of the node for its opener.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CComponentIconMgr;
class CInterfaceBuilder;
class CPropPageDataTypes;
class CPropPageIcons;
class CPropPagePromote;
class CPropPageResults;
class CLinkNode;
class CProtocolNode;
class CPropSheetResize;
class CPurposeDescriptionPage;
class CQNServerConnection;
class CQN_PropertyPage;
class CWyvNetDoc;
class CParameterCollection;
namespace kestrel {
struct iPropertyCollection;
}

// The editor works on the node's component in place. Before the pages show, the node takes the
// normalised forms of what the editor writes (nine help entries, the parameters in row order), and
// then the snapshots are taken: the opener compares them after OK and restores the node from them
// after Cancel. OK stays open when a write fails, so that a partial write is never taken for a
// finished one.
class CInterfaceEditor : public CQuillonBaseDlg {
    Q_OBJECT

public:
    // context: 2 Help Text, 3 Implementation, 6 Runtime, anything else Parameters (the pages not
    // built here open on Parameters too).
    CInterfaceEditor(CQNServerConnection* connection, CLinkNode& node, int context, bool subprotocolOpen,
                     QWidget* parent = nullptr);
    ~CInterfaceEditor() override;

    // The parameter to select on the first page of the context (before DoModal).
    void SetSelectName(const kestrel::WideString& name) { m_selectName = name; }
    // The program's icon manager, for the icon choice (before DoModal); none lists no icons.
    void SetIconManager(CComponentIconMgr* icons) { m_iconManager = icons; }

    // The node's byte forms taken when the editor opened: whole, and its implementation only.
    const kestrel::Array<unsigned char>& GetNodeSnapshot() const { return m_nodeSnapshot; }
    const kestrel::Array<unsigned char>& GetImplementationSnapshot() const { return m_implementationSnapshot; }
    // The protocol node of the diagram that holds the node; none for a top-level protocol.
    CProtocolNode* GetParentProtocolNode() const;
    // After OK: the copy-style promotions of the Parameters and Runtime pages, kept pending while
    // the editor was up, change their parameters now; false when there were none.
    bool WritePromoted();
    // After OK (and WritePromoted): what the edit changed outside the node, the parent protocol's
    // parameters and on a subprotocol's Promote page its inside's components. The answer puts them
    // as they were when the editor opened (true) or as the edit left them (false), so that the
    // opener's undo step covers them with the node; empty when nothing changed outside.
    std::function<void(bool before)> TakeOutsideEdits();
    // After the dialog, either way: no inner component stays highlighted.
    void ResetPromoteHighlights();

    // The reorder of the component's parameters to the rows of the three interface grids.
    void SyncParameterOrder();
    // Reloads the rows of every interface page whose controls exist.
    void RefreshInterfacePages();

    CPropSheetResize* Sheet() const { return m_sheet; }
    // By the page numbers of ifacerules::Page; null for a page not in the sheet.
    CQN_PropertyPage* Page(int page) const;
    CInterfaceBuilder* Builder(int page) const;
    CPurposeDescriptionPage* HelpPage() const { return m_helpPage; }
    CPropPageDataTypes* PortsPage() const { return m_portsPage; }
    CPropPageIcons* IconPage() const { return m_iconPage; }
    CPropPageResults* ResultsPage() const { return m_resultsPage; }
    CPropPagePromote* PromotePage() const { return m_promotePage; }

    kestrel::WideString GetHelpTopic() const override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    void loadSheet();
    void writeHelp();
    void writeIconInfo();
    // The result specification to the node; on OK first what the Results page shows.
    void writeResults(bool fromPage);
    bool verifyParameterNames();
    void activate(int page);
    void fitTabs();
    // Promotion changes parameters outside the node at once: the parent protocol's, and on the
    // Promote page the inner components'. Copies are kept when the editor opens and put back after
    // Cancel, as the opener puts the node back.
    void keepOutsideCopy(kestrel::iPropertyCollection* collection);
    void restoreOutsideCopies();
    // The document that shows the protocol's inside, opened (hidden) when it is not open yet.
    CWyvNetDoc* openInnerDocument(CProtocolNode& protocol);

    CQNServerConnection* m_connection;
    CLinkNode& m_node;
    kestrel::iPropertyCollection* m_collection;
    int m_context;
    bool m_subprotocolOpen;
    kestrel::WideString m_selectName;
    kestrel::Array<unsigned char> m_nodeSnapshot;
    kestrel::Array<unsigned char> m_implementationSnapshot;
    kestrel::Array<kestrel::WideString> m_helpList;
    CPropSheetResize* m_sheet = nullptr;
    CPurposeDescriptionPage* m_helpPage = nullptr;
    CPropPageDataTypes* m_portsPage = nullptr;
    CPropPageIcons* m_iconPage = nullptr;
    CPropPageResults* m_resultsPage = nullptr;
    CPropPagePromote* m_promotePage = nullptr;
    CWyvNetDoc* m_innerDoc = nullptr;
    CComponentIconMgr* m_iconManager = nullptr;
    std::map<int, CQN_PropertyPage*> m_pages;
    struct OutsideCopy {
        kestrel::Ptr<kestrel::iPropertyCollection> target;
        kestrel::Ptr<CParameterCollection> copy;
    };
    std::vector<OutsideCopy> m_outsideCopies;
};
