// kestrel::Class: creation by tag, the class pools of the process and the class resetters.
#include "kestrel/Class.h"

#include <algorithm>
#include <vector>

#include "kestrel/ComponentRegistry.h"

namespace kestrel {

namespace {

// The class object bound to the tag. A tag that carries a name no library had declared when it was
// looked up is looked up again by that name: loading a library may have declared it since.
Class* boundClass(const ClassTag& tag) {
    if (tag.isRegistered() || tag.getName() == nullptr) {
        return tag.findClass();
    }
    const ClassTag registered = ClassTag::lookup(tag.getName());
    return registered.isRegistered() ? registered.findClass() : nullptr;
}

[[noreturn]] void throwNotRegistered(const ClassTag& tag) {
    throw Exception("Class %hs not registered.", tag.getName());
}

// Creation by tag; null when no class object can be found or it makes nothing.
Object* makeByTag(const ClassTag& tag) {
    Class* cls = boundClass(tag);
    if (cls == nullptr) {
        if (DynamicObject* made = createInstance(tag)) {
            return made;
        }
        cls = boundClass(tag);
    }
    return cls != nullptr ? cls->newInstance() : nullptr;
}

// One ClearPool call on every bound class object; the number of objects they destroyed.
std::uint64_t clearPoolsOnce(bool final) {
    std::uint64_t cleared = 0;
    const std::uint32_t count = ClassTag::getNumClassTags();
    for (std::uint32_t id = 0; id < count; ++id) {
        if (Class* cls = ClassTag(static_cast<std::int32_t>(id), false).findClass()) {
            cleared += cls->ClearPool(final);
        }
    }
    return cleared;
}

struct PoolReport {
    std::int32_t id;
    int memoryKb;
    int outstanding;
};

void appendPoolLine(Class& cls, WideString& text) {
    WideString name;
    int idle = -1;
    int outstanding = -1;
    int memoryKb = -1;
    int limit = -1;
    if (!cls.getPoolDebugInfo(name, idle, outstanding, memoryKb, limit)) {
        return;
    }
    text += name;
    text += u" pool: ";
    text += idle;
    text += u" items using ";
    text += memoryKb;
    text += u"K; ";
    text += outstanding;
    text += u" items out; ";
    if (limit == -1) {
        text += u" infinite pool size";
    } else {
        text += u" max pool size ";
        text += limit;
    }
    text += u"\n";
}

// The resetters have their own lock, since a library loaded on demand adds its resetters from
// whichever thread created the object that needed it; none runs under the lock.
struct ResetterList {
    AutoCriticalSection lock;
    Array<ClassResetter> entries;
};

ResetterList& resetters() {
    static ResetterList* const list = new ResetterList();
    return *list;
}

using ListGuard = Guard<AutoCriticalSection>;

}  // namespace

// ---- Class objects

std::uint32_t Class::ClearPool(bool) { return 0; }

bool Class::getPoolDebugInfo(WideString& text, int& idle, int& outstanding, int& memoryKb, int&) const {
    text = getClassTag().getName();
    idle = -1;
    outstanding = -1;
    memoryKb = -1;
    return false;
}

Class::~Class() = default;

void Class::setClass(Class* cls) { getClassTag().setClass(cls); }

// ---- Creation by tag

Object* Class::getClassInstance(const ClassTag& tag) {
    Object* made = makeByTag(tag);
    if (made == nullptr) {
        throwNotRegistered(tag);
    }
    return made;
}

Object* Class::findClassInstance(const ClassTag& tag) { return makeByTag(tag); }

Class& Class::getClass(const ClassTag& tag) {
    Class* cls = boundClass(tag);
    if (cls == nullptr) {
        // Only the loading is wanted: an object the factory made is disposed of at once.
        if (DynamicObject* made = createInstance(tag)) {
            made->deleteInstance();
        }
        cls = boundClass(tag);
    }
    if (cls == nullptr) {
        throwNotRegistered(tag);
    }
    return *cls;
}

Class* Class::findClass(const ClassTag& tag) { return boundClass(tag); }

Object* newInstance(const ClassTag& tag) { return Class::getClassInstance(tag); }

Object* newInstance(const char* name) { return Class::getClassInstance(ClassTag::lookup(name)); }

Object* newInstance(const char16_t* name) {
    NarrowString narrow;
    narrow = name;
    return newInstance(narrow.c_str());
}

Object* newInstance(const NarrowString& name) { return newInstance(name.c_str()); }

Object* newInstance(const WideString& name) { return newInstance(name.c_str()); }

Object* newBoundInstance(const ClassTag& tag) {
    Class* cls = tag.isRegistered() ? Class::findClass(tag) : nullptr;
    if (cls == nullptr) {
        throw Exception("Class %hs not registered.", tag.getName() != nullptr ? tag.getName() : "");
    }
    return cls->newInstance();
}

Object* newBoundInstance(const char* name) { return newBoundInstance(ClassTag::lookup(name != nullptr ? name : "")); }

// ---- Pools

void Class::clearAllClassPools() {
    guarded(u"Class", u"clearAllClassPools", [] {
        ResetClasses();
        while (clearPoolsOnce(false) != 0) {
        }
        clearPoolsOnce(true);
    });
}

void Class::debugAllClassPools(WideString& text) {
    guarded(u"Class", u"debugAllClassPools", [&text] {
        const std::uint32_t count = ClassTag::getNumClassTags();
        text = WideString();
        text.reserve(60 * count);
        std::vector<PoolReport> reports;
        for (std::uint32_t id = 0; id < count; ++id) {
            Class* cls = ClassTag(static_cast<std::int32_t>(id), false).findClass();
            WideString name;
            int idle = -1;
            int outstanding = -1;
            int memoryKb = -1;
            int limit = -1;
            if (cls != nullptr && cls->getPoolDebugInfo(name, idle, outstanding, memoryKb, limit)) {
                reports.push_back({static_cast<std::int32_t>(id), memoryKb, outstanding});
            }
        }
        std::sort(reports.begin(), reports.end(), [](const PoolReport& a, const PoolReport& b) {
            return a.memoryKb != b.memoryKb ? a.memoryKb > b.memoryKb : a.outstanding > b.outstanding;
        });
        for (const PoolReport& report : reports) {
            if (Class* cls = ClassTag(report.id, false).findClass()) {
                appendPoolLine(*cls, text);
            }
        }
    });
}

// ---- Resetters

void Class::ResetClasses() {
    ResetterList& list = resetters();
    std::uint32_t count = 0;
    {
        ListGuard guard(list.lock);
        count = list.entries.getSize();
    }
    // As many calls as there were entries at the start; a resetter that removes entries so that the
    // next index is past the end makes it throw InvalidIndexException.
    for (std::uint32_t i = 0; i < count; ++i) {
        ClassResetter resetter = nullptr;
        {
            ListGuard guard(list.lock);
            resetter = list.entries.get(i);
        }
        if (resetter != nullptr) {
            resetter();
        }
    }
    {
        ListGuard guard(list.lock);
        list.entries.deallocate();
    }
    Exception::ResetClass();
}

void Class::AddClassResetter(ClassResetter resetter) {
    ResetterList& list = resetters();
    ListGuard guard(list.lock);
    list.entries.add(resetter);
}

void Class::RemoveClassResetter(ClassResetter resetter) {
    ResetterList& list = resetters();
    ListGuard guard(list.lock);
    for (std::uint32_t i = 0; i < list.entries.getSize(); ++i) {
        if (list.entries[i] == resetter) {
            list.entries.remove(i);
            return;
        }
    }
}

}  // namespace kestrel
