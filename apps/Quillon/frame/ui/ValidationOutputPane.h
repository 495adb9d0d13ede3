// CValidationOutputPane and CValidationOutputView: the Validation pane, which lists what the last
// validation said: the action, a note when the validated protocols are not open, and per protocol
// its messages and its verdict; a double click on a component's message shows that component in
// its diagram.
#pragma once

#include <cstdint>
#include <functional>

#include <QtCore/QStringList>

#include "frame/ui/WyvNetCaptionPane.h"
#include "kestrel/BaseString.h"

class CProtocolNode;
class CValidationResults;
class CWyvNetView;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The list of the report (ValidationReport): one top row per validated protocol with its name,
// its messages below it (severity, component, message) and its verdict last. What it shows comes
// from the report alone, so that a page can take its place. UI thread.
class CValidationOutputView : public QWidget {
    Q_OBJECT

public:
    // The columns of the list.
    enum Column { SeverityColumn = 0, ComponentColumn = 1, MessageColumn = 2 };
    // The role of a message row's item that holds the component id its label leads to.
    static constexpr int LinkRole = Qt::UserRole + 1;

    explicit CValidationOutputView(QWidget* parent = nullptr);

    // Nothing listed, and the message that there is nothing.
    void Clear();
    void Display(const CValidationResults& results);
    void SetMessage(const char16_t* text);
    void HideMessage();

    // Where a double click on a message whose label leads to its component goes, with the id.
    void SetLinkHandler(std::function<void(const kestrel::WideString&)> handler) { m_onLink = std::move(handler); }
    QTreeWidget* GetTable() const { return m_table; }
    // What the pane shows, a line per text in order (the message, the action, the note, then per
    // protocol its name, its messages as "<severity> | <label> | <message>", a "*" after a label
    // that leads to its component, and "Result: <verdict>"); hidden texts are left out.
    QStringList Lines() const;

private:
    void OnDoubleClick(QTreeWidgetItem* item);

    QLabel* m_message = nullptr;
    QLabel* m_action = nullptr;
    QLabel* m_warning = nullptr;
    QTreeWidget* m_table = nullptr;
    std::function<void(const kestrel::WideString&)> m_onLink;
};

// Pane 35504. The validator shows it (SetVisible), hands it the validated node and then the
// results; the frame's node changes show the results its top protocol node holds. A link shows
// its component in the diagram of the node's top protocol, after taking the marks off the diagram
// that showed the last one. The nodes are kept with their live marks, so that a node that went is
// never reached. UI thread.
class CValidationOutputPane : public iWyvNetCaptionPane {
    Q_OBJECT

public:
    explicit CValidationOutputPane(kestrel::WideString helpTopic);

    void OnInitialUpdate() override;
    // The list is cleared; the node becomes the pane's, and the results its top protocol node holds
    // are listed. True.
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
    CValidationOutputView* GetView() const { return m_view; }
    CLinkNode* GetCurrentNode() const;

private:
    CValidationOutputView* m_view = nullptr;
    bool m_initialized = false;
    CLinkNode* m_node = nullptr;
    std::uint64_t m_nodeSerial = 0;
    CProtocolNode* m_highlighted = nullptr;
    std::uint64_t m_highlightedSerial = 0;
};
