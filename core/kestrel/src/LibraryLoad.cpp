// kestrel's classes, bound to their tags when the library loads.
#include "kestrel/Class.h"
#include "kestrel/Object.h"

namespace kestrel {

namespace {

// The library's one ordered initialiser. Every class's statics are reached through functions, so
// the order below is the order of their tags and bindings, whatever order the library's files are
// initialised in.
bool registerKestrelClasses() {
    CountedObject::Tag();
    CountedObject::m_class();
    CountedObject::m_leakDetector();
    DynamicObject::Tag();
    DynamicObject::m_class();
    DynamicObject::m_leakDetector();
    Object::Tag();
    return true;
}

[[maybe_unused]] const bool registered = registerKestrelClasses();

}  // namespace

}  // namespace kestrel
