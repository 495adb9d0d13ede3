// CPipeStarter: the marker left of a node's icon that shows the node's pipe index and runs the
// protocol from the node with a click.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QString>

#include <vector>

#include "diagram/GoArea.h"
#include "kestrel/BaseString.h"

class CGoBitmap;
class CGoText;
class CLinkNode;
class iDiagramView;
class iProtocolDocument;
class QMenu;
struct PipeStarterFacts;
namespace appframe {
class CommandTable;
}

// A node's pipe index is its number among the starts of the protocol's pipes, given by the view's
// layout (1, 2, ... for the nodes that nothing feeds); 0 or less shows no marker. A node makes its
// marker when it first starts a pipe, and until then keeps the marker's place (PlaceBeside). The
// marker is an area of two children, the image and the index text, made when it is first shown
// (a marker hidden again keeps them). It is selectable only while a run can start from the node.
// Used on the UI thread only.
class CPipeStarter : public CGoArea {
public:
    static constexpr int ImageResourceId = 867;
    static constexpr int ImageSize = 14;

    // The node owns the marker as its child; textHeight and faceName are the index text's font.
    CPipeStarter(CLinkNode* node, int textHeight, const QString& faceName);
    // The place a marker made beside an icon at that point covers, shown or hidden: its parts where
    // they are made and where they then stand.
    static GoRect PlaceBeside(QPoint icon, int textHeight, const QString& faceName);

    CLinkNode* GetNode() const { return m_node; }
    int GetPipeIndex() const { return m_pipeIndex; }
    // Stores the index, shows it (" 7"), green while runnable and black otherwise, and shows the
    // marker for an index above 0. documentFacts, when given, are DocumentFacts of the node's
    // document.
    void SetPipeIndex(int index, const PipeStarterFacts* documentFacts = nullptr);
    // The area, its image and its text together.
    void SetVisible(bool visible);
    // Puts the marker 40 units left of the icon's top-left corner, the text 3 lower.
    void SetSpotLocation();
    // CPipeStarterRules' run flags for the node and its document; documentFacts, when given, are
    // DocumentFacts of the node's document.
    int IsRunnable(const PipeStarterFacts* documentFacts = nullptr) const;
    // What the run flags read of a document (null for none): the same for every node of that
    // document while it neither starts nor ends a run nor changes mode, so that a walk of many
    // markers reads it once rather than once for each (a look-up by name and casts every time).
    static PipeStarterFacts DocumentFacts(iProtocolDocument* doc);
    bool IsMeClickable() const;
    kestrel::WideString GetFlyOverHelp() const;
    // Takes "Cadence from Here" (33891) and "Run Pipeline" (33890) out of a menu when the run flags
    // do not allow them; always true.
    bool UpdateRunFromPipeMenu(QMenu* menu, const appframe::CommandTable& commands) const;

    CGoText* GetIndexText() const { return m_text; }
    CGoBitmap* GetImage() const { return m_image; }

    // A press keeps the view's selection; a click posts the run from the node to the view; a right
    // click shows the marker's menu (the view carries out its commands).
    bool DoLButtonDown(int flags, QPoint document, CGoView* view) override;
    bool DoLButtonUp(int flags, QPoint document, CGoView* view) override;
    bool DoRButtonDown(int flags, QPoint document, CGoView* view) override;
    bool DoRButtonUp(int flags, QPoint document, CGoView* view) override;
    bool DoUncapturedMouseMove(int flags, QPoint document, CGoView* view) override;

    // The copy of a node makes its own marker; a copied marker belongs to no node.
    CGoObject* Copy() const override;

protected:
    CGoObject* CreateEmpty() const override;

private:
    CPipeStarter() = default;
    // The image and the text, made at the image's first place beside the node's icon; and their end.
    void makeParts();
    void dropParts();
    void CacheSelection();
    void RestoreSelection();
    // The view of the node's diagram, or null.
    iDiagramView* nodeDiagramView() const;
    CGoView* nodeView() const;

    CLinkNode* m_node = nullptr;
    // What the last SetPipeIndex of the parts made showed: the parts stand beside the icon's place
    // then, shown, coloured and selectable for the index and its runnable state. Nothing else
    // places, shows or colours them, so while the three are the same the parts are not touched:
    // a layout numbers every start of a large diagram, and most have not moved.
    QPoint m_shownBeside;
    bool m_shownRunnable = false;
    bool m_shown = false;
    int m_pipeIndex = 0;
    int m_textHeight = 0;
    QString m_faceName;
    CGoText* m_text = nullptr;
    CGoBitmap* m_image = nullptr;
    std::vector<CGoObject*> m_savedSelection;
};
