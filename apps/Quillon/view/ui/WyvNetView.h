// CWyvNetView: the view of a protocol document: the diagram of its protocol on the kit's grid view.
#pragma once

#include <functional>

#include "appframe/Document.h"
#include "diagram/GoGridView.h"
#include "kestrel/Array.h"
#include "kestrel/HashMap.h"
#include "CanvasPromptRule.h"

class CCommentNode;
class CLink;
class CLinkNode;
class CPort;
class CProtocolNode;
class CQNServerConnection;
class CWyvNetDoc;
class QMenu;
namespace appframe {
class CommandTable;
class CommandUpdate;
class DocumentTemplate;
class MdiArea;
}  // namespace appframe

// A widget of the application framework (the content of a child frame) that is also a view of the
// diagram kit: the kit's canvas fills it. Drawing the protocol makes one node per member of the
// root protocol and one link per pipe. An empty diagram shows the prompt to drop components on it
// (ShowsEmptyViewPrompt). Used on the UI thread only.
class CWyvNetView : public appframe::View, public CGoGridView {
    Q_OBJECT

public:
    // The prompt drawn on an empty protocol (string 134).
    static constexpr const char* EmptyViewPrompt =
        "To build a new protocol, drag-and-drop (or double-click) items from the Components tab.\nTo open an "
        "existing protocol, double-click items from the Protocols tab or your user tab.";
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

    // ---- Scale (WyvNetViewScale.cpp). ScaleFactor goes with every change the view makes; the kit
    // takes the factor and shows the percentage as given, so here it says no more than that the
    // change came from the view and not from the bird's-eye view.
    static constexpr float ScaleFactor = 0.8f;
    // The scale, kept 10 to 200, is also the root node's saved one. Failures are reported.
    void SetScale(int percent, float factor = 1.0f) override;
    // The selection is kept across the change; the diagram is laid out again.
    virtual void ChangeScale(int percent);
    // The scale commands: up (33871), down (33872), 100 (33947), from the saved scale.
    void AdjustScaleStepwise(int command);
    virtual void SetDrawProtocolScale();
    // Starts the bird's-eye view when the whole diagram does not fit at the scale shown, or ends it;
    // true when it started.
    bool Navigate();
    bool IsBirdsEyeViewActive() const { return m_birdsEyeActive; }

    // ---- The hooked node (WyvNetViewSubprotocols.cpp): the node that the last right-click,
    // double-click or node command addressed. It is held by its serial number, so that a node
    // deleted before the command reads as none.
    void SetHookedNode(CLinkNode* node);
    CLinkNode* GetHookedNode() const;
    // The hooked node when it is a subprotocol node; with clear the hook is reset whatever it held.
    CProtocolNode* GetHookedProtocolNode(bool clear);

    // ---- Subprotocol windows
    // Opens the hooked subprotocol node's own document (a window of its own, grouped under the
    // protocol's tab), or brings it forward when it is open; the hook is cleared.
    virtual void IconOpenNewProtocol(bool visible);
    // The same for the selected node, never reusing a hidden window of it.
    void OpenSelectedSubProtocol(bool visible);
    // Opens the chain of subprotocols that local ids ("4:7") name: unknown ids are passed over, an
    // unknown first id gives null. With fromTop a subprotocol document's search starts at the top.
    CWyvNetDoc* FindAndOpenSubprotocol(const char16_t* path, bool fromTop);
    // The node of the document whose run-time id is the id, or that holds it ("3" for "3:5").
    static CLinkNode* FindErrorNode(CWyvNetDoc* doc, const char16_t* runtimeId);
    // Walks from the hooked subprotocol node down to the node a validation error names, opening
    // and selecting as it goes.
    void FindAndShowValidationError(const char16_t* runtimeId, bool highlight);
    // The first open protocol document with the title (A-Z folded), or null.
    CWyvNetDoc* FindDocByTitle(const char16_t* title) const;
    // A title no open document has: "Copy n of" the name (see CViewRules).
    kestrel::WideString GetCopyTitle(const char16_t* title) const;
    // Every node highlight off in the document and in its open subprotocols' documents.
    static void ClearHighlightsRecursive(CWyvNetDoc* doc);

    // ---- Opening protocols from the database. A protocol that is open already asks the user:
    // true "Use Open Copy" (that window comes forward, nothing opens), false "Open New Copy".
    using DuplicateProtocolAsker = std::function<bool(const kestrel::WideString& path)>;
    static DuplicateProtocolAsker SetDuplicateProtocolAsker(DuplicateProtocolAsker asker);
    // Opens the database protocol at the path into the active window when it holds an untouched
    // new protocol, else into a new one; the document, or null when none was opened.
    static CWyvNetDoc* OpenProtocol(appframe::DocumentTemplate& protocols, appframe::MdiArea* area,
                                    CQNServerConnection* connection, const char16_t* path, int version);
    static CWyvNetDoc* OpenProtocolInNewDoc(appframe::DocumentTemplate& protocols, CQNServerConnection* connection,
                                            const char16_t* path, int version, bool keepTitle);

    // ---- Menus (WyvNetViewMenus.cpp)
    // Adapts the background menu 135 before it is shown; false without a document or menu.
    virtual bool PrepareContextMenu(QMenu* menu, const appframe::CommandTable& commands, QPoint documentPoint);
    // The start nodes of pipelines wholly above (or below) a document point, from the top.
    bool GetStartNodes(QPoint documentPoint, bool above, kestrel::Array<CLinkNode*>& nodes) const;
    virtual bool IsTiledView() const { return false; }
    // The help of the selection: kind 0 and no topic unless one node is selected; a local shortcut
    // gives kind 2 and its page, any other node kind 1 and its GUID.
    virtual void GetHelpTypeAndTopic(int& kind, kestrel::WideString& topic) const;
    QPoint GetContextPoint() const { return m_contextPoint; }
    void SetContextPoint(QPoint point) { m_contextPoint = point; }

    // ---- Broken references of the last drawing: the run-time ids and their messages.
    const kestrel::Array<kestrel::WideString>& GetReferenceErrorIds() const { return m_referenceErrorIds; }
    const kestrel::Array<kestrel::WideString>& GetReferenceErrorMessages() const { return m_referenceErrorMessages; }

    // ---- Commands (WyvNetViewCommands.cpp): the view's handlers and update rules in a command
    // table, and the view's keys on a window.
    void InstallCommands(appframe::CommandTable& commands);
    static void AddAccelerators(appframe::CommandTable& commands, QWidget& window);
    void OnUpdateProtocolSave(appframe::CommandUpdate& update);
    void OnUpdateProtocolSaveAs(appframe::CommandUpdate& update);
    void OnUpdateSaveAsTemplate(appframe::CommandUpdate& update);
    // Delete, Cut and Copy: the focus in a diagram view (or its label editor) and a selection.
    void OnUpdateEditCommand(appframe::CommandUpdate& update);
    void OnUpdateEditSelectAll(appframe::CommandUpdate& update);
    // Selects every visible, selectable top-level object (never the design-mode banner).
    void OnEditSelectAll();
    // "As Image..." and "Protocol..." of the Export menu.
    void OnUpdateExport(appframe::CommandUpdate& update);
    void OnSaveAsImage();

    // ---- Clipboard and delete (WyvNetViewClipboard.cpp)
    // Deletes the selection as the undo step "Delete"; one deleted node's pipes are healed: its
    // sources join its targets of the same kind, every target when one of its ports is free.
    void OnEditDelete();

    // ---- Image export (WyvNetViewImage.cpp)
    // The size that holds the whole diagram: the largest right edge of the nodes plus the margin,
    // the lowest bottom edge's distance plus the margin.
    void GetObjectExtents(int& width, int& height) const;
    // "As Image...": asks for a file (the last export's folder first) and writes the diagram there.
    void SaveImage();
    // Writes the whole diagram to the path as PNG, JPEG or BMP by its extension; the scroll position
    // is kept. Failures ("Unsupported file format: ...", "Unable to Create Bitmap") are thrown and
    // write nothing.
    void ExportDiagramImage(const QString& path);

    void onInitialUpdate() override;

    // ---- Floating objects and sticky notes (WyvNetViewNotes.cpp). The nodes own the objects; the
    // view shows them above the diagram and picks them first.
    void AddFloatingObject(CGoObject* object);
    // An object going leaves the array.
    void ForgetFloatingObject(const CGoObject* object);
    // The array filled again from every top-level node of the document.
    void AddFloatingObjects();
    void DetachFloatingObjects();
    void EndFloatingObjectsEdits();
    // The index in the array, or -1 (also for null).
    int GetFloatingObjectIndex(const CGoObject* object) const;
    const kestrel::Array<CGoObject*>& GetFloatingObjects() const { return m_floatingObjects; }
    // The topmost note at a document point, or null.
    CCommentNode* PickFloatingNote(QPoint documentPoint) const;
    // The note the last right-click addressed, forgotten when it goes.
    void SetHookedNote(CCommentNode* note) { m_hookedNote = note; }
    CCommentNode* GetHookedNote() const { return m_hookedNote; }
    // "Add Sticky Note" on the hooked node: the new note is at the point and its edit starts; the
    // note made, or null.
    CCommentNode* AddComment(QPoint documentPoint);
    // The colour commands 33569-33572 on the hooked note, allowed while the protocol runs.
    void SetCommentColor(std::uint32_t colour);
    // "Add Sticky Note" (33564) at the context point, on the hooked node (or the root node).
    void OnProtocolDocAddComment();
    // 33564 and the colour commands 33569-33572.
    void InstallNoteCommands(appframe::CommandTable& commands);
    // The prompt of an empty diagram, grey in a 1700 x 100 box centred in the window; a window too
    // small for it, or a diagram that was not empty, keeps it away for the life of the view.
    void DrawDoSomethingPrompt(QPainter& painter);
    bool IsPromptDone() const { return m_promptRule.IsDone(); }

protected:
    using NodeMap = kestrel::HashMap<int, CLinkNode*>;
    virtual void CreateNodes(NodeMap& map);
    virtual void CreateLinks(NodeMap& map);
    void DoDrawViewObjects(QPainter& painter, const GoRect& area) override;
    void EndBirdsEyeViewHook() override { m_birdsEyeActive = false; }

    // The auto-save timer's interval for AutoSaveMinutes: 12 ms a minute up to 4, else 60 ms; 0
    // (no timer) for 0 or less.
    static int AutoSaveTimerInterval(int minutes);

private:
    // The subprotocol nodes of the drawn map that stand for references: made shortcuts again
    // (retired GUIDs to their successors); those that cannot be are listed and shown.
    void checkReferences(NodeMap& map);
    void showReferenceErrors();
    CWyvNetDoc* openSubprotocolWindow(CProtocolNode* node, bool visible);

    CLinkNode* m_hookedNode = nullptr;
    std::uint64_t m_hookedSerial = 0;
    bool m_reuseOpenSubprotocolWindow = true;
    bool m_birdsEyeActive = false;
    QPoint m_contextPoint;
    kestrel::Array<kestrel::WideString> m_referenceErrorIds;
    kestrel::Array<kestrel::WideString> m_referenceErrorMessages;
    kestrel::Array<CGoObject*> m_floatingObjects;
    CCommentNode* m_hookedNote = nullptr;
    CCanvasPromptRule m_promptRule;
    // The lines from the shown notes to their nodes' icons.
    void drawConnectingLines(QPainter& painter);

    void collectNodes(CLinkNode* start, bool downstream, kestrel::Array<CLinkNode*>& nodes);
    // Each tick asks the document to auto-save, which saves at most once every n minutes.
    void startAutoSaveTimer();
};
