// CProtocolNode: a subprotocol node of a diagram, and the root node of every protocol document.
#pragma once

#include "LinkNode.h"
#include "kestrel/Array.h"

namespace kestrel {
struct iProtocolInfo;
}

// Its component is a protocol. Its owner document is the document whose root it is (for a node
// in a diagram: the document of its open subprotocol window, null while none is open); its
// containing document is the document in whose diagram it lies (GetWyvNetDoc), null for the root
// of a top-level document.
class CProtocolNode : public CLinkNode {
public:
    CProtocolNode(CQNServerConnection* connection, kestrel::iComponentInfo* component, bool byName, bool notify);
    // A node deleted with its diagram while its inside is open in a window of its own leaves that
    // document without a root, never with a dangling one.
    ~CProtocolNode() override;

    kestrel::iProtocolInfo* GetProtocolInfo() const;
    // The members of the protocol in model order and its pipes (source and destination local ids,
    // port types 1 pass and 2 fail).
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>* GetComponents() const;
    void GetConnections(kestrel::Array<int>& from, kestrel::Array<int>& to, kestrel::Array<unsigned int>& types) const;

    CWyvNetDoc* GetOwner() const { return m_owner; }
    void SetOwner(CWyvNetDoc* owner) { m_owner = owner; }
    // The document that shows the node's inside, when that is not the document holding the node.
    CWyvNetDoc* GetOpenSubprotocolDocument() const;

    // The top-level document above the node: following containing documents through subprotocol
    // documents to the first top-level one; for a node in no diagram, its owner when that is a
    // top-level document; else null.
    CWyvNetDoc* GetTopLevelDocument() const override;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Replaces the protocol with another model (the old one's members are cleared first).
    void Reset(kestrel::iComponentInfo* component);
    // The protocol model from the nodes, in the order given: members, then the pipes of their
    // output ports.
    void BuildProtocol(const kestrel::Array<CLinkNode*>& nodes);
    // Sticky notes are not kept by this node yet: nothing to save.
    void SaveComments() {}

    bool IsInternalShortcut() const;
    // The protocol models of every internal shortcut inside this node's protocol (at any depth)
    // whose GUID is the given one, each once, in the order met.
    void FindAllLinkedInternalShortcuts(const char16_t* guid,
                                        kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>>& found) const;
    // Reads the node's component information from its model again.
    void RefreshComponentInfo() { RefreshFromComponent(); }

    int GetScale() const { return m_scale; }
    void SaveScale(int scale) { m_scale = scale; }
    bool GetAutoLayout() const { return m_autoLayout; }
    void SetAutoLayout(bool autoLayout) { m_autoLayout = autoLayout; }
    // Whether the user may open the subprotocol: always, as long as the owner-only access option is
    // off (the only state so far).
    bool EnsurePackageUpToDate(CQNServerConnection* connection, bool allowPackages);

private:
    CWyvNetDoc* m_owner = nullptr;
    bool m_modified = false;
    bool m_ownerAccessOnly = false;
    bool m_autoLayout = false;
    int m_scale = 100;
};
