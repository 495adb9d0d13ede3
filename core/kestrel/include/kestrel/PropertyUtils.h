// The value and property helpers: splitting values into text items, defining and updating properties,
// reading properties in a wanted shape, the value-slot rules that properties apply to their values,
// collections kept inside a property as XML, and copying or moving values between collections.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Ptr.h"
#include "kestrel/PropertyRangeExceptions.h"

namespace kestrel {

class Value;
class BitFingerprintValue;
class BitsetValue;
class FlexArrayValue;
struct iNode;
struct iProperty;
struct iPropertyCollection;
struct iXMLReaderFunctions;
struct iXMLWriterFunctions;

namespace util {

// Which properties assignValuesTo and attachValuesTo handle.
enum AssignMode : std::int32_t {
    // Only those the destination does not have yet.
    AssignNew = 0,
    // Only those the destination already has.
    AssignExisting = 1,
    AssignAll = 2,
};

// ---- Splitting into items
// items: the texts of the elements cut at every separator character, each trimmed of white space;
// with dropEmpty the empty ones are left out.
void expandTextValue(const FlexArrayValue& value, const char16_t* separators, Array<WideString>& items,
                     bool dropEmpty);
// A value of no elements gives no items; texts and text arrays are split as they are, any other value
// as its text array.
void expandTextValue(const Value& value, const WideString& separators, Array<WideString>& items, bool dropEmpty);
// A property of one element is split at the separators (untrimmed); one of several gives its elements
// as texts. A missing property gives no items.
void findMultiValueProperty(const iPropertyCollection* collection, const char16_t* name, Array<WideString>& items,
                            const char16_t* separators);

// ---- Defining and updating
iProperty* setOrDefine(iPropertyCollection* collection, const char16_t* name, const Value& value);
iProperty* appendOrDefine(iPropertyCollection* collection, const char16_t* name, const Value& value);
iProperty* appendOrDefine(iPropertyCollection* collection, const char16_t* name, const char16_t* text);
// The property (re)defined with exactly the given items.
iProperty* defineStringArrayValue(iPropertyCollection* collection, const char16_t* name,
                                  const Array<WideString>& items);
iProperty* defineIntegerArrayValue(iPropertyCollection* collection, const char16_t* name, const Array<int>& items);
iProperty* defineDoubleArrayValue(iPropertyCollection* collection, const char16_t* name,
                                  const Array<double>& items);
iProperty* defineBooleanArrayValue(iPropertyCollection* collection, const char16_t* name, const Array<bool>& items);
iProperty* defineByteArrayValue(iPropertyCollection* collection, const char16_t* name,
                                const Array<unsigned char>& items);
iProperty* defineBitsetArrayValue(iPropertyCollection* collection, const char16_t* name,
                                  const Array<BitsetValue>& items);
iProperty* defineStringFingerprintValue(iPropertyCollection* collection, const char16_t* name,
                                        const Array<WideString>& items);
// Each item is stored as the 32-bit integer of the same bits.
iProperty* defineIntegerFingerprintValue(iPropertyCollection* collection, const char16_t* name,
                                         const Array<unsigned int>& items);
iProperty* defineBitFingerprintArrayValue(iPropertyCollection* collection, const char16_t* name,
                                          const Array<BitFingerprintValue>& items);
// Index 0 defines the property with value; any other index first pads the property to index elements
// with empty texts and then appends value.
void addValueToPropList(iPropertyCollection* collection, const char16_t* name, const Value& value,
                        std::uint32_t index);
// Pads the property (defined as an empty text when missing) with empty texts up to count elements;
// count 0 only looks it up.
iProperty* confirmPropValSize(iPropertyCollection* collection, const char16_t* name, std::uint32_t count);

// ---- Reading in a wanted shape
// False for a missing property; otherwise the value's bytes (integers and doubles by their low eight
// bits, bitsets packed least significant bit first).
bool getByteArray(const iPropertyCollection* collection, const char16_t* name, Array<unsigned char>& bytes);
// *index: where text is among the property's texts (A-Z matched in either case), -1 when absent.
void findStringValue(const iPropertyCollection* collection, const WideString& name, const WideString& text,
                     int* index);
void getIthStringValue(const iPropertyCollection* collection, int propertyIndex, int valueIndex, WideString& text);
void setIthStringValue(const iPropertyCollection* collection, int propertyIndex, int valueIndex,
                       const char16_t* text);
// Whether a text or text array holds text exactly.
bool contains(const Value& value, const char16_t* text);

// ---- The value-slot rules: a slot owns its value and may be given a new one
void CoerceToType(Value*& slot, const ClassTag& tag);
void SetValue(Value*& slot, const Value& value, bool readOnly, const char16_t* name);
void AppendToValue(Value*& slot, const Value& value, bool readOnly, const char16_t* name);

// ---- Collections stored in a property as property-list XML; a null writer or reader is made for
// the call
void setPropertyCollectionValue(iProperty* property, const iPropertyCollection* collection,
                                iXMLWriterFunctions* writer);
void getPropertyCollectionValue(const iProperty* property, Ptr<iPropertyCollection>& collection,
                                iXMLReaderFunctions* reader);

// ---- Copying (assign) or moving (attach) every value of one collection or node into another
void assignValuesTo(const iPropertyCollection* source, iPropertyCollection* destination, AssignMode mode,
                    bool append, bool unique);
void attachValuesTo(const iPropertyCollection* source, iPropertyCollection* destination, AssignMode mode,
                    bool append);
void assignValuesTo(const iNode* source, iNode* destination, AssignMode mode, bool append, bool unique);
void attachValuesTo(const iNode* source, iNode* destination, AssignMode mode, bool append);

}  // namespace util

}  // namespace kestrel
