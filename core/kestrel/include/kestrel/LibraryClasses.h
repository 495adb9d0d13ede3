// A library's list of its classes: the one place where a library (or a program with classes of its
// own) names the classes it binds when it loads and the ones it registers for other deliverables.
//
// The list is a constant table of rows in the order the library binds them. Its load-time binding,
// its registration entry points and its tests all read the same table:
//
//   constexpr kestrel::LibraryClass kClasses[] = {
//       kestrel::libraryClass<CXPathParser>("XPathParser"),   // registered: made by tag elsewhere
//       kestrel::libraryClass<CXPathTextNode>(),              // bound when the library loads
//   };
//   [[maybe_unused]] const bool bound = (kestrel::bindLibraryClasses(kClasses), true);
//
// A row takes its tag and its pool from the class's own declaration (KESTREL_CLASS and
// KESTREL_DEFINE_CLASS); all it adds is the description of the class's registration file. A row
// with a description is registered as a proxy registration (loading the library binds the class),
// in list order; the others get no registration file.
#pragma once

#include <cstdint>
#include <span>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/KcmClassInfo.h"

namespace kestrel {

// One class of a library: its tag, its class object and leak detector (each reached through its
// class's function, so nothing depends on the order in which files are initialised), its pool (as
// KESTREL_CLASS gives it) and the description of its registration, null for a class that is not
// registered.
struct LibraryClass {
    const ClassTagDecl& (*tag)();
    Class& (*classObject)();
    LeakDetector& (*leakDetector)();
    std::int32_t pool;
    const char* description;
};

using LibraryClasses = std::span<const LibraryClass>;

// The row of class T; with a description, T is registered.
template <class T>
constexpr LibraryClass libraryClass(const char* description = nullptr) {
    return {&T::Tag, []() -> Class& { return T::m_class(); }, &T::m_leakDetector, T::kPoolLimit, description};
}

// Binds every row in list order: its tag, then its class object (which binds itself to the tag),
// then its leak detector. Run once, from the library's load.
void bindLibraryClasses(LibraryClasses classes);

// The registered rows in list order, each with its tag's name as ProgID, its description and a
// proxy registration: the class array of the library's entry points. A failure gains the context
// "BuildClassArray".
Array<CKcmClassInfo> BuildClassArray(LibraryClasses classes);

}  // namespace kestrel
