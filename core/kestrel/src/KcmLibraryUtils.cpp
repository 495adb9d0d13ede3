// CKcmLibraryUtils: library identity, the factory component map and the registration of a
// library's classes.
#include "kestrel/KcmLibraryUtils.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <atomic>
#include <utility>

#include "kestrel/Class.h"
#include "kestrel/ClassRegistryFile.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Guard.h"
#include "kestrel/HashMap.h"
#include "kestrel/Object.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Interlocked.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

namespace {

const char16_t* const kClass = u"CKcmLibraryUtils";

using FactoryMap = HashMapNoCase<NarrowString, CKcmClassInfo>;

// The process's factory map with its lock, the one kept instance and the library lock count. It
// is never destroyed, so that libraries unloaded at exit still find it.
struct FactoryState {
    AutoCriticalSection lock;
    FactoryMap* map = nullptr;
    CountedObject* keptInstance = nullptr;
    std::int32_t libraryLocks = 0;
};

FactoryState& factoryState() {
    static FactoryState* const state = new FactoryState();
    return *state;
}

// The map's entry for the ProgID, else the last of ProgID.1, ProgID.2, ... that are all present;
// with the lock held.
NarrowString findEntryProgID(FactoryMap& map, const char* progID) {
    const auto found = map.find(progID);
    if (found != map.end()) {
        return found->getValue().getProgID();
    }
    NarrowString entry;
    for (std::int64_t version = 1;; ++version) {
        char digits[24];
        util::Int64ToStr(version, digits, sizeof digits);
        NarrowString numbered(progID);
        numbered += ".";
        numbered += digits;
        const auto numberedEntry = map.find(numbered);
        if (numberedEntry == map.end()) {
            break;
        }
        entry = numberedEntry->getValue().getProgID();
    }
    if (entry.isEmpty()) {
        throw Exception("Failed to find information for class %hs\n", progID);
    }
    return entry;
}

// A new object of the class with its second construction step done while a reference protects
// it; the count is back to 0 afterwards. An object that is no DynamicObject, or whose second step
// fails, is disposed of.
DynamicObject* makeDynamicObject(const NarrowString& progID) {
    Class& cls = Class::getClass(ClassTag::lookup(progID.c_str()));
    Object* made = cls.newInstance();
    if (made == nullptr) {
        throw Exception("Failed to create class %hs\n", progID.c_str());
    }
    auto* object = static_cast<DynamicObject*>(made->findAs(DynamicObject::Tag()));
    if (object == nullptr) {
        made->deleteInstance();
        throw Exception("Failed to cast class %hs to a kestrel::DynamicObject\n", progID.c_str());
    }
    object->addRef();
    {
        OnFailure releaseObject([object] { object->release(); });
        object->FinalConstruct();
    }
    object->ReleaseNoCheck();
    return object;
}

// Puts `instance` (null to forget) in place of the kept instance and lets the old one go outside
// the lock.
void replaceKeptInstance(CountedObject* instance) {
    FactoryState& state = factoryState();
    CountedObject* old = nullptr;
    {
        Guard<AutoCriticalSection> guard(state.lock);
        old = std::exchange(state.keptInstance, instance);
    }
    if (old != nullptr) {
        old->release();
    }
}

}  // namespace

void CKcmLibraryUtils::SetLibraryIdentifier(const void* addressInLibrary, NarrowString& libraryPath) {
    guarded(kClass, u"SetLibraryIdentifier", [&] {
        Dl_info info{};
        if (::dladdr(addressInLibrary, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == 0) {
            throw Exception("Failed to get library path from module handle");
        }
        char* canonical = ::realpath(info.dli_fname, nullptr);
        libraryPath = canonical != nullptr ? canonical : info.dli_fname;
        ::free(canonical);
    });
}

void CKcmLibraryUtils::InitFactoryComponentMap() {
    guarded(kClass, u"InitFactoryComponentMap", [] {
        FactoryState& state = factoryState();
        Guard<AutoCriticalSection> guard(state.lock);
        if (state.map == nullptr) {
            state.map = new FactoryMap(31);
        }
    });
}

void CKcmLibraryUtils::PopulateFactoryComponentMap(const CKcmClassInfo& info) {
    guarded(kClass, u"PopulateFactoryClassMap", [&] {
        FactoryState& state = factoryState();
        {
            Guard<AutoCriticalSection> guard(state.lock);
            if (state.map == nullptr) {
                return;
            }
            const auto found = state.map->find(info.getProgID());
            if (found == state.map->end()) {
                state.map->put(info.getProgID(), info);
            } else {
                found->getValue() = info;
            }
        }
        if ((info.getFlags() & CKcmClassInfo::NoRegistrationFile) != 0) {
            replaceKeptInstance(nullptr);
            DynamicObject* instance = CreateClassInstance(info.getProgID().c_str());
            if (instance != nullptr) {
                instance->addRef();
                replaceKeptInstance(instance);
            }
        }
    });
}

void CKcmLibraryUtils::ClearFactoryComponentMap() {
    guarded(kClass, u"ClearFactoryComponentMap", [] {
        replaceKeptInstance(nullptr);
        FactoryState& state = factoryState();
        FactoryMap* map = nullptr;
        {
            Guard<AutoCriticalSection> guard(state.lock);
            map = std::exchange(state.map, nullptr);
        }
        delete map;
    });
}

// The lock is held while the class's library loads and the object is made, so that creations
// through the map follow one another.
DynamicObject* CKcmLibraryUtils::CreateClassInstance(const char* progID) {
    return guarded(kClass, u"CreateClassInstance", [&]() -> DynamicObject* {
        FactoryState& state = factoryState();
        Guard<AutoCriticalSection> guard(state.lock);
        if (state.map == nullptr) {
            return nullptr;
        }
        return makeDynamicObject(findEntryProgID(*state.map, progID));
    });
}

void CKcmLibraryUtils::RegisterLibraryClasses(const Array<CKcmClassInfo>& classes, const char* libraryPath) {
    guarded(kClass, u"RegisterLibraryClasses", [&] {
        for (std::uint32_t i = 0; i < classes.getSize(); ++i) {
            const CKcmClassInfo& info = classes[i];
            if ((info.getFlags() & CKcmClassInfo::NoRegistrationFile) != 0) {
                continue;
            }
            CClassRegistryFile registration(info.getProgID().c_str(), libraryPath, info.getDescription().c_str(),
                                            (info.getFlags() & CKcmClassInfo::ProxyRegistration) != 0);
            registration.ExportDataFile(info.getProgID().c_str());
        }
    });
}

void CKcmLibraryUtils::UnregisterLibraryClasses(const Array<CKcmClassInfo>& classes, const char* /*libraryPath*/) {
    guarded(kClass, u"UnregisterLibraryClasses", [&] {
        for (std::uint32_t i = 0; i < classes.getSize(); ++i) {
            const CKcmClassInfo& info = classes[i];
            if ((info.getFlags() & CKcmClassInfo::NoRegistrationFile) == 0) {
                CClassRegistryFile().RemoveDataFile(info.getProgID().c_str());
            }
        }
    });
}

void CKcmLibraryUtils::LockLibrary(bool lock) {
    std::int32_t& count = factoryState().libraryLocks;
    if (lock) {
        forced::VltInterlockedIncrement(count);
    } else {
        forced::VltInterlockedDecrement(count);
    }
}

bool CKcmLibraryUtils::IsLibraryLocked() {
    return std::atomic_ref<std::int32_t>(factoryState().libraryLocks).load() > 0;
}

namespace {

// When kestrel leaves the process, the map and the kept instance go with it.
struct FactoryMapDetach {
    FactoryMapDetach() = default;
    FactoryMapDetach(const FactoryMapDetach&) = delete;
    FactoryMapDetach& operator=(const FactoryMapDetach&) = delete;
    ~FactoryMapDetach() {
        guardedDestructor(kClass, [] { CKcmLibraryUtils::ClearFactoryComponentMap(); });
    }
};

const FactoryMapDetach factoryMapDetach;

// Registration or unregistration with the class array that buildClasses gives: the factory map
// learns the classes the first time (a failure there is left to the registration that follows),
// then the files are written or removed. Never throws.
template <class BuildClasses>
std::int32_t runRegistration(const BuildClasses& buildClasses, const char* libraryPath, bool registering,
                             std::once_flag& mapFilled) {
    std::call_once(mapFilled, [&] {
        try {
            CKcmLibraryUtils::InitFactoryComponentMap();
            const Array<CKcmClassInfo> classes = buildClasses();
            for (std::uint32_t i = 0; i < classes.getSize(); ++i) {
                CKcmLibraryUtils::PopulateFactoryComponentMap(classes[i]);
            }
        } catch (...) {
        }
    });
    try {
        const Array<CKcmClassInfo> classes = buildClasses();
        if (registering) {
            CKcmLibraryUtils::RegisterLibraryClasses(classes, libraryPath);
        } else {
            CKcmLibraryUtils::UnregisterLibraryClasses(classes, libraryPath);
        }
        return RegistrationSucceeded;
    } catch (...) {
        return RegistrationFailed;
    }
}

}  // namespace

std::int32_t CKcmLibraryUtils::RunLibraryRegistration(Array<CKcmClassInfo> (*buildClasses)(), const char* libraryPath,
                                                      bool registering, std::once_flag& mapFilled) {
    return runRegistration(buildClasses, libraryPath, registering, mapFilled);
}

std::int32_t CKcmLibraryUtils::RunLibraryRegistration(LibraryClasses classes, const char* libraryPath,
                                                      bool registering, std::once_flag& mapFilled) {
    return runRegistration([classes] { return BuildClassArray(classes); }, libraryPath, registering, mapFilled);
}

CKcmLibraryRegistration::CKcmLibraryRegistration(LibraryClasses classes) : m_classes(classes) {
    try {
        CKcmLibraryUtils::SetLibraryIdentifier(this, m_path);
    } catch (Exception&) {
    }
}

std::int32_t CKcmLibraryRegistration::run(bool registering) {
    return CKcmLibraryUtils::RunLibraryRegistration(m_classes, m_path.c_str(), registering, m_mapFilled);
}

}  // namespace kestrel
