// CValidationOutputPane and CValidationOutputView: the Validation pane, which shows what the last
// validation said as a report in its page: the action, a note when the validated protocols are not
// open, and per protocol a table of its messages and its verdict; a click on a component's label
// shows that component in its diagram.
#pragma once

#include <cstdint>
#include <optional>

#include <QtCore/QStringList>

#include "frame/model/ValidationReport.h"
#include "frame/ui/MessageHtmlView.h"
#include "kestrel/BaseString.h"

class CLinkNode;
class CProtocolNode;
class CValidationResults;
class CWyvNetView;

// The pane's page (the program's page 781). The report last shown is kept, so that a page that
// loads after the results came shows them all the same. UI thread.
class CValidationOutputView : public CMessageHtmlView {
    Q_OBJECT

public:
    static constexpr int kPageResource = 781;

    explicit CValidationOutputView(QWidget* parent = nullptr);

    // No action, no note, no tables, and the notice that there are no results.
    void Clear();
    void Display(const CValidationResults& results);
    // The notice goes into the page's "Message" element, which is shown; the class is not used.
    void SetMessage(int kind, const char16_t* text, const char16_t* cssClass) override;
    virtual void HideMessage();
    void ClearTable();
    void AddRowToTable(const kestrel::WideString& text);

    bool GetInitialResourceId(int& id) override;
    void OnDocumentComplete(const kestrel::WideString& url) override;
    // A component id from a label: to the owning pane as its message 32897.
    bool DoLink(const kestrel::WideString& link) override;

    // What the page shows, a line per text in order (the notice, the action, the note, then per
    // protocol "Name: <name>", its messages as "<severity> | <label> | <message>" with a "*" after
    // a label that is a link, and "Result: <verdict>"); hidden texts are left out. Asks the page
    // and waits for its answer (for the test hook and tests).
    QStringList Lines();

private:
    void Write(const validationreport::Report& report);

    std::optional<validationreport::Report> m_shown;
    // The page has loaded and been written: before, the page may stand parsed but still empty.
    bool m_written = false;
};

// Pane 35504. The validator shows it (SetVisible), hands it the validated node and then the
// results; the frame's node changes show the results its top protocol node holds. A link shows
// its component in the diagram of the node's top protocol, after taking the marks off the diagram
// that showed the last one. The nodes are kept with their live marks, so that a node that went is
// never reached. UI thread.
class CValidationOutputPane : public CHtmlPane {
    Q_OBJECT

public:
    // Message 32897: a link of the page, the component id it names.
    struct LinkMessage {
        kestrel::WideString link;
    };

    explicit CValidationOutputPane(kestrel::WideString helpTopic);

    void OnInitialUpdate() override;
    // The report is cleared; the node becomes the pane's, and the results its top protocol node
    // holds are shown. True.
    bool SetLinkNode(CLinkNode* node) override;
    // Shown and activated with true; with false hidden.
    void SetVisible(bool show) override;
    void DisplayResults(const CValidationResults& results);
    void ClearResults();
    // A component id of the pane's node's protocol ("3:0"): the diagram that showed the last one
    // takes its marks off, and the protocol's diagram finds and shows the component.
    void OnDoLink(const kestrel::WideString& link);

    // The root node of the top-level document that holds the node; null for null.
    static CProtocolNode* GetTopProtocolNode(CLinkNode* node);
    // The view of the open protocol document whose root node is the node; null when none is open.
    CWyvNetView* GetProtocolView(CProtocolNode* node) const;
    CValidationOutputView* GetView() const;
    CLinkNode* GetCurrentNode() const;

private:
    bool m_initialized = false;
    CLinkNode* m_node = nullptr;
    std::uint64_t m_nodeSerial = 0;
    CProtocolNode* m_highlighted = nullptr;
    std::uint64_t m_highlightedSerial = 0;
};
