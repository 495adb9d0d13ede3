// kestrel::util::SafeNode, a guarded view of one node of a data tree that can refuse every change.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"

namespace kestrel {

class Value;
struct iNode;
struct iPropertyCollection;

namespace util {

// A view holds one counted reference on the node it shows, so the node lives at least as long as
// the view, even when it is taken out of its tree meanwhile; detachNode hands that reference over.
// Children and parents it hands out are views of the same kind and the same read-only state
// (CreateHierarchyInstance), so a read-only view can be walked but never changed through.
// Subclasses may veto or observe changes (OnModify).
//
// "Veltrane.obj.propertyutils.SafeNode"; no pool: newInstance makes an empty, writable view.
class SafeNode : public virtual CountedObject {
    KESTREL_CLASS(SafeNode, kNoPool)

    // A view of node, or none for a none node.
    static Ptr<SafeNode> createInstance(const iNode* node, bool readOnly);
    // The names from the root down to node joined by "/"; empty for none.
    static void getPath(const iNode* node, WideString& path);

    SafeNode() = default;
    SafeNode(const SafeNode& other);
    SafeNode& operator=(const SafeNode&) = delete;

    // ---- Own operations, in table order
    // node receives a counted reference to the viewed node; the view is empty afterwards.
    virtual void detachNode(Ptr<iNode>& node);
    virtual Ptr<iNode> getNode() const;

    // ---- Reading
    const char16_t* getName() const;
    const iPropertyCollection* getProperties() const;
    bool hasChildren() const;
    std::uint32_t getNumberOfChildren() const;
    Ptr<SafeNode> getChildAt(std::uint32_t index) const;
    Ptr<SafeNode> getChildAt(std::uint32_t index);
    void getChildren(Array<Ptr<SafeNode>>& children) const;
    // None when there is no child of the name; several raise.
    Ptr<SafeNode> findChild(const char16_t* name) const;
    Ptr<SafeNode> getChild(const char16_t* name, bool mustExist) const;
    Ptr<SafeNode> findParent() const;
    // A writable view of a deep copy that belongs to no tree; the view keeps the copy alive until
    // it is released or the copy is taken over with detachNode.
    Ptr<SafeNode> cloneNode() const;
    void getPath(WideString& path) const;
    bool isReadOnly() const { return m_readOnly; }
    const iNode* getRawNode() const { return m_node.get(); }

    // ---- Changing: each asks OnModify first
    void setName(const char16_t* name);
    void setValue(const char16_t* name, const Value& value, bool defineIfMissing);
    void setProperty(const char16_t* name, const Value& value);
    bool removeProperty(const char16_t* name);
    Ptr<SafeNode> createChild(const char16_t* name);
    void appendChild(Ptr<SafeNode> child);
    void removeChild(Ptr<SafeNode> child);
    void removeChildAt(std::uint32_t index);
    void removeFromParent();

protected:
    ~SafeNode() override;

    // The view handed out for a related node: by default one of the same read-only state.
    virtual Ptr<SafeNode> CreateHierarchyInstance(const iNode* node) const;
    // Raises "Modifying read-only SafeNode." on a read-only view.
    virtual void OnModify();
    void Initialize(const iNode* node, bool readOnly);

private:
    // The viewed node; "Cannot dereference a NULL pointer" for an empty view.
    iNode& node() const;

    Ptr<iNode> m_node;
    bool m_readOnly = false;
};

}  // namespace util
}  // namespace kestrel
