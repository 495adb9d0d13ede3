// CWyvNetView: the view of a protocol document: the diagram of its protocol on the kit's grid view.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QtCore/QPointer>

#include "core/ui/DiagramView.h"
#include "document/ui/ProtocolDocumentObserver.h"
#include "view/ui/DataWatchMoveHelper.h"
#include "appframe/Document.h"
#include "diagram/GoGridView.h"
#include "kestrel/Array.h"
#include "kestrel/HashMap.h"
#include "view/model/CanvasPromptRule.h"

class CGoLink;
struct ComponentDefStruct;
struct DataWatchNodeRequest;
struct LayoutChoice;
class CGoObject;
class CClipboardContents;
class CCommentNode;
class CAddOnObject;
class CDesignModeBanner;
class CDragDropScene;
class CLink;
class CLinkNode;
class CPort;
class CProtocolNode;
class CQNServerConnection;
class CWyvNetDiffDoc;
class CWyvNetDoc;
class QMenu;
class QPrinter;
namespace kestrel {
struct iComponentInfo;
}
namespace appframe {
class CommandTable;
class CommandUpdate;
class MainMenu;
class DocumentTemplate;
class MdiArea;
}  // namespace appframe

// A widget of the application framework (the content of a child frame) that is also a view of the
// diagram kit: the kit's canvas fills it. Drawing the protocol makes one node per member of the
// root protocol and one link per pipe. An empty diagram shows the prompt to drop components on it
// (ShowsEmptyViewPrompt). Used on the UI thread only.
class CWyvNetView : public appframe::View, public CGoGridView, public iDiagramView, public iProtocolDocumentObserver {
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

    // ---- Tooltips (WyvNetViewTooltips.cpp), shown for 30000 ms. The help of the add-on image or
    // node icon at a client point and that object's client rectangle; failures are logged and give
    // none.
    static constexpr int ToolTipTimeMs = 30000;
    static constexpr int ToolTipMaxWidth = 500;
    bool IsQNObjectToolTip(QPoint client, kestrel::WideString& text, QRect& area);
    // The tip's id packs the document point (x in the high 16 bits, y in the low ones, kept
    // non-negative for the kit); -1 for none.
    int OnToolHitTest(QPoint client, QString& text, QRect& area) override;

    CWyvNetDoc* GetWyvNetDoc() const;
    iProtocolDocument* GetProtocolDoc() const override;
    // The protocol view that shows the document, or null (none, or its view is another kind).
    static CWyvNetView* Of(const iProtocolDocument* doc);
    CGoGridView* GetGoView() override { return this; }
    // Layout: AutoLayoutObjects; LayoutGrid: the grid of the root's automatic layout;
    // RecordCounts: UpdateRecordCounts.
    void Redraw(DiagramRedraw what) override;
    // EditLabel: IsLabelEditingAllowed; CollapseSelection: IsOKToCollapse.
    bool Allows(DiagramAction action) const override;
    // The document's changes: Redraw DrawProtocol, RedrawChanged DrawChangedProtocol, KeepDrawn
    // KeepDrawnProtocol, Layout AutoLayoutObjects, RecordCounts UpdateRecordCounts, Saved
    // RefreshProtocolDiff (CloseProtocolDiff when the path changed), Closing CloseProtocolDiff.
    void ProtocolDocumentChanged(const ProtocolDocumentChange& change) override;

    // Rebuilds the diagram from the document's root protocol (the document counts as drawing the
    // while); the two flags are kept for the callers that pass them.
    virtual void DrawProtocol(bool fetchReferences, bool noRepaint);
    // The diagram DrawProtocol draws, where the root's model has just been restored with some of the
    // members the nodes hold: those nodes stay, with the links between them that the model's pipes
    // still have, and only the rest is made again. The nodes of the moved members go to their
    // components' points, and their pipes with them. Objects end in the order DrawProtocol gives.
    void DrawChangedProtocol(const std::vector<const kestrel::iComponentInfo*>& moved);
    // What DrawChangedProtocol leaves where the restored model is the one shown: every node stays
    // where it is, without a watch and out of the main frame's panes, and nothing is selected.
    void KeepDrawnProtocol();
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

    // Lays the diagram out by the chosen algorithm (WyvNetViewLayout.cpp); with the protocol's
    // automatic layout off only snaps the nodes. Answers the lowest bottom edge of the nodes (0 or
    // below), where pasted objects go.
    int AutoLayoutObjects();
    // "Layout Children" (33560), with automatic layout off: the node's pipeline (it and what lies
    // downstream of it) laid out in layers by the kit, the node staying where it was, as the undo
    // step "Layout Pipeline". The number of nodes laid out (0: nothing).
    int AutoLayoutSelectedObjects(CLinkNode* node);
    // The grid moved nodes snap to: 1 x 1 under automatic layout, 24 x 25 without.
    void SetGridForLayout(bool automaticLayout);
    // "Auto Layout" (32831, the toolbar's "Protocol Layout"): the root protocol's automatic layout
    // switched and the diagram laid out, as the undo step "Layout"; nothing while a label is
    // edited. Enabled with a root node and no label edited, checked while automatic layout is on,
    // its tooltip telling the current layout.
    void OnAutoLayout();
    void OnUpdateAutoLayout(appframe::CommandUpdate& update);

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
    bool IsBirdsEyeViewActive() const;

    // ---- The hooked node (WyvNetViewSubprotocols.cpp): the node that the last right-click,
    // double-click or node command addressed. It is held by its serial number, so that a node
    // deleted before the command reads as none.
    void SetHookedNode(CLinkNode* node) override;
    CLinkNode* GetHookedNode() const;
    // The hooked node when it is a subprotocol node; with clear the hook is reset whatever it held.
    CProtocolNode* GetHookedProtocolNode(bool clear);

    // ---- Subprotocol windows
    // Opens the hooked subprotocol node's own document (a window of its own, grouped under the
    // protocol's tab), or brings it forward when it is open; the hook is cleared.
    virtual void IconOpenNewProtocol(bool visible);
    // Exports the hooked node's component (the root node: the whole protocol, named after the
    // window) to a file the user picks; a shortcut is written with its database content and stays a
    // shortcut. The hooked node is let go. Failures are reported.
    void ExportIconComponent();
    // "Export..." of a node's menu (32941) and of the canvas menu and File menu (32818, 32948: the
    // root node is hooked first).
    void OnComponentExport();
    void OnProtocolDocExport();
    // "Find Usage" (104): the explorer lists the protocols that use the hooked node's component
    // (the explorer item's name, else the component's). The hooked node is let go.
    void OnFindReferences();
    // "Change Icon..." (33879): the component definition editor on its ports and icon page, for the
    // one selected node.
    void OnChangeIcon();
    // The same for the selected node, never reusing a hidden window of it.
    void OpenSelectedSubProtocol(bool visible);
    // Makes a subprotocol node a database shortcut again (WyvNetViewShortcuts.cpp): its copy marks
    // are cleared, a window of its inside is closed, and it is made a shortcut with its database
    // version looked up (the user is told when the database lacks it). The resulting node, or null;
    // failures are reported.
    CLinkNode* ConvertProtocolToShortcut(CProtocolNode* node, bool upgrade);
    // "Change to Local Shortcut" (33939) as the undo step "Make Local Shortcut", refused while the
    // protocol runs: one selected subprotocol becomes a local shortcut, several selected database
    // shortcuts become one local group per GUID; design mode hears code 4 with the changed nodes.
    void OnMakeLocalShortcut();
    // The first selected node: a database shortcut goes to MakeShortcutsLocalShortcuts, a plain
    // subprotocol is made an internal shortcut; the diagram is written back into the protocol.
    void MakeSubprotocolLocalShortcut(std::vector<CGoObject*>& changed);
    // The database shortcuts among the objects, grouped by GUID: the first of a group starts it,
    // the others share its content, one window of a group stays open. A shortcut that could not be
    // fetched here is joined to its group through the whole protocol. "Cannot create a local
    // shortcut from shortcut %ls." stops the command. The protocol is drawn again.
    void MakeShortcutsLocalShortcuts(const std::vector<CGoObject*>& objects, std::vector<CGoObject*>& changed);
    // Opens the chain of subprotocols that local ids ("4:7") name: unknown ids are passed over, an
    // unknown first id gives null. With fromTop a subprotocol document's search starts at the top.
    CWyvNetDoc* FindAndOpenSubprotocol(const char16_t* path, bool fromTop);
    // The node of the document whose run-time id is the id, or that holds it ("3" for "3:5").
    static CLinkNode* FindErrorNode(CWyvNetDoc* doc, const char16_t* runtimeId);
    // Walks from the hooked subprotocol node down to the node a validation error names, opening
    // and selecting as it goes.
    void FindAndShowValidationError(const char16_t* runtimeId, bool highlight);
    // The validation output's request about one error (message 32869): the error's run-time id
    // path, shown, or with show false only the last error's marks cleared.
    struct ValidationErrorRequest {
        bool show = false;
        kestrel::WideString runtimeId;
    };
    // 1 for no request, no hooked node or a hooked node that is no subprotocol node, else 0.
    int OnFindAndShowValidationError(const ValidationErrorRequest* request);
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
    QPoint GetContextPoint() const;
    void SetContextPoint(QPoint point);

    // ---- Broken references of the last drawing: the run-time ids and their messages.
    const kestrel::Array<kestrel::WideString>& GetReferenceErrorIds() const;
    const kestrel::Array<kestrel::WideString>& GetReferenceErrorMessages() const;

    // ---- Commands (WyvNetViewCommands.cpp): the view's handlers and update rules in a command
    // table; the view's items in the main window's menu and its keys on the main window's table
    // (which routes them to the active view).
    void InstallCommands(appframe::CommandTable& commands);
    static void InstallMenus(appframe::MainMenu& menu, appframe::CommandTable& windowCommands);
    // The menus' commands on the view itself (WyvNetViewMenuCommands.cpp): the process-time modes,
    // the scale steps, the parent's window, the pipelines above or below the context point, and the
    // save of the node a menu was opened on (true when there was one).
    void InstallMenuCommands(appframe::CommandTable& commands);
    void OnSubProtocolFindParent();
    void SelectNodes(bool above);
    bool ActionSaveItem(bool saveAs, const char16_t* name);
    void OnUpdateProtocolSave(appframe::CommandUpdate& update);
    void OnUpdateProtocolSaveAs(appframe::CommandUpdate& update);
    void OnUpdateSaveAsTemplate(appframe::CommandUpdate& update);
    // ---- Saving (WyvNetViewSave.cpp): Save saves the top-level protocol under its title, Save As
    // and Save as Template ask where; a load-balanced server refuses both with its prompt.
    void OnProtocolsave();
    void OnProtocolSaveAs();
    void OnSaveAsTemplate();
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

    // ---- Run errors (WyvNetViewErrors.cpp). 32824 "Show Deepest Error": from the hooked
    // subprotocol node down through the first node with an error at each level, each level's window
    // opened and brought forward, until the deepest error's node. Failures are logged.
    void InstallErrorCommands(appframe::CommandTable& commands);
    void OnFindAndShowDeepestError();
    // Whether a subprotocol node's reference can be resolved: it has a server, and the explorer
    // finds it (by GUID, or by path on the first server) or cannot be asked.

    // ---- Data watches (WyvNetViewWatches.cpp)
    void InstallWatchCommands(appframe::CommandTable& commands);
    // Sets (on, with a watch window id) or drops the watches of the selected nodes; a selected
    // checkpoint or watch image stands for its node, which is selected instead. The watch windows
    // are refreshed once, at the end.
    void SetDataWatch(bool on, int id);
    // 33875: one selected node gets the next free watch, its checkpoint set first when it has none.
    void OnAddDataWatch();
    // 33852: one selected node with a watch loses it.
    void OnRemoveDataWatch();
    // 33876 (F8): one selected node (or its watch image) loses its watch, else gets one.
    void OnToggleWatch();
    // The view's watch mover, made on first use; whether it is moving a watch now.
    CDataWatchMoveHelper& GetDataWatchMoveHelper();
    bool IsInMovingWatch() const;
    // A press on the glass of a numbered watch window starts the view's own gesture: dragged, the
    // watch leaves its node and goes, at the release, to the node under the pointer when that node
    // can take it (else back); a click without a move selects the node and shows its watch window.
    bool DoLButtonDown(int flags, QPoint client, QPoint document) override;
    // One mouse event of that drag: the move starts at the first, the cursor tells whether the
    // node under the pointer takes the watch, and the release (514) hands it over.
    void DoMoveDataWatch(QPoint client, QPoint document, int event, int flags);
    // The glass of a numbered watch window at the point, or null (also in a comparison).
    CAddOnObject* MovableWatchAt(QPoint document);
    // A watch pane's request about its node: 1 for none or a request without a node, else 0.
    int OnFindAndShowLinkNode(const DataWatchNodeRequest* request);
    // Brings the window of the object's document to the front, its tab current, scrolled to the
    // object; objects other than nodes are ignored.
    void ShowLinkNode(CGoObject* object);

    // ---- Node commands (WyvNetViewNodeCommands.cpp), each edit one undo step of the document.
    void InstallNodeCommands(appframe::CommandTable& commands);
    // ---- The component definition editor (WyvNetViewNodeCommands.cpp). It lives above the view, so
    // the program installs what opens it. The opener runs the editor on the node with the context
    // (2 Help Text, 3 Implementation, 6 Runtime, else Parameters) and the parameter to select, hands
    // settle whether it ended with OK and the node's byte form from before the edit (settle puts
    // that form back after Cancel and records the undo step after a change), then shows the node
    // in the panes again.
    struct InterfaceEditorAnswer {
        bool accepted = false;
        kestrel::Array<unsigned char> before;
        // After OK, what the edit changed outside the node (the parent protocol's parameters): puts
        // it as it was before the editor (true) or as the edit left it (false); empty when nothing
        // changed there. The undo step then covers it with the node.
        std::function<void(bool before)> outside;
    };
    using InterfaceEditorSettle = std::function<void(const InterfaceEditorAnswer& answer)>;
    using InterfaceEditorOpener = std::function<void(CWyvNetView& view, CLinkNode& node, int context,
                                                     const kestrel::WideString& select, const InterfaceEditorSettle& settle)>;
    static InterfaceEditorOpener SetInterfaceEditorOpener(InterfaceEditorOpener opener);
    // The editor on the hooked node. A changed node is one undo step "Interface Editor" of the
    // document, which is then modified; OK without a change and Cancel leave no step. The hooked
    // node is reset.
    void InterfaceBuilder(int context, const kestrel::WideString& select);
    // The editor on the protocol itself, on its results page (the Web Service pane's button).
    void OnInterfaceBuilderResults();
    // After the editor: Cancel restores the node; a changed node becomes the undo step.
    void SettleInterfaceEdit(CLinkNode& node, CWyvNetDoc& doc, const InterfaceEditorAnswer& answer);
    // The selected nodes get the disabled state (1 pass, 2 fail, 4 halt data); failures pass on.
    void DisableSelected(int state);
    void DisableSelectedCommand(int state);
    void OnEnableComp();
    // F10: the first selected node's state leads to the next: enabled, pass, fail, halt, enabled.
    void OnToggledisable();
    void OnSetCheckpoint();
    void OnUnsetCheckpoint();
    // F7: the first selected node decides whether checkpoints are set or removed.
    void OnToggleCheckpoint();
    // 33722-33724: the first selected node decides whether ports of the kind are added or removed
    // (a port with pipes stays); a node left without outputs loses its checkpoint.
    void OnTogglePort(int command);
    // The hooked node and every node downstream of it.
    void OnSelectchildren();
    // The one selected node's network with its pipes.
    void OnSelectPipeline();

    // ---- Shortcut commands (WyvNetViewShortcutCommands.cpp), each one undo step closed under its
    // name (so that linked internal shortcuts follow).
    void InstallShortcutCommands(appframe::CommandTable& commands);
    // 32878: the hooked subprotocol shortcut becomes a copy: its window closes, an internal
    // shortcut becomes a plain subprotocol, a database shortcut fetches its inside.
    void OnIconResolveLink();
    // 32879: the hooked subprotocol copy becomes its database shortcut again; one the database
    // lacks is refused with a message.
    void OnIconRevertToShortcut();
    // 33766: each selected node by its latest database version (its place, pipes, notes and
    // values kept); an unchanged subprotocol copy becomes its shortcut, a changed one stays.
    void OnIconReplaceFromDatabase();
    // 33858: the hooked note's gradient switched.
    void OnToggleCommentGradient();
    // 33908: the starts of the hooked node's pipelines, with the selection, halt their data.
    void OnDisablePipeline();

    // ---- Collapse (WyvNetViewCollapse.cpp): the selected nodes become a new subprotocol, opened
    // in a window of its own, in their place, as the undo step "Collapse Into Subprotocol"; a
    // parameter promoted into a group of another name refuses it before any step.
    void OnCollapseSelected();
    // Whether every pipe across the selection's border can become one port of the new node.
    bool IsOKToCollapse() const;
    void OnUpdateCollapseSelected(appframe::CommandUpdate& update);
    int GetCollapseCount() const;
    // In a subprotocol's window: its nodes go back into the parent diagram in the node's place, as
    // the parent's undo step "Uncollapse"; from the parent diagram, the hooked subprotocol's window
    // does it. A subprotocol without nodes changes nothing.
    void OnUnCollapse();
    static constexpr const char16_t* UncollapseStep = u"Uncollapse";
    // Inside a new subprotocol: the pass (fail) outputs of the listed copies are joined by one
    // joining component, several start nodes are fed by one "Branch"; with automatic layout off
    // the branch stands at the left and everything else 350 to the right, the joins after it.
    void AdjustCollapsedSubProtocol(CWyvNetDoc& inside, const std::vector<CLinkNode*>& passNodes,
                                    const std::vector<CLinkNode*>& failNodes);
    // The component of the GUID made in the subprotocol and joined to two or more nodes (port type
    // 1 or 2: their port feeds it; 0: its pass port feeds them); null for fewer nodes or when the
    // server has none. The nodes' highest and lowest top y come back.
    CLinkNode* InsertComponent(CWyvNetDoc& inside, const std::vector<CLinkNode*>& nodes, const char16_t* guid,
                               int portType, int& highestY, int& lowestY);

    // Whether a click on a selected node's label renames it in place.
    bool IsLabelEditingAllowed() const;
    void SetLabelEditingAllowed(bool allowed);

    // ---- Pipe starts (WyvNetViewPipeStarts.cpp).
    void InstallPipeStartCommands(appframe::CommandTable& commands);
    // Every node's pipe index becomes -1; those without an input port or with nothing on it then
    // get 1, 2, ... in document order.
    void RenumberPipeIndexes();
    // The same on the diagram's nodes listed in document order.
    void RenumberPipeIndexes(const kestrel::Array<CLinkNode*>& nodes);
    // Runs from the node (flags: the runner's run flags; 64 from here, 128 this pipe only). Without
    // a node the one selected node, or the node of the one selected pipe starter, is taken; none:
    // nothing. Ctrl adds 2, Shift 1; design mode adds 2 and hears a run of the pipe (128) or from
    // the node.
    void RunPipeline(int flags, CLinkNode* node);
    // The one selected node, or the node of the one selected pipe starter or part of one; null
    // for any other selection.
    CLinkNode* GetSelectedPipelineNode();
    void OnRunFromThisPipe() { RunPipeline(64, nullptr); }
    void OnRunThisPipeOnly() { RunPipeline(128, nullptr); }
    // "Cadence from Here" (33628) and with debugging (33634, Shift+F6 33631): the one selected node
    // (or the node of its selected checkpoint image) that may run from its checkpoint, else the
    // top-level protocol's first filled checkpoint, runs from its checkpoint. Several selected
    // objects run nothing. The hooked node is cleared. Whether a run started.
    bool RunFromCheckpoint(bool debug);
    // A pipe starter's click, queued to the view (32883): the node is carried with its serial
    // number, and a node gone by the time it arrives is ignored.
    void PostRunPipeline(CLinkNode* node) override;
    void OnRunPipelineMessage(CLinkNode* node, std::uint64_t serial);
    // The record counts of the last run on the pipes and on the nodes' open output ports, from one
    // snapshot of the run statistics (without statistics affected nodes show none), and the nodes'
    // process times.
    void UpdateRecordCounts();
    // The document's process-time display (0 none, 1 share, 2 duration; Ctrl+T steps through them);
    // nothing in a comparison.
    void ChangeProcessTimeDisplay(int mode);
    // Which of the parameter panes are in front (the tab on top of a group): the entries of the
    // Parameters, Implementation, Parameter Help and 35508 panes are added, and every entry of the
    // map, others included, is set from the main frame's panes. The restore brings each pane the
    // map holds as in front back on top, when the frame has it open. Around a rebuild of the panes.
    static void CacheInterfacePaneSelection(std::map<int, bool>& shown);
    static void RestoreInterfacePaneSelection(const std::map<int, bool>& shown);

    // ---- Routing (WyvNetViewRouting.cpp): the view's own command table, made and filled at first
    // use, through which the main frame routes its commands while the view is in front.
    appframe::CommandTable& GetViewCommands() override;

    // ---- Copy and paste (WyvNetViewCopyPaste.cpp) over the designer's clipboard contents, which
    // the main frame owns and hands over through the source; without one they do nothing.
    using ClipboardContentsSource = std::function<CClipboardContents*()>;
    // Answers the source it replaces.
    static ClipboardContentsSource SetClipboardContentsSource(ClipboardContentsSource source);
    static CClipboardContents* GetClipboardContents();
    // Copy and Cut: nothing while a label is edited or nothing is selected.
    void OnEditCopy();
    void OnEditCut();
    // The undo step "Paste" around PasteObjects, beside a single selected node or pipe.
    void OnEditPaste();
    // Paste at the point of the canvas menu.
    void OnContextEditPaste();
    void OnUpdateEditPaste(appframe::CommandUpdate& update);
    // The selected nodes, and the selected pipes whose both ends are selected, copied into the
    // contents (copyMode: the node copy's flags).
    void CopySelected(CClipboardContents& contents, int copyMode);
    // Adds the contents' objects to the document and refills the contents with new copies; the
    // pasted objects. Parent-parameter links the protocol lacks are warned of with checkParentLinks.
    kestrel::Array<CGoObject*> PasteObjects(CClipboardContents& contents, bool atSelection, bool checkParentLinks);

    // ---- Links of copied components to promoted parameters (WyvNetViewParameterLinks.cpp). A
    // copy leaves its links behind, each parameter taking back the value it linked to and keeping
    // the linked name in a marker; a paste links each marked parameter again to the parameter of
    // that name of the protocol it lands in, when that protocol has one.
    struct BrokenLink {
        enum Kind { Unpromoted = 0, UnpromotedGroup = 1, RevertedInitializeUsingParent = 2 };
        kestrel::WideString parameter;
        kestrel::WideString text;
        CLinkNode* node = nullptr;
        Kind kind = Unpromoted;
    };
    static void UnpromoteLinks(kestrel::iComponentInfo* copy, kestrel::iComponentInfo* source);
    // The marked parameters of the nodes (markers removed) that the target can link to again.
    static void FindBrokenLinks(const kestrel::Array<CLinkNode*>& nodes, kestrel::iComponentInfo* target,
                                std::vector<BrokenLink>& links);
    static void FixBrokenLinks(const std::vector<BrokenLink>& links, kestrel::iComponentInfo* target);
    // Asks whether local shortcuts that cannot be pasted into this window go in as plain copies;
    // true on OK.
    static bool ShowRecursivePasteAlert();
    // Where the keyboard focus is, as the edit commands' update rules ask.
    int GetEditFocus() const;
    // Whether the paste in progress aims at the canvas menu's point.
    bool IsPastingAtContextPoint() const;
    // The nine protocol XML dumps (33691-33699): the root protocol's XML on the system clipboard.
    void OnDumpProtocolToClipboard(int command);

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

    // Printing (57609 "Print Preview"): the kit lays the diagram out over pages; while a print
    // or a preview runs (IsPrinting, for every view of the process) the notes' connecting lines
    // are left out. Failures are logged.
    static bool IsPrinting();
    // Sets the flag for its life (and puts back what it found).
    class PrintingScope {
    public:
        PrintingScope();
        ~PrintingScope();
        PrintingScope(const PrintingScope&) = delete;
        PrintingScope& operator=(const PrintingScope&) = delete;

    private:
        bool m_before;
    };
    void PrintDiagram(QPrinter& printer);
    void OnFilePrintPreview();
    // Print (57607): the printer chosen in its dialog, then the pages as the preview shows them.
    void OnFilePrint();

    // ---- Comparison (WyvNetViewCompare.cpp): the comparison window of this view's protocol with
    // its protocol database version or with another protocol, open while the member is set; the
    // comparison windows (iComparisonWindows) do the work. A subprotocol window's requests go to its
    // top-level window's view.
    CWyvNetDiffDoc* GetDiffDocument() const;
    void SetDiffDocument(CWyvNetDiffDoc* diff);
    // Opens the comparison with other (null: the database version), or shows the open one; both
    // sides then select what this view has selected. Failures are reported and pass on.
    void CompareProtocols(kestrel::iComponentInfo* other);
    // Starts, retimes or stops the auto-save timer by the AutoSaveMinutes set now; each tick asks
    // the document to auto-save, which saves at most once every n minutes. The view's creation and
    // every edit of its document call it, so that an interval changed in Options applies from the
    // next edit.
    void UpdateAutoSaveTimer();
    // In a comparison pane: back to the protocol window; else the comparison, compared again when
    // the protocol changed.
    virtual void SwitchView();
    // Nothing without an open comparison; compares again when the mode asks for it (1: when the
    // protocol changed, bit 2: the left side read again from the document), quiet: no message on
    // failure; syncSelection: the sides take this view's selection.
    void RefreshProtocolDiff(int mode, bool quiet, bool syncSelection);
    // Closes the comparison window; the member is cleared.
    void CloseProtocolDiff();
    // Told by the comparison document when it goes.
    void ClearDiffDocument(CWyvNetDiffDoc* doc);
    // A subprotocol window's comparison: after the top-level view compared, the pane of the
    // window's subprotocol comes forward when its difference has one (kinds 4, 5, 11), through the
    // opener that the comparison window sets (comparison id path, the subprotocol window's view
    // whose selection the pane takes). True when a pane was opened.
    using SubDiffPaneOpener = std::function<bool(CWyvNetDiffDoc& diff, const kestrel::WideString& runtimeId, CWyvNetView& from)>;
    static SubDiffPaneOpener SetSubDiffPaneOpener(SubDiffPaneOpener opener);
    static const SubDiffPaneOpener& GetSubDiffPaneOpener();
    // "Compare Subprotocols": a changed subprotocol node against the database's version at its path.
    void OnCompareSubprotocols();
    static bool OpenToSubDiffWindow(CWyvNetView& from, CWyvNetView& top);
    // Brings the document's window forward, shown normally, with its tab selected.
    static void ActivateDocumentWindow(CWyvNetDoc* doc);

    void onInitialUpdate() override;

    // ---- Connecting dropped and moved nodes (WyvNetViewConnect.cpp, WyvNetViewReplace.cpp)
    // The drop decision over the diagram: the nodes that will feed the node, those it will feed,
    // and the drop kind (CDropDecision's kinds). Failures are logged and give kind 0.
    void FindBestLeftRightObjectsAndAction(CLinkNode* node, CGoObject* dropObject, QPoint point, bool hasInput,
                                           bool hasOutput, kestrel::Array<CLinkNode*>& left,
                                           kestrel::Array<CLinkNode*>& right, int& dropKind);
    // The feedback of a drag at the point: its value (3 after, 2 before, 1 insert, 0 none), drawn
    // beside the pointer, and the pipes the drop would cut highlighted; changed: a highlight changed.
    void SetVisualFeedbackForDropOff(int mode, CGoObject* dropObject, QPoint point, bool hasInput, bool hasOutput,
                                     CLinkNode* node, int& feedback, bool& changed);
    // Exactly these pipes bright, every other one plain.
    void HighlightDropAction(const std::vector<CLink*>& links, bool& changed);
    // Reads the drop scene that the feedback of every move of one drag shares (a drag's first move
    // does it); ClearDropFeedback lets it go. Without one each feedback reads the diagram afresh.
    void BeginDropFeedback();
    void ClearDropFeedback();
    struct DropFeedbackShown {
        int feedback = 0;
        int cursor = 0;
        QPoint point;
    };
    const DropFeedbackShown& GetDropFeedback() const;
    // Where the drop decision's status text (" <--- ", " ---> ") goes; the main frame's pane 0.
    using StatusTextSink = std::function<void(const char16_t* text)>;
    void SetStatusTextSink(StatusTextSink sink);

    // A pipe between the node and the other node (node -> other when other is the target).
    bool ConnectNewNode(CLinkNode* node, CLinkNode* other, bool otherIsTarget);
    // Puts the node between left and right, cutting their pipe when the node has both sides.
    bool ReconnectObjects(CLinkNode* left, CLinkNode* node, CLinkNode* right, CGoLink* pickedLink);
    bool ConnectObjects(CLinkNode* node, kestrel::Array<CLinkNode*>& left, kestrel::Array<CLinkNode*>& right,
                        bool undoStep, CGoLink* pickedLink);
    // Connects a node dropped at the point where the drop decision puts it ("Auto Connect").
    bool AutoConnectObject(CLinkNode* node, CGoObject* dropObject, QPoint point, bool replaceAllowed, bool undoStep,
                           bool turnOnInputPort, int& dropKind);
    // The new node takes the old node's place, pipes and notes ("Replace Object"); the user is
    // asked first (the replace dialog), keepValues: the old values of matching parameters are kept.
    bool ReplaceObject(CLinkNode* newNode, CLinkNode* oldNode, bool undoStep);
    // The new node takes the old node's place, pipes and notes without asking or any undo step;
    // with keepValues the old values of parameters of the same names; the old node goes.
    void SwapNodes(CLinkNode* newNode, CLinkNode* oldNode, bool keepValues);
    using ReplaceAsker = std::function<bool(CLinkNode* oldNode, CLinkNode* newNode, bool& keepValues)>;
    // Adds the explorer's item to the active protocol window of the area (a new protocol when
    // there is none), under the undo step of its display text: after the last node and connected
    // to it, else below the diagram. The view that took it, or null. A definition given (a stored
    // version of the item, read already) is added in place of the item's latest one.
    static CWyvNetView* AddComponent(appframe::MdiArea& area, appframe::DocumentTemplate& protocols,
                                     CQNServerConnection* connection, const ComponentDefStruct& item, bool select,
                                     kestrel::iComponentInfo* definition = nullptr);
    static ReplaceAsker SetReplaceAsker(ReplaceAsker asker);
    // A database subprotocol added or dropped (not the generic subprotocol) becomes a copy when it
    // copies by default, else a shortcut; false when that shortcut cannot be found again on its
    // server, and the broken reference is then added to the errors and shown.
    bool ShareAddedSubprotocol(CLinkNode* node, const ComponentDefStruct& item);

    // ---- Editing by hand (WyvNetViewGestures.cpp)
    bool ValidLink(CGoPort* from, CGoPort* to) override;
    CGoLink* NewLink(CGoPort* from, CGoPort* to) override;
    // The pipe of every program-made connection: no undo step; refused (with the message) while
    // the protocol runs outside design mode and in a comparison document.
    CLink* NewLinkNoCheckPt(CPort* from, CPort* to);
    void DoSelectionInBox(const GoRect& box) override;
    // Under automatic layout a drag of the selection is one undo step "Move", opened before
    // anything moves: the layout puts the nodes somewhere else, so only the state before the drag
    // can bring them back. The wiring or replacing that ends the drag belongs to that step.
    void DoMoveSelection(QPoint client, QPoint document, int event, int flags) override;
    // A selected note whose node is selected too moves with its node, not a second time by itself.
    void MoveSelection(QPoint offset, QPoint document, int event) override;
    // After a drag: the wiring of a single node at the pointer, the move markers, the layout and
    // the design-mode changes; the drag's "Move" step ends here, marking the document modified.
    void GeometryUpdatedSelection() override;
    bool DoLButtonUp(int flags, QPoint client, QPoint document) override;
    bool DoRButtonDown(int flags, QPoint client, QPoint document) override;
    // A right click on an object: its own menu; a right drag of a node: the node replaces the node
    // it is released on ("Replace Object"), then the design dispatcher hears code 6 with the nodes
    // that follow; a right click on the background: the canvas menu. The release's point becomes
    // the context point the menus' commands work at.
    bool DoRButtonUp(int flags, QPoint client, QPoint document) override;
    // The canvas menu (GetContextMenuId) adapted by PrepareContextMenu, at the document point.
    void ShowContextMenu(QPoint document);
    // The right-drag replace: the node released at the point replaces the node there (a shortcut
    // only another shortcut); affected gets the nodes that follow the replaced one. The diagram is
    // laid out in every case; true when the replace happened.
    bool ReplaceObject(CGoObject* dragged, QPoint point, kestrel::Array<CLinkNode*>& affected);
    bool DoLButtonDblClk(int flags, QPoint client, QPoint document) override;
    bool OnKeyDown(int key, int repeat, int flags) override;
    // Moves the selection by the arrow keys' offset (nothing under automatic layout).
    void DoKeyMove(QPoint offset, int spot);
    // The selection shown as active (handles in the primary selection colour) or not (grey, while
    // an explorer pane has the focus). Shown again, it is told to the Help pane when that is open:
    // the single selected node, the protocol with nothing selected, nothing with several.
    static constexpr unsigned int InactiveHandleColor = 0xA4A4A4;
    void SetSelectionHandles(bool show) override;
    void OnSetFocus();
    bool AreSelectionHandlesHidden() const;

    // ---- Drops (WyvNetViewDrops.cpp)
    Qt::DropAction OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint client) override;
    Qt::DropAction OnDragOver(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint client) override;
    void OnDragLeave() override;
    bool OnDrop(const QMimeData& data, Qt::DropAction effect, QPoint client) override;
    // Whether this view takes drops: the view of the active protocol window.
    using ActiveViewTest = std::function<bool(const CWyvNetView* view)>;
    static ActiveViewTest SetActiveViewTest(ActiveViewTest test);
    // Where dropped local files go (the main frame's DropFile): path, server-file list, point.
    using FileDropSink = std::function<void(const kestrel::WideString& path, bool serverFileList, QPoint point)>;
    static FileDropSink SetFileDropSink(FileDropSink sink);
    // ---- Floating objects and sticky notes (WyvNetViewNotes.cpp). The nodes own the objects; the
    // view shows them above the diagram and picks them first.
    void AddFloatingObject(CGoObject* object) override;
    // An object going leaves the array.
    void ForgetFloatingObject(const CGoObject* object) override;
    // The array filled again from every top-level node of the document.
    void AddFloatingObjects();
    void DetachFloatingObjects();
    void EndFloatingObjectsEdits();
    // The index in the array, or -1 (also for null).
    int GetFloatingObjectIndex(const CGoObject* object) const;
    const kestrel::Array<CGoObject*>& GetFloatingObjects() const;
    // The topmost note at a document point, or null.
    CCommentNode* PickFloatingNote(QPoint documentPoint) const;
    // While the document shows its notes they are picked before the diagram and may be selected,
    // dragged and deleted like its objects, though they are in none of its lists.
    CGoObject* DoPickInDocument(QPoint document, bool selectableOnly) override;
    bool IsViewObject(const CGoObject* object) const override;
    // The selected notes are destroyed (Delete).
    void DeleteSelectedNotes();
    // The note the last right-click addressed, forgotten when it goes.
    void SetHookedNote(CCommentNode* note) override;
    CCommentNode* GetHookedNote() const;
    // "Add Sticky Note" on the hooked node: the new note is at the point and its edit starts; the
    // note made, or null.
    CCommentNode* AddComment(QPoint documentPoint);
    // The colour commands 33569-33572 on the hooked note, allowed while the protocol runs.
    void SetCommentColor(std::uint32_t colour);
    // "Custom..." (33573): the hooked note's colour chosen in the colour dialog, one undo step
    // "Set Sticky Note Color"; a cancelled dialog changes nothing.
    void OnCommentColor();
    // "Add Sticky Note" (33564) at the context point, on the hooked node (or the root node).
    void OnProtocolDocAddComment();
    // "Show/Hide Sticky Notes" (33565): the document's notes shown or hidden (a hidden note leaves
    // the selection and its edit ends); no undo step. Enabled with a root node, checked while shown.
    void OnStickyNotes();
    void OnUpdateStickyNotes(appframe::CommandUpdate& update);
    // 33564, 33565 and the colour commands 33569-33573.
    void InstallNoteCommands(appframe::CommandTable& commands);

    // ---- "Find in Protocol" (WyvNetViewSearch.cpp). With highlights showing, the search command
    // clears them (the toolbar's ends there); otherwise it asks for a search in its dialog.
    void UISearchDlg(bool fromToolbar);
    void OnHideUISearchDlg();
    void OnUpdateUISearchDlg(appframe::CommandUpdate& update);
    void OnUpdateHideUISearchDlg(appframe::CommandUpdate& update);
    // 33556 (F11), the toolbar's 33727 and 33708 (Shift+F11).
    void InstallSearchCommands(appframe::CommandTable& commands);
    // The prompt of an empty diagram, grey in a 1700 x 100 box centred in the window; a window too
    // small for it, or a diagram that was not empty, keeps it away for the life of the view.
    void DrawDoSomethingPrompt(QPainter& painter);
    bool IsPromptDone() const;

    // ---- Design mode (WyvNetViewDesign.cpp). An edit reports its change code and the nodes it
    // concerns to the document's design-mode dispatcher, the node map refreshed first; objects that
    // are not nodes are passed over.
    void UpdateDesignFeatures(int code);
    void UpdateDesignFeatures(int code, const std::vector<CGoObject*>& objects);
    void UpdateDesignFeatures(int code, const kestrel::Array<CLinkNode*>& nodes);
    // The banner across the top of the canvas, shown while the document is in design mode (never
    // in a subprotocol's own window or a comparison): made on first use and placed and drawn with
    // each paint, freed when design mode ends.
    void DrawAutoKestrelBanner(QPainter& painter);
    void RemoveAutoKestrelBanner();
    // The banner's text follows the automatic-run setting.
    void ChangeDesignModeText();
    // At (-25, 0), the client's right edge + 50 wide, 68 high.
    void PositionDesignModeBanner();
    CDesignModeBanner* GetDesignModeBanner() const;
    // Whether the banner shows for the document now.
    bool ShowsDesignModeBanner();
    // What a click on the banner's icon asks for: the design-mode quick help.
    using QuickHelpShower = std::function<void(CWyvNetView& view)>;
    static QuickHelpShower SetQuickHelpShower(QuickHelpShower shower);
    void OnShowDMQuickHelpMsg();
    bool DoMouseMove(int flags, QPoint client, QPoint document) override;
    void OnClickOnBackground(QPoint document) override;

protected:
    using NodeMap = kestrel::HashMap<int, CLinkNode*>;
    virtual void CreateNodes(NodeMap& map);
    virtual void CreateLinks(NodeMap& map);
    void ReshowProtocolParameters();
    void keepUnchangedNodes(const std::vector<const kestrel::iComponentInfo*>& moved, NodeMap& map,
                            std::vector<CGoObject*>& order);
    void keepOrMakeLinks(NodeMap& map, std::vector<CGoObject*>& order);
    void DoDrawViewObjects(QPainter& painter, const GoRect& area) override;
    void EndBirdsEyeViewHook() override;

    // The auto-save timer's interval for AutoSaveMinutes: 12 ms a minute up to 4, else 60 ms; 0
    // (no timer) for 0 or less.
    static int AutoSaveTimerInterval(int minutes);

private:
    // The subprotocol nodes of the drawn map that stand for references: made shortcuts again
    // (retired GUIDs to their successors); those that cannot be are listed and shown.
    void checkReferences(NodeMap& map);
    void showReferenceErrors();
    CWyvNetDoc* openSubprotocolWindow(CProtocolNode* node, bool visible);
    // The state of the window, its own to change (WyvNetViewPrivate.h).
    struct Private;
    std::unique_ptr<Private> d;
    // The lines from the shown notes to their nodes' icons, drawn by an item of the diagram's scene
    // that lies above the diagram's objects and below the notes (WyvNetViewNotes.cpp).
    friend class CNoteLinesItem;
    void drawConnectingLines(QPainter& painter);
    void showConnectingLines();

    // Target 1 sets, 0 removes, -1 follows the first selected node.
    void setCheckpoints(int command, int target);
    void reportToggledPorts(CWyvNetDoc& doc, const kestrel::Array<CLinkNode*>& changed);
    // A new document made a subprotocol, its window shown; null (and no window) when the server
    // has no subprotocol definition.
    static CWyvNetDoc* newSubprotocolDocument(CWyvNetDoc& parent);
    static void closeDocumentWindow(CWyvNetDoc& doc);
    void collapseNodes(const std::vector<CLinkNode*>& nodes, CWyvNetDoc& inside,
                       const std::function<void(kestrel::iComponentInfo*)>& declare);
    // One pasted component put into each of the pipes: fed by their sources (once a port), feeding
    // their targets from the port of the same kind; with automatic layout off the targets move
    // right, or the copy is centred in the gap.
    void insertIntoPipes(CLinkNode* copy, const std::vector<CLink*>& pipes, bool autoLayout);
    // The pasted group joined to the anchor: its port feeds the group's leftmost node; into a pipe
    // aimed at, the group's end then feeds the pipe's target, which makes room with automatic layout
    // off. A group left loose drops out of the way when dropsLoose.
    void joinPastedGroup(const std::vector<CLinkNode*>& nodes, CLinkNode* anchor, CLink* pipe, bool autoLayout, bool dropsLoose);
    // Marks the held objects that would nest a local shortcut in itself in this window.
    void excludeRecursiveShortcuts(CClipboardContents& contents);
    void placeBetween(CLinkNode* left, CLinkNode* node, CLinkNode* right);
    bool wireNode(CLinkNode* node, kestrel::Array<CLinkNode*>& left, kestrel::Array<CLinkNode*>& right, int kind,
                  CGoLink* pickedLink);
    void placeInObjectOrder(CLinkNode* node, kestrel::Array<CLinkNode*>& left, kestrel::Array<CLinkNode*>& right);
    // sorted: the diagram's nodes as ReorderNodeObjects answered them. Answers the nodes it moved,
    // each with its icon's new place.
    std::unordered_map<const CLinkNode*, QPoint> protocolLayout(
        CWyvNetDoc& doc, const LayoutChoice& choice, const std::vector<std::pair<QPoint, CLinkNode*>>& sorted);
    void drawDropFeedback(QPainter& painter);
    void highlightDragPipes(const std::vector<CLink*>& links, bool& changed);
    void forgetDropScene();
    bool insertDroppedItem(const ComponentDefStruct& record, QPoint point);
    void openMoveStep(CWyvNetDoc& doc);
    void closeMoveStep();
    // The nodes whose run an edit of the selection affects before it is deleted: those downstream
    // of the deleted nodes and pipes, else the neighbours of the deleted nodes.
    std::vector<CGoObject*> nodesAffectedByDelete();
    // The pressed watch glass's node (by its serial number), window id and client point.
    struct WatchPress {
        CLinkNode* node = nullptr;
        std::uint64_t serial = 0;
        int id = 0;
        QPoint client;
    };
    // The watch drag's mouse moves and release; false when no glass was pressed.
    bool followWatchPress(int flags, QPoint client, QPoint document);
    bool finishWatchPress(int flags, QPoint client, QPoint document);
    // The node by its latest database version, or null when nothing was replaced.
    CLinkNode* replaceFromDatabase(CLinkNode* node);
};
