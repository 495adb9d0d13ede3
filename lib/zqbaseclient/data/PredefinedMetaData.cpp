// CMetaDataProperty, CMetaDataCategory and CPredefinedMetaData: predefined metadata definitions and
// their reading from a definition collection.
#include "zqbaseclient/PredefinedMetaData.h"
#include "OrEmpty.h"

#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/TextLists.h"

using kestrel::Array;
using kestrel::guarded;
using kestrel::WideString;

namespace {

constexpr const char16_t* kPropertyClass = u"CMetaDataProperty";
constexpr const char16_t* kCategoryClass = u"CMetaDataCategory";
constexpr const char16_t* kClass = u"CPredefinedMetaData";

// The reserved property that lists the categories to create.
constexpr const char16_t* kCategoryNamesProperty = u"Metadata Category Name";
// The first element of a definition in format 100.
constexpr const char16_t* kFormat100Marker = u"100";
constexpr std::uint32_t kFormat100Length = 5;
constexpr const char16_t* kListSeparator = u",";

using zqbaseclient_text::orEmpty;

WideString trimmed(const char16_t* text) {
    WideString result(text != nullptr ? text : u"");
    result.trimLeft();
    result.trimRight();
    return result;
}

// The four data types in the order GetSupportedTypes lists them.
const char16_t* const* supportedTypes() {
    static const char16_t* const types[] = {VLT_StringType, VLT_LongType,
                                            VLT_DoubleType, VLT_BoolType};
    return types;
}
constexpr std::uint32_t kNumSupportedTypes = 4;

}  // namespace

// ---- CMetaDataProperty

const char16_t* const CMetaDataProperty::s_MetaDataCategoryNameSeparator = u"_";

CMetaDataProperty::CMetaDataProperty(const char16_t* categoryName, const char16_t* name, const char16_t* type,
                                     const char16_t* helpText)
    : m_categoryName(categoryName), m_name(name), m_type(type), m_helpText(helpText) {}

CMetaDataProperty::CMetaDataProperty(const char16_t* categoryName, const char16_t* name, const char16_t* type,
                                     const char16_t* helpText, const Array<WideString>& legalValues)
    : m_categoryName(categoryName), m_name(name), m_type(type), m_helpText(helpText), m_legalValues(legalValues) {}

CMetaDataProperty::~CMetaDataProperty() = default;

void CMetaDataProperty::ExtractCategoryName(const char16_t* fullName, WideString& category) {
    guarded(kPropertyClass, u"ExtractCategoryName", [&] {
        const WideString name(fullName != nullptr ? fullName : u"");
        const std::uint32_t separator = name.find(s_MetaDataCategoryNameSeparator);
        if (separator == WideString::npos || separator == 0) {
            category = u"";
            return;
        }
        name.mid(0, separator, category);
    });
}

// ---- CMetaDataCategory

CMetaDataCategory::~CMetaDataCategory() = default;

void CMetaDataCategory::GetAllPropertyNames(Array<WideString>& names) const {
    guarded(kCategoryClass, u"GetAllPropertyNames", [&] {
        names.resize(m_definitions.getSize());
        for (std::uint32_t i = 0; i < m_definitions.getSize(); ++i) {
            names[i] = m_definitions[i].GetName();
        }
    });
}

CMetaDataProperty* CMetaDataCategory::FindProperty(int index) {
    return const_cast<CMetaDataProperty*>(static_cast<const CMetaDataCategory*>(this)->FindProperty(index));
}

const CMetaDataProperty* CMetaDataCategory::FindProperty(int index) const {
    return guarded(kCategoryClass, u"FindProperty", [&]() -> const CMetaDataProperty* {
        if (index < 0 || static_cast<std::uint32_t>(index) >= m_definitions.getSize()) {
            return nullptr;
        }
        return &m_definitions[static_cast<std::uint32_t>(index)];
    });
}

CMetaDataProperty* CMetaDataCategory::FindProperty(const char16_t* name) {
    return FindProperty(GetPropertyIndex(name));
}

const CMetaDataProperty* CMetaDataCategory::FindProperty(const char16_t* name) const {
    return FindProperty(GetPropertyIndex(name));
}

CMetaDataProperty& CMetaDataCategory::GetProperty(const char16_t* name) {
    return guarded(kCategoryClass, u"GetProperty", [&]() -> CMetaDataProperty& {
        const int index = GetPropertyIndex(name);
        if (index >= 0) {
            return m_definitions[static_cast<std::uint32_t>(index)];
        }
        return m_definitions.add(CMetaDataProperty(m_categoryName.c_str(), name, nullptr, nullptr));
    });
}

void CMetaDataCategory::AddMetaProperty(const char16_t* name, const char16_t* type, const char16_t* helpText,
                                        const Array<WideString>& legalValues) {
    m_definitions.add(CMetaDataProperty(m_categoryName.c_str(), name, type, helpText, legalValues));
}

int CMetaDataCategory::GetPropertyIndex(const char16_t* name) const {
    if (name == nullptr || name[0] == 0) {
        return -1;
    }
    for (std::uint32_t i = 0; i < m_definitions.getSize(); ++i) {
        const WideString& candidate = m_definitions[i].GetName();
        if (!candidate.isEmpty() && candidate.equalsNoCase(name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- CPredefinedMetaData

CPredefinedMetaData::CPredefinedMetaData(int options) : m_options(options) {}

CPredefinedMetaData::CPredefinedMetaData(const kestrel::iPropertyCollection* collection, int options)
    : m_options(options) {
    SetPredefinedMetaData(collection);
}

CPredefinedMetaData::~CPredefinedMetaData() = default;

void CPredefinedMetaData::SetPredefinedMetaData(const kestrel::iPropertyCollection* collection) {
    guarded(kClass, u"SetMetadataCategories", [&] {
        Clear();
        if (collection != nullptr) {
            const std::uint32_t count = collection->getSize();
            for (std::uint32_t i = 0; i < count; ++i) {
                const kestrel::iProperty* property = collection->get(i);
                if (property == nullptr) {
                    continue;
                }
                const WideString name = trimmed(property->getName());
                if (name.equalsNoCase(kCategoryNamesProperty)) {
                    CreateMetaDataCategories(property);
                } else {
                    AddMetaDataProperty(name, property);
                }
            }
        }
        RemoveEmptyCategoriesIfAsked();
    });
}

void CPredefinedMetaData::RemoveEmptyCategoriesIfAsked() {
    if ((m_options & RemoveEmptyCategories) == 0) {
        return;
    }
    for (std::uint32_t i = m_categories.getSize(); i-- > 0;) {
        if (m_categories[i].GetNumProperties() == 0) {
            kestrel::Exception::warn(u"Metadata category \"%ls\" has no properties thus is ignored.",
                                     orEmpty(m_categories[i].GetCategoryName()));
            m_categories.remove(i);
        }
    }
}

void CPredefinedMetaData::GetAllCategoryNames(Array<WideString>& names) const {
    guarded(kClass, u"GetAllCategoryNames", [&] {
        names.resize(m_categories.getSize());
        for (std::uint32_t i = 0; i < m_categories.getSize(); ++i) {
            names[i] = m_categories[i].GetCategoryName();
        }
    });
}

CMetaDataCategory* CPredefinedMetaData::FindCategory(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_categories.getSize()) {
        return nullptr;
    }
    return &m_categories[static_cast<std::uint32_t>(index)];
}

CMetaDataCategory* CPredefinedMetaData::FindCategory(const char16_t* name) {
    return FindCategory(GetMetaDataCategoryIndex(name));
}

CMetaDataCategory& CPredefinedMetaData::GetCategory(const char16_t* name) {
    return guarded(kClass, u"GetCategory", [&]() -> CMetaDataCategory& {
        const int index = GetMetaDataCategoryIndex(name);
        if (index >= 0) {
            return m_categories[static_cast<std::uint32_t>(index)];
        }
        return AddCategory(name);
    });
}

void CPredefinedMetaData::GetSupportedTypes(Array<WideString>& types) {
    guarded(kClass, u"GetSupportedTypes", [&] {
        types.resize(0);
        for (std::uint32_t i = 0; i < kNumSupportedTypes; ++i) {
            types.add(WideString(supportedTypes()[i]));
        }
    });
}

CMetaDataCategory& CPredefinedMetaData::AddCategory(const char16_t* name) {
    CMetaDataCategory& category = m_categories.add(CMetaDataCategory());
    category.SetCategoryName(name);
    return category;
}

int CPredefinedMetaData::GetMetaDataCategoryIndex(const char16_t* name) const {
    if (name == nullptr || name[0] == 0) {
        return -1;
    }
    for (std::uint32_t i = 0; i < m_categories.getSize(); ++i) {
        if (m_categories[i].GetCategoryName().equalsNoCase(name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CPredefinedMetaData::CreateMetaDataCategories(const kestrel::iProperty* property) {
    guarded(kClass, u"CreateMetaDataCategories", [&] {
        if (property == nullptr) {
            return;
        }
        const kestrel::Value& value = property->getValue();
        const auto* names =
            static_cast<const kestrel::StringArrayValue*>(value.findAs(kestrel::StringArrayValue::Tag()));
        if (names == nullptr) {
            WideString name;
            value.getString(name);
            if (!name.isEmpty()) {
                AddCategory(name.c_str());
            }
            return;
        }
        // Names are taken as they stand: a name listed twice makes two categories.
        const Array<WideString>& elements = names->getArray();
        for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
            if (!elements[i].isEmpty()) {
                AddCategory(elements[i].c_str());
            }
        }
    });
}

void CPredefinedMetaData::AddMetaDataProperty(const WideString& name, const kestrel::iProperty* property) {
    guarded(kClass, u"AddMetaDataProperty", [&] {
        if (name.isEmpty() || property == nullptr) {
            return;
        }
        WideString categoryName;
        CMetaDataProperty::ExtractCategoryName(name.c_str(), categoryName);
        if (categoryName.isEmpty()) {
            kestrel::Exception::warn(
                u"MetaData property \"%ls\" is ignored due to empty category name. Pre-defined MetaData property "
                u"must follow the naming convention of: <category name>_<property name>.",
                name.c_str());
            return;
        }
        // The category exists from here on, even when the definition is rejected below.
        CMetaDataCategory& category = GetCategory(categoryName.c_str());

        const auto* array = static_cast<const kestrel::StringArrayValue*>(
            property->getValue().findAs(kestrel::StringArrayValue::Tag()));
        if (array == nullptr) {
            kestrel::Exception::warn(
                u"Metadata property \"%ls\" is ignored due to invalid value format. Metadata property must have at "
                u"least two values. The first one is the data type, and the second one is the help text.",
                name.c_str());
            return;
        }
        Array<WideString> values(array->getArray());
        if (values.getSize() == 0) {
            kestrel::Exception::warn(u"Metadata property \"%ls\" has no values, ignored", name.c_str());
            return;
        }
        WideString type;
        if (IsValidMetaDataType(values[0], type)) {
            ReadOriginalFormat(name, category, type, values);
        } else if (values[0] == kFormat100Marker) {
            ReadFormat100(name, category, values);
        } else {
            kestrel::Exception::warn(u"Metadata property \"%ls\" not in legal format, ignored", name.c_str());
        }
    });
}

bool CPredefinedMetaData::IsValidMetaDataType(const WideString& text, WideString& type) {
    type = trimmed(text.c_str());
    for (std::uint32_t i = 0; i < kNumSupportedTypes; ++i) {
        if (type.equalsNoCase(supportedTypes()[i])) {
            type = supportedTypes()[i];
            return true;
        }
    }
    type = u"";
    return false;
}

void CPredefinedMetaData::ReadOriginalFormat(const WideString& name, CMetaDataCategory& category,
                                             const WideString& type, Array<WideString>& values) {
    guarded(kClass, u"ReadOriginalFormat", [&] {
        if (values.getSize() < 2) {
            kestrel::Exception::warn(
                u"Metadata property \"%ls\" is ignored due to insufficient values. Metadata property must have at "
                u"least two values: the first one is the data type, and the second one is the help text.",
                name.c_str());
            return;
        }
        CMetaDataProperty& definition = category.GetProperty(name.c_str());
        definition.SetType(type.c_str());
        values.remove(0);
        definition.SetHelpText(values[0].c_str());
        values.remove(0);
        // Without further elements the definition keeps the legal values it had.
        if (values.getSize() > 0) {
            definition.SetLegalValues(values);
        }
    });
}

void CPredefinedMetaData::ReadFormat100(const WideString& name, CMetaDataCategory& category,
                                       const Array<WideString>& values) {
    guarded(kClass, u"ReadFormat100", [&] {
        if (values.getSize() != kFormat100Length) {
            kestrel::Exception::warn(
                u"Invalid length for format version 100 for metadata property \"%ls\". Legal length is 5.",
                name.c_str());
            return;
        }
        WideString type;
        if (!IsValidMetaDataType(values[1], type)) {
            kestrel::Exception::warn(
                u"Invalid data type \"%ls\" for metadata property \"%ls\". Metadata property only supports the "
                u"following data types: %ls, %ls, %ls and %ls",
                orEmpty(values[1]), name.c_str(), VLT_StringType, VLT_LongType,
                VLT_DoubleType, VLT_BoolType);
            return;
        }
        Array<WideString> legalValues;
        kestrel::util::singleStringToMultipleStrings(values[3].c_str(), kListSeparator, legalValues, true);
        Array<WideString> options;
        kestrel::util::singleStringToMultipleStrings(values[4].c_str(), kListSeparator, options, true);

        CMetaDataProperty& definition = category.GetProperty(name.c_str());
        definition.SetType(type.c_str());
        definition.SetHelpText(values[2].c_str());
        definition.SetLegalValues(legalValues);
        definition.SetOptions(options);
    });
}
