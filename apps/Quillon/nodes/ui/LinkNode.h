// CLinkNode and CComponentNode: one component of a protocol diagram: icon, name label and ports.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nodes/model/CheckpointStateHolder.h"
#include "nodes/model/DesignModeTargets.h"
#include "nodes/model/NodeRunQueries.h"
#include "zqbaseclient/CacheDisplayAttr.h"
#include "diagram/GoArea.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CAddOnObject;
class CProtocolComparer;
class CCommentNode;
class CGoView;
class CGoBitmap;
class CGoLink;
class CNodeBitmap;
class CGoText;
class CLinkNodeProcessData;
class CPipeStarter;
class CPort;
class CQNServerConnection;
class CValidationResults;
class CWyvNetDoc;
class iDiagramView;
class iNodeRunDocument;
class iProtocolDocument;
class QMenu;
class QPainter;
class QRectF;
namespace appframe {
class CommandTable;
}
namespace kestrel {
class iByteInputStream;
class iByteOutputStream;
struct iComponentInfo;
struct iParameter;
struct iProperty;
struct iPropertyCollection;
struct iProtocolInfo;
}  // namespace kestrel
struct ComponentNodeSettings;
struct PipeStarterFacts;

// A node of the diagram. It holds a counted reference to its component (which may be null) and to
// the server connection of its document. Its children are the icon, the name label and the ports
// that the component's attributes ask for ("ComponentTakesInput", "ComponentReturnsPass",
// "ComponentReturnsFail"; a component without "ComponentAttributes" gets all three). Used on the UI
// thread only.
class CLinkNode : public CGoArea, public iDesignNode {
public:
    // The size of the icon's image.
    static constexpr int IconImageWidth = 60;
    static constexpr int IconImageHeight = 52;

    CLinkNode(CQNServerConnection* connection, kestrel::iComponentInfo* component);
    ~CLinkNode() override;
    // A closing diagram's deletion walk (CGoObject): the node's lines, then its parts' and its
    // component's.
    void AskAheadOfDeletion(int step) const override;

    // ---- The component's settings. The refresh normalises the component's node parameters (those
    // missing are made with their defaults) and takes the node's members from them; with validate the
    // parameters are checked, with resetLocalId the local id becomes -1, with readCheckpoint the stored
    // checkpoint is read (else the node's own is written back).
    void RefreshComponentInfoInternal(bool validate, bool resetLocalId, bool readCheckpoint);
    // Adds ports that the attributes ask for and removes those they do not, except a port with pipes,
    // whose word goes back into the attributes.
    void UpdatePortsDisplay();
    void TurnOnPort(int type, bool on);
    // The refreshed icon (normal, or red while a parameter is invalid) and ports.
    void UpdateIconAndPortsDisplay(bool shrink);
    void RefreshIcon();
    CNodeBitmap* GetNodeIcon() const { return m_nodeIcon; }
    const kestrel::WideString& GetNodeIconName() const { return m_iconName; }
    // The name label under the icon.
    CGoText* GetLabel() const { return m_label; }
    // The record-count label beside an output port: null for the input type and until a run first
    // shows a count there.
    CGoText* GetCountLabel(int type) const { return type > 0 && type < 3 ? m_countLabels[type] : nullptr; }

    // ---- Identity.
    // The run-time id: the parent node's run-time id, ":" and the local id (made when first asked).
    kestrel::WideString GetRuntimeID();
    void EnsureRunTimeID();
    void ClearLocalAndRuntimeIDs();
    void ClearRuntimeID() { m_runtimeId = kestrel::WideString(); }
    // Never null: the empty text before the id is worked out.
    const kestrel::WideString& GetRuntimeIDText() const;
    void SetDisplayName(const char16_t* text, bool toComponent);
    // Starts the in-place rename of the name label in the view, the node joining its selection.
    void EditDisplayName(CGoView* view);
    // The name label shows all its lines with the user's "DisplayAllLinkText", else at most
    // "DisplayNumLinesOfLinkText".
    void UpdateDisplayName();
    // The author, written to "Registrant" (declared when missing). A registrant that names a
    // package ("a/b") is kept first in "OriginalPackage"; ClearOriginalPackage drops that record
    // again when it equals the author (or both are empty).
    void SetAuthor(const char16_t* text);
    const kestrel::WideString& GetAuthor() const { return m_author; }
    void SetOriginalPackage();
    void ClearOriginalPackage();
    // Whether the author ("Registrant") names a package ("owner/package"): such a subprotocol is not
    // saved back as itself from its menu.
    bool HasPackageAuthor() const;
    // Automatic display names: the parameters whose values name the node (a script's first line, a
    // style group, a service description), filled when the node is made; a name the user types
    // empties them for good.
    void ConfigureAutoRename();
    const kestrel::Array<kestrel::WideString>& GetAutoRenameNames() const;
    void ClearAutoRenameNames() { m_autoRenameNames = nullptr; }
    // With a name, whether it is one of the auto-rename parameters; without, whether there are any.
    bool MatchesPathText(const char16_t* name) const;
    // The automatic name made again from the parameters; the diagram is laid out again when it changed.
    void AutoRename();

    // ---- Copies and byte form. A copy has its own clone of the component (local id -1, no
    // run-time id), shares the connection, and brings the user checkpoint only with flag 1.
    CGoObject* Copy() const override;
    virtual CLinkNode* Copy(int flags) const;
    // The node's byte form is its component's binary form; with implementation only the parameters
    // of the component's own implementation. Reading it back refreshes the node from the component.
    virtual void SerializeToStream(kestrel::iByteOutputStream& out, bool implementation) const;
    virtual void SetFromSerializedFromStream(kestrel::iByteInputStream& in);
    void SerializeToArray(kestrel::Array<unsigned char>& bytes, bool implementation) const;
    void SetFromSerialized(const kestrel::Array<unsigned char>& bytes);

    // ---- Component XML (LinkNodeXML.cpp). The purpose: 1 export, 2 export into a package, 3 save,
    // 4 save into a package, 5 run, 6 search, 7 other; the format: 1 standard, 2 the layout before
    // 8.0, 3 the validation format.
    struct XMLOptions {
        int purpose = 3;
        int format = 1;
    };
    // Writes the component as component XML into the buffer; for purposes 1-4 and 6 a cleaned
    // clone is written (design-mode flag, checkpoint data, statistics, registration texts), with
    // clearLocalIds also without local ids.
    virtual void ConstructComponentXML(kestrel::Array<unsigned char>& buffer, XMLOptions options, bool clearLocalIds) const;
    // Validates the node for the action (CValidationResults::Action...) with the primary server's
    // rules: the node is written in the validation format (purpose 1 for an export, 3 for a save, 7
    // otherwise) and the validation job runs where the node came from. Answers the validator's result.
    int Validate(CQNServerConnection* primary, int action, bool showMessage);
    // The node keeps the results of its last validation: emptied here, or made when it has none.
    void PrepareForValidation();
    CValidationResults* GetValidationResults() const { return m_validationResults.get(); }

    // ---- The component's properties as texts (LinkNodeProperties.cpp): written in the system form
    // (line feeds, plain quotes and dashes), read in the UI form (CR LF). A missing property is
    // skipped (read: empty); a node without parameters raises "Cannot dereference a NULL pointer".
    void SetStringPropertyForSystem(const char16_t* name, const char16_t* text);
    void SetStringArrayPropertyForSystem(const char16_t* name, const kestrel::Array<kestrel::WideString>& items);
    void GetStringArrayPropertyForUI(const char16_t* name, kestrel::Array<kestrel::WideString>& items) const;
    // The property's first text.
    kestrel::WideString GetStringPropertyForUI(const char16_t* name) const;
    // The first property whose parameter type is the text (A-Z folded); null finds an untyped one.
    kestrel::iProperty* FindProperty(const char16_t* type) const;
    // The class that builds the component; empty without one.
    kestrel::WideString GetBuilderClassName() const;
    // A newer version of the component takes over this node's parameters: with flag, new
    // parameters are mapped in (upgrade mode 1, else 0); MapParameterValues carries the values
    // over (mode 4, else 12). The newer component is changed, not the node's.
    bool MapNewParameters(kestrel::iComponentInfo* newer, bool flag) const;
    bool MapParameterValues(kestrel::iComponentInfo* newer, bool flag) const;
    // Whether the server explorer has the node's GUID (a retired one mapped to its successor); with
    // skipGeneric the generic protocol and subprotocol GUIDs count as absent.
    bool IsComponentInExplorer(bool skipGeneric) const;
    // The node's server surely has no component of the node's class: the node and its parameters
    // stay as they were read, and its tooltip and the Help pane say so.
    bool IsOfUnknownClass() const;
    // The GUID the explorer knows the component by: a retired one mapped to its replacement while
    // the node's server is logged on.
    kestrel::WideString GetExplorerGUID() const;

    // ---- Parameters. The check turns the icon red at the first visible, invalid parameter whose
    // scripts may run.
    bool ValidateParameters();
    bool GetParametersValid() const { return m_parametersValid; }
    bool AllowDynamicParameterScript(const kestrel::iParameter* parameter, int kind) const;
    // Whether the parameter's scripts (kind 0 any, 1 enabling, 2 legal values) run a protocol on the
    // server; groups are followed through their members, each group once.
    bool HasDynamicParamScript(const kestrel::iParameter* parameter, int kind, bool followGroups) const;
    void SetDisabled(int flags);
    int GetDisabled() const { return m_disabled; }
    // Enabled, with invalid parameters: the node keeps its protocol from running.
    bool StopsRun() const { return m_disabled == 0 && !m_parametersValid; }
    int GetHighlight() const { return m_highlight; }
    void SetHighlightState(int state);
    // The highlight of a found node: 1 on, 0 off, with 2 added for the current (search or error)
    // hit; turning it on scrolls the diagram to the node. A node in no diagram (a protocol's root)
    // goes by the window that shows its inside; without one nothing happens.
    void SetHighlight(bool on, bool current);
    bool GetDelayLoading() const { return m_delayLoading; }

    // ---- Option states and the images that show them (kinds 8, 9, 10, 50 units apart).
    void SetRunToCompletionState(int mode);
    void SetRunParallelState(int on);
    void SetOnGeneralErrorState(int on);
    void SetOnDataTypeErrorState(int on);
    // Shows the add-on images the node's state asks for (disabled, highlight, options, checkpoint,
    // error mark).
    void UpdateAddOnImages();
    // Drawn over the node's icon, right after the icon itself (icon: its rectangle in the painter's
    // units, y down); a plain component draws nothing there.
    virtual void DrawOnIcon(QPainter& painter, const QRectF& icon);
    CAddOnObject* GetAddOn(int kind) const;

    // ---- Keep properties: the names the component's data carries (its list, else a previewer run on
    // the server, on an owned worker while the window keeps painting under the wait cursor).
    void GetKeepProperties(kestrel::Array<kestrel::WideString>& names);
    bool LoadDataFromFile(kestrel::Array<kestrel::WideString>& names);

    // ---- Checkpoints and node state.
    CCheckpointStateHolder& GetCheckpointState() { return m_checkpoint; }
    const CCheckpointStateHolder& GetCheckpointState() const { return m_checkpoint; }
    bool CanHaveCheckpoint() const { return GetPort(1) != nullptr || GetPort(2) != nullptr; }
    void SetUserCheckpoint(bool on) override;
    void RemoveCheckpoints();
    // The checkpoint stays set; the data it held (state, record count, time stamp) goes.
    void ClearCheckpointData();
    void CopyCPObjects(CLinkNode* target) const;
    bool DrawCheckPointIcon() const { return m_checkpoint.IsSet(); }
    bool IsCheckpointDataViewable() const { return m_checkpoint.IsSet() && (m_checkpoint.GetState() & 8) != 0; }
    bool IsCheckpointRunnable() const;
    int GetWatchNumber() const { return m_watchNumber; }
    // ---- Data watch (LinkNodeWatch.cpp). A set checkpoint and no watch yet.
    bool CanSetDataWatch() const { return m_checkpoint.IsSet() && m_watchNumber < 0; }
    // Binds the node to watch window n (the node holding n gives it up first) or drops its watch,
    // and tells the document; with notify the watch windows follow once, at the end.
    void SetDataWatch(bool on, int n, bool notify);
    bool IsNodeStateAffected() const override { return m_affected == 1; }
    void SetNodeStateAffected() override;
    // ---- Run marks (LinkNodeRunState.cpp). The run-state flags: 0x20 or 0x40 a new run (the
    // affected mark and the record counts go, a set checkpoint without a design-mode switch (4, 8)
    // loses its data: state 3), 0x10 the cache display returns to the default, 2 a set checkpoint
    // loses its data, 1 checkpoint state 0, 4 into design mode (the checkpoint is a cache), 8 out of
    // it, 0x100 the affected mark goes.
    virtual void ResetNodeState(std::uint32_t flags, bool recursive);
    // Hides the visible record-count labels (input and output ports) with the text "0".
    void ClearStatsDisplay(bool inputs, bool outputs);
    // The records the last run sent out of the output ports that have no pipe (pipes show their
    // own): with statistics the counts given, else none; a node that halts its data shows none. A
    // shown count stands beside its port, italic while the node is affected.
    void ShowOpenPortCounts(bool statistics, int passCount, int failCount);
    // While the document shows process times, the node's process-time text (made at the first
    // need) shows the time of the last run, hidden when there is none; otherwise the text goes.
    void UpdateProcessTimeDisplay();
    CLinkNodeProcessData* GetProcessData() const { return m_processData; }
    // The design-mode cache mark of the checkpoint; never in a subprotocol's own document. Without
    // keepData the checkpoint forgets its records.
    void SetDesignModeCache(bool on, bool keepData);
    // Whether the node lies in a document opened for a subprotocol node.
    bool IsInSubprotocolDocument() const;

    // ---- Design mode (LinkNodeDesign.cpp): what the design-mode rules ask of a node.
    iDesignDocument* GetDesignDocument() const override;
    // True clears the record counts and makes the checkpoint a design-mode cache; false clears both.
    void OnChangeWorkingMode(bool designMode) override;
    unsigned GetCheckpointStateWord() const override { return static_cast<unsigned>(m_checkpoint.GetState()); }
    // The checkpoint's state as the last run reported it for its identifier (kept when unreported).
    void UpdateCheckpointState() override;
    // The checkpoint's state and record count (a negative count keeps the one there is); a change
    // is written into the stored checkpoint and the watch windows follow.
    void SetCheckpointState(int state, int recordCount);
    // The nodes whose pipes end at the input port.
    std::vector<iDesignNode*> GetInputNodes() const override;
    bool HasRecordsOut() const override;

    kestrel::iComponentInfo* GetComponentInfo() const override { return m_component.get(); }
    // Another component in the place of the node's (counted), as the manual upgrade makes it; the
    // node's members are taken from it again.
    virtual void SetComponentInfo(kestrel::iComponentInfo* component);
    kestrel::iPropertyCollection* GetParameters() const;
    // The component's local id; -1 without a component.
    int GetLocalID() const;
    // A number that moves on whenever any node is given another component after it was made.
    static std::uint64_t GetComponentChangeCount();
    CQNServerConnection* GetServerConnection() const { return m_connection.get(); }
    void SetServerConnection(CQNServerConnection* connection);

    // First set-up at a location (the icon's top-left corner) with the icon size the caller gives;
    // with placeFromSettings the component's stored point ("ComponentPoint", "x y") is the location.
    void Initialize(QPoint location, QSize size, bool placeFromSettings);
    // Writes the icon's location into "ComponentPoint" ("x y") and answers it.
    QPoint SaveLocation();
    // The same with the icon's location already read.
    void SaveLocation(QPoint location);
    // The location that "ComponentPoint" gives, as Initialize reads it: (50, -50) unless it holds two
    // numbers.
    QPoint GetStoredLocation() const;
    // Moves the node, and so its ports and their pipes, to where a node made now for its component
    // would stand (GetStoredLocation).
    void MoveToStoredLocation();
    CGoBitmap* GetIcon() const { return m_icon; }
    // The icon's top-left corner; the node's own when it has no icon yet.
    QPoint GetIconLocation() const;
    bool IsPtOnIcon(QPoint point, bool withMarks) const;

    // ---- The pipe index (its pipe starter's): the node's number among the starts of the
    // protocol's pipes, 0 or less when it starts none. documentFacts, when given, are the pipe
    // starter's DocumentFacts of the node's document.
    void SetPipeIndex(int index, const PipeStarterFacts* documentFacts = nullptr);
    // A number that moves on at every SetPipeIndex of any node: while it stands, every node's
    // index and marker are as the last call left them.
    static std::uint64_t GetPipeIndexWriteCount();
    int GetProcessingOrder() const override;
    bool HasRunState() const { return GetProcessingOrder() > 0; }
    // The pipe marker, made when the node first starts a pipe; null before.
    CPipeStarter* GetPipeStarter() const { return m_pipeStarter; }

    // The port of a type (0 input, 1 pass, 2 fail) or null.
    CPort* GetPort(int type) const;
    // Whether the port of the type (-1: any port) has links.
    bool HasLinks(int type) const;
    // Whether any present port has a link.
    bool HasConnectedPorts() const;
    bool HasAnyPort() const;
    // The first pipe at the port of the type whose far end (the to-port of an output, the from-port
    // of the input) belongs to the other node, or null.
    CGoLink* FindLinkTo(int type, const CLinkNode* other) const;
    // The nodes at the far ends of the port's pipes, in pipe order, each once, appended to out; with
    // a selection, every pipe and node is added to it too.
    void GetNodesOnPort(int type, kestrel::Array<CLinkNode*>& out, CGoSelection* selection = nullptr) const;
    // Puts the node at index of out (-1: at the end) unless out has it; with a selection, the pipe
    // joins it always and the node only when it was not in out yet.
    static void AddLinkNode(CLinkNode* node, CGoLink* link, CGoSelection* selection, kestrel::Array<CLinkNode*>& out,
                            int index);

    // The name of the plain component class (CComponentNode); false for other nodes.
    virtual bool IsComponentNode() const { return false; }

    kestrel::WideString GetName() const;
    void SetName(const char16_t* name);
    kestrel::WideString GetDisplayName() const;
    // The database path the component came from ("Component Path"); empty when none is known.
    kestrel::WideString GetComponentPath() const;
    kestrel::WideString GetGUID() const;
    // The icon name ("ComponentIcon").
    kestrel::WideString GetIconName() const;
    // Whether the node is of the protocol-node class: its icon name is "ProtocolNode", or it is a
    // protocol without an icon name.
    bool IsProtocolNodeClass() const;

    // The subprotocol (or root) node that the node belongs to.
    CLinkNode* GetParentNode() const { return m_parentNode; }
    // A runtime id worked out before (under another parent) is worked out again when next asked.
    void SetParentNode(CLinkNode* parent) {
        m_parentNode = parent;
        m_runtimeId = kestrel::WideString();
    }

    // The protocol document whose diagram holds the node, or null: as the other windows see it, and
    // as its class (defined with that class, NodeDocuments.cpp).
    iProtocolDocument* GetProtocolDoc() const;
    CWyvNetDoc* GetWyvNetDoc() const;
    // The top-level document the node belongs to: its document, or for a node of a subprotocol
    // document the top-level document of that document's root node; null when there is none.
    virtual iProtocolDocument* GetTopLevelProtocolDoc() const;
    CWyvNetDoc* GetTopLevelDocument() const;
    // The nodes downstream (or upstream) of start through its links, recursively, each once, in the
    // order met, appended to nodes (those already listed are not listed again).
    static void CollectLinkedNodes(CLinkNode* start, bool downstream, kestrel::Array<CLinkNode*>& nodes);
    // Whether a subprotocol by reference finds its master: in the explorer (without explorer panes
    // the reference the drawing resolved counts as found), or by its path on the first server.
    static bool CanMakeByRef(CLinkNode* node);
    // The outermost protocol node among the node and those above it (following parent nodes), or null.
    CLinkNode* GetTopLevelProtocolNode() const;

    // ---- Selection (LinkNodeSelection.cpp): the main frame's panes show the node while it is the
    // only one selected, and none once a second one joins; its view takes the focus.
    void GainedSelection(CGoSelection* selection) override;

    // ---- Run state and queries (LinkNodeQueries.cpp).
    // Whether the node's top-level document runs its protocol.
    static bool IsProtocolRunning(CLinkNode* node);
    // Whether a run may start from the node's checkpoint: its document is idle and no comparison,
    // the node is enabled and not affected, and its checkpoint holds data.
    static bool CanRunFromHere(CLinkNode* node);
    // Appends the checkpoint data page's query: run-time id, port mask, record counts, the image tag
    // and the display attribute.
    void GetCheckpointQuery(kestrel::WideString& out);
    // The record counts of the node's pass and fail ports as its top-level document's last run
    // reported them; a count not reported is left as it is.
    void GetStats(int& passCount, int& failCount);
    CCacheDisplayAttr& GetDisplayAttr();
    // The script and expression editors' per-parameter states.
    static void CacheEditingState(CLinkNode* node, const char16_t* name, int state);
    static bool GetEditingState(CLinkNode* node, const char16_t* name, int& state);
    // What the SQL designer keeps for the node between its openings (its tables' places on the
    // diagram, "x,y" under each table's name); not stored with the protocol.
    const std::map<std::u16string, std::u16string>& GetSQLDesignerState() const;
    void SetSQLDesignerState(const std::map<std::u16string, std::u16string>& state);
    CNodeDiffState& GetDiffState();
    // The node in a comparison diagram of the side and level (compare/ui DiffStates.cpp): the
    // difference key and label number of the comparer's item for it, or cleared; true when the
    // state changed.
    bool UpdateDiffState(int side, const char16_t* levelPath, const CProtocolComparer& comparer);

    // ---- Fly-over texts (LinkNodeFlyOver.cpp), trailing white space trimmed.
    // The second element of "ComponentHelp" when it has two; without that list "ComponentComment".
    kestrel::WideString GetFlyOverHelp() const;
    // While the error mark shows and the node's document has run statistics: the run's error message
    // for the node's run-time id (else, when the job's id, ":" and the run-time id is a location, A-Z
    // folded, the first message); empty otherwise.
    kestrel::WideString GetFlyOverError();
    // The data description of the port of the type from "ComponentHelp" (emptied first); false when
    // there is none.
    bool GetPortHelp(int type, kestrel::WideString& out) const;

    // ---- Sticky notes (LinkNodeComments.cpp). The node owns its notes; each knows the node.
    // A new note with the node's display name at the location (a document point), shown in the view.
    virtual CCommentNode* AddComment(QPoint location, CGoView* view);
    // Forgets the note (a note going tells its node); nothing while the notes are being cleared.
    virtual void RemoveComment(CCommentNode* note);
    virtual void ClearComments();
    // Writes the notes into "Component Sticky Notes" when the component has it.
    virtual void SaveComments();
    // The notes read from "Component Sticky Notes", or from a list of stored elements.
    virtual void AddComments();
    void AddComments(const kestrel::Array<kestrel::WideString>& items);
    // Puts the notes (and, later, the node's run-time text) among the view's floating objects.
    virtual void AddFloatingObjects(iDiagramView* view);
    // The notes shown in the view leave it (the view is going away).
    virtual void DetachFloatingObjects(CGoView* view);
    virtual void SetUpdateCommentsNeeded();
    // Notes left of or above the view's grid origin move onto it.
    virtual void AutoLayoutComments();
    // Takes over the other node's notes, which then has none.
    virtual void CopyComments(CLinkNode* from);
    // Every note is shown in the view of the node's document (none without one).
    virtual void ResetComments();
    // Whether the note belongs to a protocol's own list (which draws no lines to an icon).
    virtual bool IsProtocolComment(const CCommentNode* note) const;
    // Whether the selection holds a note of the node other than skip (which may be null).
    static bool AnyCommentsSelected(const CLinkNode* node, const CGoSelection* selection, const CCommentNode* skip);
    const kestrel::Array<CCommentNode*>& GetComments() const { return m_comments; }

    // ---- Mouse (LinkNodeMouse.cpp). A double click selects the node (one on an output port does
    // nothing) and, outside a comparison, opens its parameters. A right click hooks the node in the
    // view and shows the first popup of the menu of the id, cut down by PrepareNodeMenu, at the point.
    bool DoLButtonDblClk(int flags, QPoint document, CGoView* view) override;
    // The node's parameters by the keys held (mouse flags: 4 Shift, 8 Ctrl; Alt read from the
    // keyboard): Ctrl+Alt the Parameters pane with its first row selected, Alt the editor of the
    // first script-like row, Shift the interface editor (DoEditInterface), none the Parameters pane.
    // Panes all toggled off and closed come back first.
    virtual void DoPropertyDialog(unsigned keyFlags);
    // The view's "Edit Component..." (32903) on this node.
    void DoEditInterface();
    // A script component (class "Veltrane.RunScript...") moves between the client and the server:
    // "ComponentRunsLocal" in its attributes, with "ServerComponent" and "CheckForNoUI" following;
    // false for any other component.
    bool ToggleRunsLocal();
    bool IsPtOnOutputPort(QPoint point) const;
    void TrackNodeMenu(CGoView* view, QPoint document, int menuId);
    virtual void PrepareNodeMenu(QMenu*, appframe::CommandTable&, iDiagramView*, int) {}

    // The shown name and the ports follow the component again.
    void RefreshFromComponent();

    // A number that no other node of the process has or will have: a reference kept across user
    // actions (the view's hooked node) asks IsLive whether the node it names still exists.
    std::uint64_t GetLiveSerial() const { return m_liveSerial; }
    static bool IsLive(const CLinkNode* node, std::uint64_t serial);
    // Whether the object is a node that still exists; the object is not looked into.
    static bool IsLiveObject(const CGoObject* object);

protected:
    // Set only by the constructor and holdComponent.
    kestrel::Ptr<kestrel::iComponentInfo> m_component;
    // The component is the node's from now on; the change count moves on.
    void holdComponent(kestrel::iComponentInfo* component);
    // Notes follow the node when it moves, and its document's view when it changes document.
    void GeometryChange(const GoRect& oldBounds) override;
    // Until the node has a pipe marker, the place one would take beside the icon: the node covers
    // what it would with the marker hidden.
    GoRect KeptPlace() const override;
    void SetDocument(CGoDocument* document) override;
    // The view of the node's document, or null.
    CGoView* documentView() const;
    // A node of the same class, without children: Copy builds them anew.
    virtual CLinkNode* NewEmptyNode(CQNServerConnection* connection, kestrel::iComponentInfo* component) const;

    // ---- What the node last wrote to its component's parameters (its point, its notes), or found
    // there already, with the parameters' change stamp just after. While the stamp stays, the
    // parameters still say it: after one edit every other node's write-back ends without looking
    // into its component's parameters. Any change of them (another writer, an undo, a refresh)
    // moves the stamp, and the next write-back looks again.
    struct WrittenBack {
        const kestrel::iComponentInfo* component = nullptr;
        std::uint64_t stamp = 0;
        bool locationKnown = false;
        QPoint location;
        bool notesKnown = false;
        kestrel::Array<kestrel::WideString> notes;
    };
    // The stamp of the component's parameters now; 0 when there is none to go by.
    std::uint64_t parameterStamp() const;
    // Forgets what was kept when the parameters changed since (or the component is another).
    void checkWrittenBack();
    // After the node's own write (only that): what else was kept still holds at the new stamp.
    void stampWrittenBack() { m_writtenBack.stamp = parameterStamp(); }
    WrittenBack m_writtenBack;
    // The node's own notes. Beside what the write-back kept: the model update before each layout
    // reads both of every node, and a large diagram's nodes are not in the cache.
    kestrel::Array<CCommentNode*> m_comments;

private:
    // A node that goes while the main frame's panes show it leaves them empty, so that no pane
    // keeps a node that is gone (a redraw after an undo makes new nodes). Never throws.
    void LeaveMainFrame() noexcept;
    // SaveLocation's write, or its finding that the point already says it.
    void saveLocation(QPoint location);
    // The end of Initialize from the stored point, while the component is at hand: when a write-back
    // now would write nothing (the point's text is exactly what saveLocation writes for the icon's
    // place and the location metric goes by it, the stored notes are exactly what SaveComments
    // writes), the memo says so, and the first write-back after an open does not look into every
    // component's parameters again on cold memory. Otherwise the memo stays empty.
    void noteStoredAsWrittenBack();
    // The stored elements of the node's notes, as SaveComments writes them.
    kestrel::Array<kestrel::WideString> commentItems() const;
    // Whether SaveComments would leave the stored notes as they are; items receives what it writes.
    bool notesStoredAsWritten(kestrel::Array<kestrel::WideString>& items) const;
    void updatePorts();
    void placePorts();
    // The count label of an output port, made hidden at its first need.
    CGoText* countLabel(int type);
    // The pipe marker, made where it stands among the parts: after the name label and its counts.
    void makePipeStarter();
    void takeSettings(const ComponentNodeSettings& settings);
    // Tells the document that counts the node whether it stops a run now, when that changed since
    // the notice was made (its end: after a change that may throw halfway).
    class RunStopNotice;
    // Takes the node out of its document's count of the nodes that stop a run.
    void leaveRunCount();
    void showAddOn(int kind, bool show, int parameter, int xOffset);
    void removeAddOn(int kind);
    // The protocol of the subprotocol (or root) node that holds the node, or null.
    kestrel::iProtocolInfo* enclosingProtocol() const;
    bool hasDynamicScript(const kestrel::iParameter* parameter, int kind, bool followGroups,
                          kestrel::Array<const kestrel::iParameter*>& visited) const;

    kestrel::Ptr<CQNServerConnection> m_connection;
    std::uint64_t m_liveSerial = 0;
    CGoBitmap* m_icon = nullptr;
    CNodeBitmap* m_nodeIcon = nullptr;
    CGoText* m_label = nullptr;
    CPort* m_ports[3] = {nullptr, nullptr, nullptr};
    CGoText* m_countLabels[3] = {nullptr, nullptr, nullptr};
    CPipeStarter* m_pipeStarter = nullptr;
    CLinkNodeProcessData* m_processData = nullptr;
    CLinkNode* m_parentNode = nullptr;
    // The protocol diagram that counts the node among its nodes that stop a run: the one it is a
    // top-level node of, or null.
    iNodeRunDocument* m_runCountedIn = nullptr;

    // Texts the refresh of the component fills: null until then rather than an empty buffer in each
    // node (a null text reads as empty everywhere they are read). The component's GUID is read from
    // its parameter where it is needed.
    kestrel::WideString m_iconName;
    kestrel::WideString m_displayName;
    // Null until worked out (GetRuntimeID).
    kestrel::WideString m_runtimeId;
    // Null for none, as most nodes have.
    std::unique_ptr<kestrel::Array<kestrel::WideString>> m_autoRenameNames;
    kestrel::WideString m_author;
    // The small fields together, so that no word is left half empty between larger ones.
    bool m_refreshed = false;
    bool m_parametersValid = true;
    bool m_delayLoading = false;
    bool m_clearingComments = false;
    // Whether the node has a marker's place (its parts are made), and its pipe index while it has
    // no marker.
    bool m_keepsMarkerPlace = false;
    int m_pipeIndex = -1;
    int m_disabled = 0;
    int m_highlight = 0;
    int m_watchNumber = -1;
    int m_affected = 0;
    // Requested and shown option states: run to completion, run parallel, general and data-type errors.
    // Only whether each is on shows (the add-on images), so only that is kept.
    bool m_requested[4] = {false, false, false, false};
    bool m_shown[4] = {false, false, false, false};
    CCheckpointStateHolder m_checkpoint;
    // The add-on images shown, by kind (a few at most, none on most nodes).
    std::vector<std::pair<int, CAddOnObject*>> m_addOns;
    // What few nodes of a diagram ever hold: the cache display, the editors' states, the SQL
    // designer's places and the comparison state, made at the first need (their defaults until then).
    struct RareState;
    RareState& rare();
    std::unique_ptr<RareState> m_rare;
    kestrel::Ptr<CValidationResults> m_validationResults;
};

// A node of a plain component.
class CComponentNode : public CLinkNode {
public:
    // Refreshes the node from its component and checks the parameters; with clearIds the local id
    // becomes -1.
    CComponentNode(CQNServerConnection* connection, kestrel::iComponentInfo* component, bool clearIds = false);
    bool IsComponentNode() const override { return true; }
    // The component's menu ("COMPONENTCONTEXTMENU"): ports checked by presence and greyed with
    // pipes, the enable, run and select items for the node, the items that address one node gone
    // for several, saving gone while the protocol runs.
    bool DoRButtonUp(int flags, QPoint document, CGoView* view) override;
    void PrepareNodeMenu(QMenu* menu, appframe::CommandTable& commands, iDiagramView* view,
                         int selectedCount) override;

protected:
    CLinkNode* NewEmptyNode(CQNServerConnection* connection, kestrel::iComponentInfo* component) const override;
};
