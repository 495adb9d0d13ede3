// kestrel::Object, CountedObject, DynamicObject and PooledObject.
#include "kestrel/Object.h"

#include <atomic>
#include <new>

#include "kestrel/Class.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

void throwInvalidClone(const ClassTag& tag) {
    throw Exception("It is invalid to clone an interface: %hs", tag.getName());
}

void throwInvalidInstance(const ClassTag& tag) {
    throw Exception("It is invalid to create an interface instance: %hs", tag.getName());
}

// ---- Object

bool Object::m_dontUsePools = false;

const ClassTagDecl& Object::Tag() {
    static const ClassTagDecl* const tag = new ClassTagDecl("Veltrane.data.Object");
    return *tag;
}

const ClassTag& Object::getClassTag() const { return Tag(); }

bool Object::isA(const ClassTag& tag) const { return findAs(tag) != nullptr; }

void* Object::findAs(const ClassTag& tag) const { return _SeekClassIdentity(tag); }

void* Object::getAs(const ClassTag& tag) const {
    void* part = findAs(tag);
    if (part == nullptr) {
        throw NotImplementedException(tag.getName());
    }
    return part;
}

std::uint64_t Object::hash() const { return 0; }

Object* Object::clone() const { return nullptr; }

Class& Object::getClass() const { throw Exception(u"Cannot return Class object for this class."); }

void Object::serialize(iByteOutputStream&) const { throw NotImplementedException("Object::serialize"); }

void Object::deserialize(iByteInputStream&) { throw NotImplementedException("Object::deserialize"); }

void Object::deleteInstance() {
    throw Exception(u"Unable to delete instance on kestrel::Object.  Call derived method instead");
}

Object::~Object() = default;

void* Object::_SeekClassIdentity(const ClassTag& tag) const {
    return tag == Tag() ? partAddress(this) : nullptr;
}

// ---- CountedObject

// Tags and class objects are built on first use and never destroyed, so that objects released from
// exit handlers still find them.
const ClassTagDecl& CountedObject::Tag() {
    static const ClassTagDecl* const tag = new ClassTagDecl("Veltrane.obj.CountedObject");
    return *tag;
}

ClassImp<CountedObject>& CountedObject::m_class() {
    static ClassImp<CountedObject>* const instance = new ClassImp<CountedObject>();
    return *instance;
}

LeakDetector& CountedObject::m_leakDetector() {
    static LeakDetector detector(Tag().getName());
    return detector;
}

Object* CountedObject::newInstance() { throwInvalidInstance(Tag()); }

void* CountedObject::operator new(std::size_t size) { return ::operator new(size); }

void* CountedObject::operator new(std::size_t, void* place) noexcept { return place; }

void CountedObject::operator delete(void* block) noexcept { ::operator delete(block); }

void CountedObject::operator delete(void*, void*) noexcept {}

CountedObject::CountedObject(const CountedObject& other) : Object(other) {}

CountedObject& CountedObject::operator=(const CountedObject& other) {
    Object::operator=(other);
    return *this;
}

CountedObject::~CountedObject() = default;

std::uint32_t CountedObject::getRefCount() const {
    return static_cast<std::uint32_t>(std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(m_refCount)).load());
}

const ClassTag& CountedObject::getClassTag() const { return Tag(); }

Object* CountedObject::clone() const { throwInvalidClone(Tag()); }

Class& CountedObject::getClass() const { return m_class(); }

void* CountedObject::_SeekClassIdentity(const ClassTag& tag) const {
    return tag == Tag() ? partAddress(this) : Object::_SeekClassIdentity(tag);
}

void CountedObject::AddToLeakDetector() { m_leakDetector().Add(this, "CountedObject"); }

void CountedObject::RemoveFromLeakDetector() { m_leakDetector().Sub(this); }

// Every evaluation copies and drops references many times: the count's interlocked steps (those of
// forced::VltInterlockedIncrement and VltInterlockedDecrement, wrapping at the limits) are taken
// here rather than through a call into kestrelCore each time.
namespace {

std::int32_t incremented(std::int32_t& count) {
    const std::int32_t old = std::atomic_ref<std::int32_t>(count).fetch_add(1);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(old) + 1u);
}

std::int32_t decremented(std::int32_t& count) {
    const std::int32_t old = std::atomic_ref<std::int32_t>(count).fetch_sub(1);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(old) - 1u);
}

// The count after this thread drops its reference. A count of 1 is the caller's own reference: no
// other thread holds one, and none can take one without holding one already, so the count is set
// to 0 by a store, without the locked step (a full fence) that nearly every object would otherwise
// pay once, at its last release. The load acquires, as the decrement would: what other threads did
// before they let go of their references comes before the object is disposed of.
std::int32_t droppedOne(std::int32_t& count) {
    std::atomic_ref<std::int32_t> shared(count);
    if (shared.load(std::memory_order_acquire) == 1) {
        shared.store(0, std::memory_order_relaxed);
        return 0;
    }
    return decremented(count);
}

}  // namespace

std::uint32_t CountedObject::addRef() { return static_cast<std::uint32_t>(incremented(m_refCount)); }

// A count of 0 with nobody else able to reach the object cannot change under this thread.
std::uint32_t CountedObject::addFirstRef() {
    std::atomic_ref<std::int32_t> count(m_refCount);
    if (count.load(std::memory_order_relaxed) == 0) {
        count.store(1, std::memory_order_relaxed);
        return 1;
    }
    return static_cast<std::uint32_t>(incremented(m_refCount));
}

// The decision rests on the value this thread's own step returned, so of two threads that drop
// the last two references exactly one sees 0.
std::uint32_t CountedObject::release() {
    const std::int32_t count = droppedOne(m_refCount);
    if (count >= 1) {
        return static_cast<std::uint32_t>(count);
    }
    FinalRelease();
    // Nobody else holds the object now, so the count needs no ordering of its own: a plain store,
    // not the full fence of a sequentially consistent one. Whoever has the object next is handed it
    // through a lock or a pool, which orders this store before them.
    std::atomic_ref<std::int32_t>(m_refCount).store(0, std::memory_order_relaxed);
    deleteInstance();
    return 0;
}

// The same steps as release, up to the disposal.
bool CountedObject::releaseKeepingObject() {
    if (droppedOne(m_refCount) >= 1) {
        return false;
    }
    FinalRelease();
    std::atomic_ref<std::int32_t>(m_refCount).store(0, std::memory_order_relaxed);
    return true;
}

void CountedObject::FinalRelease() {}

// ---- DynamicObject

KESTREL_DEFINE_CLASS(DynamicObject, "Veltrane.obj.DynamicObject", CountedObject)

const char* DynamicObject::getRegisteredName() { return Tag().getName(); }

DynamicObject::~DynamicObject() = default;

void DynamicObject::FinalConstruct() {}

// A compare-and-swap, so that the count is never seen below 0 by a concurrent release.
std::uint32_t DynamicObject::ReleaseNoCheck() {
    std::atomic_ref<std::int32_t> count(m_refCount);
    std::int32_t current = count.load();
    while (current > 0 && !count.compare_exchange_weak(current, current - 1)) {
    }
    return static_cast<std::uint32_t>(current > 0 ? current - 1 : current);
}

// ---- PooledObject

PooledObject::~PooledObject() = default;

}  // namespace kestrel
