// kestrel::ComponentObject, the base of component implementations: a dynamic object that is also a
// runnable component.
#pragma once

#include "kestrel/Object.h"
#include "kestrel/iComponent.h"

namespace kestrel {

// DynamicObject and iComponent share the one virtual CountedObject, so a component has one count.
// "Veltrane.obj.ComponentObject"; abstract: iComponent's phases stay abstract and only derived
// classes are instantiated. A lookup answers its own tag, then iComponent's (and through the shared
// base CountedObject's and Object's), then DynamicObject's.
class ComponentObject : public DynamicObject, public iComponent {
    KESTREL_CLASS(ComponentObject, kAbstract)

protected:
    ComponentObject() = default;
    ComponentObject(const ComponentObject&) = default;
    ComponentObject& operator=(const ComponentObject&) = default;
    ~ComponentObject() override;
};

}  // namespace kestrel
