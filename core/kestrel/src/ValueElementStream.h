// Writing and reading the elements of the value containers: each element's class name, then its own
// binary form, and the bound on how deeply containers may nest while they are read; and the typed
// readings that the containers of mixed values share.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Value.h"

namespace kestrel {

// Containers may hold containers; deeper data than this is refused as it is read, so a hostile
// stream cannot exhaust the stack.
constexpr int kMaxValueNesting = 64;

// The element's class-tag name as counted narrow text (0 for no name), then the element's own form.
void writeValueElement(iByteOutputStream& out, const Value& element);

// A new element, owned by the caller, of the class the stream names, after it has read its own form.
// Only a value class whose class object is already bound may be named: nothing is loaded, and a
// name that is missing, unknown or of a class that is not a value fails.
Value* readValueElement(iByteInputStream& in);

// One level of container nesting for as long as it lives, on this thread. Entering a level beyond
// kMaxValueNesting throws "Values are nested deeper than %d levels".
class ValueNestingLevel {
public:
    ValueNestingLevel();
    ValueNestingLevel(const ValueNestingLevel&) = delete;
    ValueNestingLevel& operator=(const ValueNestingLevel&) = delete;
    ~ValueNestingLevel();
};

// The elements read as numbers or booleans, appended to out: a text element counts only when it
// reads as one (and then as that), any other element by its own getter.
void appendElementDoubles(const Array<Value*>& elements, Array<double>& out);
void appendElementIntegers(const Array<Value*>& elements, Array<int>& out);
void appendElementBooleans(const Array<Value*>& elements, Array<bool>& out);

}  // namespace kestrel
