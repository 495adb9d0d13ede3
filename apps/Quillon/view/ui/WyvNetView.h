// CWyvNetView: the view of a protocol document: the diagram of its protocol on the kit's grid view.
#pragma once

#include "appframe/Document.h"
#include "diagram/GoGridView.h"
#include "kestrel/Array.h"
#include "kestrel/HashMap.h"

class CLink;
class CLinkNode;
class CPort;
class CWyvNetDoc;

// A widget of the application framework (the content of a child frame) that is also a view of the
// diagram kit: the kit's canvas fills it. Drawing the protocol makes one node per member of the
// root protocol and one link per pipe. An empty diagram shows the prompt to drop components on it
// (ShowsEmptyViewPrompt). Used on the UI thread only.
class CWyvNetView : public appframe::View, public CGoGridView {
    Q_OBJECT

public:
    // The prompt drawn on an empty protocol.
    static constexpr const char* EmptyViewPrompt = "Drag components here from the server explorer to build a protocol";
    // The background context menu of a protocol diagram.
    static constexpr int ContextMenuId = 135;

    CWyvNetView();
    ~CWyvNetView() override;

    CWyvNetDoc* GetWyvNetDoc() const;

    // Rebuilds the diagram from the document's root protocol (the document counts as drawing the
    // while); the two flags are kept for the callers that pass them.
    virtual void DrawProtocol(bool fetchReferences, bool noRepaint);
    // Whether an empty diagram shows the prompt.
    virtual bool ShowsEmptyViewPrompt() const { return true; }
    virtual int GetContextMenuId() const { return ContextMenuId; }
    // Whether the prompt is drawn now: asked for and the document is empty.
    bool IsShowingEmptyViewPrompt() const;

    // A link between two ports, added to the document and stroked; null when one is missing.
    CLink* MakeLink(CPort* from, CPort* to);

    // The nodes downstream (right) or upstream (left) of a node, through its links, recursively,
    // each once, in the order met.
    void GetNodesToTheRight(CLinkNode* start, kestrel::Array<CLinkNode*>& nodes, bool, bool);
    void GetNodesToTheLeft(CLinkNode* start, kestrel::Array<CLinkNode*>& nodes, bool, bool);

    // Places the nodes in columns along their links from the layout origin.
    void AutoLayoutObjects();

    // The scale, kept 10 to 200, is also the root node's saved one.
    void SetScale(int percent, float factor = 1.0f) override;

    void onInitialUpdate() override;

protected:
    using NodeMap = kestrel::HashMap<int, CLinkNode*>;
    virtual void CreateNodes(NodeMap& map);
    virtual void CreateLinks(NodeMap& map);
    void DoDrawViewObjects(QPainter& painter, const GoRect& area) override;

    // The auto-save timer's interval for AutoSaveMinutes: 12 ms a minute up to 4, else 60 ms; 0
    // (no timer) for 0 or less.
    static int AutoSaveTimerInterval(int minutes);

private:
    void collectNodes(CLinkNode* start, bool downstream, kestrel::Array<CLinkNode*>& nodes);
    // Each tick asks the document to auto-save, which saves at most once every n minutes.
    void startAutoSaveTimer();
};
