// Property lookup shortcuts over kestrel's property interfaces: readers with defaults, defining and
// copying with a rule for empty input, metadata access, the fixed sets of infrastructure, run-time
// and reserved metadata names, and the conversion of database column names into property names.
//
// A property is absent when the collection does not have it or it holds a null value. For the
// boolean, integer and double readers a property whose value is a StringValue with an empty text
// counts as absent too; the string readers take that empty text as a value.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/iProperty.h"

namespace kestrel {

class Value;

namespace util {

// What defineValue does with an empty text and copyValue with a missing source.
enum UndefinedOrEmptyValueBehavior : std::int32_t {
    Refuse = 0,         // "Unexpected empty string in defineValue"; copyValue reads the source with get
    Remove = 1,         // the property is removed
    SetNull = 2,        // the property gets a NullValue
    SetEmptyString = 3  // the property gets the empty text
};

bool findBoolean(const iPropertyCollection* collection, const char16_t* name, bool defaultValue, bool* found = nullptr);
int findInteger(const iPropertyCollection* collection, const char16_t* name, int defaultValue, bool* found = nullptr);
double findDouble(const iPropertyCollection* collection, const char16_t* name, double defaultValue,
                  bool* found = nullptr);
// text becomes the property's text, else defaultText, else empty.
void findString(const iPropertyCollection* collection, const char16_t* name, WideString& text,
                const char16_t* defaultText = nullptr, bool* found = nullptr);
// The property's text split into items at separator (single-quoted items allowed); items is
// emptied first and stays empty for an absent, empty or sizeless value.
void findStrings(const iPropertyCollection* collection, const char16_t* name, Array<WideString>& items,
                 char16_t separator, bool* found = nullptr);
// As above, the separator being a text.
void findStrings(const iPropertyCollection* collection, const char16_t* name, Array<WideString>& items,
                 const char16_t* separatorText, bool* found = nullptr);
// The value's texts; an absent property gives a copy of defaultItems, or leaves items as it was.
void findStringArray(const iPropertyCollection* collection, const char16_t* name, Array<WideString>& items,
                     const Array<WideString>* defaultItems = nullptr, bool* found = nullptr);
// The raw value of a present property; value is left alone otherwise.
bool findParameterValue(const iPropertyCollection* collection, const char16_t* name, const Value*& value);
// Presence; value is set only when present.
bool FindBooleanProperty(const iPropertyCollection* collection, const char16_t* name, bool& value);
bool FindIntegerProperty(const iPropertyCollection* collection, const char16_t* name, int& value);
// value becomes the text of a present property, or empty. False when absent, when enabledOnly and
// the parameter is disabled (a property that is no parameter throws NotImplementedException), and
// otherwise whether value is not empty.
bool FindStringProperty(const iPropertyCollection* collection, const char16_t* name, WideString& value,
                        bool enabledOnly);

// Defines or updates the property with the text; an empty (missing) text is handled by behavior.
iProperty* defineValue(iPropertyCollection* collection, const char16_t* name, const char16_t* text,
                       UndefinedOrEmptyValueBehavior behavior);
// Copies the source property's value into the target's property of targetName; a missing source
// is handled by behavior (a behavior outside 0-3 then throws).
void copyValue(const iPropertyCollection* collection, const char16_t* sourceName, iPropertyCollection* target,
               const char16_t* targetName, UndefinedOrEmptyValueBehavior behavior);
// A property of the same name in collection with everything of property; null when either is null.
iProperty* define(iPropertyCollection* collection, const iProperty* property);

// The metadata property of that name; null when there is none.
iProperty* findMetadata(iProperty* property, const char16_t* name);
const iProperty* findMetadata(const iProperty* property, const char16_t* name);
// The metadata list, or null.
const iPropertyCollection* findMetaDataCollection(const iProperty* property);
// The metadata list, created when missing. Throws "Invalid property pointer!" for null and
// "Invalid property: No metadata" when the property has no metadata object.
iPropertyCollection* getMetaDataCollection(iProperty* property);

// Whether the property's value is a ByteArrayValue.
bool CheckByteArrayProperty(const iProperty* property);
// Reads "Complete": false when it is missing or empty; otherwise forEachData tells whether it is
// "For Each Data" (A to Z folded) and the result is true.
bool CheckForEachDataParameter(const iPropertyCollection* collection, bool& forEachData);
// Membership of the fixed name sets, A to Z folded.
bool isInfrastructureParam(const char16_t* name);
bool isRuntimeParam(const char16_t* name);
bool isReservedMetadataName(const char16_t* name);
// "$(" name ")" gives name and true.
bool parsePromotedValue(const char16_t* text, WideString& name);
// ORDER_ID gives orderId; a word "FK" or "PK" after an underscore gives "Id".
void CamelCaseColumnName(const WideString& column, WideString& name);

}  // namespace util
}  // namespace kestrel
