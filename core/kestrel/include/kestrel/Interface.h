// The scaffolding every interface shares: its statics, its refusal to be created or cloned, and its
// answers to lookups by tag.
//
// An interface is an abstract struct in namespace kestrel with a virtual base (CountedObject, or
// Object for the few that are not counted), so that an object implementing several interfaces has
// one object base and one reference count. Its header declares it with one macro at the top of the
// body; one source file of the library defines the scaffolding with a second macro:
//
//   // header                                      // source file (includes "kestrel/Class.h")
//   struct iThing : public virtual CountedObject { VLT_INTERFACE_STATICS(iThing, CountedObject)
//       VLT_INTERFACE(iThing)
//       virtual int count() const = 0;
//   };
//
//   // Object as virtual base: AddToLeakDetector and RemoveFromLeakDetector become the interface's
//   // first two own operations, so the macro comes before every other operation.
//   struct iPlain : public virtual Object {          VLT_INTERFACE_STATICS(iPlain, Object)
//       VLT_OBJECT_INTERFACE(iPlain)
//       virtual void run() = 0;
//   };
//
//   // A non-virtual interface base shares the sub-object (and the start of the operation table);
//   // a virtual one stays a separate, shared part. Either way the source lists every interface
//   // ancestor, nearest first, and a lookup answers them in that order.
//   struct iBig : public iThing {                    VLT_INTERFACE_STATICS(iBig, CountedObject, iThing)
//       VLT_INTERFACE(iBig)
//   };
//   struct iWide : public virtual iThing {           VLT_INTERFACE_STATICS(iWide, CountedObject, iThing)
//       VLT_INTERFACE(iWide)
//   };
//   struct iBigger : public iBig {                   VLT_INTERFACE_STATICS(iBigger, CountedObject,
//       VLT_INTERFACE(iBigger)                                             iBig, iThing)
//   };
//
// The tag is "Veltrane.interface." followed by the interface's name; its leak detector is named by
// the tag and counts objects under the short name. Creating an interface by its tag throws "It is
// invalid to create an interface instance: %hs", cloning one "It is invalid to clone an interface:
// %hs". The library's ordered initialiser calls Tag(), m_class() and m_leakDetector() of each.
//
// A class that implements interfaces answers its own tag in _SeekClassIdentity, asks each
// interface's _SeekClassIdentity in turn, then its base class's. One that implements more than one
// interface overrides getClassTag, getClass, clone, _SeekClassIdentity and the two leak-detector
// operations itself: each interface overrides them, so only the class can give them one final
// version.
//
// An interface that is a concrete class with constructors of its own uses VLT_INTERFACE_SCAFFOLDING
// in place of VLT_INTERFACE: the same scaffolding without the protected constructors and destructor.
//
// In the operation signatures, wide text is const char16_t* and narrow text const char*; text filled
// in for the caller is a WideString&.
#pragma once

#include "kestrel/ClassTag.h"
#include "kestrel/Object.h"
#include "kestrelCore/AllocBase.h"

namespace kestrel {

// The part of self that answers tag among the interface bases Bases, asked in order; null when none
// does. The fold stops at the first match.
template <class... Bases, class Self>
void* seekInterfaceBases([[maybe_unused]] const Self* self, [[maybe_unused]] const ClassTag& tag) {
    void* part = nullptr;
    (void)((tag == Bases::Tag() ? (part = partAddress(static_cast<const Bases*>(self)), true) : false) || ...);
    return part;
}

}  // namespace kestrel

// The statics and the object scaffolding of an interface whose virtual base is CountedObject.
#define VLT_INTERFACE(Name)                                        \
    VLT_INTERFACE_SCAFFOLDING(Name)                                \
                                                                   \
protected:                                                         \
    Name() = default;                                              \
    Name(const Name&) = default;                                   \
    Name& operator=(const Name&) = default;                        \
    ~Name() override = default;                                    \
                                                                   \
public:

// VLT_INTERFACE without the protected constructors, assignment and destructor, for the rare
// interface that is a concrete class and declares its own.
#define VLT_INTERFACE_SCAFFOLDING(Name)                            \
public:                                                            \
    static const ClassTagDecl& Tag();                              \
    static ClassImp<Name>& m_class();                              \
    static LeakDetector& m_leakDetector();                         \
    static Object* newInstance();                                  \
    const ClassTag& getClassTag() const override;                  \
    Class& getClass() const override;                              \
    Object* clone() const override;                                \
                                                                   \
protected:                                                         \
    void* _SeekClassIdentity(const ClassTag& tag) const override;  \
    void AddToLeakDetector() override;                             \
    void RemoveFromLeakDetector() override;                        \
                                                                   \
public:

// As VLT_INTERFACE for an interface whose virtual base is Object, which has no leak-detector
// operations to override: they are declared here as the interface's first two own operations.
#define VLT_OBJECT_INTERFACE(Name)                                 \
public:                                                            \
    virtual void AddToLeakDetector();                              \
    virtual void RemoveFromLeakDetector();                         \
    static const ClassTagDecl& Tag();                              \
    static ClassImp<Name>& m_class();                              \
    static LeakDetector& m_leakDetector();                         \
    static Object* newInstance();                                  \
    const ClassTag& getClassTag() const override;                  \
    Class& getClass() const override;                              \
    Object* clone() const override;                                \
                                                                   \
protected:                                                         \
    Name() = default;                                              \
    Name(const Name&) = default;                                   \
    Name& operator=(const Name&) = default;                        \
    ~Name() override = default;                                    \
    void* _SeekClassIdentity(const ClassTag& tag) const override;  \
                                                                   \
public:

// The definitions behind either declaring macro, at namespace kestrel scope in one source file of
// the library. VirtualBase is CountedObject or Object; the optional rest lists the interface's
// interface ancestors in the order a lookup asks them. Statics are built on first use and never
// destroyed, so objects released from exit handlers still find them.
#define VLT_INTERFACE_STATICS(Name, VirtualBase, ...)                                            \
    const ClassTagDecl& Name::Tag() {                                                            \
        static const ClassTagDecl* const tag = new ClassTagDecl("Veltrane.interface." #Name);    \
        return *tag;                                                                             \
    }                                                                                            \
    ClassImp<Name>& Name::m_class() {                                                            \
        static ClassImp<Name>* const instance = new ClassImp<Name>();                            \
        return *instance;                                                                        \
    }                                                                                            \
    LeakDetector& Name::m_leakDetector() {                                                       \
        static LeakDetector detector(Tag().getName());                                           \
        return detector;                                                                         \
    }                                                                                            \
    Object* Name::newInstance() { throwInvalidInstance(Tag()); }                                 \
    const ClassTag& Name::getClassTag() const { return Tag(); }                                  \
    Class& Name::getClass() const { return m_class(); }                                          \
    Object* Name::clone() const { throwInvalidClone(Tag()); }                                    \
    void* Name::_SeekClassIdentity(const ClassTag& tag) const {                                  \
        if (tag == Tag()) {                                                                      \
            return partAddress(this);                                                            \
        }                                                                                        \
        void* part = seekInterfaceBases<__VA_ARGS__>(this, tag);                                 \
        return part != nullptr ? part : VirtualBase::_SeekClassIdentity(tag);                    \
    }                                                                                            \
    void Name::AddToLeakDetector() { m_leakDetector().Add(this, #Name); }                        \
    void Name::RemoveFromLeakDetector() { m_leakDetector().Sub(this); }
