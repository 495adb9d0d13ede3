// CWyvNetDoc: the document of one protocol diagram: the diagram's objects, the protocol model
// behind them through one root node, and the rules that keep the two in step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QtCore/QPoint>

#include "core/ui/ProtocolDocument.h"
#include "document/model/AutoParamMap.h"
#include "nodes/model/DesignModeTargets.h"
#include "document/model/DocumentCommandRules.h"
#include "grids/model/GridNode.h"
#include "nodes/ui/NodeDocument.h"
#include "appframe/Document.h"
#include "diagram/GoDocument.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"

class CFlowStatusData;
class CJobRecord;
class CGoLink;
class CGoPort;
class CLinkNode;
class CModelessShowErrors;
class CProtocolHistory;
class HistoryStruct;
class HistoryRooms;
class CProtocolDesigner;
class CProtocolNode;
class CProtocolRunner;
class CQNServerConnection;
class CWyvNetDocRunSide;
class CWatchMonitor;
class CWyvNetView;
class zqByteStreamCache;
class QWidget;
struct ProtocolDocumentChange;
namespace appframe {
class MainMenu;
class View;
class CommandTable;
class CommandUpdate;
}  // namespace appframe
namespace kestrel {
struct iComponentInfo;
struct iFileContext;
struct iProtocolInfo;
}  // namespace kestrel

// A document of the application framework that is also the diagram kit's document, so the
// diagram's nodes and links are the kit document's objects. A top-level document (a new protocol,
// or one opened from a file, an address or the server's database) owns its root node, which lies
// in no diagram; a subprotocol document shows the inside of a subprotocol node of another
// document's diagram (its root, which that diagram owns) or of a stand-alone subprotocol node.
// Run state and everything else a protocol keeps once lives in the governing document: the
// top-level document above a subprotocol document, else the document itself. Used on the UI
// thread only.
class CWyvNetDoc : public appframe::Document,
                   public CGoDocument,
                   public iGridDocument,
                   public iDesignDocument,
                   public iProtocolDocument,
                   public iNodeDocument,
                   public iNodeRunDocument {
public:
    using NodeMap = kestrel::HashMap<int, CLinkNode*>;
    // The size of a new node's icon.
    static constexpr int NodeWidth = 175;
    static constexpr int NodeHeight = 150;
    // Paper of a top-level protocol and of everything else (0x00BBGGRR colour values).
    static constexpr unsigned int ProtocolPaper = 0xFFFFFF;
    static constexpr unsigned int SubprotocolPaper = 0xD2D2D2;

    CWyvNetDoc();
    ~CWyvNetDoc() override;

    // ---- Root, connection, governing document
    CProtocolNode* GetRootNode() const override;
    bool IsSubprotocolDocument() const override;
    ProtocolDocumentKind GetKind() const override;
    // The top-level document above a subprotocol document, else this one.
    CWyvNetDoc* GetGoverningDocument();
    iProtocolDocument* GetGoverning() override;
    iDiagramNodes& GetDiagramNodes() override;
    CQNServerConnection* GetServerConnection() const override;
    // A new connection for the document and every node of its diagram.
    void SetDocServerConnection(CQNServerConnection* connection, bool updateStatus);
    // Installs a root made from the model (the old root deleted); true on success.
    bool SetProtocolNode(kestrel::iComponentInfo* info, CQNServerConnection* connection);
    // Installs a root read by name from the server; false, with the old root kept, when it cannot.
    bool SetProtocolNode(const char16_t* name, CQNServerConnection* connection);
    // Shows the inside of a subprotocol node of another diagram: this becomes its subprotocol
    // document.
    void SetProtocolNode(CProtocolNode* node);
    // Told by the root node of a subprotocol document when the diagram that holds it deletes it.
    void RootNodeGone() override;
    // Makes this a new, empty stand-alone subprotocol document; false when no definition comes.
    bool MakeSubProtocol();

    // ---- Node map and view
    // The map, to read; EditNodeMap hands it out to edit, and the next refresh then makes it again
    // whatever it holds.
    const NodeMap& GetNodeMap() const;
    NodeMap& EditNodeMap();
    void RefreshNodeMap(bool repair);
    // The diagram view, as its class (defined with that class), as the other windows see it, and as
    // a widget (its child frame is its parent); null without one.
    CWyvNetView* GetView() const;
    iDiagramView* GetDiagramView() const override;
    appframe::View* GetViewWidget() const;
    // Tells every view that listens what changed (iProtocolDocumentObserver).
    void NotifyViews(const ProtocolDocumentChange& change);
    bool IsEmptyDocument() const { return !GetFirstObjectPos(); }
    // The diagram's nodes, top-level, in document order.
    void GetLinkNodes(kestrel::Array<CLinkNode*>& nodes) const override;
    // Whether the diagram has a node, found without listing them.
    bool HasLinkNodes() const;

    // ---- Model and diagram
    // Brings the root's protocol model up to date from the diagram (nodes in reading order), then
    // the node map, then the open documents of its subprotocol nodes.
    void UpdateProtocol() override;
    // The same on the diagram's nodes as ReorderNodeObjects just answered them, in reading order
    // with their icon places, so that they are neither listed, nor placed, nor sorted again. The
    // reorder left them in the document in that order, so the node map is made from them too.
    void UpdateProtocol(const std::vector<std::pair<QPoint, CLinkNode*>>& sorted);
    // Rebuilds the diagram from the root's model (the text form of a protocol is not read here:
    // a text given is refused). The subprotocol windows open below follow the new nodes of their
    // components, drawn again in turn.
    virtual void ClearAndRedrawProtocol(bool clearFloating, const char16_t* text, bool a, bool b, bool restoreWatches);
    void SetDrawingProtocol(bool drawing);
    bool IsDrawingProtocol() const;
    void UpdatePaperColor();
    // An edit is about to happen: true when it may (not in a comparison document).
    // The governing document's history records the step first.
    bool PreCheckPoint(const char16_t* description, bool skipRunCheck) override;
    // An edit happened: the document is modified.
    void PostCheckPoint(const char16_t* description) override;
    // One user action that makes several edits (a drop of several files) is one undo step: while
    // a group is open only its first checkpoint records a step. Groups nest.
    void BeginHistoryGroup();
    void EndHistoryGroup();
    bool IsDiffDocument() const override { return false; }
    // Saved since it was opened or made: the window tab then shows the protocol's path.
    bool IsSavedSinceOpen() const;
    bool AreStickyNotesShown() const;
    // Written by the view's show and hide command.
    void SetStickyNotesShown(bool shown);
    // The root node's icon name; empty without a root.
    kestrel::WideString GetDocIconName() const;

    // ---- Modified flag: nothing changes while the diagram is being drawn. A subprotocol document
    // marks its root node and, when modified, the document that holds the node.
    void SetModifiedFlag(bool modified) override;
    std::uint64_t GetLastModifiedTime() const;
    void SetSourceVersion(int version);
    int GetSourceVersion() const;

    // ---- Placing, picking and ordering nodes
    virtual CLinkNode* NewItem(kestrel::iComponentInfo* info, QPoint location, bool notify, bool placeFromSettings = false);
    virtual CLinkNode* NewItem(CQNServerConnection* connection, const char16_t* name, bool asSubprotocol, int kind,
                               QPoint location, int options);
    void AddNodeComponentToProtocol(CLinkNode* node);
    CGoObject* PickObjectNearestMe(CLinkNode* exclude, QPoint point, bool needSource, bool needFreeInput);
    // The same pick among candidates: top-level objects in document order, of which those far from
    // the point may be left out (a drag asks the scene's index for those near the pointer).
    CGoObject* PickObjectNearestMe(CLinkNode* exclude, QPoint point, bool needSource, bool needFreeInput,
                                   const std::vector<CGoObject*>& candidates);
    CGoObject* GetPickedObjectInDocument(QPoint point, bool withMarks) const;
    // Puts the diagram's nodes, then their links, in reading order, and answers the nodes in that
    // order with their icon places.
    std::vector<std::pair<QPoint, CLinkNode*>> ReorderNodeObjects();
    // The same before a layout moves the nodes: how the reorder met every node's links is kept for
    // the next reorder, which, while no diagram's structure and nothing in the document has changed
    // since, orders the nodes' links again from it without reading them.
    std::vector<std::pair<QPoint, CLinkNode*>> ReorderNodeObjectsBeforeMoves();
    // The same on the diagram's every node, in document order, at the icon place given with each,
    // which is not read again.
    std::vector<std::pair<QPoint, CLinkNode*>> ReorderNodeObjects(std::vector<std::pair<QPoint, CLinkNode*>> placed);
    // Grows the document (never shrinks it) to the nodes' reach: to the largest icon x plus a
    // node's width, and to a node's height below the lowest icon.
    void GrowToCoverNodes(const kestrel::Array<CLinkNode*>& nodes);
    void ReorderObjects(CLinkNode* node);
    CLinkNode* GetLastLinkNode();

    // ---- Structure
    // Puts the port's links into the reading order of their target nodes (ordered: every node of
    // the diagram in reading order), at the end of the document's objects.
    static void ReorderLinks(CGoDocument* doc, CGoPort* port, const kestrel::Array<CLinkNode*>& ordered);
    // The same with each node's place in that order looked up (a node not listed counts as first).
    using ReadingPlaces = std::unordered_map<const CLinkNode*, int>;
    static void ReorderLinks(CGoDocument* doc, CGoPort* port, const ReadingPlaces& placeOf);
    // The node of the port at the link's target end; null when that end is no node's port.
    static CLinkNode* TargetNodeOf(const CGoLink& link);
    // The port's links in the order ReorderLinks gives them.
    static std::vector<CGoLink*> OrderedLinks(const CGoPort& port, const ReadingPlaces& placeOf);
    // Each node's place in ordered; a node listed twice takes its last place.
    static ReadingPlaces ReadingPlacesOf(const kestrel::Array<CLinkNode*>& ordered);
    // The node when it lies in the document's diagram or in that of an open subprotocol document
    // below it; null otherwise.
    static CProtocolNode* ReallyFindProtocolNode(CGoDocument* doc, CLinkNode* node);
    // Refreshes the subprotocol documents below this one whose root carries the GUID (exactly) and
    // is not root; appends each refreshed root.
    void UpdateLinkedInternalShortcuts(const char16_t* guid, CProtocolNode* root, kestrel::Array<CProtocolNode*>& list);
    // Every group of linked internal shortcuts with one of the GUIDs stops sharing content with
    // anything outside the group; unless keepGuid, the group gets one new GUID.
    void DisconnectInternalShortcuts(const kestrel::Array<kestrel::WideString>& guids, bool keepGuid);
    // After a load or a paste: every group of local shortcuts in this document's protocol shares
    // the content of its first member again, across the active root protocol. Nothing without a root
    // node or an active root protocol.
    void RestoreLinkedInternalShortcutConnections();
    // Every open window that shows a local shortcut of one of the GUIDs draws its protocol again
    // (its own window only, not those below it). Nothing for an empty list.
    static void ClearAndRedrawInternalShortcutDocuments(const kestrel::Array<kestrel::WideString>& guids);
    // Adds one automatic parameter to the top-level protocol; false when the definitions cannot be
    // had.
    bool AddAutoParamInternal(const char16_t* name);
    // ---- Automatic parameters (WyvNetDocAutoParams.cpp): each name asked for once is added to the
    // top-level protocol node; those that could not be added yet are tried again by UpdateAutoParams.
    // Failures are logged, not passed on.
    void EnsureAutoParamsAdded(CLinkNode* node);
    void EnsureAutoParamAdded(const char16_t* name);
    bool UpdateAutoParams();
    const CAutoParamMap& GetAutoParamMap() const;

    // ---- Saving into the protocol database of the primary server (WyvNetDocSave.cpp). Modes: 0
    // save (the dialog only when the rules ask for it), 1 save as, 2 save as template. Failures are
    // shown and answer false; a lost session goes to the main window.
    bool SaveComponent(const char16_t* name, CLinkNode* node, int mode);
    // The root node saved; on success the document counts as saved and is no longer modified.
    bool SaveDocument(const char16_t* name, int mode);
    bool SaveAsTemplate(const char16_t* name) { return SaveDocument(name, 2); }
    bool OnSaveDocument(const char16_t* path);
    bool IsInternalShortcut() const override;
    bool HasInternalShortcuts() const;
    // Subprotocol nodes of the document's diagram that are unchanged copies of a database protocol
    // become shortcuts again (their windows closed), at any depth of open windows. Failures are
    // logged.
    void MakeSubProtocolThatLooksLikeaShortcutIntoShortcut(CWyvNetDoc* document);
    // Closes the window that shows a subprotocol node's inside; the node keeps no owner.
    static void CloseSubprotocolWindow(CProtocolNode* node);

    // ---- Life cycle
    // The plain title; the frame shows the decorated one.
    const kestrel::WideString& GetTitle() const;
    void SetTitle(const char16_t* title) override;
    // Asks whether to save changes: Yes saves (false when the save fails), No drops them.
    bool SaveModified();
    bool canCloseFrame() override;
    // What closing does before the frame goes: the job's pools on the server are released for a
    // poolable protocol.
    void OnCloseDocument();

    // Numbers the new protocol windows of the process.
    static int NewDocumentCount();
    // The next new protocol takes the number after this one (closing blank ones gives theirs back).
    static void SetNewDocumentCount(int count);

    // ---- Data watches (WyvNetDocWatches.cpp), kept by the governing document
    // The governing document's watch register, made on first use.
    CWatchMonitor* GetWatchMonitor();
    // The register itself: every watched node with its watch window id, in order of watching.
    CWatchMonitor* GetWatchedNodes() override { return GetWatchMonitor(); }
    // The lowest free watch window id; -1, after telling the user, when all are in use.
    int GetNextAvailableWatchID();
    CLinkNode* GetWatchedNode(int id) override;
    // Registers (under the node's own watch id) or unregisters the node's watch; with notify the
    // main frame's watch windows follow.
    void NotifyDataWatchAction(bool added, CLinkNode* node, bool notify) override;

    // ---- Undo and redo (on the governing document), autosave
    // The governing document's history, made on first use.
    CProtocolHistory* GetProtocolHistory();
    // Empties the document's own history when it has one.
    void ClearHistory();
    // The newest step's name and document (of the top-level document's history); empty and null
    // when there is none. Never throws.
    void GetTopCommand(kestrel::WideString& name, bool redo, CWyvNetDoc*& document);
    // Rebuilds the diagram from a snapshot of the root's protocol model, read from its start.
    void ClearAndRedrawProtocolStream(bool clearFloating, zqByteStreamCache& stream, bool a, bool b, bool restoreWatches);
    // The same diagram from the snapshot as ClearAndRedrawProtocolStream draws, where current is
    // the step just recorded of the model as it stands: the nodes of components whose bytes are the
    // same in both stay, and only the other members are read back and drawn. Where nodes may show
    // more than their components (the marks of a run), or either step lacks its member spans, the
    // whole diagram is drawn again. The forms' bytes are taken from the history's rooms, which read
    // a form back from its step only when neither holds it.
    void RedrawChangedFromSnapshot(HistoryStruct& snapshot, HistoryStruct& current, HistoryRooms& rooms);
    // The view's auto-save timer: hands a state of a top-level protocol to the autosave writer
    // when it is due. Never throws.
    void AutoSave();
    // "<number>_<root name>": the document's state identity; empty without a root.
    kestrel::WideString GetStateID() const;

    // ---- Run status as the windows read it: the data given here (tests), else the governing
    // document's runner's, null while it has made none. Running: that data says a job is followed.
    void SetRunStatusData(CFlowStatusData* data);
    CFlowStatusData* GetRunStatusData() override;
    // ---- Run state and working mode (WyvNetDocRun.cpp), on the governing document's runner,
    // made on first use.
    CProtocolRunner& GetProtocolRunner();
    CFlowStatusData& GetStatusData();
    // The run status data's running mark; false when there is none or it cannot be read.
    bool IsRunning() override;
    // Runs the protocol (flags: the runner's run flags; node: where the command was given, or null).
    // Failures are shown; a lost session goes to the main window.
    void OnRun(std::int32_t flags, CLinkNode* node) override;
    // The user's stop of the running job.
    void OnStopRun();
    void HaltStatsPolling();
    // Forgets the last run's marks and data on the governing document's runner: the errors window
    // hidden, the nodes reset with the run state (from the node on, or all).
    void ClearRunTimeStates(std::int32_t state, CLinkNode* node);
    // The statistics start again for a run under a new job, recorded for the primary server's user.
    void ResetRunStatusData();
    // The job row of the governing document's runs; null while it has made no runner.
    CJobRecord* GetJobRecord();
    // The flags of a run command from the keys held now: Shift a debug run, Ctrl no checkpoint prompt.
    std::int32_t GetOnRunFlags(bool debug);
    // 0 when a run may start, else the first refusal's code.
    std::int32_t CanStartRun(bool designModeRequired);
    // Every node is disabled or has valid parameters.
    bool ValidateNodesToRun() const;
    // The nodes that keep the protocol from running (enabled, with invalid parameters), counted
    // by the diagram's top-level nodes as they change: while none does, the run commands' updates
    // on every idle pass need not look at every node of a large protocol.
    void NoteNodeStoppingRun(bool stops) override;
    // The first node, in document order, that stops a run, or null; the nodes are looked at only
    // while the count says that one does.
    CLinkNode* FirstNodeStoppingRun() const;
    // 0 normal, 1 design: the design-mode switch of the governing document's root (0 without one).
    std::int32_t GetWorkingMode() override;
    bool IsInDesignMode() override { return GetWorkingMode() == 1; }
    // The switch between normal (0) and design (1) mode; refused while the protocol runs. With
    // confirm the user is asked first when checkpoint data or caches would go
    // (WyvNetDocWorkingMode.cpp).
    void ChangeWorkingMode(std::int32_t mode, bool alsoParent, bool confirm);
    kestrel::WideString GetWorkingModeText();
    // The design-mode cache limit on the governing root (0 without one).
    void SetDMCacheLimit(std::int32_t limit);
    std::int32_t GetDMCacheLimit();
    void SetDMAutoRun(bool on);
    // Resets the run marks: of every node without a node, else of the nodes the run from the node
    // reaches (their checkpoint statuses forgotten); then every node's record counts are hidden.
    void SetNodesState(std::int32_t flags, CLinkNode* node);
    // ---- Statistics of the last run (WyvNetDocStats.cpp), read from the governing document's run
    // status without making a runner. The node's pass (port 1) or fail (port 2) record count.
    bool GetStats(CLinkNode* node, std::int32_t port, std::int32_t& count) override;
    // The node's process time in microseconds; false when it has none (-1).
    bool GetProcessTime(CLinkNode* node, std::int64_t& time) override;
    // How the nodes show their process times, kept by the top-level document: 0 not at all, 1 as a
    // share of the run, 2 as a duration. A change tells every node of this diagram.
    int GetProcessTimeDisplay() override;
    void ChangeProcessTimeDisplay(int mode);
    // The run-time ids of the checkpoints that hold data on the server; their count.
    std::int32_t GetDataHoldingCheckpoints(kestrel::Array<kestrel::WideString>& ids);
    // How many of them are checkpoints of this document's diagram.
    std::int32_t GetDataHoldingCheckpointCount();
    bool HasRunStatistics();
    // ---- Properties a node can read (WyvNetDocProperties.cpp): the keep-properties of the nodes
    // that ran upstream of it, or the stored properties of the checkpoints holding data there.
    void GetUserProperties(kestrel::Array<kestrel::WideString>& names, CLinkNode* node);
    // The upstream search from the node (nodes of subprotocol diagrams lead out through the
    // subprotocol's input); visited: every node met, each once.
    void GetNodesForProperties(CLinkNode* node, kestrel::Array<CLinkNode*>& checkpoints,
                               kestrel::Array<CLinkNode*>& runNodes, kestrel::Array<CLinkNode*>& visited);
    // The stored property names of the nodes' checkpoints, asked of the server only for those whose
    // names are not current; false when the server has none.
    bool LoadCheckpointProperties(const kestrel::Array<CLinkNode*>& nodes);
    bool GetCheckpointProperties(const kestrel::Array<CLinkNode*>& nodes, kestrel::Array<kestrel::WideString>& names);
    // ---- Caches and checkpoints of the protocol (WyvNetDocCaches.cpp): checkpoint identifiers.
    // The caches a design-mode run keeps: those of no node marked affected (none in a subprotocol
    // document or while no checkpoint holds data).
    void GetUnaffectedCachesInProtocol(kestrel::Array<kestrel::WideString>& ids, bool withInside);
    void GetUserCheckpointsInProtocol(kestrel::Array<kestrel::WideString>& ids, bool withInside);
    // The caches a run of the node's single pipe does not reach.
    void GetAllCachesOutofThisPipe(CLinkNode* node, kestrel::Array<kestrel::WideString>& ids, bool withInside);
    // The caches a run from the node does not reach, through the subprotocols it lies in.
    void GetAllCachesOutofThisComponent(CLinkNode* node, kestrel::Array<kestrel::WideString>& ids, bool withInside);
    // The debug mark of the last run command, kept on the top-level document.
    bool IsDebugRun();
    void SetDebugRun(bool debug);
    // The design-mode run: only with force, as automatic runs are off.
    void StartDMRun(CLinkNode* node, bool force);
    // The data-caches command: in design mode, a design-mode run of the whole protocol when one may
    // start; outside design mode the view's run from its checkpoint, debugging while Shift is held.
    void DoSmartRun();
    // Automatic design-mode runs are off: a caller that wants one passes force.
    bool GetDMAutoRun() const { return false; }
    // Whether the window may close: a running debug job is stopped first when the user agrees.
    bool CanClose();
    // The edit guard's run check: true, after telling the user, while the governing protocol runs.
    bool RefuseEditWhileRunning();

    // ---- The protocol window's own commands (WyvNetDocCommands.cpp; installed on the main
    // window's table by documentcommands::Install): undo and redo, close, run, debug run and stop.
    void OnEditUndo(bool redo);
    doccmd::CommandUpdate OnUpdateEditUndo(appframe::CommandUpdate& update, bool redo);
    // Closes the window when the document agrees (it asks to save, stops a debug run).
    void OnWindowClose();
    // The run command: the governing document runs with this window's flags.
    void OnRun();
    void OnDebug();
    // shiftDown over a toolbar button makes the tooltip title the debug one.
    doccmd::CommandUpdate OnUpdateRun(appframe::CommandUpdate& update, bool shiftDown);
    // Grey while the protocol is not running.
    doccmd::CommandUpdate OnUpdateStopRun(appframe::CommandUpdate& update);

    // ---- Mail and validation (WyvNetDocMail.cpp).
    void OnMailTo();
    // Grey without a mail program, for a comparison, an empty diagram or a subprotocol window.
    doccmd::CommandUpdate OnUpdateMailTo(appframe::CommandUpdate& update);
    // Mails the node's component as an attachment when the administrator's mail rule lets it go; a
    // protocol takes the edits of its open window first.
    static void MailComponent(CLinkNode* node);
    // Mails the newest version of a component of the connection's protocol database, under the
    // name, when the administrator's mail rule lets it go.
    static void MailComponent(CQNServerConnection* connection, const char16_t* path, const char16_t* name);
    // Writes the bytes into a new file of the temporary root and hands it to the mail program under
    // the name with ".qnxml".
    static void PrepareMailFile(const kestrel::Array<unsigned char>& bytes, const char16_t* name);
    // Validates the outermost protocol of this window with the administrator's rules, on the server.
    void OnValidate();
    // Grey without a connection, a validation rule, a node, or while running or comparing; the
    // decision's text says which.
    doccmd::CommandUpdate OnUpdateValidate(appframe::CommandUpdate& update);

    // ---- Design mode (WyvNetDocDesign.cpp): what the design-mode rules ask of a protocol
    // document. The governing document's own dispatcher, made on first use, hears the changes of
    // the protocol as a whole.
    CProtocolDesigner& GetProtocolDesigner();
    // Reports a change of the protocol (a design-mode change code and the diagram objects it
    // concerns; objects that are not nodes are passed over) with this document as the edited one.
    void UpdateDesignFeatures(int code, const std::vector<CGoObject*>& objects = {}) override;
    bool HasRootProtocolNode() const override;
    kestrel::iProtocolInfo* GetRootProtocolInfo() override;
    bool IsEditing() const override;
    void SetEditing(bool editing) override;
    // The governing document of a subprotocol document; null for a top-level one.
    iDesignDocument* GetTopLevelDocument() override;
    std::vector<iDesignNode*> GetTopLevelNodes() override;
    // The nodes of the node map and, below them, those of the open subprotocol windows.
    std::vector<iDesignNode*> GetAllNodes() override;
    iDesignNode* GetSubNodeInTopLevelDoc(const iDesignDocument* subDocument) override;
    iDesignNode* FindNodeInDoc(const kestrel::iComponentInfo* component) override;
    int GetRunnerState() override;
    // The node is passed to the runner by its local id.
    void SetNextRunState(int state, iDesignNode* node, bool forced) override;
    kestrel::iComponentInfo* FindLastRunnableComponent() override;
    // Whether an error of the last run points at the node or at a component inside it.
    bool NodeHasError(iDesignNode* node) override;
    bool HasDataHoldingCheckpoints() override;
    void FillProtocolStateInfo(kestrel::CProtocolStateInfo& state) override;

    // ---- Run errors (WyvNetDocErrors.cpp): the governing document's run statistics hold the
    // errors of the last run (or the broken references found) as messages with their locations;
    // the governing document keeps one "Run Errors" window for them.
    // Whether an error location points at the node or at a component inside it. Never throws.
    bool NodeHasError(CLinkNode* node) override;
    // The first node of the diagram, in the kit's order, with an error of the last run; null.
    CLinkNode* FindFirstNodeWithError();
    // Whether the node is the one the deepest error location names (A-Z folded); false for null.
    bool IsDeepestErrorNode(CLinkNode* node);
    // The subprotocol nodes run by reference whose master cannot be found; the view scrolls to the
    // first. With store their messages replace the run errors. True when any was found.
    bool FindRefErrors(bool store);
    // A new errors window for the run errors, shown or hidden as asked, beside the first node with
    // an error; the nodes then show their error marks. Failures are logged.
    void DisplayErrors(bool show);
    void HideErrors();
    // Told by the errors window as it goes.
    void SetErrorsDestroyed();
    // Whether the top-level document has an errors window.
    bool AreErrorsShown() override;
    bool AreReferenceErrorsStored() const;
    // The governing document's errors window, or null.
    CModelessShowErrors* GetErrorsWindow();
    // Command 32845: shows or hides (and destroys) the errors window.
    void ToggleErrors();
    // Checked while the errors window is shown; grey until a finished run had errors.
    doccmd::CommandUpdate OnUpdateShowerrors(appframe::CommandUpdate& update);
    // Scrolls to the first node with an error and puts the errors window beside it; false without
    // such a node. Failures are logged and answer false.
    bool FindNodeWithErrorAndPositionErrorDialog();
    // The end of a run: a finished design-mode run resumes from where it stopped next time.
    void ReconfigureRunState();

protected:
    void onNewDocument() override;
    void onOpenDocument(const appframe::OpenRequest& request) override;
    void DeleteContents() override;

private:
    // A subprotocol window open below this diagram, by the local id of the component it shows.
    struct OpenSubprotocolWindow {
        int localId;
        CWyvNetDoc* document;
    };
    std::vector<OpenSubprotocolWindow> openSubprotocolWindows() const;
    // After the diagram was drawn again: each window that lost its node shows the new node of the
    // same component.
    void followRedrawnNodes(const std::vector<OpenSubprotocolWindow>& open, bool a, bool b);
    void showRedrawnNode(CProtocolNode* node, bool a, bool b);
    void installRoot(CProtocolNode* node);
    void deleteRoot();
    // SetModifiedFlag; changed false when the mark only follows a state that an undo or redo
    // brought back, which the history already numbers: the form it holds of that state stays shared.
    void markModified(bool modified, bool changed);
    // Hides the governing document's errors window and lets it go; the document forgets it at once.
    void retireErrorsWindow();
    void noticeNewNode(CLinkNode* node);
    // UpdateProtocol on nodes in reading order; inDocumentOrder when the document lists its nodes
    // in that order too (the map is then made from them, not from a walk of the document).
    void updateProtocol(const std::vector<std::pair<QPoint, CLinkNode*>>& sorted, bool inDocumentOrder);
    // The node map made from the nodes, in their order; with stopAtImproper, false at the first
    // node without a component or id, the map left part-made.
    bool refreshNodeMap(const kestrel::Array<CLinkNode*>& nodes, bool stopAtImproper);
    // ReorderNodeObjects, keeping its walk of the links with keepWalk.
    std::vector<std::pair<QPoint, CLinkNode*>> reorderNodeObjects(bool keepWalk);
    // ReorderNodeObjects on nodes known to be every node of the document or not.
    std::vector<std::pair<QPoint, CLinkNode*>> reorderNodeObjects(std::vector<std::pair<QPoint, CLinkNode*>> placed,
                                                                  bool whole, bool keepWalk);
    // GrowToCoverNodes on icon places already read.
    void growToCover(const std::vector<std::pair<QPoint, CLinkNode*>>& placed);
    void openFromDatabase(const kestrel::WideString& path);
    void rememberDatabasePlace(const kestrel::WideString& path);
    void openFromXml(const kestrel::WideString& path, bool address);
    void releaseJobPools();
    void retitleSubprotocolWindows();
    void recordHistoryStep(const char16_t* description);
    // Drops what the history and the autosave hold of a document that goes.
    void forgetRecoverableState();
    // The views draw the protocol anew, its references fetched.
    void redrawFetchingReferences();

    // Owns the history of a governing document.
    struct HistoryHolder {
        ~HistoryHolder();
        CProtocolHistory* history = nullptr;
    };
    // The state of the window, its own to change (WyvNetDocPrivate.h).
    struct Private;
    std::unique_ptr<Private> d;
    // Owns the run side of a governing document.
    struct RunHolder {
        ~RunHolder();
        CWyvNetDocRunSide* side = nullptr;
    };
    // The errors window of a governing document and what it reaches the document through; the
    // window goes with the document, without calling back into it.
    class ErrorsLink;
    struct ErrorsHolder {
        ~ErrorsHolder();
        CModelessShowErrors* window = nullptr;
        ErrorsLink* link = nullptr;
        bool referencesStored = false;
    };
};
