// kestrel::ComponentObject, the base of component implementations: a dynamic object that is also a
// runnable component.
#pragma once

#include "kestrel/Object.h"
#include "kestrel/iComponent.h"

namespace kestrel {

// DynamicObject and iComponent share the one virtual CountedObject, so a component has one count.
// Both override the object operations, so this class gives them their one final version.
// iComponent's phases stay abstract: only derived classes are instantiated.
class ComponentObject : public DynamicObject, public iComponent {
public:
    // "Veltrane.obj.ComponentObject".
    static const ClassTagDecl& Tag();
    static ClassImp<ComponentObject>& m_class();
    static LeakDetector& m_leakDetector();
    // Throws "It is invalid to create an interface instance: %hs".
    static Object* newInstance();

    const ClassTag& getClassTag() const override;
    Class& getClass() const override;
    // Throws "It is invalid to clone an interface: %hs".
    Object* clone() const override;

protected:
    ComponentObject() = default;
    ComponentObject(const ComponentObject&) = default;
    ComponentObject& operator=(const ComponentObject&) = default;
    ~ComponentObject() override;
    // Its own tag; then iComponent's and, through the shared base, CountedObject's and Object's;
    // then DynamicObject's.
    void* _SeekClassIdentity(const ClassTag& tag) const override;
    void AddToLeakDetector() override;
    void RemoveFromLeakDetector() override;
};

}  // namespace kestrel
