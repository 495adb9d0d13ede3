// CNodeImplBase: children, parent, properties, metadata, value, index paths, queries and copies of
// a data node.
#include "zqbaseclient/NodeImplBase.h"

#include <cstddef>
#include <typeinfo>
#include <utility>

#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NullValue.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/MemoryHints.h"
#include "zqbaseclient/MetaData.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"

namespace {

constexpr const char16_t* kClass = u"CNodeImplBase";
// The type marker under which a node's text value is decoded into a byte array.
constexpr const char16_t* kByteArrayType = u"b:bytearrayvalue";

// How many node levels the readers on this thread have open.
thread_local int t_nestingDepth = 0;

[[noreturn]] void throwInvalidIndex(std::uint32_t index, std::uint32_t count) {
    throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(count) - 1);
}

}  // namespace

const kestrel::ClassTagDecl& CNodeImplBase::Tag() {
    static const kestrel::ClassTagDecl* const tag = new kestrel::ClassTagDecl("Veltrane.node.CNodeImplBase");
    return *tag;
}

const char16_t* const CNodeImplBase::DefaultValueName = u"text-content";
const char16_t* const CNodeImplBase::NullNodeMsg = u"Error: attempting to add a null node.";
const char16_t* const CNodeImplBase::OwnParentErrMsg = u"Error: attempting to set a data node to be its own parent.";

const kestrel::Value& CNodeImplBase::nullNodeValue() {
    static const kestrel::NullValue* const value = kestrel::NullValue::allocate();
    return *value;
}

CNodeImplBase::NestingLevel::NestingLevel() {
    if (t_nestingDepth >= MaxNestingDepth) {
        throw kestrel::Exception(u"Data nodes are nested deeper than %d levels", MaxNestingDepth);
    }
    ++t_nestingDepth;
}

CNodeImplBase::NestingLevel::~NestingLevel() { --t_nestingDepth; }

CNodeImplBase::CNodeImplBase() = default;

CNodeImplBase::~CNodeImplBase() {
    kestrel::guardedDestructor(kClass, [this] { ClearChildren(); });
}

// ---- Hooks

void CNodeImplBase::SerializeNonGenericNodeDataToXSON(kestrel::iXSONGenerator*, int) const {}

void CNodeImplBase::DeserializeNonGenericNodeDataFromXSON(kestrel::iXSONParser*, int) {}

bool CNodeImplBase::CanHaveParentNode() const { return true; }

void CNodeImplBase::OnActivateDefault() {
    kestrel::guarded(kClass, u"OnActivateDefault", [&] {
        CleanOutPooledNodeData();
        m_name.onActivate();
    });
}

void CNodeImplBase::OnDeactivateDefault() {
    kestrel::guarded(kClass, u"OnDeactivateDefault", [&] {
        ClearChildren();
        KeepCollectionForReuse();
    });
}

// ---- Children

void CNodeImplBase::AddChildNode(kestrel::iNode* child, std::uint32_t index) {
    kestrel::guarded(kClass, u"AddChildNode", [&] {
        if (index < m_children.getSize()) {
            m_children.insertAt(index, child);
        } else {
            m_children.add(child);
        }
        child->setParent(GetINode());
        child->addRef();
    });
}

void CNodeImplBase::AdoptNewChild(kestrel::iNode* child) {
    m_children.add(child);
    child->setParent(GetINode());
}

void CNodeImplBase::RemoveChildNode(std::uint32_t index) {
    kestrel::guarded(kClass, u"RemoveChildNode", [&] {
        if (index >= m_children.getSize()) {
            throwInvalidIndex(index, m_children.getSize());
        }
        kestrel::iNode* child = m_children[index];
        m_children.remove(index);
        child->setParent(nullptr);
        child->release();
    });
}

void CNodeImplBase::ReplaceChildNode(kestrel::iNode* child, std::uint32_t index) {
    kestrel::guarded(kClass, u"ReplaceChildNode", [&] {
        if (index >= m_children.getSize()) {
            throwInvalidIndex(index, m_children.getSize());
        }
        kestrel::iNode* old = m_children[index];
        m_children[index] = child;
        child->setParent(GetINode());
        child->addRef();
        old->setParent(nullptr);
        old->release();
    });
}

kestrel::iNode* CNodeImplBase::GetChildNode(std::uint32_t index) const {
    return kestrel::guarded(kClass, u"GetChildNode", [&] {
        if (index >= m_children.getSize()) {
            throwInvalidIndex(index, m_children.getSize());
        }
        return m_children[index];
    });
}

void CNodeImplBase::PrefetchForRelease(const kestrel::iNode* child, ReleaseStage stage) {
    if (stage == ReleaseStage::Child) {
        zqb::prefetchObject(child, sizeof(CBaseNode));
        return;
    }
    // The child's lines have arrived: its type is cheap to ask now.
    if (typeid(*child) != typeid(CBaseNode)) {
        return;
    }
    const CNodeImplBase& node = *static_cast<const CBaseNode*>(child);
    const auto* collection = static_cast<const CPropertyCollection*>(node.m_properties.get());
    if (collection == nullptr) {
        return;
    }
    if (stage == ReleaseStage::Collection) {
        zqb::prefetchObject(collection, sizeof(CPropertyCollection));
        return;
    }
    const CPropertyCollectionData* storage = collection->getData();
    if (storage == nullptr) {
        return;
    }
    switch (stage) {
    case ReleaseStage::Storage:
        zqb::prefetchObject(storage, sizeof(CPropertyCollectionData));
        break;
    case ReleaseStage::Slots:
        storage->PrefetchSlots();
        break;
    case ReleaseStage::Properties:
        storage->PrefetchProperties();
        break;
    default:
        break;
    }
}

// The array shrinks before each release, so that whatever the release sets off never meets a
// child that is already gone. The children are released from the last, so the stages of the
// children before it are asked for (PrefetchForRelease): the earliest stage of the child furthest
// ahead. Each stage is kSpacing children after the one before it: the release of one small record
// is shorter than a miss to memory, so a stage asked for one child ahead had not arrived when the
// next stage, or the release itself, read it.
void CNodeImplBase::ClearChildren() {
    kestrel::guarded(kClass, u"ClearChildren", [&] {
        constexpr auto kStages = static_cast<std::uint32_t>(ReleaseStage::Count);
        constexpr std::uint32_t kSpacing = 2;
        while (m_children.getSize() > 0) {
            const std::uint32_t last = m_children.getSize() - 1;
            for (std::uint32_t stage = 1; stage <= kStages && stage * kSpacing <= last; ++stage) {
                PrefetchForRelease(m_children[last - stage * kSpacing], static_cast<ReleaseStage>(kStages - stage));
            }
            kestrel::iNode* child = m_children[last];
            m_children.remove(last);
            child->setParent(nullptr);
            child->release();
        }
    });
}

std::uint32_t CNodeImplBase::NumChildNodes() const { return m_children.getSize(); }

bool CNodeImplBase::IsAncestorNode(const kestrel::iNode* node) const {
    for (const kestrel::iNode* current = GetINode(); current != nullptr; current = current->findParent()) {
        if (current == node) {
            return true;
        }
    }
    return false;
}

void CNodeImplBase::DetachFromParent(kestrel::iNode* child) {
    if (kestrel::iNode* parent = child->findParent()) {
        parent->removeChild(child);
    }
}

void CNodeImplBase::AppendChild(kestrel::iNode* child) {
    kestrel::guarded(kClass, u"AppendChild", [&] {
        if (child == nullptr) {
            throw kestrel::Exception(u"%ls", NullNodeMsg);
        }
        // A childless node other than this one cannot be an ancestor.
        if ((child->hasChildren() || child == GetINode()) && IsAncestorNode(child)) {
            throw kestrel::Exception(u"%ls", OwnParentErrMsg);
        }
        // Held while it moves, so that leaving its old parent does not dispose of it.
        const kestrel::Ptr<kestrel::iNode> held(child);
        DetachFromParent(child);
        AddChildNode(child, m_children.getSize());
    });
}

void CNodeImplBase::InsertChildBefore(kestrel::iNode* child, const kestrel::iNode* referenceChild) {
    kestrel::guarded(kClass, u"InsertChildBefore", [&] {
        if (child == nullptr) {
            throw kestrel::Exception(u"%ls", NullNodeMsg);
        }
        if (child->hasChildren() && IsAncestorNode(child)) {
            throw kestrel::Exception(u"%ls", OwnParentErrMsg);
        }
        if (m_children.getSize() == 0) {
            throw kestrel::Exception(u"Node has no child nodes");
        }
        GetChildIndex(referenceChild);
        if (child == referenceChild) {
            return;
        }
        if (child == GetINode()) {
            throw kestrel::Exception(u"%ls", OwnParentErrMsg);
        }
        const kestrel::Ptr<kestrel::iNode> held(child);
        DetachFromParent(child);
        // Taken after the move: when the child was an earlier sibling, the reference child has
        // moved up one place.
        AddChildNode(child, GetChildIndex(referenceChild));
    });
}

void CNodeImplBase::ReplaceChild(kestrel::iNode* newChild, kestrel::iNode* oldChild) {
    kestrel::guarded(kClass, u"ReplaceChild", [&] {
        if (newChild == nullptr) {
            throw kestrel::Exception(u"%ls", NullNodeMsg);
        }
        if (newChild->hasChildren() && IsAncestorNode(newChild)) {
            throw kestrel::Exception(u"%ls", OwnParentErrMsg);
        }
        if (m_children.getSize() == 0) {
            throw kestrel::Exception(u"Node has no child nodes");
        }
        const std::uint32_t index = GetChildIndex(oldChild);
        if (newChild == oldChild) {
            return;
        }
        const kestrel::Ptr<kestrel::iNode> held(newChild);
        if (kestrel::iNode* parent = newChild->findParent()) {
            if (parent == GetINode()) {
                throw kestrel::Exception(u"Error detected: trying to replace a node with a sibling node");
            }
            parent->removeChild(newChild);
        }
        ReplaceChildNode(newChild, index);
    });
}

bool CNodeImplBase::RemoveChild(kestrel::iNode* child) {
    return kestrel::guarded(kClass, u"RemoveChild", [&] {
        for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
            if (m_children[i] == child) {
                RemoveChildNode(i);
                return true;
            }
        }
        return false;
    });
}

void CNodeImplBase::RemoveChildAt(std::uint32_t index) {
    kestrel::guarded(kClass, u"RemoveChildAt", [&] {
        if (index >= m_children.getSize()) {
            throwInvalidIndex(index, m_children.getSize());
        }
        RemoveChildNode(index);
    });
}

std::uint32_t CNodeImplBase::GetChildIndex(const kestrel::iNode* child) const {
    return kestrel::guarded(kClass, u"GetChildIndex", [&] {
        for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
            if (m_children[i] == child) {
                return i;
            }
        }
        ThrowNotAChild(child);
    });
}

void CNodeImplBase::ThrowNotAChild(const kestrel::iNode* node) const {
    const char16_t* name = node != nullptr ? node->getName() : u"null";
    throw kestrel::Exception("The specified node (%ls) is not a child of this node (%ls)", name, GetNodeName());
}

// Only A-Z fold; a null name matches only children without a name.
void CNodeImplBase::FindChildrenByName(const char16_t* name, kestrel::NodeReferenceSet& children) const {
    kestrel::guarded(kClass, u"FindChildrenByName", [&] {
        children.clear();
        for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
            if (kestrel::compareNoCase(m_children[i]->getName(), name) == 0) {
                children.add(m_children[i]);
            }
        }
    });
}

// ---- Properties and metadata

void CNodeImplBase::ClearCollection() {
    if (m_properties.get() != nullptr) {
        m_properties->removeAll();
    }
}

void CNodeImplBase::CleanOutNodeData(bool clearParent) {
    kestrel::guarded(kClass, u"CleanOutNodeData", [&] { CleanOut(clearParent, true); });
}

void CNodeImplBase::CleanOutPooledNodeData() {
    kestrel::guarded(kClass, u"CleanOutPooledNodeData", [&] { CleanOut(true, false); });
}

void CNodeImplBase::CleanOut(bool clearParent, bool lockParser) {
    ClearChildren();
    ClearCollection();
    if (lockParser) {
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        m_xpathParser.reset();
    } else {
        m_xpathParser.reset();
    }
    if (clearParent) {
        m_parent = nullptr;
    }
    if (m_metaData.get() != nullptr) {
        m_metaData->clearMetaData();
    }
}

kestrel::iPropertyCollection* CNodeImplBase::EnsurePropCollectionExists() const {
    return kestrel::guarded(kClass, u"EnsurePropCollectionExists", [&] {
        if (m_properties.get() == nullptr && m_spareProperties.get() != nullptr) {
            m_spareProperties->_setOwner(GetINode());
            m_properties = std::move(m_spareProperties);
        }
        if (m_properties.get() == nullptr) {
            // From the pool of this library's collection class: the class that its tag names, so
            // a lookup by the tag would find the same class object, at a cost per node.
            kestrel::Ptr<kestrel::iPropertyCollection> created(CPropertyCollection::newInstance());
            created->_setOwner(GetINode());
            // Moved over: a node's collection is made once for every node read, and each step of
            // a count is a locked one.
            m_properties = std::move(created);
        }
        return m_properties.get();
    });
}

kestrel::iPropertyCollection* CNodeImplBase::FindPropCollection() const { return m_properties.get(); }

void CNodeImplBase::DeletePropCollection() { m_properties = nullptr; }

void CNodeImplBase::KeepCollectionForReuse() {
    kestrel::iPropertyCollection* const held = m_properties.get();
    if (held == nullptr) {
        return;
    }
    if (m_spareProperties.get() != nullptr || held->getRefCount() != 1 || typeid(*held) != typeid(CPropertyCollection)) {
        DeletePropCollection();
        return;
    }
    // Out of the node's place first: the node has no collection whatever the emptying does, and
    // one that fails goes back to its pool as the last reference lets it go.
    kestrel::Ptr<kestrel::iPropertyCollection> kept(std::move(m_properties));
    static_cast<CPropertyCollection*>(held)->ResetForReuse();
    m_spareProperties = std::move(kept);
}

std::uint32_t CNodeImplBase::NumProperties() const {
    return m_properties.get() != nullptr ? m_properties->getSize() : 0;
}

bool CNodeImplBase::HasProperties() const { return NumProperties() > 0; }

kestrel::iMetaData* CNodeImplBase::EnsureMetaDataExists() {
    return kestrel::guarded(kClass, u"EnsureMetaDataExists", [&] {
        if (m_metaData.get() == nullptr) {
            m_metaData = CMetaData::newInstance();
        }
        return m_metaData.get();
    });
}

const kestrel::iMetaData* CNodeImplBase::FindMetaDataIfExists() const { return m_metaData.get(); }

void CNodeImplBase::ClearMetaDataIfExists() { m_metaData = nullptr; }

// ---- Name, value, parent

const char16_t* CNodeImplBase::GetNodeName() const { return m_name.getQName(); }

const char16_t* CNodeImplBase::GetNodeNamePrefix() const { return m_name.getUriName(); }

void CNodeImplBase::SetNodeName(const char16_t* name) { m_name.setName(name); }

void CNodeImplBase::SetNodeNameByHeldCopy(const char16_t* copy) { m_name.setHeldName(copy); }

const kestrel::Value& CNodeImplBase::GetNodeValue() const {
    if (m_properties.get() != nullptr) {
        if (const kestrel::iProperty* property = m_properties->find(DefaultValueName)) {
            return property->getValue();
        }
    }
    return nullNodeValue();
}

bool CNodeImplBase::HasNullValue() const { return GetNodeValue().isA(kestrel::NullValue::Tag()); }

void CNodeImplBase::SetValue(const kestrel::Value& value) {
    kestrel::guarded(kClass, u"SetValue", [&] {
        // The value property holding a value of the same class takes the new value in place.
        if (m_properties.get() != nullptr) {
            kestrel::iProperty* property = m_properties->find(DefaultValueName);
            const kestrel::iMetaData* info = property != nullptr ? property->findInfo() : nullptr;
            if (info != nullptr && info->getMetaDataFlags().isSet(kestrel::MetaDataFlags::NodeValue) &&
                property->getValue().getClassTag() == value.getClassTag()) {
                value.assignToSameClass(property->getEditableValue());
                return;
            }
        }
        kestrel::iPropertyCollection* properties = EnsurePropCollectionExists();
        const kestrel::Value* stored = &value;
        kestrel::ObjPtr<kestrel::ByteArrayValue> bytes;
        const kestrel::iProperty* typeMarker = properties->find(VLT_XsiType);
        if (typeMarker != nullptr) {
            kestrel::WideString type;
            typeMarker->getValue().getString(type);
            if (type.equals(kByteArrayType)) {
                kestrel::WideString text;
                value.getString(text);
                bytes = kestrel::ByteArrayValue::newInstance();
                bytes->setFromXMLText(text, kestrel::WideString(kByteArrayType));
                properties->remove(VLT_XsiType);
                stored = bytes.get();
            }
        }
        kestrel::iProperty* property = properties->define(DefaultValueName, *stored, 0u);
        property->getInfo()->getMetaDataFlags().set(kestrel::MetaDataFlags::NodeValue);
    });
}

const kestrel::iNode* CNodeImplBase::GetParentNode() const { return m_parent; }

kestrel::iNode* CNodeImplBase::GetParentNode() { return m_parent; }

void CNodeImplBase::SetParentNode(const kestrel::iNode* parent) { m_parent = const_cast<kestrel::iNode*>(parent); }

const kestrel::iNode* CNodeImplBase::GetRootNode() const {
    const kestrel::iNode* node = GetINode();
    while (const kestrel::iNode* parent = node->findParent()) {
        node = parent;
    }
    return node;
}

// ---- Index paths

void CNodeImplBase::GetNodeIndexPath(kestrel::IntegerArrayValue& path, const kestrel::iNode* relativeAncestor) const {
    kestrel::guarded(kClass, u"GetNodeIndexPath", [&] {
        const kestrel::iNode* self = GetINode();
        if (self == relativeAncestor || (m_parent == nullptr && relativeAncestor == nullptr)) {
            path.getArray().resize(0);
        } else if (m_parent != nullptr) {
            m_parent->getIndexPath(path, const_cast<kestrel::iNode*>(relativeAncestor));
            path.getArray().add(static_cast<int>(m_parent->getChildIndex(self)));
        } else {
            throw kestrel::Exception(u"Relative ancestor node not found.");
        }
    });
}

void CNodeImplBase::GetNodeIndexPathExpression(kestrel::WideString& path,
                                               const kestrel::iNode* relativeAncestor) const {
    kestrel::guarded(kClass, u"GetNodeIndexPathDescription", [&] {
        kestrel::IntegerArrayValue indices;
        GetNodeIndexPath(indices, relativeAncestor);
        const kestrel::Array<int>& positions = indices.getArray();
        if (positions.getSize() == 0) {
            path = u"";
            return;
        }
        kestrel::WideString step;
        for (std::uint32_t i = 0; i < positions.getSize(); ++i) {
            step.format(u"/*[%d]", positions[i] + 1);
            path += step;
        }
    });
}

// ---- Queries

kestrel::iXPathParser* CNodeImplBase::GetXPathParser(const kestrel::iNode*) const {
    return kestrel::guarded(kClass, u"GetXPathParser", [&] {
        if (m_xpathParser.get() == nullptr) {
            kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kXPathParserClassTag));
            kestrel::ObjPtr<kestrel::iXPathParser> parser(
                static_cast<kestrel::iXPathParser*>(made->getAs(kestrel::iXPathParser::Tag())));
            made.release();
            parser->Init(GetINode());
            m_xpathParser = parser.release();
        }
        return m_xpathParser.get();
    });
}

bool CNodeImplBase::RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags,
                                  bool& result) const {
    return kestrel::guarded(kClass, u"RunXPathQuery", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        return GetXPathParser(context)->Query(query, context, flags, result);
    });
}

bool CNodeImplBase::RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags,
                                  int& result) const {
    return kestrel::guarded(kClass, u"RunXPathQuery", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        return GetXPathParser(context)->Query(query, context, flags, result);
    });
}

bool CNodeImplBase::RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags,
                                  kestrel::PropertyReferenceSet& result) const {
    return kestrel::guarded(kClass, u"RunXPathQuery", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        return GetXPathParser(context)->Query(query, context, flags, result);
    });
}

bool CNodeImplBase::RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags,
                                  kestrel::NodeReferenceSet& result) const {
    return kestrel::guarded(kClass, u"RunXPathQuery", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        return GetXPathParser(context)->Query(query, context, flags, result);
    });
}

bool CNodeImplBase::RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags,
                                  kestrel::WideString& result) const {
    return kestrel::guarded(kClass, u"RunXPathQuery", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        return GetXPathParser(context)->Query(query, context, flags, result);
    });
}

// ---- Copies
//
// The copies of the source's children are made before this node changes anything, so that a
// source inside this node's own tree (a child, or an ancestor) is copied as it was and is never
// released while it is read.

namespace {

// Deep copies of the children of source, in order, each held once.
void copyChildren(const kestrel::iNode& source, kestrel::Array<kestrel::Ptr<kestrel::iNode>>& copies) {
    const std::uint32_t count = source.getNumberOfChildren();
    for (std::uint32_t i = 0; i < count; ++i) {
        copies.add(kestrel::Ptr<kestrel::iNode>(source.getChildAt(i)->cloneNode(true)));
    }
}

}  // namespace

void CNodeImplBase::AssignFrom(const CNodeImplBase& source, bool deep) {
    kestrel::guarded(kClass, u"AssignFrom", [&] {
        if (&source == this) {
            return;
        }
        kestrel::Array<kestrel::Ptr<kestrel::iNode>> copies;
        if (deep) {
            copyChildren(*source.GetINode(), copies);
        }
        m_name = source.m_name;
        ClearCollection();
        if (source.m_properties.get() != nullptr) {
            EnsurePropCollectionExists()->assignFrom(source.m_properties.get(), true);
        }
        if (source.m_metaData.get() != nullptr) {
            EnsureMetaDataExists()->assignMetaDataFrom(source.m_metaData.get());
        } else if (m_metaData.get() != nullptr) {
            m_metaData->clearMetaData();
        }
        if (deep) {
            ClearChildren();
            for (std::uint32_t i = 0; i < copies.getSize(); ++i) {
                AddChildNode(copies[i].get(), m_children.getSize());
            }
        }
    });
}

void CNodeImplBase::AssignFrom(const kestrel::iNode& source, bool deep) {
    kestrel::guarded(kClass, u"AssignFrom", [&] {
        if (&source == GetINode()) {
            return;
        }
        kestrel::Array<kestrel::Ptr<kestrel::iNode>> copies;
        if (deep) {
            copyChildren(source, copies);
        }
        m_name.setName(source.getName());
        ClearCollection();
        if (source.hasProperties()) {
            EnsurePropCollectionExists()->assignFrom(source.getProperties(), true);
        }
        if (const kestrel::iMetaData* info = source.findInfo()) {
            EnsureMetaDataExists()->assignMetaDataFrom(info);
        } else {
            m_metaData = nullptr;
        }
        if (deep) {
            ClearChildren();
            for (std::uint32_t i = 0; i < copies.getSize(); ++i) {
                AddChildNode(copies[i].get(), m_children.getSize());
            }
        }
    });
}
