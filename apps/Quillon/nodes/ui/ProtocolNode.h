// CProtocolNode: a subprotocol node of a diagram, and the root node of every protocol document.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nodes/ui/LinkNode.h"
#include "document/model/ShortcutNode.h"
#include "kestrel/AddressNumbers.h"
#include "kestrel/Array.h"

class CCommentNode;
class CGoView;
class QMenu;
namespace appframe {
class CommandTable;
}
namespace kestrel {
struct iPropertyCollection;
struct iProtocolInfo;
}  // namespace kestrel

// Its component is a protocol. Its owner document is the document whose root it is (for a node
// in a diagram: the document of its open subprotocol window, null while none is open); its
// containing document is the document in whose diagram it lies (GetWyvNetDoc), null for the root
// of a top-level document.
// As an iShortcutNode it is what the internal-shortcut rules of the document walk and update.
class CProtocolNode : public CLinkNode, public iShortcutNode {
public:
    // Reads the protocol-level settings (a too new format throws); with notByReference the node is
    // no shortcut.
    CProtocolNode(CQNServerConnection* connection, kestrel::iComponentInfo* component, bool notByReference, bool notify);
    // A node deleted with its diagram while its inside is open in a window of its own leaves that
    // document without a root, never with a dangling one.
    ~CProtocolNode() override;

    kestrel::iProtocolInfo* GetProtocolInfo() const override;
    // The members of the protocol in model order and its pipes (source and destination local ids,
    // port types 1 pass and 2 fail).
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>* GetComponents() const;
    void GetConnections(kestrel::Array<int>& from, kestrel::Array<int>& to, kestrel::Array<unsigned int>& types) const;

    // The document whose root the node is (the one holding it, or the one showing its inside), or
    // null: as the other windows see it, and as its class (GetOwner, SetOwner and
    // GetOpenSubprotocolDocument are defined with that class, NodeDocuments.cpp).
    iProtocolDocument* GetOwnerDoc() const { return m_owner; }
    CWyvNetDoc* GetOwner() const;
    // The protocol's notes follow the owner's view.
    void SetOwner(CWyvNetDoc* owner);
    // The document that shows the node's inside, when that is not the document holding the node.
    iProtocolDocument* GetOpenSubprotocolDoc() const;
    CWyvNetDoc* GetOpenSubprotocolDocument() const;

    // The top-level document above the node: following containing documents through subprotocol
    // documents to the first top-level one; for a node in no diagram, its owner when that is a
    // top-level document; else null.
    iProtocolDocument* GetTopLevelProtocolDoc() const override;

    // Exports (purposes 1 and 2) leave out the two editing flags of a copied shortcut
    // ("SubProtocolModified", "SubProtocolMadeLinkIntoCopy"), which the node keeps (LinkNodeXML.cpp).
    void ConstructComponentXML(kestrel::Array<unsigned char>& buffer, XMLOptions options, bool clearLocalIds) const override;

    // Replaces the protocol with another model (the old one's members are cleared first).
    void Reset(kestrel::iComponentInfo* component);
    // The subprotocol's protocol is replaced as Reset replaces it.
    void SetComponentInfo(kestrel::iComponentInfo* component) override { Reset(component); }
    // Whether the protocol still holds what it was last found to hold, checked node by node by the
    // caller that hands BuildProtocol its nodes, while each is at hand: a large diagram's nodes are
    // out of the cache again by the time the build would walk them. The protocol was found to hold
    // exactly what a build would make of certain nodes. While no diagram's links, no node's
    // component and no protocol's network have changed anywhere since (their change counts stand)
    // and the protocol holds the same lists, the same nodes have the same pipes: their links need
    // not be walked again. In the same order, with its members in the same order, the protocol
    // still holds them; else (a node moved past another in the reading order, or the layout sorted
    // the members) its members and pipes are put in the nodes' order from what it holds, when the
    // reorder that found it so last time could have done the same.
    struct Held;
    class HeldCheck {
    public:
        // The next node handed to the build: whether it is one of the nodes held, holding its member.
        void See(const CLinkNode* node);

    private:
        friend class CProtocolNode;
        void startMoving(std::uint32_t seen);

        const Held* m_held = nullptr;
        const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>* m_members = nullptr;
        std::uint64_t m_networkAt = 0;
        std::uint64_t m_orderAt = 0;
        std::uint32_t m_seen = 0;
        bool m_standing = false;
        // Some node stands at another place than it was held at: the place held of each node seen,
        // found through the numbers of the nodes held.
        bool m_moved = false;
        kestrel::AddressNumbers m_heldPlace;
        std::vector<bool> m_taken;
        kestrel::Array<std::uint32_t> m_places;
        // The members were put in another order since: the place of each node's member, found
        // through the numbers of the members, for a reorder (with m_moved too).
        bool m_membersMoved = false;
        kestrel::AddressNumbers m_memberPlace;
        kestrel::Array<std::uint32_t> m_from;
    };
    // A check that stands only while nothing has changed since the protocol was last found to hold
    // its nodes; See then each node in the order handed to BuildProtocol.
    HeldCheck StartHeldCheck() const;
    // Whether the protocol just drawn holds what a build would make of the nodes drawn, found while
    // the drawing has each node and each connection at hand: the first build after an open then
    // need not walk every node's pipes on cold memory. The drawing makes one node for each member,
    // in the members' order, and one link for each connection, in the list's order, so each port
    // lists its links in the list's order: the protocol holds the nodes when every member made its
    // node, every connection made its link from a pass or fail port, the records run node by node in
    // the members' order and, for each node, pass records before fail ones, and (read at the end)
    // every member still is where it was, with the id its node was found by and downstream counts
    // that are the links its node's ports got.
    class DrawnCheck {
    public:
        // The node drawn for the next member (null when none was), found by the id given.
        void SeeMember(const kestrel::iComponentInfo* member, CLinkNode* node, int id);
        // Before the first connection.
        void StartConnections();
        // The next connection of the list: its source's node (null when not found), its port type,
        // and whether its link was made.
        void SeeConnection(const CLinkNode* source, int type, bool made);

    private:
        friend class CProtocolNode;
        bool m_holds = true;
        kestrel::Array<CLinkNode*> m_nodes;
        std::vector<const kestrel::iComponentInfo*> m_members;
        std::vector<int> m_ids;
        // Two for each node: the links its pass and fail ports got.
        std::vector<std::uint32_t> m_made;
        // The node the connections have reached, and the last record's port type there.
        std::uint32_t m_at = 0;
        int m_lastType = 0;
        std::uint32_t m_connections = 0;
        std::uint64_t m_componentsAt = 0;
        std::uint64_t m_networkAt = 0;
        std::uint64_t m_orderAt = 0;
    };
    static DrawnCheck StartDrawnCheck();
    // After the drawing: when the check found the protocol holding the nodes, and nothing has
    // changed a node's component or the protocol's connections since, the next build goes by it (as
    // when a build found it so) while nothing changes.
    void KeepDrawnAsHeld(const DrawnCheck& check);
    // The protocol model from the nodes, in the order given: members, then the pipes of their
    // output ports. Nothing changes when the protocol already holds them, and only the order when
    // it holds them in another; the held check, when every node it saw stood, tells both without a
    // walk of their links. True when every member kept the id it had: false only when the protocol
    // was made again, which gives the members their ids anew.
    bool BuildProtocol(const kestrel::Array<CLinkNode*>& nodes, const HeldCheck& held);
    // ---- The protocol's own sticky notes (ProtocolNodeShortcutNode.cpp), shown in the diagram of
    // the node's owner document and stored in "Protocol Sticky Notes". They are read from it on first
    // use, so a node whose notes were never read leaves the stored list as it is.
    const kestrel::Array<CCommentNode*>& GetProtocolComments();
    // A note at the position, its text the node's display name, shown in the view (none for null);
    // an internal shortcut passes its notes on to every member of its group.
    CCommentNode* AddProtocolComment(QPoint position, CGoView* view);
    // A protocol note that goes leaves the list (an internal shortcut passes its notes on as above);
    // any other note is one of the node's own.
    void RemoveComment(CCommentNode* note) override;
    bool IsProtocolComment(const CCommentNode* note) const override;
    // The protocol's notes and the node's own are deleted.
    void ClearComments() override;
    void ClearProtocolComments();
    // The node's own notes as every node's, then the protocol's notes into "Protocol Sticky Notes"
    // where it exists (an empty list without notes).
    void SaveComments() override;
    // The node's own notes as every node's, then the protocol's from "Protocol Sticky Notes".
    void AddComments() override;
    using CLinkNode::AddComments;
    // Reads the protocol's notes from "Protocol Sticky Notes" where it exists.
    void ReadProtocolComments();
    // The notes become those of the list: none for fewer than two elements or without a version
    // element; a note of a newer version fails, the notes read before it stay, and the stored list is
    // then never written over.
    void AddProtocolComments(const kestrel::Array<kestrel::WideString>& items);
    // The protocol's notes shown in the owner document's view (none without one), then the node's own.
    void ResetComments() override;
    // The protocol's notes take the places "Protocol Sticky Notes" gives them (the automatic layout
    // moves them there), in order; a list without a version element changes nothing, and a stored
    // note that cannot be read is passed over.
    void ResetCommentLocations();
    void ResetProtocolCommentLocations(const kestrel::Array<kestrel::WideString>& items);
    // The protocol's notes join the view's floating objects (the view draws the diagram whose root
    // this node is).
    void AddProtocolFloatingObjects(iDiagramView* view);
    void DetachProtocolFloatingObjects(CGoView* view);

    // ---- iShortcutNode (ProtocolNodeShortcutNode.cpp).
    kestrel::WideString GetShortcutGuid() const override { return GetGUID(); }
    iShortcutNode* GetParentShortcutNode() const override;
    iShortcutNode* GetEnclosingNode() const override;
    void UpdateDocumentProtocol() override;
    void SaveProtocolComments() override { SaveComments(); }
    void ReloadComments() override { AddComments(); }

    bool IsInternalShortcut() const;
    // A plain subprotocol becomes an internal shortcut with a new GUID ("SubProtocol" or no name
    // becomes "Local Shortcut"); nothing for one that is already (ProtocolNodeShortcuts.cpp). A
    // database shortcut starts a group of its own (MakeShortcutInternalShortcut).
    void MakeInternalShortcut();
    // A database shortcut becomes an internal shortcut: its content is fetched from the server and
    // it joins the group of the source (an internal shortcut) or, without one, starts a group with
    // a new GUID. False when nothing was converted: already internal, no database shortcut (made an
    // internal shortcut as a plain subprotocol is), content not to be had, or content holding a
    // shortcut to itself (it stays a database shortcut).
    bool MakeShortcutInternalShortcut(CProtocolNode* source);
    // Whether the node's content holds, at some depth, a database shortcut of the node's own GUID.
    bool IsRecursiveSubprotocolShortcut();
    // An internal shortcut gets its own copy of the content and, unless keepGuid, the plain
    // subprotocol's GUID; "Local Shortcut" becomes "SubProtocol".
    void RestoreInternalShortcut(bool keepGuid);
    // The protocol models of every internal shortcut inside this node's protocol (at any depth)
    // whose GUID is the given one, each once, in the order met.
    void FindAllLinkedInternalShortcuts(const char16_t* guid,
                                        kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>>& found) const;
    // Reads the node's component information from its model again (the protocol-level settings
    // stay as they are).
    void RefreshComponentInfo() { RefreshFromComponent(); }
    // The node refresh of every component (its parameters normalised, its members read again; the
    // checkpoint read with readCheckpoint, else written back), then the protocol-level settings.
    // A protocol without an icon text is given the protocol icon, not the component one: the icon
    // name is what tells a subprotocol node from a component node.
    void RefreshComponentInfo(bool validate, bool resetLocalId, bool readCheckpoint);

    // ---- Protocol-level settings (ProtocolNodeStates.cpp). Every refresh of the component reads
    // them again; a protocol of a newer format than this client reads cannot become a node.
    void RefreshProtocolProperties();
    static void ValidateComponentRevision(const kestrel::iPropertyCollection* parameters);
    int GetScale() const { return m_scale; }
    // Written where "ProtocolScale2" exists; a missing property leaves the scale as it was.
    void SaveScale(int scale);
    bool GetAutoLayout() const { return m_autoLayout; }
    void SetAutoLayout(bool autoLayout);
    bool IsOwnerAccessOnly() const { return m_ownerAccessOnly; }
    void SetOwnerAccessOnlyMember(bool ownerAccessOnly) { m_ownerAccessOnly = ownerAccessOnly; }
    bool IsDefaultToCopy() const;
    void SetProcessingOrder(const char16_t* order);
    void SetProtocolVersion(int version);
    // 1 without a protocol model.
    int GetProtocolVersion() const;
    bool GetSubprotocolHighlight() const { return m_subprotocolHighlight; }
    void SetSubprotocolHighlight(bool on);
    // Whether the user may open the subprotocol: always unless it is for its owner only; then when
    // its package may be updated on the primary server, else when its author is the user (A-Z
    // folded).
    bool EnsurePackageUpToDate(CQNServerConnection* connection, bool allowPackages);

    // ---- Design mode (ProtocolNodeDesignMode.cpp): the switch, automatic runs and the cache limit,
    // kept in the protocol's "RunInDesignMode" parameter. Never in design mode in a comparison.
    bool GetInDesignMode() const;
    void SetInDesignMode(bool on);
    bool GetDMAutoRun() const;
    void SetDMAutoRun(bool on);
    std::int32_t GetDMCacheLimit() const;
    void SetDMCacheLimit(std::int32_t limit);
    // The node's own marks, then (recursive) those of every node of the diagram it opens into.
    void ResetNodeState(std::uint32_t flags, bool recursive) override;

    // ---- Shortcut and copy states, held only as the component's properties.
    bool IsByRef() const;
    void SetByRef(bool byRef);
    bool MadeLinkIntoCopy() const;
    void SetMadeLinkIntoCopy(bool made);
    // Only a link made into a copy is ever modified.
    void SetModified(bool modified);
    bool IsModified() const;
    // A link made into a copy that still equals its database version.
    bool CanSaveAsCopy() const;
    bool IsSubprotocolShortcut() const { return IsByRef() || MadeLinkIntoCopy(); }
    // Makes the node a shortcut to its database version; with lookUp the database must hold it
    // (else null, the node unchanged, and with showMessage the user is told). A database entry that
    // is no protocol replaces the node in its diagram by a component node, which is answered.
    CLinkNode* MakeByRef(bool lookUp, bool showMessage, bool upgrade);
    // Fetches a shortcut's database version into the node as a link made into a copy; false when
    // the database does not hold it (the user is told) or holds a plain component (the node is a
    // copy from then on).
    bool ResolveByRefNess();
    // Whether the protocol's parameter of that name is the parent of a parameter promoted inside it;
    // a shortcut asks its database version, fetched as ResolveByRefNess fetches it but not kept.
    // False when that version is not found or is no protocol, and on failure (logged).
    bool IsPromotedParameterParent(const char16_t* name);
    // Cuts the subprotocol menu (the first popup of menu 142) down to the node's state, the
    // selection and the user's rights (ProtocolNodeMenu.cpp). Failures are logged.
    void PrepareContextMenu(QMenu* menu, appframe::CommandTable& commands, iDiagramView* view, int selectedCount);
    // A right click shows that menu; a double click opens the subprotocol (32774), with Shift or
    // Alt it only selects the node.
    bool DoRButtonUp(int flags, QPoint document, CGoView* view) override;
    bool DoLButtonDblClk(int flags, QPoint document, CGoView* view) override;
    void PrepareNodeMenu(QMenu* menu, appframe::CommandTable& commands, iDiagramView* view,
                         int selectedCount) override {
        PrepareContextMenu(menu, commands, view, selectedCount);
    }
    // The badge of the node's state and highlight.
    void GetBitmapNameAndId(kestrel::WideString& name, int& resourceId) const;
    // The badge over the icon. It follows the node's state only while the user may open the node:
    // one that may not keeps the badge it had (none when it had none). Failures are logged.
    void DrawOnIcon(QPainter& painter, const QRectF& icon) override;
    // The badge shown: its name (empty for none) and resource number.
    const kestrel::WideString& GetBadgeName() const { return m_badgeName; }
    int GetBadgeId() const { return m_badgeId; }

protected:
    // A copy of a subprotocol node is a subprotocol node.
    CLinkNode* NewEmptyNode(CQNServerConnection* connection, kestrel::iComponentInfo* component) const override;

private:
    // The node's GUID (a retired one mapped to its successor) with its database state name.
    kestrel::WideString databaseName() const;
    // The view of the document whose root the node is, or null.
    CGoView* ownerView() const;
    void prepareSingleMenu(QMenu* menu, const appframe::CommandTable& commands, iDiagramView* view);

    iProtocolDocument* m_owner = nullptr;
    bool m_ownerAccessOnly = false;
    bool m_autoLayout = true;
    bool m_subprotocolHighlight = false;
    kestrel::WideString m_badgeName;
    int m_badgeId = 0;
    int m_scale = 100;
    // When the protocol was last found to hold what a build makes of the nodes: the nodes, the
    // lists it held them in and the change counts then (HeldCheck). Null until then, and after a
    // build that changed the protocol otherwise than by a reorder.
    std::unique_ptr<Held> m_held;
    bool heldStands(const kestrel::iProtocolInfo& protocol) const;
    // Whether the check saw every one of the nodes standing, and nothing changed after it saw them.
    bool checkSawHeld(const kestrel::Array<CLinkNode*>& nodes, const HeldCheck& check) const;
    void keepHeld(const kestrel::iProtocolInfo& protocol, const kestrel::Array<CLinkNode*>& nodes,
                  std::vector<std::uint32_t> starts, bool reorderable);
    // The protocol put in the nodes' order from the held one, as the reorder would put it; false,
    // with nothing changed, when the reorder would not (a destination would hear from its sources
    // in another order).
    bool reorderAsHeld(kestrel::iProtocolInfo& protocol, const kestrel::Array<CLinkNode*>& nodes,
                       const HeldCheck& held);
    // The protocol's own notes, owned.
    kestrel::Array<CCommentNode*> m_protocolNotes;
    bool m_protocolNotesRead = false;
    bool m_clearingProtocolNotes = false;
};

// Stores the owner-only flag in the node and replaces its whole option list by that one option or
// by nothing. Failures are logged.
void SetProtocolOptions(CProtocolNode* node, bool ownerAccessOnly);
