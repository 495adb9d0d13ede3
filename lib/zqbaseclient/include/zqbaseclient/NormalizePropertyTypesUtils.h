// CNormalizePropertyTypesUtils: one value type per property name, inferred over a stream of
// records, with per-property statistics and the coercion of values to the type.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ClassTag.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashMap.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringValue.h"

namespace kestrel {
class ArrayValue;
class Value;
struct iContext;
struct iProperty;
}  // namespace kestrel

// The caller hands it one property of one record at a time. Inferring over all records, then
// gathering statistics over all records, then coercing every record to the final DesiredClassTag
// is the order in which the per-property state settles.
class CNormalizePropertyTypesUtils {
public:
    // The format choices of a caller's type dialog; only StringToFormatEnum reads them.
    enum enumFormat {
        BooleanTF = 0,
        BooleanTrueFalse = 1,
        BooleanYN = 2,
        Boolean10 = 3,
        DoubleUsingFormat = 4,
        DateTimeUsingFormat = 5,
    };

    // How array values are taken; only ArrayValuesAreFirstElement changes the inference.
    enum enumArrayValuesAre : int {
        ArrayValuesAreArrays = 0,
        ArrayValuesAreFirstElement = 2,
    };

    using TextSet = kestrel::HashMapNoCase<kestrel::WideString, bool>;

    // What the normaliser knows of one property name. The type lattice is Null < Boolean < Integer
    // < Double < DateTime < String < any value: the desired type is the lowest not ruled out.
    struct PropState {
        explicit PropState(const char16_t* stateName);
        PropState(const PropState& other);
        PropState& operator=(const PropState& other);

        kestrel::WideString name;
        bool notNull = false;
        bool notBoolean = false;
        bool notInteger = false;
        bool notDouble = false;
        bool notDateTime = false;
        bool notString = false;
        int arrayCount = 0;
        int missingCount = 0;
        int failedCount = 0;
        bool ignore = false;
        // A type the caller imposes instead of the inferred one.
        bool hasForcedType = false;
        kestrel::ClassTag forcedType;
        // Calls of UpdatePropertyInfo, ignored ones included.
        int recordCount = 0;
        bool hasDateRange = false;
        kestrel::DateTimeValue minDate;
        kestrel::DateTimeValue maxDate;
        bool hasRange = false;
        double minimum = 0;
        double maximum = 0;
        int nanCount = 0;
        int infiniteCount = 0;
        // The distinct texts of the values, until collection stops for textTooLong or
        // tooManyCategories.
        TextSet categories{31};
        bool textTooLong = false;
        bool tooManyCategories = false;
    };

    CNormalizePropertyTypesUtils();
    CNormalizePropertyTypesUtils(const CNormalizePropertyTypesUtils& other);
    CNormalizePropertyTypesUtils& operator=(const CNormalizePropertyTypesUtils&) = delete;
    virtual ~CNormalizePropertyTypesUtils();

    // ---- Configuration; Initialize resets every setting, so the setters follow it.
    void Initialize(kestrel::iContext* context);
    void SetMissingValueStrings(const kestrel::Array<kestrel::WideString>& texts);
    void SetIgnoreProperties(const kestrel::Array<kestrel::WideString>& names);
    bool IsIgnoreProperty(const char16_t* name) const;
    void SetCheckDateTime(bool check) { m_checkDateTime = check; }
    void SetUseCalculableTypes(bool use) { m_useCalculableTypes = use; }
    void SetNumeric01IsInteger(bool numeric01IsInteger) { m_numeric01IsInteger = numeric01IsInteger; }
    // -1: no limit.
    void SetMaxCategories(int maxCategories) { m_maxCategories = maxCategories; }
    // -1: no limit.
    void SetTextLength(int textLength) { m_textLength = textLength; }
    void SetArrayValuesAre(enumArrayValuesAre arrayValuesAre) { m_arrayValuesAre = arrayValuesAre; }
    enumArrayValuesAre GetArrayValuesAre() const { return m_arrayValuesAre; }

    // ---- Property states, in order of first sight
    bool HasPropState(const char16_t* name) const;
    // Created on first sight. The reference stays valid until the next Initialize.
    PropState& GetPropState(const char16_t* name);
    std::uint32_t GetNumPropStates() const;
    std::uint32_t GetNumPropertyNames() const;
    PropState& GetIthPropState(std::uint32_t index);
    const kestrel::WideString& GetIthPropertyName(std::uint32_t index) const;

    // ---- The names of properties with missing, failed and array values
    void DeclarePropertyHasMissingValue(const char16_t* name);
    void DeclarePropertyHasFailedToCoerceValue(const char16_t* name);
    void DeclarePropertyHasArrayValue(const char16_t* name);
    const kestrel::Array<kestrel::WideString>& GetPropertiesWithMissingValue() const { return m_propertiesWithMissingValue; }
    const kestrel::Array<kestrel::WideString>& GetPropertiesWithFailedToCoerceValue() const {
        return m_propertiesWithFailedToCoerceValue;
    }
    const kestrel::Array<kestrel::WideString>& GetPropertiesWithArrayValue() const { return m_propertiesWithArrayValue; }

    // ---- Per property and record
    // The inference step for one record.
    void UpdateInferredPropertyType(kestrel::iProperty& property, PropState& state, bool& hasMissingValue,
                                    bool& failedToCoerce, bool& hasArrayValue);
    // The statistics step for one record.
    void UpdatePropertyInfo(const kestrel::iProperty& property, PropState& state);
    // The decided type; the Value tag means that the values are left as they are.
    const kestrel::ClassTag& DesiredClassTag(const PropState& state, bool& isArray) const;
    static const char16_t* DesiredClassTagToString(const kestrel::ClassTag& tag, bool isArray);
    // Converts the property's value to the tag's class; failedToCoerce reports a value that
    // cannot take it.
    void CoerceProperty(kestrel::iProperty& property, const kestrel::ClassTag& tag, PropState& state,
                        bool& hasMissingValue, bool& failedToCoerce, bool& hasArrayValue);

    // ---- Value tests
    bool ContainsMissingValue(const kestrel::iProperty& property) const;
    void ReplaceMissingValues(kestrel::iProperty& property, const char16_t* replacement) const;
    void ReplaceMissingValuesForTag(const kestrel::ClassTag& tag, kestrel::iProperty& property) const;
    bool HasReplaceMissingValuesForTag(const kestrel::ClassTag& tag) const;
    bool canCoerceToDateTime(const char16_t* text) const;
    bool IsNumeric01Column(const TextSet& categories) const;
    // The property's array value, or null; a byte array that starts like an image or document is
    // one binary value, not an array.
    const kestrel::ArrayValue* IsNonImageArrayValue(const kestrel::iProperty& property) const;
    // The MIME type of the data's signature, or null.
    static const char16_t* GetImageMimeType(const unsigned char* bytes, std::uint32_t count);
    static enumFormat StringToFormatEnum(const char16_t* text);

    // ---- Replacements of missing values, by desired type; set by the caller after Initialize.
    bool replaceMissingBoolean = false;
    kestrel::BooleanValue missingBooleanValue;
    kestrel::WideString missingBooleanText;
    bool replaceMissingInteger = false;
    kestrel::IntegerValue missingIntegerValue;
    kestrel::WideString missingIntegerText;
    bool replaceMissingDouble = false;
    kestrel::DoubleValue missingDoubleValue;
    kestrel::WideString missingDoubleText;
    // Also used for Null.
    bool replaceMissingString = false;
    kestrel::StringValue missingStringValue;
    kestrel::WideString missingStringText;
    bool replaceMissingDateTime = false;
    kestrel::DateTimeValue missingDateTimeValue;
    kestrel::WideString missingDateTimeText;

private:
    bool isMissingText(const char16_t* text) const;
    void observeValue(const kestrel::Value& value, PropState& state) const;
    void observeText(const char16_t* text, PropState& state) const;
    // Ranges and categories of UpdatePropertyInfo; false ends the step.
    bool updateNumberRange(const kestrel::Value& value, const kestrel::ArrayValue* array, bool asDouble,
                           PropState& state) const;
    void updateDateRange(const kestrel::Value& value, PropState& state);
    void updateCategories(const kestrel::Value& value, const kestrel::ArrayValue* array, PropState& state);
    bool addCategory(const kestrel::WideString& text, PropState& state) const;

    kestrel::iContext* m_context = nullptr;
    kestrel::HashMapNoCase<kestrel::WideString, std::uint32_t> m_propStateIndex{31};
    // Each state is held on its own, so a reference to it survives the creation of others.
    std::vector<std::unique_ptr<PropState>> m_propStates;
    kestrel::Array<kestrel::WideString> m_propertyNames;
    kestrel::Array<kestrel::WideString> m_propertiesWithMissingValue;
    kestrel::Array<kestrel::WideString> m_propertiesWithFailedToCoerceValue;
    kestrel::Array<kestrel::WideString> m_propertiesWithArrayValue;
    kestrel::Array<kestrel::WideString> m_missingValueStrings;
    bool m_emptyIsMissing = false;
    bool m_checkDateTime = false;
    bool m_useCalculableTypes = false;
    bool m_numeric01IsInteger = false;
    int m_maxCategories = -1;
    int m_textLength = -1;
    enumArrayValuesAre m_arrayValuesAre = ArrayValuesAreArrays;
    kestrel::HashMapNoCase<kestrel::WideString, bool> m_ignoreProperties{31};
    // Reused inside the operations; no state between calls.
    kestrel::WideString m_scratchText;
    kestrel::DateTimeValue m_scratchDate;
};
