// The component and parameter information records, their arrays and the component version.
#include "DataClassSupport.h"

using Farwire2::detail::assignRecords;
using Farwire2::detail::checkCount;
using Farwire2::detail::checkIndex;
using Farwire2::detail::copyOf;
using Farwire2::detail::create;
using Farwire2::detail::kOnlyUninitialised;
using Farwire2::detail::refuse;
using Farwire2::detail::resizeRecords;

namespace {

// A new text array of count empty items in the record's context, stored in the slot only when
// the slot is still empty.
void resizeList(soap* context, StringArray*& slot, int count, const char* refusal) {
    if (slot != nullptr) {
        refuse(refusal);
    }
    StringArray* made = create<StringArray>(context);
    made->Resize(count);
    slot = made;
}

}  // namespace

// The getters and setters of the two parameter records.
#define FARWIRE2_PARAMETER_ACCESS(Record)                                                                  \
    char* Record::GetName() const { return name; }                                                          \
    void Record::SetName(const char* text) { name = SoapUtils::CopyString(soap, text); }                    \
    char* Record::GetHelp() const { return help; }                                                          \
    void Record::SetHelp(const char* text) { help = SoapUtils::CopyString(soap, text); }                    \
    char* Record::GetType() const { return type; }                                                          \
    void Record::SetType(const char* text) { type = SoapUtils::CopyString(soap, text); }                    \
    char* Record::GetClass() const { return class_; }                                                       \
    void Record::SetClass(const char* text) { class_ = SoapUtils::CopyString(soap, text); }                 \
    bool Record::GetRequired() const { return required; }                                                   \
    void Record::SetRequired(bool value) { required = value; }                                              \
    bool Record::GetMultipleSelect() const { return multipleSelect; }                                       \
    void Record::SetMultipleSelect(bool value) { multipleSelect = value; }                                  \
    void Record::ResizeValues(int count) {                                                                  \
        resizeList(soap, values, count, "ResizeValues only creates new objects");                          \
    }                                                                                                       \
    void Record::ResizeLegalValues(int count) {                                                             \
        resizeList(soap, legalValues, count, "ResizeLegalValues only creates new objects");                \
    }

// ---- vlt__ParameterInfo

vlt__ParameterInfo::vlt__ParameterInfo()
    : name(nullptr), help(nullptr), type(nullptr), class_(nullptr), required(false), multipleSelect(false),
      values(nullptr), legalValues(nullptr), soap(nullptr) {}

vlt__ParameterInfo::vlt__ParameterInfo(const vlt__ParameterInfo&) : vlt__ParameterInfo() {
    refuse("called vlt__ParameterInfo::vlt__ParameterInfo(const vlt__ParameterInfo& parameterInfo)");
}

vlt__ParameterInfo::~vlt__ParameterInfo() = default;

FARWIRE2_PARAMETER_ACCESS(vlt__ParameterInfo)

// Only into a record that holds nothing yet (its flags are not looked at).
vlt__ParameterInfo& vlt__ParameterInfo::operator=(const vlt__ParameterInfo& other) {
    return kestrel::guarded(u"vlt__ParameterInfo::operator=", [&]() -> vlt__ParameterInfo& {
        if (legalValues != nullptr || values != nullptr || class_ != nullptr || name != nullptr ||
            help != nullptr || type != nullptr) {
            refuse(kOnlyUninitialised);
        }
        StringArray* copiedValues = copyOf(soap, other.values);
        StringArray* copiedLegal = copyOf(soap, other.legalValues);
        char* copiedClass = SoapUtils::CopyString(soap, other.class_);
        char* copiedName = SoapUtils::CopyString(soap, other.name);
        char* copiedHelp = SoapUtils::CopyString(soap, other.help);
        char* copiedType = SoapUtils::CopyString(soap, other.type);
        values = copiedValues;
        legalValues = copiedLegal;
        class_ = copiedClass;
        name = copiedName;
        help = copiedHelp;
        type = copiedType;
        required = other.required;
        multipleSelect = other.multipleSelect;
        return *this;
    });
}

// ---- vlt__ParameterInfo2

namespace {
const char* const kParameterInfo2Assignment =
    "called vlt__ParameterInfo2 &vlt__ParameterInfo2::operator=(const vlt__ParameterInfo2 &parameterInfo)";
const char* const kValidateParametersInfoAssignment =
    "Called vlt__ValidateParametersInfo &vlt__ValidateParametersInfo::operator=(const vlt__ValidateParametersInfo)";
}  // namespace

vlt__ParameterInfo2::vlt__ParameterInfo2()
    : name(nullptr), help(nullptr), type(nullptr), class_(nullptr), required(false), multipleSelect(false),
      implementation(false), members(nullptr), values(nullptr), legalValues(nullptr), soap(nullptr) {}

vlt__ParameterInfo2::vlt__ParameterInfo2(const vlt__ParameterInfo2&) : vlt__ParameterInfo2() {
    refuse("called vlt__ParameterInfo2::vlt__ParameterInfo2(const vlt__ParameterInfo2& parameterInfo)");
}

vlt__ParameterInfo2::~vlt__ParameterInfo2() = default;

vlt__ParameterInfo2& vlt__ParameterInfo2::operator=(const vlt__ParameterInfo2&) { refuse(kParameterInfo2Assignment); }

FARWIRE2_PARAMETER_ACCESS(vlt__ParameterInfo2)
#undef FARWIRE2_PARAMETER_ACCESS

void vlt__ParameterInfo2::ResizeMembers(int count) {
    resizeList(soap, members, count, "ResizeMembers only creates new objects");
}

bool vlt__ParameterInfo2::GetImplementation() const { return implementation; }

void vlt__ParameterInfo2::SetImplementation(bool value) { implementation = value; }

// ---- The parameter arrays

namespace {

template <class Array>
void resizeEmptyOnly(Array& array, int count, const char* refusal) {
    checkCount(count);
    if (count == array.__size && array.__ptr != nullptr) {
        return;
    }
    if (array.__ptr != nullptr && std::min(count, array.__size) > 0) {
        refuse(refusal);
    }
    resizeRecords(array, count, [](auto&, const auto&) {});
}

}  // namespace

#define FARWIRE2_REPORTING_ACCESS(Array, Item)           \
    Item& Array::operator[](int index) {                 \
        checkIndex(*this, index, true);                  \
        return __ptr[index];                             \
    }                                                    \
    const Item& Array::operator[](int index) const {     \
        checkIndex(*this, index, true);                  \
        return __ptr[index];                             \
    }

ParameterInfoArray::ParameterInfoArray() : __ptr(nullptr), __size(0), soap(nullptr) {}

ParameterInfoArray::ParameterInfoArray(int count) : ParameterInfoArray() { Resize(count); }

ParameterInfoArray::ParameterInfoArray(const ParameterInfoArray&) : ParameterInfoArray() {
    refuse("Called ParameterInfoArray::ParameterInfoArray(const ParameterInfoArray& parameterInfoArray)");
}

ParameterInfoArray::~ParameterInfoArray() = default;

ParameterInfoArray& ParameterInfoArray::operator=(const ParameterInfoArray& other) {
    assignRecords(*this, other, [](vlt__ParameterInfo& target, const vlt__ParameterInfo& source) { target = source; });
    return *this;
}

void ParameterInfoArray::Resize(int count) {
    resizeRecords(*this, count, [](vlt__ParameterInfo& target, const vlt__ParameterInfo& source) { target = source; });
}

FARWIRE2_REPORTING_ACCESS(ParameterInfoArray, vlt__ParameterInfo)

ParameterInfoArray2::ParameterInfoArray2() : __ptr(nullptr), __size(0), soap(nullptr) {}

ParameterInfoArray2::ParameterInfoArray2(int count) : ParameterInfoArray2() { Resize(count); }

ParameterInfoArray2::ParameterInfoArray2(const ParameterInfoArray2&) : ParameterInfoArray2() {
    refuse("Called ParameterInfoArray2::ParameterInfoArray2(const ParameterInfoArray2& parameterInfoArray)");
}

ParameterInfoArray2::~ParameterInfoArray2() = default;

ParameterInfoArray2& ParameterInfoArray2::operator=(const ParameterInfoArray2&) {
    refuse("Called ParameterInfoArray2 &ParameterInfoArray2::operator=(const ParameterInfoArray2 &parameterInfoArray)");
}

void ParameterInfoArray2::Resize(int count) { resizeEmptyOnly(*this, count, kParameterInfo2Assignment); }

FARWIRE2_REPORTING_ACCESS(ParameterInfoArray2, vlt__ParameterInfo2)

ValidateParametersArray::ValidateParametersArray() : __ptr(nullptr), __size(0), soap(nullptr) {}

ValidateParametersArray::ValidateParametersArray(int count) : ValidateParametersArray() { Resize(count); }

ValidateParametersArray::ValidateParametersArray(const ValidateParametersArray&) : ValidateParametersArray() {
    refuse("Called ValidateParametersArray::ValidateParametersArray(const ValidateParametersArray&)");
}

ValidateParametersArray::~ValidateParametersArray() = default;

ValidateParametersArray& ValidateParametersArray::operator=(const ValidateParametersArray&) {
    refuse("Called ValidateParametersArray &ValidateParametersArray::operator=(const ValidateParametersArray&)");
}

void ValidateParametersArray::Resize(int count) { resizeEmptyOnly(*this, count, kValidateParametersInfoAssignment); }

FARWIRE2_REPORTING_ACCESS(ValidateParametersArray, vlt__ValidateParametersInfo)
#undef FARWIRE2_REPORTING_ACCESS

// ---- vlt__ComponentInfo, vlt__ComponentInfo2

vlt__ComponentInfo::vlt__ComponentInfo()
    : fullName(nullptr), description(nullptr), usage(nullptr), comment(nullptr), parameters(nullptr), soap(nullptr) {}

vlt__ComponentInfo::vlt__ComponentInfo(const vlt__ComponentInfo&) : vlt__ComponentInfo() {
    refuse("Called vlt__ComponentInfo::vlt__ComponentInfo(const vlt__ComponentInfo& componentInfo)");
}

vlt__ComponentInfo::~vlt__ComponentInfo() = default;

vlt__ComponentInfo& vlt__ComponentInfo::operator=(const vlt__ComponentInfo& other) {
    return kestrel::guarded(u"vlt__ComponentInfo::operator=", [&]() -> vlt__ComponentInfo& {
        if (fullName != nullptr || description != nullptr || usage != nullptr || comment != nullptr ||
            parameters != nullptr) {
            refuse(kOnlyUninitialised);
        }
        char* copiedFullName = SoapUtils::CopyStringIfAny(soap, other.fullName);
        char* copiedDescription = SoapUtils::CopyStringIfAny(soap, other.description);
        char* copiedUsage = SoapUtils::CopyStringIfAny(soap, other.usage);
        char* copiedComment = SoapUtils::CopyStringIfAny(soap, other.comment);
        ParameterInfoArray* copiedParameters = copyOf(soap, other.parameters);
        fullName = copiedFullName;
        description = copiedDescription;
        usage = copiedUsage;
        comment = copiedComment;
        parameters = copiedParameters;
        return *this;
    });
}

vlt__ComponentInfo2::vlt__ComponentInfo2()
    : fullName(nullptr), description(nullptr), usage(nullptr), comment(nullptr), parameters(nullptr), soap(nullptr) {}

vlt__ComponentInfo2::vlt__ComponentInfo2(const vlt__ComponentInfo2&) : vlt__ComponentInfo2() {
    refuse("Called vlt__ComponentInfo2::vlt__ComponentInfo2(const vlt__ComponentInfo2& componentInfo)");
}

vlt__ComponentInfo2::~vlt__ComponentInfo2() = default;

vlt__ComponentInfo2& vlt__ComponentInfo2::operator=(const vlt__ComponentInfo2&) {
    refuse("Called vlt__ComponentInfo2 &vlt__ComponentInfo2::operator=(const vlt__ComponentInfo2 &componentInfo)");
}

// ---- vlt__ValidateParametersInfo

vlt__ValidateParametersInfo::vlt__ValidateParametersInfo()
    : name(nullptr), isValid(true), invalidDetails(nullptr), isEnabled(true), disabledDetails(nullptr),
      legalValues(nullptr), legalValuesAreEnforced(true), soap(nullptr) {}

vlt__ValidateParametersInfo::vlt__ValidateParametersInfo(const vlt__ValidateParametersInfo&)
    : vlt__ValidateParametersInfo() {
    refuse("Called vlt__ValidateParametersInfo::vlt__ValidateParametersInfo(const vlt__ValidateParametersInfo&)");
}

vlt__ValidateParametersInfo::~vlt__ValidateParametersInfo() = default;

vlt__ValidateParametersInfo& vlt__ValidateParametersInfo::operator=(const vlt__ValidateParametersInfo&) {
    refuse(kValidateParametersInfoAssignment);
}

// ---- vlt__ComponentVersion

vlt__ComponentVersion::vlt__ComponentVersion()
    : componentVersion(-1), fullName(nullptr), componentXML(nullptr), soap(nullptr) {}

vlt__ComponentVersion::vlt__ComponentVersion(const vlt__ComponentVersion& other) : vlt__ComponentVersion() {
    soap = other.soap;
    *this = other;
}

vlt__ComponentVersion::~vlt__ComponentVersion() = default;

// A byte block the other lacks leaves this record's own in place.
vlt__ComponentVersion& vlt__ComponentVersion::operator=(const vlt__ComponentVersion& other) {
    if (this == &other) {
        return *this;
    }
    xsd__base64Binary* copiedXML = copyOf(soap, other.componentXML);
    char* copiedName = SoapUtils::CopyString(soap, other.fullName);
    componentVersion = other.componentVersion;
    if (copiedXML != nullptr) {
        componentXML = copiedXML;
    }
    fullName = copiedName;
    return *this;
}
