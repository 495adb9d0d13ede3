// CKcmLibraryUtils: what a component library calls from its registration entry points, and the
// process-wide factory component map.
//
// A component library keeps its own path (SetLibraryIdentifier, when it is loaded) and a table of
// the classes it serves. Its extern "C" entry points DllRegisterServer and DllUnregisterServer,
// called by the registration tool, fill the factory map from the table the first time, then write
// or remove one registration file per class (RegisterLibraryClasses, UnregisterLibraryClasses),
// and return RegistrationSucceeded, or RegistrationFailed when a kestrel::Exception escaped.
#pragma once

#include <cstdint>
#include <mutex>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/LibraryClasses.h"

namespace kestrel {

class DynamicObject;

// The results of DllRegisterServer and DllUnregisterServer.
inline constexpr std::int32_t RegistrationSucceeded = 0;
inline constexpr std::int32_t RegistrationFailed = static_cast<std::int32_t>(0x80004005);

class CKcmLibraryUtils {
public:
    // The canonical path of the library that holds `addressInLibrary` (any function or object of
    // it: on Linux a library is known by its addresses). Throws "Failed to get library path from
    // module handle" when the loader knows no file for it.
    static void SetLibraryIdentifier(const void* addressInLibrary, NarrowString& libraryPath);

    // Creates the factory map unless it exists.
    static void InitFactoryComponentMap();
    // Enters the class in the factory map (replacing an entry of the same ProgID, A-Z folded); does
    // nothing before InitFactoryComponentMap. A class without a registration file gets one instance
    // made and kept, in place of the instance kept before.
    static void PopulateFactoryComponentMap(const CKcmClassInfo& info);
    // Lets the kept instance go and destroys the map.
    static void ClearFactoryComponentMap();
    // A new object of the map's entry for the ProgID, or of the highest ProgID.k of the unbroken run
    // from ProgID.1 when the ProgID itself has none, after its FinalConstruct; null when there is no
    // map. The class object may come from the library registered for it.
    static DynamicObject* CreateClassInstance(const char* progID);

    // Writes a registration file for each class that has one, naming the library; a file that
    // cannot be written throws.
    static void RegisterLibraryClasses(const Array<CKcmClassInfo>& classes, const char* libraryPath);
    // Removes them; a file that is missing already is no error.
    static void UnregisterLibraryClasses(const Array<CKcmClassInfo>& classes, const char* libraryPath);

    // What a library's DllRegisterServer (registering) and DllUnregisterServer do with the class
    // table that buildClasses gives: the factory map learns the classes the first time (mapFilled is
    // the library's own flag; a failure there is left to the registration that follows), then their
    // registration files naming libraryPath are written or removed. Never throws.
    static std::int32_t RunLibraryRegistration(Array<CKcmClassInfo> (*buildClasses)(), const char* libraryPath,
                                               bool registering, std::once_flag& mapFilled);
    // The same with the class array of a library's list of its classes (BuildClassArray).
    static std::int32_t RunLibraryRegistration(LibraryClasses classes, const char* libraryPath, bool registering,
                                               std::once_flag& mapFilled);

    // The library lock count: true adds one, false takes one off.
    static void LockLibrary(bool lock);
    static bool IsLibraryLocked();
    static bool CanUnloadLibrary() { return true; }
};

// What one component library keeps for its registration: its list of its classes, its own path,
// recorded when this object is made, and the flag of its first registration. A library makes exactly one, as a function-local
// static of its own that it touches while it is loaded: the object's address then lies in the
// library (so its path is the library's, whatever other libraries export the same entry points) and
// no other file's start-up can see it unmade.
class CKcmLibraryRegistration {
public:
    // A path that cannot be read stays empty and never fails the load.
    explicit CKcmLibraryRegistration(LibraryClasses classes);
    CKcmLibraryRegistration(const CKcmLibraryRegistration&) = delete;
    CKcmLibraryRegistration& operator=(const CKcmLibraryRegistration&) = delete;

    const NarrowString& path() const { return m_path; }
    LibraryClasses classes() const { return m_classes; }
    // DllRegisterServer (true) and DllUnregisterServer (false): RunLibraryRegistration over the
    // registered classes of the library's list and its path.
    std::int32_t run(bool registering);

private:
    LibraryClasses m_classes;
    NarrowString m_path;
    std::once_flag m_mapFilled;
};

}  // namespace kestrel
