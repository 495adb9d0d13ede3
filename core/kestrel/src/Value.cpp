// kestrel::Value's own operations and the process-wide registry of converters between value classes.
#include "kestrel/Value.h"

#include <new>

#include "kestrel/ByteStream.h"
#include "kestrel/Guard.h"
#include "kestrel/HashCode.h"
#include "kestrel/HashMap.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {

namespace {

// ---- The converter registry
//
// Registrations only queue: the library registers all its converters while it loads, and the map
// is built at the first search, when every tag has its name. Withdrawals queue the same way, so the
// last entry for a pair wins.

struct PendingConverter {
    const ClassTag* from = nullptr;
    const ClassTag* to = nullptr;
    // Null: the pair is withdrawn.
    ValueTypeConverter* converter = nullptr;
};

struct ConverterKey {
    const ClassTag* from = nullptr;
    const ClassTag* to = nullptr;
};

// By the ids, which the equality compares: every value read from text asks for its converter, and
// hashing the two class names cost more than the rest of the search. Nothing iterates the map, so
// no order depends on the hash.
struct ConverterKeyHash {
    std::uint64_t operator()(const ConverterKey& key) const {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.from->getId())) * 0x9E3779B97F4A7C15ull ^
               static_cast<std::uint32_t>(key.to->getId());
    }
};

struct ConverterKeyEquals {
    bool operator()(const ConverterKey& a, const ConverterKey& b) const {
        return a.from->getId() == b.from->getId() && a.to->getId() == b.to->getId();
    }
};

using ConverterMap = HashMap<ConverterKey, ValueTypeConverter*, ConverterKeyHash, ConverterKeyEquals>;
using PendingList = Array<PendingConverter>;

constexpr std::uint32_t kConverterBuckets = 31;

// Open from before the library's first initialiser runs until the teardown at unload.
bool s_registryOpen = true;
// Exists only while registrations wait to be folded into the map.
PendingList* s_pending = nullptr;
ConverterMap* s_converters = nullptr;

// Never destroyed: converters withdrawn after the teardown still take it.
AutoCriticalSection& registryLock() {
    static AutoCriticalSection* const lock = new AutoCriticalSection();
    return *lock;
}

template <class T, class... A>
T* newOrThrow(const A&... args) {
    T* object = new (std::nothrow) T(args...);
    if (object == nullptr) {
        throwMemoryException(1, static_cast<int>(sizeof(T)));
    }
    return object;
}

// Closes the registry when the library unloads. Built after every converter of the library but the
// value array's, so it is destroyed before them and their withdrawals find the registry closed.
class FTDelete {
public:
    FTDelete() = default;
    FTDelete(const FTDelete&) = delete;
    FTDelete& operator=(const FTDelete&) = delete;
    ~FTDelete() { guardedDestructor(u"FTDelete", [] { Value::closeConverterRegistry(); }); }
};

// With the registry lock held.
const ConverterMap::Node* findConverter(const ClassTag& from, const ClassTag& to) {
    if (s_converters == nullptr) {
        return nullptr;
    }
    const ConverterKey key{&from, &to};
    const auto found = static_cast<const ConverterMap*>(s_converters)->find(key);
    return found == static_cast<const ConverterMap*>(s_converters)->end() ? nullptr : &*found;
}

}  // namespace

// ---- ValueTypeConverter

ValueTypeConverter::~ValueTypeConverter() = default;

// ---- Value: class statics and Object's operations

KESTREL_DEFINE_CLASS(Value, "Veltrane.value.Value", Object)

Value::~Value() = default;

void Value::serialize(iByteOutputStream&) const {}

void Value::deserialize(iByteInputStream&) {}

// ---- Value: the defaults of its own operations

std::uint32_t Value::getSize() const { return 1; }

std::uint32_t Value::getNumDimensions() const { return 0; }

bool Value::dump(WideString& out, int flags) const {
    out = u"";
    WideString text;
    const bool found = findString(text);
    if ((flags & 1) != 0) {
        out.append(getClassTag().getName(), WideString::npos);
        out += u":";
    }
    if (found) {
        out += text;
    } else {
        out += u"undefined";
    }
    return true;
}

const ClassTag& Value::getItemValueType() const { return getClassTag(); }

const ClassTag& Value::getArrayValueType() const { return ValueArrayValue::Tag(); }

bool Value::findDouble(double& out) const {
    out = getDouble();
    return true;
}

bool Value::findInteger(int& out) const {
    out = getInteger();
    return true;
}

bool Value::findBoolean(bool& out) const {
    out = getBoolean();
    return true;
}

bool Value::findString(WideString& out) const {
    getString(out);
    return true;
}

bool Value::getXMLText(WideString& text, WideString& typeName) const {
    getString(text);
    typeName = u"";
    return true;
}

void Value::setFromXMLText(const WideString& text, const WideString&) {
    const StringValue source(text.c_str());
    source.assignTo(*this);
}

void Value::onActivate() { clear(); }

int Value::compareClassNames(const Value& other) const {
    const char* theirs = other.getClassTag().getName();
    const char* mine = getClassTag().getName();
    if (theirs == nullptr) {
        return mine == nullptr ? 0 : -1;
    }
    if (mine == nullptr) {
        return 1;
    }
    while (*theirs != 0 && *theirs == *mine) {
        ++theirs;
        ++mine;
    }
    return static_cast<signed char>(*theirs) - static_cast<signed char>(*mine);
}

// ---- Value: conversion between classes

bool Value::canAssignTo(const ClassTag& target) const {
    return guarded(u"Value", u"canAssignTo", [&] {
        const ClassTag& own = getClassTag();
        if (own.getId() == target.getId()) {
            return true;
        }
        Guard<AutoCriticalSection> guard(registryLock());
        SyncMap();
        return findConverter(own, target) != nullptr;
    });
}

void Value::assignTo(Value& target) const {
    guarded(u"Value", u"assignTo", [&] {
        const ClassTag& own = getClassTag();
        const ClassTag& theirs = target.getClassTag();
        if (own.getId() == theirs.getId()) {
            assignToSameClass(target);
            return;
        }
        // The converter runs under the lock: a conversion element by element re-enters it on
        // this thread.
        Guard<AutoCriticalSection> guard(registryLock());
        SyncMap();
        const ConverterMap::Node* entry = findConverter(own, theirs);
        if (entry == nullptr) {
            throw Exception("Could not convert from %hs to %hs", own.getName(), theirs.getName());
        }
        entry->getValue()->convert(*this, target);
    });
}

void Value::RegisterTypeConverter(const ClassTag& from, const ClassTag& to, ValueTypeConverter* converter) {
    guarded(u"Value", u"RegisterTypeConverter", [&] {
        Guard<AutoCriticalSection> guard(registryLock());
        if (s_pending == nullptr) {
            if (!s_registryOpen) {
                return;
            }
            s_pending = newOrThrow<PendingList>();
        }
        s_pending->add(PendingConverter{&from, &to, converter});
    });
}

void Value::UnRegisterTypeConverter(const ClassTag& from, const ClassTag& to) {
    guarded(u"Value", u"UnRegisterTypeConverter", [&] { RegisterTypeConverter(from, to, nullptr); });
}

void Value::SyncMap() {
    guarded(u"Value", u"SyncMap", [] {
        Guard<AutoCriticalSection> guard(registryLock());
        // Once closed at unload the registry stays empty.
        if (!s_registryOpen) {
            return;
        }
        if (s_converters == nullptr) {
            s_converters = newOrThrow<ConverterMap>(kConverterBuckets);
        }
        if (s_pending == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < s_pending->getSize(); ++i) {
            const PendingConverter& entry = (*s_pending)[i];
            const ConverterKey key{entry.from, entry.to};
            const auto found = s_converters->find(key);
            if (entry.converter == nullptr) {
                if (found != s_converters->end()) {
                    s_converters->remove(key, true);
                }
            } else if (found != s_converters->end()) {
                found->getValue() = entry.converter;
            } else {
                s_converters->put(key, entry.converter);
            }
        }
        delete std::exchange(s_pending, nullptr);
    });
}

void Value::closeConverterRegistry() {
    guarded(u"Value", u"closeConverterRegistry", [] {
        Guard<AutoCriticalSection> guard(registryLock());
        s_registryOpen = false;
        delete std::exchange(s_pending, nullptr);
        delete std::exchange(s_converters, nullptr);
    });
}

void Value::openConverterRegistry() {
    registryLock();
    static const FTDelete teardown;
}

}  // namespace kestrel
