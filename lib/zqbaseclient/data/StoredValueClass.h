// The classes of stored values: only value classes already bound in this process are made from a
// class identity read from data; and the new, empty property lists of metadata.
#pragma once

#include <cstdint>

#include "kestrel/ClassTag.h"

namespace kestrel {
class Value;
struct iPropertyCollection;
}  // namespace kestrel

namespace zqb {

// The tag of a stored class identity: a class-tag hash, or (isHash false, streams before version 3)
// a class number of the tag registry. An identity that names no registered tag throws.
kestrel::ClassTag storedClassTag(std::int32_t identity, bool isHash);

// A new, empty value of the tag's class, owned by the caller. The data chooses the class, so only a
// value class whose class object is already bound qualifies: nothing is loaded on the data's behalf
// and an object of another family is disposed of at once. Otherwise throws "Class %hs not
// registered." or "Class %hs is not a value class.".
kestrel::Value* newStoredValue(const kestrel::ClassTag& tag);

// A new, empty property collection (the collection class of this library, from its pool), not yet
// counted: the caller's counted pointer takes the first reference.
kestrel::iPropertyCollection* newPropertyList();

}  // namespace zqb
