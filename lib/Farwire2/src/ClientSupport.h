// What the service clients share: the text conversions between the wire's UTF-8 and the object
// model's wide texts, and objects made by their class tags.
#pragma once

#include <cstdint>
#include <string>

#include "kestrel/ObjPtr.h"
#include "kestrel/Class.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

namespace Farwire2 {

// The starting bucket count of the clients' hash maps.
inline constexpr std::uint32_t kBuckets = 31;

inline const char16_t* orEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

// A wide text as UTF-8; null reads as empty.
inline kestrel::NarrowString utf8(const char16_t* text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text != nullptr ? text : u"", out, -1, false);
    return out;
}

// UTF-8 from the wire as a wide text; null reads as empty.
inline kestrel::WideString wide(const char* text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text != nullptr ? text : "", -1, false, false);
    return out;
}

// The text with the letters a-z in upper case: the server's setting names arrive in any case.
inline kestrel::WideString upperAscii(const kestrel::WideString& name) {
    std::u16string text(name.c_str() != nullptr ? name.c_str() : u"");
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return kestrel::WideString(text.c_str());
}

// An object made by its class tag and seen through one of its interfaces, owned here. The XML reader
// and writer are reached this way, so that the library does not link theirs. Throws when the class
// made does not answer the interface.
template <class Interface>
struct MadeByTag {
    explicit MadeByTag(const char* tag) : object(kestrel::newInstance(tag)) {
        face = object.get() != nullptr ? static_cast<Interface*>(object->getAs(Interface::Tag())) : nullptr;
        if (face == nullptr) {
            throw kestrel::Exception("Class %hs does not answer the interface it is made for", tag);
        }
    }
    Interface* operator->() const { return face; }

    kestrel::ObjPtr<kestrel::Object> object;
    Interface* face = nullptr;
};

}  // namespace Farwire2
