// CWyvNetTiledView: the diagram of one side of a comparison, read-only, its differences marked.
#pragma once

#include "compare/model/ProtocolComparer.h"
#include "view/ui/WyvNetView.h"

class QRect;
class QString;
class CSplittedProtocolView;
class CWyvNetDiffDoc;
struct ComparisonDisplaySwitches;

// A protocol view over a side document (CWyvNetDiffDoc) of a comparison window. It draws the
// side's protocol, highlights the nodes that the comparison names for its side and shows no
// prompt on an empty diagram. Used on the UI thread only.
class CWyvNetTiledView : public CWyvNetView {
    Q_OBJECT

public:
    CWyvNetTiledView() = default;

    bool IsTiledView() const override { return true; }
    bool ShowsEmptyViewPrompt() const override { return false; }

    // Joins a new side document that shows the side's protocol of the comparer at the level, and
    // draws it. The side document answers for the comparison through comparisonDoc.
    void OnInitView(CSplittedProtocolView* splitter, CProtocolComparer::Side side, const char16_t* level,
                    CWyvNetDiffDoc* comparisonDoc);
    // Draws the comparer's protocol of the side again, after the side was read anew.
    void ReloadSide();
    // Back to the protocol window whose comparison this is.
    void SwitchView() override { OnGoToOriginalProtocol(); }
    // Marks the nodes that differ (highlight and difference label number) and clears the others.
    void UpdateDiffResults();
    // Whether the comparison lists a difference for the node on this side.
    bool IsADifferenceNode(CLinkNode* node) const;
    // Brings the protocol window whose comparison this is to the front.
    void OnGoToOriginalProtocol();

    CProtocolComparer::Side GetSide() const { return m_side; }
    const kestrel::WideString& GetLevel() const { return m_level; }

protected:
    // Over the diagram, every node that differs gets its difference label and, while the node
    // marker switch is on, a frame around its icon.
    void DoDrawViewObjects(QPainter& painter, const GoRect& area) override;

private:
    CProtocolComparer* comparer() const;
    static void drawDiffLabel(QPainter& painter, const QRect& icon, const QString& text, int style,
                              const ComparisonDisplaySwitches& switches);

    CProtocolComparer::Side m_side = CProtocolComparer::LeftSide;
    kestrel::WideString m_level{CProtocolComparer::TopLevel};
    CWyvNetDiffDoc* m_comparisonDoc = nullptr;
};
