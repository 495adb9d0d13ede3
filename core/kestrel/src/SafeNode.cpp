// kestrel::util::SafeNode: the guarded view of a data-tree node.
#include "kestrel/SafeNode.h"

#include <utility>

#include "kestrel/Class.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel::util {

namespace {

constexpr const char16_t* kClass = u"SafeNode";

}  // namespace

KESTREL_DEFINE_CLASS(SafeNode, "Veltrane.obj.propertyutils.SafeNode", CountedObject)

Ptr<SafeNode> SafeNode::createInstance(const iNode* node, bool readOnly) {
    return guarded(kClass, u"createInstance", [&] {
        Ptr<SafeNode> view;
        if (node != nullptr) {
            view = newInstance();
            view->Initialize(node, readOnly);
        }
        return view;
    });
}

void SafeNode::getPath(const iNode* node, WideString& path) {
    guarded(kClass, u"getPath", [&] {
        path = u"";
        for (const iNode* current = node; current != nullptr; current = current->findParent()) {
            const WideString tail(path);
            path.format(u"%ls%ls%ls", current->getName(), tail.isEmpty() ? u"" : u"/", tail.c_str());
        }
    });
}

SafeNode::SafeNode(const SafeNode& other)
    : CountedObject(other), m_node(other.m_node), m_readOnly(other.m_readOnly) {}

SafeNode::~SafeNode() = default;

void SafeNode::Initialize(const iNode* node, bool readOnly) {
    m_node = const_cast<iNode*>(node);
    m_readOnly = readOnly;
}

iNode& SafeNode::node() const {
    return *m_node;
}

// ---- Own operations

void SafeNode::detachNode(Ptr<iNode>& node) {
    guarded(kClass, u"detachNode", [&] {
        node = std::move(m_node);
    });
}

Ptr<iNode> SafeNode::getNode() const { return m_node; }

Ptr<SafeNode> SafeNode::CreateHierarchyInstance(const iNode* node) const { return createInstance(node, m_readOnly); }

void SafeNode::OnModify() {
    if (m_readOnly) {
        throw Exception(u"Modifying read-only SafeNode.");
    }
}

// ---- Reading

const char16_t* SafeNode::getName() const {
    return guarded(kClass, u"getName", [&] { return node().getName(); });
}

const iPropertyCollection* SafeNode::getProperties() const {
    return guarded(kClass, u"getProperties", [&] {
        const iNode& viewed = node();
        return viewed.getProperties();
    });
}

bool SafeNode::hasChildren() const {
    return guarded(kClass, u"hasChildren", [&] { return node().hasChildren(); });
}

std::uint32_t SafeNode::getNumberOfChildren() const {
    return guarded(kClass, u"getNumberOfChildren", [&] { return node().getNumberOfChildren(); });
}

Ptr<SafeNode> SafeNode::getChildAt(std::uint32_t index) const {
    return guarded(kClass, u"getChildAt", [&] {
        const iNode& viewed = node();
        return CreateHierarchyInstance(viewed.getChildAt(index));
    });
}

Ptr<SafeNode> SafeNode::getChildAt(std::uint32_t index) {
    return static_cast<const SafeNode*>(this)->getChildAt(index);
}

void SafeNode::getChildren(Array<Ptr<SafeNode>>& children) const {
    guarded(kClass, u"getChildren", [&] {
        children.resize(0);
        const std::uint32_t count = getNumberOfChildren();
        for (std::uint32_t i = 0; i < count; ++i) {
            children.add(getChildAt(i));
        }
    });
}

Ptr<SafeNode> SafeNode::findChild(const char16_t* name) const {
    return guarded(kClass, u"findChild", [&] {
        NodeReferenceSet found;
        node().findChildrenByName(name, found);
        Ptr<SafeNode> child;
        if (found.getSize() == 1) {
            child = CreateHierarchyInstance(found[0]);
        } else if (found.getSize() > 1) {
            throw Exception(u"Unexpected number (%u) of child nodes of type %ls.", found.getSize(), name);
        }
        return child;
    });
}

Ptr<SafeNode> SafeNode::getChild(const char16_t* name, bool mustExist) const {
    return guarded(kClass, u"getChild", [&] {
        Ptr<SafeNode> child = findChild(name);
        if (child.get() == nullptr && mustExist) {
            throw Exception(u"Missing child node '%ls'.", name);
        }
        return child;
    });
}

Ptr<SafeNode> SafeNode::findParent() const {
    return guarded(kClass, u"findParent", [&] {
        const iNode& viewed = node();
        return CreateHierarchyInstance(viewed.findParent());
    });
}

Ptr<SafeNode> SafeNode::cloneNode() const {
    return guarded(kClass, u"cloneNode", [&] {
        const Ptr<iNode> copy(node().cloneNode(true));
        return createInstance(copy.get(), false);
    });
}

void SafeNode::getPath(WideString& path) const {
    guarded(kClass, u"getPath", [&] { getPath(m_node.get(), path); });
}

// ---- Changing

void SafeNode::setName(const char16_t* name) {
    guarded(kClass, u"setName", [&] {
        OnModify();
        node().setName(name);
    });
}

void SafeNode::setValue(const char16_t* name, const Value& value, bool defineIfMissing) {
    guarded(kClass, u"setValue", [&] {
        OnModify();
        iPropertyCollection* properties = node().getProperties();
        if (properties == nullptr) {
            throw Exception(u"Cannot dereference a NULL pointer");
        }
        iProperty* property = nullptr;
        if (defineIfMissing) {
            property = properties->find(name);
            if (property == nullptr) {
                property = properties->define(name, 0u);
            }
        } else {
            property = properties->get(name);
        }
        property->setValue(value);
    });
}

void SafeNode::setProperty(const char16_t* name, const Value& value) {
    guarded(kClass, u"setProperty", [&] {
        OnModify();
        iPropertyCollection* properties = node().getProperties();
        if (properties == nullptr) {
            throw Exception(u"Cannot dereference a NULL pointer");
        }
        properties->define(name, value, 0u);
    });
}

bool SafeNode::removeProperty(const char16_t* name) {
    return guarded(kClass, u"removeProperty", [&] {
        OnModify();
        iPropertyCollection* properties = node().getProperties();
        return properties != nullptr && properties->remove(name);
    });
}

Ptr<SafeNode> SafeNode::createChild(const char16_t* name) {
    return guarded(kClass, u"createChild", [&] {
        OnModify();
        iNode& parent = node();
        Object* created = kestrel::newInstance(kBaseNodeClassTag);
        iNode* child = created != nullptr ? static_cast<iNode*>(created->findAs(iNode::Tag())) : nullptr;
        if (child == nullptr) {
            if (created != nullptr) {
                created->deleteInstance();
            }
            throw Exception(u"Unable to create a child node.");
        }
        // Held while it is named and adopted, so that a failure there disposes of it.
        Ptr<iNode> held(child);
        child->setName(name);
        parent.appendChild(child);
        return CreateHierarchyInstance(child);
    });
}

void SafeNode::appendChild(Ptr<SafeNode> child) {
    guarded(kClass, u"appendChild", [&] {
        OnModify();
        iNode& parent = node();
        SafeNode& adopted = *child;
        parent.appendChild(&adopted.node());
        child = nullptr;
    });
}

void SafeNode::removeChild(Ptr<SafeNode> child) {
    guarded(kClass, u"removeChild", [&] {
        if (child.get() == nullptr) {
            return;
        }
        OnModify();
        node().removeChild(&child->node());
    });
}

void SafeNode::removeChildAt(std::uint32_t index) {
    guarded(kClass, u"removeChildAt", [&] {
        OnModify();
        node().removeChildAt(index);
    });
}

void SafeNode::removeFromParent() {
    guarded(kClass, u"removeFromParent", [&] {
        OnModify();
        iNode& viewed = node();
        iNode* parent = viewed.findParent();
        if (parent == nullptr) {
            throw Exception(u"Unexpected orphaned node.");
        }
        parent->removeChild(&viewed);
    });
}

}  // namespace kestrel::util
