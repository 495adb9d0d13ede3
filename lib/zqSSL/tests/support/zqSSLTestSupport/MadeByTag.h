// The library's classes as its tests reach them: made by their tags through the registry.
#pragma once

#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"

namespace zqssltest {

// A new object of the tag, held through the interface I.
template <class I>
kestrel::Ptr<I> made(const char* tag) {
    kestrel::ObjPtr<kestrel::Object> object(kestrel::newInstance(tag));
    kestrel::Ptr<I> part(static_cast<I*>(object->getAs(I::Tag())));
    object.release();
    return part;
}

}  // namespace zqssltest
