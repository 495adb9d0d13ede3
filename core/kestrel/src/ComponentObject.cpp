// kestrel::ComponentObject's statics and its answers to lookups by tag.
#include "kestrel/ComponentObject.h"

#include "kestrel/Class.h"

namespace kestrel {

const ClassTagDecl& ComponentObject::Tag() {
    static const ClassTagDecl* const tag = new ClassTagDecl("Veltrane.obj.ComponentObject");
    return *tag;
}

ClassImp<ComponentObject>& ComponentObject::m_class() {
    static ClassImp<ComponentObject>* const instance = new ClassImp<ComponentObject>();
    return *instance;
}

LeakDetector& ComponentObject::m_leakDetector() {
    static LeakDetector detector(Tag().getName());
    return detector;
}

Object* ComponentObject::newInstance() { throwInvalidInstance(Tag()); }

ComponentObject::~ComponentObject() = default;

const ClassTag& ComponentObject::getClassTag() const { return Tag(); }

Class& ComponentObject::getClass() const { return m_class(); }

Object* ComponentObject::clone() const { throwInvalidClone(Tag()); }

void* ComponentObject::_SeekClassIdentity(const ClassTag& tag) const {
    if (tag == Tag()) {
        return partAddress(this);
    }
    if (void* part = iComponent::_SeekClassIdentity(tag)) {
        return part;
    }
    return DynamicObject::_SeekClassIdentity(tag);
}

void ComponentObject::AddToLeakDetector() { m_leakDetector().Add(this, "ComponentObject"); }

void ComponentObject::RemoveFromLeakDetector() { m_leakDetector().Sub(this); }

}  // namespace kestrel
