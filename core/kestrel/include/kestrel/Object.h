// kestrel::Object and the ownership bases of the object model (CountedObject, DynamicObject,
// PooledObject), and KESTREL_CLASS, the one way a class declares its identity.
//
// Identity is decided by class tags, never by the language's run-time type information, so that
// lookups work across libraries built separately. Every class has a tag, a class object that makes
// its instances (with or without a pool) and a leak detector, reached through functions (Tag(),
// m_class(), m_leakDetector()) whose objects are built on first use and never destroyed, so nothing
// depends on the order in which the files of a library or the libraries of a process are
// initialised; each library binds its classes from one ordered initialiser by calling them.
//
// A class declares all of it in two lines: KESTREL_CLASS at the top of its body, with its pool, and
// KESTREL_DEFINE_CLASS (kestrel/Class.h) in its source file, with its tag and the tagged bases that
// a lookup asks after its own tag, in order:
//
//   class CProperty : public kestrel::iProperty, ... {        // header
//       KESTREL_CLASS(CProperty, -1)
//       ...
//   };
//   KESTREL_DEFINE_CLASS(CProperty, "Veltrane.data.Property", kestrel::iProperty)   // source
//
// The pool is the most idle objects the class object keeps (-1: no limit), or kNoPool (instances
// are made with new and deleted), or kAbstract (the class is neither made nor cloned: interfaces
// and abstract bases). Object and CountedObject, the roots that introduce these operations, are
// written out by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kestrel/ClassTag.h"
#include "kestrelCore/AllocBase.h"

// At the top of the body of class Cls: its statics (kPoolLimit, Tag, m_class, m_leakDetector),
// creation (newInstance from the class object; allocate, allocateCopy and deallocate outside any
// pool) and the identity and lifecycle operations, all defined by KESTREL_DEFINE_CLASS. Pool is a
// limit (-1: none), kNoPool or kAbstract. The leak-detector operations are declared virtual here so
// that a class over Object alone gets them as its first own operations. Leaves the access at
// public.
#define KESTREL_CLASS(Cls, Pool)                                                        \
public:                                                                                 \
    static constexpr std::int32_t kPoolLimit = (Pool);                                  \
    static const ::kestrel::ClassTagDecl& Tag();                                        \
    static ::kestrel::ClassObject<Cls, (Pool)>& m_class();                              \
    static ::kestrel::LeakDetector& m_leakDetector();                                   \
    static Cls* newInstance();                                                          \
    static Cls* allocate();                                                             \
    Cls* allocateCopy() const;                                                          \
    static void deallocate(Cls* object);                                                \
    virtual void AddToLeakDetector();                                                   \
    virtual void RemoveFromLeakDetector();                                              \
    const ::kestrel::ClassTag& getClassTag() const override;                            \
    ::kestrel::Class& getClass() const override;                                        \
    ::kestrel::Object* clone() const override;                                          \
    void deleteInstance() override;                                                     \
                                                                                        \
protected:                                                                              \
    void* _SeekClassIdentity(const ::kestrel::ClassTag& tag) const override;            \
                                                                                        \
private:                                                                                \
    friend struct ::kestrel::ClassForm<Cls>;                                            \
    friend class ::kestrel::PooledClassImp<Cls, (Pool)>;                                \
    template <class T_, class... A_>                                                    \
    friend T_* ::kestrel::constructInBlock(const char16_t* failure, const A_&... args); \
    template <class T_, class... A_>                                                    \
    friend T_* ::kestrel::constructWithNew(const A_&... args);                          \
    template <class T_>                                                                 \
    friend void ::kestrel::destroyInBlock(T_* object);                                  \
                                                                                        \
public:

namespace kestrel {

class Class;
template <class T>
class ClassImp;
template <class T, std::int32_t N>
class PooledClassImp;
template <class T>
struct ClassForm;
template <class T, class... A>
T* constructInBlock(const char16_t* failure, const A&... args);
template <class T, class... A>
T* constructWithNew(const A&... args);
template <class T>
void destroyInBlock(T* object);
class iByteOutputStream;
class iByteInputStream;

// The pool argument of KESTREL_CLASS besides a limit of idle objects (-1: no limit).
// A class object without a pool: instances are made with new and deleted when handed back.
inline constexpr std::int32_t kNoPool = -2;
// An abstract class or interface: its class object refuses to make or clone an instance.
inline constexpr std::int32_t kAbstract = -3;

// The class object of a class with that pool argument.
template <class T, std::int32_t Pool>
using ClassObject = std::conditional_t<(Pool >= -1), PooledClassImp<T, Pool>, ClassImp<T>>;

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
    // The object itself for Object's tag, else null. Every override answers by the tag and the
    // class alone, never by the object's state: classes remember which base answered a tag.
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
    // addRef for an object just made, which no other thread can reach yet: a count of 0 becomes 1
    // by a store, without addRef's locked step. Any other count is raised as addRef raises it. Not
    // virtual: only for objects of a class known not to count in a way of its own.
    std::uint32_t addFirstRef();
    // Takes 1 off; a count of 1 or more is returned. Otherwise (the count was 1 or less) runs
    // FinalRelease, sets the count to 0, disposes of the object with deleteInstance and returns 0;
    // an error of deleteInstance reaches the caller.
    virtual std::uint32_t release();
    // release without the disposal: true when the last reference went (FinalRelease has run and
    // the count is 0), and the caller then disposes of the object, as deleteInstance would (a
    // pooled class's giveBackAll). Not virtual: only for objects of a class known not to count in
    // a way of its own.
    bool releaseKeepingObject();

private:
    friend class DynamicObject;

    // Runs once, just before deleteInstance, when the last reference goes.
    virtual void FinalRelease();

    std::int32_t m_refCount = 0;
};

// A counted object that the component factory can create by name, with a second construction step.
// "Veltrane.obj.DynamicObject"; abstract.
class DynamicObject : public virtual CountedObject {
    KESTREL_CLASS(DynamicObject, kAbstract)

    // The name of DynamicObject's tag.
    static const char* getRegisteredName();

    DynamicObject(const DynamicObject&) = default;
    DynamicObject& operator=(const DynamicObject&) = default;

    // The second construction step, run by the component factory while it holds a reference.
    virtual void FinalConstruct();

    // Takes 1 off a count above 0 and returns the count; never disposes of the object. It undoes a
    // temporary addRef on an object that nobody held before it.
    std::uint32_t ReleaseNoCheck();

protected:
    DynamicObject() = default;
    ~DynamicObject() override;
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

