// iGridNode and iGridDocument: what the property grids ask of a diagram node and of its protocol
// document.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class iDesignNode;
namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// The protocol document's undo history as the grids use it: one snapshot before a change, one
// end-of-change after it. The diagram's document implements it; tests script it.
class iGridDocument {
public:
    virtual ~iGridDocument() = default;
    // Records an undo snapshot under the text. With noRunCheck false it refuses while the protocol
    // runs: it shows "Unable to edit a running protocol" itself and answers false.
    virtual bool PreCheckPoint(const char16_t* text, bool noRunCheck) = 0;
    // Ends the change: marks the document modified and updates linked internal shortcuts.
    virtual void PostCheckPoint(const char16_t* text) = 0;
};

// The component node of a diagram whose parameters a grid shows. The grid does not own it.
class iGridNode {
public:
    // The kinds of AllowDynamicParameterScript.
    static constexpr int ValidationScript = 0;
    static constexpr int EnablingScript = 1;

    virtual ~iGridNode() = default;
    // The node's parameter collection, counted.
    virtual kestrel::Ptr<kestrel::iPropertyCollection> GetParameterCollection() = 0;
    // Whether the node is shown in a protocol comparison view (its grid is then read-only).
    virtual bool IsInDiffView() = 0;
    // After one of the node's parameters changed: the node refreshes, redraws and marks its
    // document modified.
    virtual void NotifyParamChanged(kestrel::iProperty* property) = 0;
    // The same after a value was set; implementation: the parameter is one of the subprotocol's
    // implementation parameters (IsImplParam).
    virtual void NotifyParamValueChanged(kestrel::iProperty* property, bool implementation) = 0;
    // Whether that script of the parameter may run for this node (kind 0 validation, 1 enabling).
    virtual bool AllowDynamicParameterScript(const kestrel::iParameter* parameter, int kind) = 0;
    // The node's server connection, counted; null when it has none.
    virtual kestrel::Ptr<CQNServerConnection> GetServerConnection() = 0;
    // The node's diagram document, or null when the node is not in a diagram.
    virtual iGridDocument* GetDocument() = 0;
    // For a subprotocol node, the document of its inner protocol; null for any other node.
    virtual iGridDocument* GetProtocolDocument() = 0;

    // ---- What the parameter functions (ParameterUtil) ask of a node; each answers as a plain
    // component node does unless the node class says otherwise.
    // Whether the node is a subprotocol by reference (a shortcut to a stored subprotocol): false.
    virtual bool IsByRefSubprotocol();
    // Makes the referenced subprotocol a local copy (an internal shortcut restored, any other
    // reference resolved), marked as made into a copy and as modified; its own parameter
    // collection is then the node's. Nothing for a plain node.
    virtual void MakeLocalSubprotocolCopy();
    // The marker drawn on a component reinitialised per data record (1 on, 0 off): not drawn.
    virtual void SetRunToCompletionMarker(int marker);
    // The node of the top-level protocol that holds this one: none.
    virtual iGridNode* GetTopLevelProtocolNode();
    // The protocol node that stands, in its parent diagram, for the document this node lies in:
    // none, as for a node of a top-level document.
    virtual iGridNode* GetEnclosingLevel();
    // The component behind the node (for a protocol node, its protocol): none.
    virtual kestrel::iComponentInfo* GetComponentInfo();
    // Calls visit with each component node at the top of the document that holds this node, until
    // visit answers true; true when it did. A plain stand-in lies in no document: none.
    virtual bool VisitDocumentComponents(const std::function<bool(iGridNode&)>& visit);
    // Of the node's server connection (empty without one): the shared public folder
    // ("SharedPublicDir") and the logged-on user's name.
    virtual kestrel::WideString GetSharedPublicDir();
    virtual kestrel::WideString GetUserName();

    // ---- What a value set of the grids changes on the node; a plain stand-in draws nothing.
    // The loop badge (0 none, 1 for each data record, 2 for each category), the parallel badge and
    // the two error-handling badges (1 shown, 0 not).
    virtual void SetLoopBadge(int badge);
    virtual void SetParallelBadge(int badge);
    virtual void SetGeneralErrorBadge(int badge);
    virtual void SetDataTypeErrorBadge(int badge);
    // Checks whether all parameters are valid again and redraws the icon.
    virtual void RefreshIcon();
    // After a parameter change: the other members of the internal shortcut groups the node and its
    // parent belong to take the changed parameters. A plain stand-in has none.
    virtual void UpdateLinkedInternalShortcuts();
    // Before an edit of one of the subprotocol's own (implementation) parameters: a database
    // shortcut becomes its own copy (its parameter collection is then the node's) and the answer is
    // true; a copy that still equals its database version is only marked modified.
    virtual bool WasSubprotocolShortcut();
    // A subprotocol's copy that still equals its database version (it would be saved as a shortcut
    // again) is marked modified, so that it stays a copy. Nothing for a plain node.
    virtual void MarkUnchangedCopyModified();
    // Whether a parameter of the subprotocol, by that name, is the parent of a parameter promoted
    // inside it (for a shortcut: inside its database version). False for a plain node.
    virtual bool IsPromotedParameterParent(const char16_t* name);

    // The node's display name, which the grids' dialog titles begin with: empty.
    virtual kestrel::WideString GetDisplayName();
    // Automatic renaming from parameter values: whether the parameter (any, without a name) names
    // the node, and the name made again from the values. A plain stand-in renames nothing.
    virtual bool MatchesPathText(const char16_t* name);
    virtual void AutoRename();
    // Shows the name (update: also written to the component's "ComponentDisplayName").
    virtual void SetDisplayName(const char16_t* name, bool update);

    // ---- What the row dialogs change on the node.
    // The component's own name: empty, and a plain stand-in keeps none.
    virtual kestrel::WideString GetName();
    virtual void SetName(const char16_t* name);
    // Makes the user the component's author ("Registrant"): a plain stand-in keeps none.
    virtual void SetAuthor(const char16_t* author);
    // The component's "ComponentGUID" parameter.
    virtual kestrel::WideString GetGUID();
    virtual void SetGUID(const char16_t* guid);
    // A text property of the component (its class's "JavaClass", ...): empty.
    virtual kestrel::WideString GetStringPropertyForUI(const char16_t* name);
    // The node as design mode sees it, for the guard around a dialog's writes: none.
    virtual iDesignNode* GetDesignNode();
    // The top-level document gets the automatic parameters "Reporting" and "Reporting Stylesheet".
    virtual void EnsureReportingParameters();
    // Marks the node's document modified (a protocol node without one: the document stored in it).
    virtual void MarkDocumentModified();
    // The manual upgrade's result in the place of the node's component: a subprotocol that is no
    // shortcut closes its open window and becomes a shortcut to the upgraded protocol. A plain
    // stand-in keeps its own.
    virtual void ReplaceComponentInfo(kestrel::iComponentInfo* upgraded);
    // Whether the node has an input port, so that its parameters may read data properties: a plain
    // stand-in counts as having one.
    virtual bool HasInputPort();
    // The SQL designer's state kept in the node: a name-keyed table, empty for a plain stand-in.
    virtual void GetSqlDesignerState(std::map<std::u16string, std::u16string>& state);
    virtual void SetSqlDesignerState(const std::map<std::u16string, std::u16string>& state);

    // ---- What the information and debug grids show of the node.
    // A protocol or subprotocol node (its information rows have no upgrade button): false.
    virtual bool IsProtocolNode();
    // A subprotocol node whose diagram object lies in no document (its debug grid stays empty).
    virtual bool IsSubprotocolWithoutDocument();
    // The computed information rows: runs on client, the latest version's date in the explorer,
    // the program class, the local and full ids. A plain stand-in leaves the defaults.
    // The job id of the last run of the node's document, and the node's runtime id, that a
    // server's parameter page is told of: empty for a plain stand-in.
    virtual kestrel::WideString GetLastJobId();
    virtual kestrel::WideString GetRuntimeID();
    virtual void GetInformationFacts(bool& runsOnClient, kestrel::WideString& latestVersionDate,
                                     kestrel::WideString& programIdentifier, int& localId,
                                     kestrel::WideString& runtimeId);
};
