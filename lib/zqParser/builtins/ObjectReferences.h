// Object references: how data nodes and components travel through scripts as byte arrays, the
// process-wide table of the objects handed out that way, and the property-name bytes they carry.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
class ByteArrayValue;
class Value;
struct iComponentInfo;
struct iNode;
}  // namespace kestrel

// A reference is 8 bytes, optionally followed by extra bytes (the UTF-16 units of a property name,
// low byte first). The 8 bytes are never an address: they are a handle, a slot of the table below
// (low 32 bits) and that slot's generation (high 32 bits), little-endian. 8 zero bytes are the null
// reference; no live handle is all zeros, since generations start at 1.
//
// Scripts can hand any bytes back, so a decoder turns them into an object only through the table:
// a slot that does not exist, a generation that does not match, an object of the other kind, or an
// object that nothing but the table still holds (taken out of its tree and let go by its owner) is
// refused. The table holds one count on each object it lists, so an object it lists is never freed
// under it; objects that only the table still holds are let go as the table grows (and by
// zqReleaseUnheldObjectReferences), and their handles are refused from then on.

// Writes the reference into the value: exactly 8 bytes, then the extra bytes when given. A null
// object gives the null reference.
void zqEncodeObjectReference(kestrel::iNode* node, kestrel::ByteArrayValue& value,
                             const kestrel::Array<unsigned char>* extra = nullptr);
void zqEncodeObjectReference(kestrel::iComponentInfo* component, kestrel::ByteArrayValue& value,
                             const kestrel::Array<unsigned char>* extra = nullptr);

// The object of a reference, or null for the null reference when allowNull. With extra, the bytes
// after the first 8 are copied there; without it, more than 8 bytes are refused. Failures:
// "Expected an object reference of ByteArray type, found a %ls" (the value's class name), "Object
// reference size is wrong: should contain at least %d bytes, contained %d bytes", "Object
// reference size is wrong: should contain %d bytes, contained %d bytes", "Found NULL object
// reference where not allowed", and "Object reference does not name a live data node" (or "...
// component") for bytes that name nothing the table holds for that kind.
kestrel::iNode* zqDecodeNodeReference(const kestrel::Value& value, bool allowNull,
                                      kestrel::Array<unsigned char>* extra = nullptr);
kestrel::iComponentInfo* zqDecodeComponentReference(const kestrel::Value& value, bool allowNull,
                                                    kestrel::Array<unsigned char>* extra = nullptr);

// Two bytes per UTF-16 unit, low byte first; the output is emptied first.
void zqTextToBytes(const kestrel::WideString& text, kestrel::Array<unsigned char>& bytes);
// The reverse; an odd last byte is ignored.
void zqBytesToText(const kestrel::Array<unsigned char>& bytes, kestrel::WideString& text);

// Lets go of every listed object that nothing but the table holds (and so of the trees below them),
// until none is left; their handles are refused from then on. Answers how many were let go.
std::uint32_t zqReleaseUnheldObjectReferences();
// How many objects the table lists.
std::uint32_t zqObjectReferenceCount();
