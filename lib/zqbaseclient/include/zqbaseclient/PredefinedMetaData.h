// Predefined metadata: the definitions of metadata properties (CMetaDataProperty), their named
// categories (CMetaDataCategory) and the set of categories read from a definition collection
// (CPredefinedMetaData).
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// The definition of one metadata property: its category, name, data type, help text, legal values
// and options.
class CMetaDataProperty {
public:
    // "_": the separator between the category part and the rest of a definition's full name.
    static const char16_t* const s_MetaDataCategoryNameSeparator;

    // Empty; arrays of definitions need it for their spare slots.
    CMetaDataProperty() = default;
    CMetaDataProperty(const CMetaDataProperty& other) = default;
    CMetaDataProperty& operator=(const CMetaDataProperty& other) = default;
    virtual ~CMetaDataProperty();

    const kestrel::WideString& GetCategoryName() const { return m_categoryName; }
    const kestrel::WideString& GetName() const { return m_name; }
    const kestrel::WideString& GetType() const { return m_type; }
    const kestrel::WideString& GetHelpText() const { return m_helpText; }
    std::uint32_t GetNumLegalValues() const { return m_legalValues.getSize(); }
    kestrel::Array<kestrel::WideString>& GetLegalValues() { return m_legalValues; }
    const kestrel::Array<kestrel::WideString>& GetOptions() const { return m_options; }

    // category receives the text before the first "_" of fullName; it is empty when the name has
    // no "_", begins with one, or is null or empty.
    static void ExtractCategoryName(const char16_t* fullName, kestrel::WideString& category);

private:
    friend class CMetaDataCategory;
    friend class CPredefinedMetaData;

    CMetaDataProperty(const char16_t* categoryName, const char16_t* name, const char16_t* type,
                      const char16_t* helpText);
    CMetaDataProperty(const char16_t* categoryName, const char16_t* name, const char16_t* type,
                      const char16_t* helpText, const kestrel::Array<kestrel::WideString>& legalValues);

    void SetCategoryName(const char16_t* text) { m_categoryName = text; }
    void SetName(const char16_t* text) { m_name = text; }
    void SetType(const char16_t* text) { m_type = text; }
    void SetHelpText(const char16_t* text) { m_helpText = text; }
    void SetLegalValues(const kestrel::Array<kestrel::WideString>& values) { m_legalValues = values; }
    void SetOptions(const kestrel::Array<kestrel::WideString>& options) { m_options = options; }

    kestrel::WideString m_categoryName;
    kestrel::WideString m_name;
    kestrel::WideString m_type;
    kestrel::WideString m_helpText;
    kestrel::Array<kestrel::WideString> m_legalValues;
    kestrel::Array<kestrel::WideString> m_options;
};

// A named group of metadata property definitions, in order of creation.
class CMetaDataCategory {
public:
    // Unnamed and empty; arrays of categories need it for their spare slots.
    CMetaDataCategory() = default;
    CMetaDataCategory(const CMetaDataCategory& other) = default;
    CMetaDataCategory& operator=(const CMetaDataCategory& other) = default;
    virtual ~CMetaDataCategory();

    const kestrel::WideString& GetCategoryName() const { return m_categoryName; }
    std::uint32_t GetNumProperties() const { return m_definitions.getSize(); }
    // names is resized to the number of definitions and receives their names in order.
    void GetAllPropertyNames(kestrel::Array<kestrel::WideString>& names) const;
    // The definition at index; null when index is negative or not below the count.
    CMetaDataProperty* FindProperty(int index);
    const CMetaDataProperty* FindProperty(int index) const;
    // The first definition of that name (A-Z folded); null for none.
    CMetaDataProperty* FindProperty(const char16_t* name);
    const CMetaDataProperty* FindProperty(const char16_t* name) const;
    // The definition of that name, appended (in this category, with that name) when there is none.
    CMetaDataProperty& GetProperty(const char16_t* name);

private:
    friend class CPredefinedMetaData;

    void SetCategoryName(const char16_t* name) { m_categoryName = name; }
    // Appends a definition with these fields.
    void AddMetaProperty(const char16_t* name, const char16_t* type, const char16_t* helpText,
                         const kestrel::Array<kestrel::WideString>& legalValues);
    // -1 for a null or empty name, for a category without definitions and when no definition has
    // that name (A-Z folded; definitions without a name never match).
    int GetPropertyIndex(const char16_t* name) const;

    kestrel::WideString m_categoryName;
    kestrel::Array<CMetaDataProperty> m_definitions;
};

// Arrays keep unused slots constructed: a definition or category that leaves use is emptied.
inline void resetSlot(CMetaDataProperty& slot) { slot = CMetaDataProperty(); }
inline void resetSlot(CMetaDataCategory& slot) { slot = CMetaDataCategory(); }

// The predefined metadata of a server: categories of metadata property definitions, read from a
// property collection in which each property is the reserved list of category names or one
// definition "<category>_<name>" whose value is a string array in one of two layouts. Malformed
// definitions are skipped with a warning line, never refused.
class CPredefinedMetaData {
public:
    // Bit 0 of the options: after each reading, categories that received no definition are removed.
    static constexpr int RemoveEmptyCategories = 0x1;

    explicit CPredefinedMetaData(int options);
    CPredefinedMetaData(const kestrel::iPropertyCollection* collection, int options);
    CPredefinedMetaData(const CPredefinedMetaData& other) = default;
    CPredefinedMetaData& operator=(const CPredefinedMetaData& other) = default;
    virtual ~CPredefinedMetaData();

    // Replaces every category with those read from collection; null or empty leaves none.
    void SetPredefinedMetaData(const kestrel::iPropertyCollection* collection);
    int GetNumCategories() const { return static_cast<int>(m_categories.getSize()); }
    // names is resized to the number of categories and receives their names in order.
    void GetAllCategoryNames(kestrel::Array<kestrel::WideString>& names) const;
    // The category at index; null when index is negative or not below the count. Categories stay
    // valid until the category list next changes.
    CMetaDataCategory* FindCategory(int index);
    // The first category of that name (A-Z folded); null for a null or empty name or none.
    CMetaDataCategory* FindCategory(const char16_t* name);
    // The category of that name, appended at the end when there is none.
    CMetaDataCategory& GetCategory(const char16_t* name);
    // types is emptied and receives "StringType", "LongType", "DoubleType" and "BoolType".
    static void GetSupportedTypes(kestrel::Array<kestrel::WideString>& types);

private:
    void Clear() { m_categories.resize(0); }
    CMetaDataCategory& AddCategory(const char16_t* name);
    int GetMetaDataCategoryIndex(const char16_t* name) const;
    // One category per name listed in the reserved property's value.
    void CreateMetaDataCategories(const kestrel::iProperty* property);
    // Reads one definition; rejects it with a warning when malformed.
    void AddMetaDataProperty(const kestrel::WideString& name, const kestrel::iProperty* property);
    // type becomes the trimmed text, spelled as its type constant when it names one (A-Z folded);
    // otherwise it is emptied and the answer is false.
    static bool IsValidMetaDataType(const kestrel::WideString& text, kestrel::WideString& type);
    // The older layout: type, help text, then the legal values one per element.
    void ReadOriginalFormat(const kestrel::WideString& name, CMetaDataCategory& category,
                            const kestrel::WideString& type, kestrel::Array<kestrel::WideString>& values);
    // Format 100: "100", type, help text, legal values and options as comma-separated lists.
    void ReadFormat100(const kestrel::WideString& name, CMetaDataCategory& category,
                       const kestrel::Array<kestrel::WideString>& values);
    // With RemoveEmptyCategories, drops (from the last to the first) every category without
    // definitions, with a warning.
    void RemoveEmptyCategoriesIfAsked();

    kestrel::Array<CMetaDataCategory> m_categories;
    int m_options;
};
