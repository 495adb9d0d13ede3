// The providers of component definitions: found by component path (iComponentInfoProvider), and the
// component database that is one (iComponentDB).
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

struct iComponentInfo;

struct iComponentInfoProvider : public virtual CountedObject {
    VLT_INTERFACE(iComponentInfoProvider)

    // The definition at the component path, or a null pointer when there is none; the flags say
    // how references are resolved.
    virtual void findComponentInfo(const char16_t* componentPath, Ptr<iComponentInfo>& info, int flags) = 0;
    // As findComponentInfo, with the path it resolved to.
    virtual void findComponentInfoAndPath(const char16_t* componentPath, Ptr<iComponentInfo>& info,
                                          WideString& resolvedPath, int flags) = 0;
};

// A component database; its table begins with the provider's, with which it shares one part.
struct iComponentDB : public iComponentInfoProvider {
    VLT_INTERFACE(iComponentDB)

    // componentNames receives the names of the components that calculate a property of that name,
    // in the database's order; empty when none does.
    virtual void FindComponentsForCalculableProperty(const char16_t* propertyName,
                                                     Array<WideString>& componentNames) = 0;
    // A number that changes whenever the database changes.
    virtual int getChangeCount() = 0;
    // The attribute of the component with that GUID; an empty text when it has none.
    virtual void getComponentAttribute(const char16_t* componentGUID, const char16_t* attribute,
                                       WideString& value) = 0;
};

}  // namespace kestrel
