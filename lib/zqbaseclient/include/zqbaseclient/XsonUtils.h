// XSONUtils: the XSON forms of kestrel values and properties, the scope guards that begin and end
// XSON objects and arrays, and the key and class-tag helpers that the node forms share.
//
// A value is written as one keyed element: scalars as typed elements, the plain arrays as arrays,
// everything else as an object that names its class under "__ctag__" (the class tag without
// "Veltrane.value." and "Value") and holds its content under "__data__" and "__dims__". The
// generator and parser are the caller's; nothing here creates one or keeps one between calls.
//
// Every function adds "XSONUtils" and its own name to an exception that passes through it.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXSON.h"

namespace XSONUtils {

// The kinds that kestrel::iXSONElement::getType answers. Kind 3 is never written by these forms;
// where a value is read, it is read as text like a string.
enum XSONElementType : int {
    xsonString = 0,
    xsonBoolean = 1,
    xsonInteger = 2,
    xsonDouble = 4,
    xsonNull = 5,
    xsonBinary = 6,
    xsonDate = 7,
    xsonObject = 8,
    xsonArray = 9,
};

// The value classes that have a form of their own, by the exact class tag (a subclass has none).
// The numbers appear in messages.
enum ValueType : int {
    stringType = 0,
    doubleType = 1,
    integerType = 2,
    booleanType = 3,
    nullType = 4,
    dateTimeType = 5,
    byteType = 6,
    flexType = 7,
    hashTableType = 8,
    bitsetType = 9,
    bitset2DType = 10,
    bitset3DType = 11,
    bitFingerprintType = 12,
    missingType = 13,
    stringArrayType = 16,
    stringFingerprintType = 17,
    doubleArrayType = 18,
    doubleFingerprintType = 19,
    integerArrayType = 20,
    integerFingerprintType = 21,
    booleanArrayType = 22,
    nullArrayType = 23,
    valueArrayType = 24,
    byteArrayType = 25,
    flexArrayType = 26,
    bitsetArrayType = 27,
    bitFingerprintArrayType = 28,
    nDimValueArrayType = 29,
};

// Reserved keys of the value objects.
inline constexpr const char* kClassTagKey = "__ctag__";
inline constexpr const char* kDataKey = "__data__";
inline constexpr const char* kDimensionsKey = "__dims__";

// The debug target of the XSON forms.
inline constexpr const char* kDebugTarget = "MongoDBDebug";

// Begins an object under the key on construction and ends it on destruction, so that an exception
// leaving a form still ends every object the form began. Members go through generator().
class iXSONObjectGeneratorGuard {
public:
    iXSONObjectGeneratorGuard(kestrel::iXSONGenerator* generator, const char* key, bool flag);
    // Copying would end the object twice.
    iXSONObjectGeneratorGuard(const iXSONObjectGeneratorGuard&) = delete;
    iXSONObjectGeneratorGuard& operator=(const iXSONObjectGeneratorGuard&) = delete;
    ~iXSONObjectGeneratorGuard();

    // The generator that beginObject answered: the one for the object's members.
    kestrel::iXSONGenerator* generator() const { return m_generator; }

private:
    kestrel::iXSONGenerator* m_generator;
};

// The same for an array, whose elements go through generator() under their decimal indexes.
class iXSONArrayGeneratorGuard {
public:
    iXSONArrayGeneratorGuard(kestrel::iXSONGenerator* generator, const char* key, bool flag);
    iXSONArrayGeneratorGuard(const iXSONArrayGeneratorGuard&) = delete;
    iXSONArrayGeneratorGuard& operator=(const iXSONArrayGeneratorGuard&) = delete;
    ~iXSONArrayGeneratorGuard();

    kestrel::iXSONGenerator* generator() const { return m_generator; }

private:
    kestrel::iXSONGenerator* m_generator;
};

// The kind of the exact class tag, or -1 for any other class.
ValueType getValueTagType(const kestrel::ClassTag& tag);

// Reads on from the parser's position to the first element whose key equals key byte for byte (a
// null key matches an element without key) and answers it, or null when the elements run out. The
// elements passed are consumed; callers rewind when they need them again.
kestrel::iXSONElement* findElementByKey(kestrel::iXSONParser* parser, const char* key);

// The tag text without a leading "Veltrane.data.", or the whole text when it has none.
void getShortNodeClassTag(const kestrel::ClassTag& tag, kestrel::NarrowString& out);

// The node class named by the object's "__ctag__": the text as it stands when it holds a '.', else
// "Veltrane.data." in front of it; "Veltrane.data.BaseNode" when the object has none. The parser is
// rewound in every case.
void getNodeClassTag(kestrel::iXSONParser* parser, kestrel::NarrowString& out);

// Writes the value as one element under the key (UTF-8).
void serializeProperty(const char* key, const kestrel::Value& value, kestrel::iXSONGenerator* generator);

// Reads the element into a new value in the holder; what the holder held before goes back. A read
// that fails part-way leaves the value made so far in the holder.
void deserializeValue(kestrel::iXSONElement* element, kestrel::ObjPtr<kestrel::Value>& holder);

// Reads the element as a new property of the collection, named by the element's key, with flags 0.
// The property is defined only once its value has been read; a name the collection already holds
// fails as define fails, and the value read is given back.
void deserializeProperty(kestrel::iXSONElement* element, kestrel::iPropertyCollection* collection);

}  // namespace XSONUtils
