// VLT_INTERFACE, the declaration every interface shares: the class declaration of kestrel/Object.h
// for an abstract class, with protected construction and destruction.
//
// An interface is an abstract struct in namespace kestrel with a virtual base (CountedObject, or
// Object for the few that are not counted), so that an object implementing several interfaces has
// one object base and one reference count. Its header declares it with VLT_INTERFACE at the top of
// the body; one source file of the library defines it with KESTREL_DEFINE_CLASS (kestrel/Class.h),
// naming the tag "Veltrane.interface." followed by the interface's name and its direct bases:
//
//   struct iThing : public virtual CountedObject {       // header
//       VLT_INTERFACE(iThing)
//       virtual int count() const = 0;
//   };
//   KESTREL_DEFINE_CLASS(iThing, "Veltrane.interface.iThing", CountedObject)   // source
//
// An interface over Object alone gets the two leak-detector operations as its first own operations,
// since VLT_INTERFACE comes before every other operation. A non-virtual interface base shares the
// sub-object (and the start of the operation table); a virtual one stays a separate, shared part.
// Either way the source names the interface's direct bases, and a lookup answers the interface's
// own tag, then asks each base in that order:
//
//   struct iBig : public iThing { VLT_INTERFACE(iBig) };            // KESTREL_DEFINE_CLASS(iBig, "...", iThing)
//   struct iBoth : public virtual iThing, public virtual iOther {   // KESTREL_DEFINE_CLASS(iBoth, "...",
//       VLT_INTERFACE(iBoth)                                         //                      iThing, iOther)
//   };
//
// Creating an interface by its tag throws "It is invalid to create an interface instance: %hs",
// cloning one "It is invalid to clone an interface: %hs". Its leak detector is named by the tag and
// counts objects under the short name. The library's ordered initialiser calls Tag(), m_class() and
// m_leakDetector() of each.
//
// A class that implements more than one interface declares itself with KESTREL_CLASS like any
// class: each interface overrides the object operations, so only the class can give them one final
// version. An interface that is a concrete class with constructors of its own uses
// KESTREL_CLASS(Name, kAbstract) directly and declares its own.
//
// In the operation signatures, wide text is const char16_t* and narrow text const char*; text filled
// in for the caller is a WideString&.
#pragma once

#include "kestrel/ClassTag.h"
#include "kestrel/Object.h"
#include "kestrelCore/AllocBase.h"

// The class declaration of an interface, with construction, assignment and destruction protected:
// an interface is never made, copied or destroyed except as part of the object implementing it.
#define VLT_INTERFACE(Name)                    \
    KESTREL_CLASS(Name, ::kestrel::kAbstract) \
                                               \
protected:                                     \
    Name() = default;                          \
    Name(const Name&) = default;               \
    Name& operator=(const Name&) = default;    \
    ~Name() override = default;                \
                                               \
public:
