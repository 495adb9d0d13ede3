// CObjectTransportNode: the attached object, copies, pooling and the binary form.
#include "zqbaseclient/ObjectTransportNode.h"

#include <utility>

#include "kestrel/BlockConstruction.h"
#include "kestrel/Array.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Value.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/MemoryByteStream.h"

using kestrel::ClassTag;
using kestrel::CountedObject;
using kestrel::guarded;
using kestrel::Object;

namespace {

constexpr const char16_t* kTransportClass = u"CObjectTransportNode";

// The counted part of an object, or null for an object that is not counted.
CountedObject* countedPart(Object* object) {
    return static_cast<CountedObject*>(object->findAs(CountedObject::Tag()));
}

// Disposes of an object that nobody else holds: a counted one through its count, any other directly.
void disposeOf(Object* object) {
    if (CountedObject* counted = countedPart(object)) {
        counted->addRef();
        counted->release();
    } else {
        object->deleteInstance();
    }
}

// A new, empty object of the class named by a block. The data chooses the class, so only a class
// whose class object is already bound in this process qualifies: no library is loaded on the data's
// behalf. Otherwise throws "Class %hs not registered.".
Object* newAttachedObject(const kestrel::NarrowString& className) {
    return kestrel::newBoundInstance(className.c_str());
}

}  // namespace

// ---- Class object, pool and allocation

KESTREL_DEFINE_CLASS(CObjectTransportNode, "Veltrane.data.ObjectTransportNode", kestrel::iNode,
                     kestrel::iXSONSerializable, CNodeImplBase)

// ---- Construction, copies, destruction

CObjectTransportNode::CObjectTransportNode() { SetNodeName(VLT_ObjectTransportClassName); }

CObjectTransportNode::CObjectTransportNode(const CObjectTransportNode& other)
    : CountedObject(other), NodeImpl(), iXSONSerializable(), PooledObject() {
    SetNodeName(VLT_ObjectTransportClassName);
    AssignFrom(static_cast<const CNodeImplBase&>(other), true);
    CopyObjectFrom(other.m_object);
}

CObjectTransportNode& CObjectTransportNode::operator=(const CObjectTransportNode& other) {
    if (this != &other) {
        AssignFrom(static_cast<const CNodeImplBase&>(other), true);
        CopyObjectFrom(other.m_object);
    }
    return *this;
}

CObjectTransportNode::~CObjectTransportNode() {
    kestrel::guardedDestructor(kTransportClass, [this] { ReleaseObject(); });
}

// ---- The attached object

void CObjectTransportNode::SetObject(Object* object) {
    // Releasing the object already attached before keeping it again could destroy it.
    if (object != nullptr && object == m_object) {
        return;
    }
    ReleaseObject();
    AttachObject(object);
}

void CObjectTransportNode::ReleaseObject() {
    Object* object = std::exchange(m_object, nullptr);
    if (object == nullptr) {
        return;
    }
    if (CountedObject* counted = countedPart(object)) {
        counted->release();
    } else {
        object->deleteInstance();
    }
}

void CObjectTransportNode::AttachObject(Object* object) {
    if (object != nullptr) {
        if (CountedObject* counted = countedPart(object)) {
            counted->addRef();
        }
    }
    m_object = object;
}

void CObjectTransportNode::CopyObjectFrom(const Object* source) {
    if (source == m_object) {
        return;
    }
    Object* copy = source != nullptr ? source->clone() : nullptr;
    ReleaseObject();
    AttachObject(copy);
}

// ---- kestrel::iNode

kestrel::iNode* CObjectTransportNode::cloneNode(bool) const {
    return guarded(kTransportClass, u"cloneNode", [&]() -> kestrel::iNode* {
        // Through the binary form, so the copy's object is a new object read back, not a clone.
        kestrel::Array<unsigned char> bytes;
        zqMemoryByteOutputStream out(bytes);
        serialize(out);
        kestrel::ObjPtr<CObjectTransportNode> copy(newInstance());
        zqMemoryByteInputStream in(bytes);
        in.m_version = out.m_version;
        copy->deserialize(in);
        return copy.release();
    });
}

// ---- kestrel::Object

void CObjectTransportNode::serialize(kestrel::iByteOutputStream& out) const {
    guarded(kTransportClass, u"serialize", [&] {
        serializeAdditionalInfo(out);
        SerializeNode(out, true);
    });
}

void CObjectTransportNode::deserialize(kestrel::iByteInputStream& in) {
    guarded(kTransportClass, u"deserialize", [&] {
        deserializeAdditionalInfo(in);
        DeserializeNode(in, true);
    });
}

// ---- kestrel::PooledObject

void CObjectTransportNode::onActivate() {
    guarded(kTransportClass, u"onActivate", [&] {
        CleanOutNodeData(true);
        SetNodeName(VLT_ObjectTransportClassName);
    });
}

// The XPath parser, the parent pointer and the metadata stay until the next onActivate cleans them.
void CObjectTransportNode::onDeactivate() {
    guarded(kTransportClass, u"onDeactivate", [&] {
        ReleaseObject();
        ClearChildren();
        DeletePropCollection();
    });
}

// ---- The additional-information block

void CObjectTransportNode::serializeAdditionalInfo(kestrel::iByteOutputStream& out) const {
    guarded(kTransportClass, u"serializeAdditionalInfo", [&] {
        out.writeInt(OBJECT_TRANSPORT_NODE_VERSION);
        out.writeUnsignedChar(m_object != nullptr ? 1 : 0);
        if (m_object != nullptr) {
            out.writeString(m_object->getClassTag().getName());
            m_object->serialize(out);
        }
    });
}

void CObjectTransportNode::deserializeAdditionalInfo(kestrel::iByteInputStream& in) {
    guarded(kTransportClass, u"deserializeAdditionalInfo", [&] {
        ReleaseObject();
        std::int32_t version = 0;
        in.readInt(version);
        if (version != OBJECT_TRANSPORT_NODE_VERSION && version != OLD_OBJECT_TRANSPORT_NODE_VERSION) {
            throw kestrel::Exception(u"Deserialization version mismatch (%ld , %ld)", version,
                                     OBJECT_TRANSPORT_NODE_VERSION);
        }
        bool hasObject = false;
        in.readBool(hasObject);
        if (version == OLD_OBJECT_TRANSPORT_NODE_VERSION) {
            // Two flags that only the older writer had; nothing depends on them any more.
            bool ignored = false;
            in.readBool(ignored);
            in.readBool(ignored);
        }
        if (!hasObject) {
            return;
        }
        kestrel::NarrowString className;
        in.readString(className);
        // The object may itself carry nodes (or be a transport node with an object): one level of
        // nesting, so that a hostile chain of objects ends in an error, not in exhausted stack.
        CNodeImplBase::NestingLevel level;
        Object* object = newAttachedObject(className);
        {
            kestrel::OnFailure disposeObject([&] { disposeOf(object); });
            object->deserialize(in);
        }
        AttachObject(object);
    });
}
