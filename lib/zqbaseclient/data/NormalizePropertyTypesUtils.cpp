// CNormalizePropertyTypesUtils: type inference, statistics and coercion over streams of records.
#include "zqbaseclient/NormalizePropertyTypesUtils.h"

#include <cmath>
#include <cstring>

#include "kestrel/ArrayValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iContext.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "ValueAs.h"

namespace {

// Infers one type per named property over many records, gathers statistics and converts values to
// the chosen type. UpdateInferredPropertyType feeds each value into the property's PropState,
// whose "not" flags start clear and are only ever set by observation; DesiredClassTag then picks
// the narrowest type still possible. UpdatePropertyInfo uses that type to collect ranges and
// categories, so it belongs after inference, and CoerceProperty rewrites the values. Missing
// values take no part in inference and are left alone by coercion. The scratch members are shared
// by these steps, so one object must not be used by two threads at once.
constexpr const char16_t* kClass = u"CNormalizePropertyTypesUtils";
// trace spells the same target as a wide text; the two must stay equal, or the check and the
// output would refer to different targets.
constexpr const char* kNormalizeDebugTarget = "normalizepropertytypes";

// Signatures of binary data that arrives as a byte array but stands for one document or image.
struct Signature {
    const unsigned char* bytes;
    // Length in bytes; GetImageMimeType compares only when the data has at least this many.
    std::uint32_t length;
    const char16_t* mimeType;
};

constexpr unsigned char kPdf[] = {0x25, 0x50, 0x44, 0x46};
constexpr unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr unsigned char kPng2[] = {0x88, 0x9A, 0x0D, 0x12};
constexpr unsigned char kJpeg1[] = {0xFF, 0xD8, 0xFF, 0xE1};
constexpr unsigned char kJpeg2[] = {0xFF, 0xD8, 0xFF, 0xE0};
constexpr unsigned char kJfif[] = {0x4A, 0x46, 0x49, 0x46, 0x00};
constexpr unsigned char kExif[] = {0x45, 0x78, 0x69, 0x66, 0x00};
constexpr unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38};
constexpr unsigned char kTiffLittle[] = {0x49, 0x49, 0x2A, 0x00};
constexpr unsigned char kTiffBig[] = {0x4D, 0x4D, 0x00, 0x2A};
constexpr unsigned char kZip[] = {0x50, 0x4B, 0x03, 0x04};

// Tried in this order.
constexpr Signature kSignatures[] = {
    {kPdf, sizeof kPdf, u"application/pdf"},  {kPng, sizeof kPng, u"image/png"},
    {kPng2, sizeof kPng2, u"image/png"},      {kJpeg1, sizeof kJpeg1, u"image/jpeg"},
    {kJpeg2, sizeof kJpeg2, u"image/jpeg"},   {kJfif, sizeof kJfif, u"image/jpeg"},
    {kExif, sizeof kExif, u"image/jpeg"},     {kGif, sizeof kGif, u"image/gif"},
    {kTiffLittle, sizeof kTiffLittle, u"image/tiff"}, {kTiffBig, sizeof kTiffBig, u"image/tiff"},
    {kZip, sizeof kZip, u"application/zip"},
};

// The texts of enumFormat, in the order of its values.
constexpr const char16_t* kFormatTexts[] = {
    u"Boolean (TF)",
    u"Boolean (True False)",
    u"Boolean (YN)",
    u"Boolean (10)",
    u"Double (using Format string)",
    u"DateTime (using Format string)",
};

bool debugging() {
    // Asked once, on the first call, and kept for the rest of the process; switching the target
    // later has no effect here.
    static const bool active = kestrel::Exception::isDebugTargetActive(kNormalizeDebugTarget);
    return active;
}

template <class... A>
void trace(const char16_t* format, const A&... args) {
    if (debugging()) {
        kestrel::Exception::debug(u"normalizepropertytypes", format, args...);
    }
}

// Compares tags for equality, so a scalar and its array form are different types here. Use findAs
// where a value of a more general kind is wanted.
bool is(const kestrel::Value& value, const kestrel::ClassTag& tag) { return value.getClassTag() == tag; }

using zqbaseclient_value::as;

bool sameTextNoCase(const char16_t* a, const char16_t* b) {
    // Null counts as the empty text, so null and "" are the same.
    return kestrel::WideString(a != nullptr ? a : u"").equalsNoCase(b != nullptr ? b : u"");
}

bool isEmpty(const char16_t* text) { return text == nullptr || *text == 0; }

// A double that equals its floor counts as a whole number.
bool isWhole(double number) { return number == std::floor(number); }

// A property that a component of the database calculates starts out ruling out every type below the
// one that component declares for it; a text output may still turn out to hold dates.
void seedFromCalculableType(kestrel::iContext& context, const kestrel::WideString& name,
                            CNormalizePropertyTypesUtils::PropState& state) {
    // Without a server there is no component database to ask, and the state keeps all types open.
    kestrel::iServerConfigAndDB* server = context._getServerConfigAndDB();
    if (server == nullptr) {
        return;
    }
    kestrel::iComponentDB& database = *server;
    kestrel::Array<kestrel::WideString> calculators;
    database.FindComponentsForCalculableProperty(name.c_str(), calculators);
    if (calculators.getSize() == 0) {
        return;
    }
    kestrel::Ptr<kestrel::iComponentInfo> component;
    // If several components calculate the property, only the first one found decides the type.
    database.findComponentInfo(calculators[0].c_str(), component, 254);
    const kestrel::ClassTag& output = component->getOutputClassTag(name.c_str());
    if (output == kestrel::BooleanValue::Tag()) {
        // Setting flags up front gives the type a lower bound. With a Double output, a column that
        // holds only 1 and 0 still ends as Double, because Boolean and Integer are ruled out
        // before the first value is seen. An output type not listed here seeds nothing.
        state.notNull = true;
    } else if (output == kestrel::IntegerValue::Tag()) {
        state.notNull = state.notBoolean = true;
    } else if (output == kestrel::DoubleValue::Tag()) {
        state.notNull = state.notBoolean = state.notInteger = true;
    } else if (output == kestrel::StringValue::Tag()) {
        state.notNull = state.notBoolean = state.notInteger = state.notDouble = true;
    }
}

// A whole number other than 0 and 1 cannot be a Boolean.
bool beyondBoolean(double whole) { return whole != 0.0 && whole != 1.0; }

void observeWholeOrFraction(double number, CNormalizePropertyTypesUtils::PropState& state, bool& fraction) {
    state.notNull = true;
    // 1.0 rules out only Null, 2.0 also rules out Boolean, and 2.5 rules out Boolean and Integer.
    // NaN differs from its own floor, so it counts as a fraction and leaves Double possible.
    fraction = !isWhole(number);
    if (fraction) {
        state.notBoolean = true;
        state.notInteger = true;
    } else if (beyondBoolean(number)) {
        state.notBoolean = true;
    }
}

void observeInteger(int number, CNormalizePropertyTypesUtils::PropState& state) {
    state.notNull = true;
    // The cast turns a negative number into a very large one, so a single comparison catches both
    // -1 and 2 and lets only 0 and 1 pass.
    if (static_cast<unsigned int>(number) > 1) {
        state.notBoolean = true;
    }
}

// The value set on a property as a new value of class T, converted from the property's value.
template <class T>
void setConverted(kestrel::iProperty& property, const kestrel::Value& from) {
    // The source is usually the property's own value, so the result is built in a separate object
    // and set only when the conversion is complete. The caller must not use its reference to the
    // old value afterwards.
    kestrel::ObjPtr<T> converted(T::newInstance());
    from.assignTo(*converted);
    property.setValue(*converted);
}

// Whether every text of the array passes the test.
template <class Test>
bool allElementsPass(const kestrel::Value& value, Test&& test) {
    // The value must be a string array. An empty array passes whatever the test is.
    const auto& texts = as<kestrel::StringArrayValue>(value).getArray();
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (!test(texts[i].c_str())) {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- PropState

CNormalizePropertyTypesUtils::PropState::PropState(const char16_t* stateName)
    : name(stateName), forcedType(kestrel::StringValue::Tag()) {}

// The assignment overwrites every listed member, so the default state built first does not
// survive.
CNormalizePropertyTypesUtils::PropState::PropState(const PropState& other) { *this = other; }

CNormalizePropertyTypesUtils::PropState& CNormalizePropertyTypesUtils::PropState::operator=(const PropState& other) {
    if (this == &other) {
        return *this;
    }
    // Members are copied one by one: a field added to PropState must be added here too, or copies
    // silently lose it.
    name = other.name;
    notNull = other.notNull;
    notBoolean = other.notBoolean;
    notInteger = other.notInteger;
    notDouble = other.notDouble;
    notDateTime = other.notDateTime;
    notString = other.notString;
    arrayCount = other.arrayCount;
    missingCount = other.missingCount;
    failedCount = other.failedCount;
    ignore = other.ignore;
    hasForcedType = other.hasForcedType;
    forcedType = other.forcedType;
    recordCount = other.recordCount;
    hasDateRange = other.hasDateRange;
    minDate = other.minDate;
    maxDate = other.maxDate;
    hasRange = other.hasRange;
    minimum = other.minimum;
    maximum = other.maximum;
    nanCount = other.nanCount;
    infiniteCount = other.infiniteCount;
    categories = other.categories;
    textTooLong = other.textTooLong;
    tooManyCategories = other.tooManyCategories;
    return *this;
}

// ---- Construction and configuration

CNormalizePropertyTypesUtils::CNormalizePropertyTypesUtils() { Initialize(nullptr); }

// The copy shares the context pointer but gets its own states, so later observations on one object
// do not show in the other. The scratch members are not copied, as they carry nothing between
// calls.
CNormalizePropertyTypesUtils::CNormalizePropertyTypesUtils(const CNormalizePropertyTypesUtils& other)
    : replaceMissingBoolean(other.replaceMissingBoolean),
      missingBooleanValue(other.missingBooleanValue),
      missingBooleanText(other.missingBooleanText),
      replaceMissingInteger(other.replaceMissingInteger),
      missingIntegerValue(other.missingIntegerValue),
      missingIntegerText(other.missingIntegerText),
      replaceMissingDouble(other.replaceMissingDouble),
      missingDoubleValue(other.missingDoubleValue),
      missingDoubleText(other.missingDoubleText),
      replaceMissingString(other.replaceMissingString),
      missingStringValue(other.missingStringValue),
      missingStringText(other.missingStringText),
      replaceMissingDateTime(other.replaceMissingDateTime),
      missingDateTimeValue(other.missingDateTimeValue),
      missingDateTimeText(other.missingDateTimeText),
      m_context(other.m_context),
      m_propertyNames(other.m_propertyNames),
      m_propertiesWithMissingValue(other.m_propertiesWithMissingValue),
      m_propertiesWithFailedToCoerceValue(other.m_propertiesWithFailedToCoerceValue),
      m_propertiesWithArrayValue(other.m_propertiesWithArrayValue),
      m_missingValueStrings(other.m_missingValueStrings),
      m_emptyIsMissing(other.m_emptyIsMissing),
      m_checkDateTime(other.m_checkDateTime),
      m_useCalculableTypes(other.m_useCalculableTypes),
      m_numeric01IsInteger(other.m_numeric01IsInteger),
      m_maxCategories(other.m_maxCategories),
      m_textLength(other.m_textLength),
      m_arrayValuesAre(other.m_arrayValuesAre) {
    // The index stores positions and not pointers, so it stays valid for the copy as long as the
    // states are cloned in the same order.
    m_propStateIndex = other.m_propStateIndex;
    m_ignoreProperties = other.m_ignoreProperties;
    m_propStates.reserve(other.m_propStates.size());
    for (const auto& state : other.m_propStates) {
        m_propStates.push_back(std::make_unique<PropState>(*state));
    }
}

CNormalizePropertyTypesUtils::~CNormalizePropertyTypesUtils() = default;

// Resets results and configuration alike. Missing value texts, ignored names, limits and
// replacements must therefore be set after this call, not before it.
void CNormalizePropertyTypesUtils::Initialize(kestrel::iContext* context) {
    kestrel::guarded(kClass, u"Initialize", [&] {
        m_context = context;
        // References handed out by GetPropState and GetIthPropState end here. The index and the
        // name list are cleared with the states because all three use the same positions.
        m_propStates.clear();
        m_propStateIndex.clear();
        m_propertyNames.resize(0);
        m_propertiesWithMissingValue.resize(0);
        m_propertiesWithFailedToCoerceValue.resize(0);
        m_propertiesWithArrayValue.resize(0);
        m_missingValueStrings.resize(0);
        m_ignoreProperties.clear();
        m_emptyIsMissing = false;
        m_checkDateTime = false;
        m_useCalculableTypes = false;
        m_numeric01IsInteger = false;
        // -1 means no limit, for the number of categories as well as for the text length;
        // addCategory tests for exactly this value.
        m_maxCategories = -1;
        m_textLength = -1;
        m_arrayValuesAre = ArrayValuesAreArrays;

        // Each replacement is kept as a value and as a text. ReplaceMissingValuesForTag writes
        // only the text, so code that changes one must change the other to keep them in step.
        replaceMissingBoolean = false;
        missingBooleanValue = false;
        missingBooleanText = u"false";
        replaceMissingInteger = false;
        missingIntegerValue = 0;
        missingIntegerText = u"0";
        replaceMissingDouble = false;
        missingDoubleValue = 0.0;
        missingDoubleText = u"0.0";
        replaceMissingString = false;
        missingStringValue = u"";
        missingStringText = u"";
        replaceMissingDateTime = false;
        missingDateTimeValue = kestrel::DateTimeValue();
        // The text is derived from the default date, so both forms agree from the start.
        missingDateTimeValue.getString(missingDateTimeText);
    });
}

void CNormalizePropertyTypesUtils::SetMissingValueStrings(const kestrel::Array<kestrel::WideString>& texts) {
    kestrel::guarded(kClass, u"SetMissingValueStrings", [&] {
        m_missingValueStrings = texts;
        m_emptyIsMissing = false;
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            // Recomputed from the whole list: {"NA", ""} gives true, and a later list without an
            // empty text gives false again.
            m_emptyIsMissing = m_emptyIsMissing || texts[i].isEmpty();
        }
    });
}

void CNormalizePropertyTypesUtils::SetIgnoreProperties(const kestrel::Array<kestrel::WideString>& names) {
    kestrel::guarded(kClass, u"SetIgnoreProperties", [&] {
        // The new list replaces the old one. States that already exist keep their ignore flag,
        // because GetPropState copies it only when it creates a state; set the list before the
        // first record.
        m_ignoreProperties.clear();
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            if (m_ignoreProperties.find(names[i]) == m_ignoreProperties.end()) {
                m_ignoreProperties.put(names[i], true);
            }
        }
    });
}

bool CNormalizePropertyTypesUtils::IsIgnoreProperty(const char16_t* name) const {
    return kestrel::guarded(kClass, u"IsIgnoreProperty", [&] {
        return m_ignoreProperties.find(kestrel::WideString(name != nullptr ? name : u"")) != m_ignoreProperties.end();
    });
}

// ---- Property states

bool CNormalizePropertyTypesUtils::HasPropState(const char16_t* name) const {
    return kestrel::guarded(kClass, u"HasPropState", [&] {
        // Only looks the name up, whereas GetPropState would create a state for an unknown name. A
        // null name is looked up as the empty one.
        return m_propStateIndex.find(kestrel::WideString(name != nullptr ? name : u"")) != m_propStateIndex.end();
    });
}

// Returns the state of a name and creates it on first use. Each state is a separate heap object,
// so a reference stays valid while further states are added, until Initialize clears them.
CNormalizePropertyTypesUtils::PropState& CNormalizePropertyTypesUtils::GetPropState(const char16_t* name) {
    return kestrel::guarded(kClass, u"GetPropState", [&]() -> PropState& {
        const kestrel::WideString key(name != nullptr ? name : u"");
        const auto found = m_propStateIndex.find(key);
        if (found != m_propStateIndex.end()) {
            return *m_propStates[found->getValue()];
        }
        // State, name and index entry are added together, so position i means the same property in
        // all of them. The index takes the position of the state just added, size minus one.
        m_propStates.push_back(std::make_unique<PropState>(key.c_str()));
        m_propertyNames.add(key);
        m_propStateIndex.put(key, static_cast<std::uint32_t>(m_propStates.size() - 1));
        PropState& state = *m_propStates.back();
        // Seeding happens once, at creation. m_useCalculableTypes and the context must be set
        // before a property is first asked for, or its state starts unseeded.
        if (m_useCalculableTypes && m_context != nullptr) {
            seedFromCalculableType(*m_context, key, state);
        }
        state.ignore = IsIgnoreProperty(key.c_str());
        return state;
    });
}

std::uint32_t CNormalizePropertyTypesUtils::GetNumPropStates() const {
    return static_cast<std::uint32_t>(m_propStates.size());
}

// Names are added only together with states, so this equals GetNumPropStates and one index serves
// both lists.
std::uint32_t CNormalizePropertyTypesUtils::GetNumPropertyNames() const { return m_propertyNames.getSize(); }

CNormalizePropertyTypesUtils::PropState& CNormalizePropertyTypesUtils::GetIthPropState(std::uint32_t index) {
    return kestrel::guarded(kClass, u"GetIthPropState", [&]() -> PropState& {
        if (index >= m_propStates.size()) {
            // The second argument is the last valid index. The size is cast before the
            // subtraction, so an empty list reports -1 and not a wrapped unsigned number.
            throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_propStates.size()) - 1);
        }
        return *m_propStates[index];
    });
}

const kestrel::WideString& CNormalizePropertyTypesUtils::GetIthPropertyName(std::uint32_t index) const {
    return kestrel::guarded(kClass, u"GetIthPropertyName", [&]() -> const kestrel::WideString& {
        if (index >= m_propertyNames.getSize()) {
            throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_propertyNames.getSize()) - 1);
        }
        return m_propertyNames[index];
    });
}

// Does not look for duplicates. UpdateInferredPropertyType calls it only while the missing count
// is still zero, which keeps each name in the list once.
void CNormalizePropertyTypesUtils::DeclarePropertyHasMissingValue(const char16_t* name) {
    m_propertiesWithMissingValue.add(kestrel::WideString(name));
}

void CNormalizePropertyTypesUtils::DeclarePropertyHasFailedToCoerceValue(const char16_t* name) {
    m_propertiesWithFailedToCoerceValue.add(kestrel::WideString(name));
}

void CNormalizePropertyTypesUtils::DeclarePropertyHasArrayValue(const char16_t* name) {
    m_propertiesWithArrayValue.add(kestrel::WideString(name));
}

// ---- Value tests

const kestrel::ArrayValue* CNormalizePropertyTypesUtils::IsNonImageArrayValue(const kestrel::iProperty& property) const {
    const kestrel::Value& value = property.getValue();
    const auto* array = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()));
    if (array == nullptr) {
        return nullptr;
    }
    // A byte array that starts with a known signature stands for one document or image. It must
    // not count as an array, or it would be cut down to its first byte or treated as a list of
    // numbers.
    if (const auto* bytes = static_cast<const kestrel::ByteArrayValue*>(value.findAs(kestrel::ByteArrayValue::Tag()))) {
        const kestrel::Array<unsigned char>& data = bytes->getArray();
        // An empty array has no element 0 to take the address of, so null is passed and no type is
        // found. Such a byte array is still reported as an array.
        if (GetImageMimeType(data.getSize() > 0 ? &data[0] : nullptr, data.getSize()) != nullptr) {
            return nullptr;
        }
    }
    return array;
}

const char16_t* CNormalizePropertyTypesUtils::GetImageMimeType(const unsigned char* bytes, std::uint32_t count) {
    // Four bytes is the length of the shortest signatures in the table, so shorter data cannot
    // match.
    if (bytes == nullptr || count < 4) {
        return nullptr;
    }
    for (const Signature& signature : kSignatures) {
        // The length is tested first so that memcmp never reads past the data; a signature of
        // eight bytes is skipped for data of six. The first match wins, and the returned text is a
        // literal the caller must not free.
        if (count >= signature.length && std::memcmp(bytes, signature.bytes, signature.length) == 0) {
            return signature.mimeType;
        }
    }
    return nullptr;
}

// Case does not matter: with "NA" in the list, "na" is missing too. A null text is treated as an
// empty one, so it is missing only if the list holds an empty text.
bool CNormalizePropertyTypesUtils::isMissingText(const char16_t* text) const {
    if (isEmpty(text) && m_emptyIsMissing) {
        return true;
    }
    for (std::uint32_t i = 0; i < m_missingValueStrings.getSize(); ++i) {
        if (sameTextNoCase(text, m_missingValueStrings[i].c_str())) {
            return true;
        }
    }
    return false;
}

bool CNormalizePropertyTypesUtils::ContainsMissingValue(const kestrel::iProperty& property) const {
    return kestrel::guarded(kClass, u"ContainsMissingValue", [&] {
        const kestrel::Value& value = property.getValue();
        // A null value is missing even when no missing texts are configured, so this test comes
        // before the early exit.
        if (is(value, kestrel::NullValue::Tag())) {
            return true;
        }
        if (m_missingValueStrings.getSize() == 0) {
            return false;
        }
        if (is(value, kestrel::StringValue::Tag())) {
            return isMissingText(as<kestrel::StringValue>(value).getString().c_str());
        }
        if (is(value, kestrel::StringArrayValue::Tag())) {
            // One missing element makes the whole array missing: with "NA" configured, {"1", "NA",
            // "3"} returns true. An empty array does not.
            return !allElementsPass(value, [&](const char16_t* text) { return !isMissingText(text); });
        }
        // Numbers, dates and other types are not compared with the texts.
        return false;
    });
}

// Only strings and string arrays are changed; a null value stays null. The replacement goes in as
// text, and turning it into the column's type is left to CoerceProperty.
void CNormalizePropertyTypesUtils::ReplaceMissingValues(kestrel::iProperty& property, const char16_t* replacement) const {
    kestrel::guarded(kClass, u"ReplaceMissingValues", [&] {
        const kestrel::Value& value = property.getValue();
        if (is(value, kestrel::StringValue::Tag())) {
            if (m_missingValueStrings.getSize() > 0 && isMissingText(as<kestrel::StringValue>(value).getString().c_str())) {
                property.setValue(replacement);
            }
        } else if (is(value, kestrel::StringArrayValue::Tag()) && m_missingValueStrings.getSize() > 0) {
            // The elements are edited in place so that the ones that are not missing keep their
            // position and content.
            auto& texts = static_cast<kestrel::StringArrayValue*>(
                              property.getEditableValue().getAs(kestrel::StringArrayValue::Tag()))
                              ->getArray();
            for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
                if (isMissingText(texts[i].c_str())) {
                    texts[i] = replacement;
                }
            }
        }
    });
}

bool CNormalizePropertyTypesUtils::HasReplaceMissingValuesForTag(const kestrel::ClassTag& tag) const {
    if (tag == kestrel::BooleanValue::Tag()) {
        return replaceMissingBoolean;
    }
    if (tag == kestrel::IntegerValue::Tag()) {
        return replaceMissingInteger;
    }
    if (tag == kestrel::DoubleValue::Tag()) {
        return replaceMissingDouble;
    }
    // A column with no known type shares the setting for strings.
    if (tag == kestrel::StringValue::Tag() || tag == kestrel::NullValue::Tag()) {
        return replaceMissingString;
    }
    if (tag == kestrel::DateTimeValue::Tag()) {
        return replaceMissingDateTime;
    }
    return false;
}

void CNormalizePropertyTypesUtils::ReplaceMissingValuesForTag(const kestrel::ClassTag& tag,
                                                              kestrel::iProperty& property) const {
    kestrel::guarded(kClass, u"ReplaceMissingValuesForTag", [&] {
        if (!HasReplaceMissingValuesForTag(tag)) {
            return;
        }
        // The date text is the starting choice because DateTime is the only type left once the
        // check above has passed and the tests below have failed.
        const kestrel::WideString* text = &missingDateTimeText;
        if (tag == kestrel::BooleanValue::Tag()) {
            text = &missingBooleanText;
        } else if (tag == kestrel::IntegerValue::Tag()) {
            text = &missingIntegerText;
        } else if (tag == kestrel::DoubleValue::Tag()) {
            text = &missingDoubleText;
        } else if (tag == kestrel::StringValue::Tag() || tag == kestrel::NullValue::Tag()) {
            text = &missingStringText;
        }
        ReplaceMissingValues(property, text->c_str());
    });
}

bool CNormalizePropertyTypesUtils::canCoerceToDateTime(const char16_t* text) const {
    return kestrel::guarded(kClass, u"canCoerceToDateTime", [&] {
        if (isEmpty(text)) {
            return false;
        }
        // Number texts (1e5, -3.2e-4) are never dates. The characters alone do not make a number:
        // 2024-01-05 has only digits and minus signs, and it is a date.
        bool numberCharactersOnly = true;
        for (const char16_t* at = text; *at != 0 && numberCharactersOnly; ++at) {
            // Only a lower-case e is accepted, so a text with a capital E is not caught by this
            // shortcut and goes on to the format test.
            numberCharactersOnly = (*at >= u'0' && *at <= u'9') || *at == u'+' || *at == u'-' || *at == u'.' || *at == u'e';
        }
        // Both conditions are needed. "20240105" has only number characters and reads as a double,
        // so it is a number; "2024-01-05" does not read as one and goes on.
        if (numberCharactersOnly && kestrel::util::canCoerceToDouble(text, true)) {
            return false;
        }
        kestrel::WideString format;
        kestrel::DateTimeValue::proposeFormat(text, format);
        if (sameTextNoCase(format.c_str(), text)) {
            return false;  // nothing of the text was taken as a date field
        }
        const char16_t* conversions = format.c_str();
        // The format must start with a conversion and hold at least one more: %Y-%m-%d passes,
        // while %H alone or a format with leading words does not. The search starts at 1 to step
        // over the first percent sign.
        return conversions != nullptr && conversions[0] == u'%' && format.find(u"%", 1) != kestrel::WideString::npos;
    });
}

bool CNormalizePropertyTypesUtils::IsNumeric01Column(const TextSet& categories) const {
    return kestrel::guarded(kClass, u"IsNumeric01Column", [&] {
        // Answers from the categories gathered by UpdatePropertyInfo, so it means little before
        // that has run. An empty set passes, and missing texts do not count against the column.
        for (auto entry = categories.begin(); entry != categories.end(); ++entry) {
            const char16_t* text = entry->getKey().c_str();
            const bool zeroOrOne = sameTextNoCase(text, u"0") || sameTextNoCase(text, u"1");
            const bool missing = (m_emptyIsMissing && isEmpty(text)) || isMissingText(text);
            if (!zeroOrOne && !missing) {
                return false;
            }
        }
        return true;
    });
}

CNormalizePropertyTypesUtils::enumFormat CNormalizePropertyTypesUtils::StringToFormatEnum(const char16_t* text) {
    return kestrel::guarded(kClass, u"StringToFormatEnum", [&] {
        for (int i = 0; i < static_cast<int>(std::size(kFormatTexts)); ++i) {
            if (sameTextNoCase(text, kFormatTexts[i])) {
                // The position in the table is the enum value, so reordering either one alone
                // would return wrong formats. Case is ignored, and an unknown or null text throws.
                return static_cast<enumFormat>(i);
            }
        }
        throw kestrel::Exception(u"Unrecognized format: %ls", text != nullptr ? text : u"");
    });
}

// ---- Inference

void CNormalizePropertyTypesUtils::observeText(const char16_t* text, PropState& state) const {
    // An empty text rules out only DateTime. notNull stays clear, so a column with nothing but
    // empty texts is still inferred as Null.
    if (isEmpty(text)) {
        state.notDateTime = true;
        return;
    }
    state.notNull = true;
    // Each test is made only while its type is still possible.
    if (!state.notBoolean && !kestrel::util::canCoerceToBoolean(text)) {
        state.notBoolean = true;
    }
    if (!state.notInteger && !kestrel::util::canCoerceToInteger(text, true)) {
        state.notInteger = true;
    }
    if (!state.notDouble && !kestrel::util::canCoerceToDouble(text, true)) {
        state.notDouble = true;
    }
    // With m_checkDateTime off, the first text that is not empty rules dates out, and such a
    // column can end as String at the widest.
    if (!state.notDateTime && !(m_checkDateTime && canCoerceToDateTime(text))) {
        state.notDateTime = true;
    }
}

// Turns one value into ruled-out types. It only sets flags, so the order in which records arrive
// does not change what has been ruled out.
void CNormalizePropertyTypesUtils::observeValue(const kestrel::Value& value, PropState& state) const {
    bool fraction = false;
    if (is(value, kestrel::NullValue::Tag()) || is(value, kestrel::NullArrayValue::Tag())) {
        // Null says nothing about the type of the other records, so nothing is ruled out.
        return;
    }
    if (is(value, kestrel::BooleanValue::Tag()) || is(value, kestrel::BooleanArrayValue::Tag())) {
        state.notNull = true;
    } else if (is(value, kestrel::IntegerValue::Tag())) {
        observeInteger(value.getInteger(), state);
    } else if (is(value, kestrel::IntegerArrayValue::Tag())) {
        const auto& numbers = as<kestrel::IntegerArrayValue>(value).getArray();
        for (std::uint32_t i = 0; i < numbers.getSize(); ++i) {
            observeInteger(numbers[i], state);
        }
    } else if (is(value, kestrel::DoubleValue::Tag())) {
        observeWholeOrFraction(value.getDouble(), state, fraction);
    } else if (is(value, kestrel::DoubleArrayValue::Tag())) {
        const auto& numbers = as<kestrel::DoubleArrayValue>(value).getArray();
        // The first fraction ends the loop: by then Null, Boolean and Integer are all ruled out,
        // and later numbers could add nothing.
        for (std::uint32_t i = 0; i < numbers.getSize() && !fraction; ++i) {
            observeWholeOrFraction(numbers[i], state, fraction);
        }
    } else if (is(value, kestrel::DateTimeValue::Tag())) {
        // Everything narrower than a date goes. If a later text does not read as a date,
        // notDateTime is set as well and the column falls to String.
        state.notNull = state.notBoolean = state.notInteger = state.notDouble = true;
    } else if (is(value, kestrel::StringValue::Tag())) {
        observeText(as<kestrel::StringValue>(value).getString().c_str(), state);
    } else if (is(value, kestrel::StringArrayValue::Tag())) {
        const auto& texts = as<kestrel::StringArrayValue>(value).getArray();
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            observeText(texts[i].c_str(), state);
        }
    } else {
        // An unknown kind of value closes every type, so DesiredClassTag falls through to the
        // general Value tag, which CoerceProperty leaves untouched.
        state.notNull = state.notBoolean = state.notInteger = state.notDouble = state.notDateTime = state.notString = true;
    }
}

// Takes one record's property through unwrapping, the missing test, coercion to a forced type and
// observation, in that order. The property itself may be changed on the way. The three bool
// arguments are outputs and are overwritten.
void CNormalizePropertyTypesUtils::UpdateInferredPropertyType(kestrel::iProperty& property, PropState& state,
                                                              bool& hasMissingValue, bool& failedToCoerce,
                                                              bool& hasArrayValue) {
    kestrel::guarded(kClass, u"UpdateInferredPropertyType", [&] {
        trace(u"Called UpdateInferredPropertyType for %ls", property.getName());
        hasMissingValue = failedToCoerce = hasArrayValue = false;
        // An ignored property returns with all three outputs false and its value unchanged.
        if (state.ignore) {
            return;
        }
        if (const kestrel::ArrayValue* array = IsNonImageArrayValue(property)) {
            hasArrayValue = true;
            // A one-element array is unwrapped in either mode, so {7} is observed as the plain
            // number 7 and does not make the column an array.
            if (array->getSize() == 1 || m_arrayValuesAre == ArrayValuesAreFirstElement) {
                // The array stands for its first element.
                kestrel::ObjPtr<kestrel::Value> first(
                    static_cast<kestrel::Value*>(kestrel::newInstance(array->getItemValueType())->getAs(kestrel::Value::Tag())));
                // The element is copied into an object of its own first, because setting the
                // property replaces the value that array points to. array must not be used after
                // that.
                array->getIthValue(0, *first);
                property.setValue(*first);
                hasArrayValue = false;
            }
        }
        // Asked again because the step above may have turned the array into a single value.
        if (IsNonImageArrayValue(property) != nullptr) {
            ++state.arrayCount;
            if (state.hasForcedType) {
                // Replacement must come before the missing test: with a forced Integer, "NA" as a
                // missing text and "0" as the replacement, {"1", "NA"} becomes {"1", "0"} and is
                // no longer missing. Single values are not replaced here.
                ReplaceMissingValuesForTag(state.forcedType, property);
            }
        }
        if (ContainsMissingValue(property)) {
            trace(u"Property %ls contained a missing value", property.getName());
            // The count is still zero only on the first missing value, so the name is listed once
            // while the count goes on rising.
            if (state.missingCount == 0) {
                DeclarePropertyHasMissingValue(state.name.c_str());
            }
            ++state.missingCount;
            hasMissingValue = true;
            // Returning here keeps missing values out of the inference, so "NA" in a column of
            // integers does not turn it into String.
            return;
        }
        trace(u"Property %ls DID NOT contain a missing value", property.getName());
        if (state.hasForcedType) {
            CoerceProperty(property, state.forcedType, state, hasMissingValue, failedToCoerce, hasArrayValue);
            if (failedToCoerce) {
                if (state.failedCount == 0) {
                    DeclarePropertyHasFailedToCoerceValue(state.name.c_str());
                }
                ++state.failedCount;
                // A value that could not be converted is counted but not observed.
                return;
            }
        }
        // The value is fetched again because unwrapping and coercion may have replaced it.
        observeValue(property.getValue(), state);
    });
}

// Tests the types from narrow to wide and returns the first one not ruled out. The integers 1 and
// 2 followed by 2.5 rule out Null, Boolean and Integer in turn, which leaves Double.
const kestrel::ClassTag& CNormalizePropertyTypesUtils::DesiredClassTag(const PropState& state, bool& isArray) const {
    return kestrel::guarded(kClass, u"DesiredClassTag", [&]() -> const kestrel::ClassTag& {
        // One array among the records is enough to make the whole column an array. It is set
        // before the returns below, so it holds for a forced type too.
        isArray = state.arrayCount > 0;
        if (state.hasForcedType) {
            return state.forcedType;
        }
        if (!state.notNull) {
            return kestrel::NullValue::Tag();
        }
        if (!state.notBoolean) {
            // Categories can show that a column that passes as Boolean holds only 0, 1 and missing
            // texts; with the option on it becomes Integer.
            if (m_numeric01IsInteger && IsNumeric01Column(state.categories)) {
                return kestrel::IntegerValue::Tag();
            }
            return kestrel::BooleanValue::Tag();
        }
        if (!state.notInteger) {
            return kestrel::IntegerValue::Tag();
        }
        if (!state.notDouble) {
            return kestrel::DoubleValue::Tag();
        }
        if (!state.notDateTime) {
            return kestrel::DateTimeValue::Tag();
        }
        if (!state.notString) {
            return kestrel::StringValue::Tag();
        }
        return kestrel::Value::Tag();
    });
}

// Expects the scalar tag; the array form is expressed by isArray alone. A tag not listed gives
// "Other", and the texts are literals that need no freeing.
const char16_t* CNormalizePropertyTypesUtils::DesiredClassTagToString(const kestrel::ClassTag& tag, bool isArray) {
    if (tag == kestrel::NullValue::Tag()) {
        return isArray ? u"Null[]" : u"Null";
    }
    if (tag == kestrel::BooleanValue::Tag()) {
        return isArray ? u"Boolean[]" : u"Boolean";
    }
    if (tag == kestrel::IntegerValue::Tag()) {
        return isArray ? u"Integer[]" : u"Integer";
    }
    if (tag == kestrel::DoubleValue::Tag()) {
        return isArray ? u"Double[]" : u"Double";
    }
    if (tag == kestrel::StringValue::Tag()) {
        return isArray ? u"String[]" : u"String";
    }
    if (tag == kestrel::DateTimeValue::Tag()) {
        return isArray ? u"DateTime[]" : u"DateTime";
    }
    return isArray ? u"Other[]" : u"Other";
}

// ---- Statistics

void CNormalizePropertyTypesUtils::UpdatePropertyInfo(const kestrel::iProperty& property, PropState& state) {
    kestrel::guarded(kClass, u"UpdatePropertyInfo", [&] {
        // Ignored and empty values count as records too, as the count is raised before any exit.
        ++state.recordCount;
        if (state.ignore) {
            return;
        }
        bool isArray = false;
        // The inferred type is worked out from the flags as they stand now. If inference were
        // still running, early records could be measured as integers and later ones as doubles.
        const kestrel::ClassTag& type = state.hasForcedType ? state.forcedType : DesiredClassTag(state, isArray);
        const kestrel::Value& value = property.getValue();
        // An empty value or a column of mixed unknown kinds has nothing to measure.
        if (value.getSize() == 0 || type == kestrel::Value::Tag()) {
            return;
        }
        const kestrel::ArrayValue* array = IsNonImageArrayValue(property);
        if (type == kestrel::BooleanValue::Tag() || type == kestrel::IntegerValue::Tag()) {
            updateNumberRange(value, array, false, state);
        } else if (type == kestrel::DoubleValue::Tag()) {
            if (!updateNumberRange(value, array, true, state)) {
                // NaN and infinite numbers are counted, but the record adds no categories.
                return;
            }
        } else if (type == kestrel::DateTimeValue::Tag()) {
            updateDateRange(value, state);
        }
        updateCategories(value, array, state);
    });
}

namespace {

void widenRange(double number, CNormalizePropertyTypesUtils::PropState& state) {
    // The first number becomes both bounds, after which a number can lie outside on one side only.
    // 5, 3, 9 gives 5..5, then 3..5, then 3..9.
    if (!state.hasRange) {
        state.minimum = state.maximum = number;
        state.hasRange = true;
    } else if (number < state.minimum) {
        state.minimum = number;
    } else if (number > state.maximum) {
        state.maximum = number;
    }
}

}  // namespace

bool CNormalizePropertyTypesUtils::updateNumberRange(const kestrel::Value& value, const kestrel::ArrayValue* array,
                                                     bool asDouble, PropState& state) const {
    // A single value is handled as a list of one. An image held as a byte array arrives with a
    // null array pointer and is therefore also read as one value.
    const std::uint32_t count = array != nullptr ? array->getSize() : 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        double number = 0;
        if (asDouble) {
            number = array != nullptr ? array->getIthDouble(i) : value.getDouble();
        } else {
            number = array != nullptr ? array->getIthInteger(i) : value.getInteger();
        }
        // A number that is not one, or an infinite one, ends the whole step.
        if (std::isnan(number)) {
            // Elements before this one have already widened the range: {1, NaN, 9} records 1,
            // counts one NaN and never reaches 9.
            ++state.nanCount;
            return false;
        }
        if (std::isinf(number)) {
            ++state.infiniteCount;
            return false;
        }
        widenRange(number, state);
    }
    return true;
}

void CNormalizePropertyTypesUtils::updateDateRange(const kestrel::Value& value, PropState& state) {
    const kestrel::DateTimeValue* date = nullptr;
    if (is(value, kestrel::DateTimeValue::Tag())) {
        date = &as<kestrel::DateTimeValue>(value);
    } else {
        // Values of another type are converted into the scratch date. It is overwritten by the
        // next conversion, so the state stores copies and not the pointer.
        value.assignTo(m_scratchDate);
        date = &m_scratchDate;
    }
    if (!state.hasDateRange) {
        state.minDate = *date;
        state.maxDate = *date;
        state.hasDateRange = true;
        return;
    }
    // Dates are compared by Julian number; on a tie the earlier stored date stays.
    const double julian = date->getJulian();
    if (julian < state.minDate.getJulian()) {
        state.minDate = *date;
    } else if (julian > state.maxDate.getJulian()) {
        state.maxDate = *date;
    }
}

bool CNormalizePropertyTypesUtils::addCategory(const kestrel::WideString& text, PropState& state) const {
    // The limit itself is already too long: with m_textLength 10, nine characters pass and ten do
    // not. The cast to a signed type keeps the comparison with a signed limit correct.
    if (m_textLength != -1 && static_cast<std::int64_t>(text.getLength()) >= m_textLength) {
        state.textTooLong = true;
        // The set is emptied because an incomplete list of categories is of no use; the flag keeps
        // updateCategories from filling it again.
        state.categories.clear();
        return false;
    }
    // A known text returns before the limit is tested, so repeats do not use up categories.
    if (state.categories.find(text) != state.categories.end()) {
        return true;
    }
    state.categories.put(text, true);
    // Tested after the insertion: with a limit of 3, three different texts are kept and the fourth
    // clears the set.
    if (m_maxCategories != -1 && static_cast<std::int64_t>(state.categories.getCount()) > m_maxCategories) {
        state.tooManyCategories = true;
        state.categories.clear();
        return false;
    }
    return true;
}

void CNormalizePropertyTypesUtils::updateCategories(const kestrel::Value& value, const kestrel::ArrayValue* array,
                                                    PropState& state) {
    // Once either limit was exceeded, the property takes no more categories for the rest of its
    // life.
    if (state.textTooLong || state.tooManyCategories) {
        return;
    }
    if (array == nullptr) {
        value.getString(m_scratchText);
        addCategory(m_scratchText, state);
        return;
    }
    for (std::uint32_t i = 0; i < array->getSize(); ++i) {
        array->getIthString(i, m_scratchText);
        // The flags are not tested again inside the loop, so it must stop here; otherwise the
        // remaining elements would start to refill the cleared set.
        if (!addCategory(m_scratchText, state)) {
            return;
        }
    }
}

// ---- Coercion

void CNormalizePropertyTypesUtils::CoerceProperty(kestrel::iProperty& property, const kestrel::ClassTag& tag,
                                                  PropState& state, bool& hasMissingValue, bool& failedToCoerce,
                                                  bool& hasArrayValue) {
    // Rewrites the value as the type named by tag. If that fails under a forced type,
    // failedToCoerce is set and the value stays as it was; for an inferred type a default takes
    // its place. Dates are the exception and report failure in both cases.
    kestrel::guarded(kClass, u"CoerceProperty", [&] {
        failedToCoerce = false;
        hasMissingValue = ContainsMissingValue(property);
        hasArrayValue = IsNonImageArrayValue(property) != nullptr;
        // Missing values keep their original form, and the general Value tag asks for no
        // particular type.
        if (hasMissingValue || tag == kestrel::Value::Tag()) {
            return;
        }
        const bool forced = state.hasForcedType;
        // Refers to the property's current value, so it must not be read after setValue has
        // replaced it.
        const kestrel::Value& value = property.getValue();
        if (tag == kestrel::StringValue::Tag()) {
            if (hasArrayValue) {
                if (!is(value, kestrel::StringArrayValue::Tag())) {
                    setConverted<kestrel::StringArrayValue>(property, value);
                }
            } else if (!is(value, kestrel::StringValue::Tag())) {
                // The text is fetched into the scratch member first, so the pointer passed to
                // setValue does not belong to the value being replaced.
                if (value.findString(m_scratchText)) {
                    property.setValue(m_scratchText.c_str());
                } else if (forced) {
                    failedToCoerce = true;
                } else {
                    property.setValue(u"");
                }
            }
            return;
        }
        if (tag == kestrel::DateTimeValue::Tag()) {
            if (is(value, kestrel::DateTimeValue::Tag())) {
                return;
            }
            // Any other value must have a text that passes the same date test as in inference.
            // There is no separate array form here: an array is tried through its text as well.
            if (value.findString(m_scratchText) && canCoerceToDateTime(m_scratchText.c_str())) {
                kestrel::DateTimeValue date;
                date.set(m_scratchText.c_str(), nullptr);
                property.setValue(date);
            } else {
                failedToCoerce = true;
            }
            return;
        }
        if (tag == kestrel::NullValue::Tag()) {
            if (hasArrayValue) {
                if (!is(value, kestrel::NullArrayValue::Tag())) {
                    setConverted<kestrel::NullArrayValue>(property, value);
                }
            } else if (!is(value, kestrel::NullValue::Tag())) {
                // Whatever the value was is dropped. A column of empty texts is inferred as Null,
                // and this is where they become real nulls.
                property.setValue(kestrel::NullValue());
            }
            return;
        }
        // The three number-like types: a forced type refuses texts that do not read as it.
        const auto coerceScalar = [&](const kestrel::ClassTag& scalarTag, auto&& textPasses, auto&& findAndSet,
                                      auto&& setDefault) {
            // A value that already has the right type is not set again.
            if (is(value, scalarTag)) {
                return;
            }
            // A text that fails the test is refused before any conversion is tried, so under a
            // forced Integer the value keeps its text.
            if (forced && is(value, kestrel::StringValue::Tag()) &&
                !textPasses(as<kestrel::StringValue>(value).getString().c_str())) {
                failedToCoerce = true;
            } else if (!findAndSet()) {
                // The conversion ran and found nothing; only an inferred type may fall back to the
                // default.
                if (forced) {
                    failedToCoerce = true;
                } else {
                    setDefault();
                }
            }
        };
        const auto coerceArray = [&](const kestrel::ClassTag& arrayTag, auto&& textPasses, auto&& convert) {
            if (is(value, arrayTag)) {
                return;
            }
            // One bad element refuses the whole array: under a forced Integer, {"1", "x"} stays a
            // string array. For an inferred type the texts are not tested.
            if (forced && is(value, kestrel::StringArrayValue::Tag()) && !allElementsPass(value, textPasses)) {
                failedToCoerce = true;
            } else {
                convert();
            }
        };
        // These are the same tests with the same arguments as in observeText, so a text that kept
        // a type possible during inference also passes here.
        const auto integerText = [](const char16_t* text) { return kestrel::util::canCoerceToInteger(text, true); };
        const auto doubleText = [](const char16_t* text) { return kestrel::util::canCoerceToDouble(text, true); };
        const auto booleanText = [](const char16_t* text) { return kestrel::util::canCoerceToBoolean(text); };
        if (tag == kestrel::DoubleValue::Tag()) {
            if (hasArrayValue) {
                coerceArray(kestrel::DoubleArrayValue::Tag(), doubleText,
                            [&] { setConverted<kestrel::DoubleArrayValue>(property, value); });
            } else {
                coerceScalar(
                    kestrel::DoubleValue::Tag(), doubleText,
                    [&] {
                        double number = 0;
                        const bool found = value.findDouble(number);
                        // The property is touched only on success, which is what leaves the old
                        // value in place when the forced type fails.
                        if (found) {
                            property.setValue(kestrel::DoubleValue(number));
                        }
                        return found;
                    },
                    [&] { property.setValue(kestrel::DoubleValue(0.0)); });
            }
        } else if (tag == kestrel::IntegerValue::Tag()) {
            if (hasArrayValue) {
                coerceArray(kestrel::IntegerArrayValue::Tag(), integerText,
                            [&] { setConverted<kestrel::IntegerArrayValue>(property, value); });
            } else {
                coerceScalar(
                    kestrel::IntegerValue::Tag(), integerText,
                    [&] {
                        int number = 0;
                        const bool found = value.findInteger(number);
                        if (found) {
                            property.setValue(kestrel::IntegerValue(number));
                        }
                        // The result tells coerceScalar whether the value is set or whether it
                        // must report failure or use the default.
                        return found;
                    },
                    [&] { property.setValue(kestrel::IntegerValue(0)); });
            }
        } else if (tag == kestrel::BooleanValue::Tag()) {
            // Follows the same path as the two number types, with false as the default for an
            // inferred type.
            if (hasArrayValue) {
                coerceArray(kestrel::BooleanArrayValue::Tag(), booleanText,
                            [&] { setConverted<kestrel::BooleanArrayValue>(property, value); });
            } else {
                coerceScalar(
                    kestrel::BooleanValue::Tag(), booleanText,
                    [&] {
                        bool flag = false;
                        const bool found = value.findBoolean(flag);
                        if (found) {
                            property.setValue(kestrel::BooleanValue(flag));
                        }
                        return found;
                    },
                    [&] { property.setValue(kestrel::BooleanValue(false)); });
            }
        }
    });
}
