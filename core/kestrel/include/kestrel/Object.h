// kestrel::Object and the ownership bases of the object model (CountedObject, DynamicObject,
// PooledObject), with the helpers that classes and interfaces use to answer lookups by tag.
//
// Identity is decided by class tags, never by the language's run-time type information, so that
// lookups work across libraries built separately. Every class answers _SeekClassIdentity for its own
// tag and the tags of its tagged bases with the address of the matching part, and passes any other
// tag to its bases in declaration order; Object ends the search. An interface is a struct with the
// virtual base CountedObject (or Object), its own Tag(), m_class() and m_leakDetector(), and an
// _SeekClassIdentity that answers its own tag, then its interface bases' tags, then asks its
// virtual base; a class that implements several interfaces answers its own tag, asks each
// interface in turn, then its base class.
//
// Each class reaches its statics through functions (Tag(), m_class(), m_leakDetector()) whose
// objects are built on first use, so nothing depends on the order in which the files of a library
// or the libraries of a process are initialised; each library binds its classes from one ordered
// initialiser by calling them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrel/ClassTag.h"
#include "kestrelCore/AllocBase.h"

namespace kestrel {

class Class;
template <class T>
class ClassImp;
class iByteOutputStream;
class iByteInputStream;

// The answer of a lookup for one part of an object. Lookups are const queries, but the part they
// hand out is the caller's to use as the interface it asked for.
template <class T>
void* partAddress(const T* part) {
    return const_cast<T*>(part);
}

// "It is invalid to clone an interface: %hs" with the tag's name: clone of interfaces and of the
// abstract bases.
[[noreturn]] void throwInvalidClone(const ClassTag& tag);
// "It is invalid to create an interface instance: %hs" with the tag's name: the static newInstance
// of interfaces and of the abstract bases, and so creation by their tags.
[[noreturn]] void throwInvalidInstance(const ClassTag& tag);

class Object {
public:
    // "Veltrane.data.Object". Object has no class object of its own.
    static const ClassTagDecl& Tag();
    // When true, objects handed back to their class pool are destroyed instead of kept.
    static bool m_dontUsePools;

    virtual const ClassTag& getClassTag() const;
    // Whether findAs finds a part for the tag.
    virtual bool isA(const ClassTag& tag) const;
    // The address of the object's part of the tag's type, or null; the caller converts it to that
    // type.
    virtual void* findAs(const ClassTag& tag) const;
    // As findAs; a missing part throws NotImplementedException "Interface not supported: %hs" with
    // the tag's name.
    virtual void* getAs(const ClassTag& tag) const;
    // 0 unless a class says otherwise.
    virtual std::uint64_t hash() const;
    // Null unless a class says otherwise.
    virtual Object* clone() const;
    // Throws "Cannot return Class object for this class."
    virtual Class& getClass() const;
    // Throw NotImplementedException named "Object::serialize" and "Object::deserialize".
    virtual void serialize(iByteOutputStream& out) const;
    virtual void deserialize(iByteInputStream& in);
    // The one way an object is disposed of: each concrete class destroys itself or goes back to its
    // pool. Object's throws "Unable to delete instance on kestrel::Object.  Call derived method
    // instead".
    virtual void deleteInstance();

protected:
    Object() = default;
    // Objects copy nothing of Object.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();
    // The object itself for Object's tag, else null.
    virtual void* _SeekClassIdentity(const ClassTag& tag) const;
};

// Shared ownership through a reference count: addRef when a pointer is kept, release when it is let
// go; the release that takes the count below 1 disposes of the object with deleteInstance. The count
// changes atomically, so two threads dropping the last two references dispose of it exactly once.
// The virtual base of most interfaces, so an object has one count however many it implements.
class CountedObject : public Object {
public:
    // "Veltrane.obj.CountedObject".
    static const ClassTagDecl& Tag();
    static ClassImp<CountedObject>& m_class();
    static LeakDetector& m_leakDetector();
    // Throws "It is invalid to create an interface instance: %hs": counted objects are made by their
    // own classes.
    static Object* newInstance();
    // The ordinary allocation, and the placement form that the class-level form would otherwise hide.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, void* place) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, void* place) noexcept;

    // A copy is a new object that nobody holds yet: its count starts at 0, and assignment keeps the
    // target's own count.
    CountedObject(const CountedObject& other);
    CountedObject& operator=(const CountedObject& other);

    std::uint32_t getRefCount() const;

    const ClassTag& getClassTag() const override;
    // Throws "It is invalid to clone an interface: %hs".
    Object* clone() const override;
    Class& getClass() const override;

protected:
    CountedObject() = default;
    ~CountedObject() override;
    void* _SeekClassIdentity(const ClassTag& tag) const override;
    // Count the object in and out of the class's leak detector.
    virtual void AddToLeakDetector();
    virtual void RemoveFromLeakDetector();

public:
    // Adds 1 and returns the new count.
    virtual std::uint32_t addRef();
    // Takes 1 off; a count of 1 or more is returned. Otherwise (the count was 1 or less) runs
    // FinalRelease, sets the count to 0, disposes of the object with deleteInstance and returns 0;
    // an error of deleteInstance reaches the caller.
    virtual std::uint32_t release();

private:
    friend class DynamicObject;

    // Runs once, just before deleteInstance, when the last reference goes.
    virtual void FinalRelease();

    std::int32_t m_refCount = 0;
};

// A counted object that the component factory can create by name, with a second construction step.
class DynamicObject : public virtual CountedObject {
public:
    // "Veltrane.obj.DynamicObject".
    static const ClassTagDecl& Tag();
    static ClassImp<DynamicObject>& m_class();
    static LeakDetector& m_leakDetector();
    // Throws "It is invalid to create an interface instance: %hs".
    static Object* newInstance();
    // The name of DynamicObject's tag.
    static const char* getRegisteredName();

    DynamicObject(const DynamicObject&) = default;
    DynamicObject& operator=(const DynamicObject&) = default;

    const ClassTag& getClassTag() const override;
    // Throws "It is invalid to clone an interface: %hs".
    Object* clone() const override;
    Class& getClass() const override;

    // The second construction step, run by the component factory while it holds a reference.
    virtual void FinalConstruct();

    // Takes 1 off a count above 0 and returns the count; never disposes of the object. It undoes a
    // temporary addRef on an object that nobody held before it.
    std::uint32_t ReleaseNoCheck();

protected:
    DynamicObject() = default;
    ~DynamicObject() override;
    void* _SeekClassIdentity(const ClassTag& tag) const override;
    void AddToLeakDetector() override;
    void RemoveFromLeakDetector() override;
};

// The mix-in of objects that their class object recycles through a pool.
class PooledObject {
public:
    // Run when the pool hands the object out again.
    virtual void onActivate() = 0;
    // Run when the object goes back into the pool: it drops what it holds.
    virtual void onDeactivate() = 0;

protected:
    PooledObject() = default;
    PooledObject(const PooledObject&) = default;
    PooledObject& operator=(const PooledObject&) = default;
    virtual ~PooledObject();
};

}  // namespace kestrel
