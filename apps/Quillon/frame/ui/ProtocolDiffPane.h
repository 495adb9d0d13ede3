// CProtocolDiffPane: the Protocol Comparison pane (35510): the differences of one level of a
// comparison, a subprotocol's as well as the top level's.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include "frame/ui/WyvNetCaptionPane.h"

class QTreeWidget;
class CWyvNetDiffDoc;

// The comparison window shows the top level's diagrams; the pane lists the differences of the
// level asked for (a subprotocol window's comparison asks for its subprotocol's, "4" or "4:7"),
// each with what it holds below it. A click on a top-level difference shows it in the comparison
// window. Shown without a level, the pane takes the top level of the comparison window in front.
// The comparison is held weakly: a window that closes leaves the pane empty. UI thread.
class CProtocolDiffPane : public iWyvNetCaptionPane {
    Q_OBJECT

public:
    explicit CProtocolDiffPane(kestrel::WideString helpTopic);

    // The differences of the level of the comparison; the pane's caption names the level's
    // protocol on the comparison's left side.
    void ShowLevel(CWyvNetDiffDoc* comparison, const kestrel::WideString& level);
    void OnShowPane(bool shown) override;
    // What the pane lists, a difference a line, the lines it holds joined by " | ".
    QStringList Lines() const;
    QTreeWidget* GetTree() const { return m_tree; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void showInWindow(int index);

    QTreeWidget* m_tree;
    QPointer<CWyvNetDiffDoc> m_comparison;
    kestrel::WideString m_level;
};
