// kestrel::iShortcutUtils: named shortcuts to paths, collected from packages and from the
// administrator's settings.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Interface.h"

namespace kestrel {

struct iShortcutUtils : public virtual CountedObject {
    VLT_INTERFACE(iShortcutUtils)

    // What is kept per shortcut name: the path the name stands for and the path to try when that
    // one cannot be reached.
    struct Shortcut {
        WideString path;
        WideString alternativePath;
    };

    virtual bool findPathForNamedShortcut(const char16_t* name, WideString& path) = 0;
    virtual bool findAlternativePathForNamedShortcut(const char16_t* name, WideString& path) = 0;
    virtual void appendPackageShortcuts(HashMapNoCase<WideString, Shortcut>& shortcuts, bool, bool) = 0;
    virtual void appendAdminShortcuts(HashMapNoCase<WideString, Shortcut>& shortcuts, bool) = 0;
};

}  // namespace kestrel
