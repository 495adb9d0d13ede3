// CWSResultSpec: the result specification of a protocol published as a web service: the data items
// it exports with their value types, and the result files it returns.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// Item types are class-tag names as the class-tag registry keeps them, so they live as long as the
// process and compare by their text.
class CWSResultSpec {
public:
    // Bits of the result file flags.
    static constexpr std::int32_t IncludeJobDirFiles = 1;
    static constexpr std::int32_t IncludeUserDirFiles = 2;

    CWSResultSpec() = default;
    CWSResultSpec(const CWSResultSpec& other) = default;
    CWSResultSpec& operator=(const CWSResultSpec& other) = default;
    virtual ~CWSResultSpec() = default;

    // Name and type of each item equal in order, file names and flags equal.
    virtual bool equals(const CWSResultSpec& other) const;
    // Copies file names, flags, item names and types.
    virtual void assign(const CWSResultSpec& other);

    // "a, b:Double, c:Veltrane.value.IntegerValue, @d:String": an item without a type is a text
    // array; a short type T is "Veltrane.value.<T>Value" without blanks; a full one ("veltrane...",
    // any case) stands as written, with "XMLDocument" made "String" when xmlDocumentAsString. A
    // leading "@" of a name is dropped. Replaces every item.
    void SetExportDataListFromText(const char16_t* text, bool xmlDocumentAsString);
    // With shortName the type is built from a short name as in the text form; otherwise it must be
    // a registered class-tag name (its text kept as given) or null.
    void AddExportDataItem(const char16_t* name, const char* type, bool shortName);
    // "name:type" items joined by ","; an item without a type is its name alone.
    void GetExportDataList(kestrel::WideString& output) const;
    std::uint32_t GetNumExportDataItems() const { return m_itemNames.getSize(); }
    // An index at or past the count throws kestrel::InvalidIndexException.
    const kestrel::WideString& GetExportDataItemName(std::uint32_t index) const;
    const char* GetExportDataItemType(std::uint32_t index) const;
    // The type of the first item of that name (A-Z folded); null when none.
    const char* FindExportDataItemType(const char16_t* name) const;
    // "Veltrane.value.DoubleArrayValue" shows as "Double Array".
    void GetAbbreviatedExportDataItemType(std::uint32_t index, kestrel::WideString& output) const;

    // The names of a ","-separated list (quotes honoured, each trimmed) and the flags.
    void SetResultFileInfo(const char16_t* fileList, std::int32_t flags);
    void SetResultFileInfo(const kestrel::Array<kestrel::WideString>& names, std::int32_t flags);
    void GetResultFileList(kestrel::WideString& output, const char16_t* separator) const;
    const kestrel::WideString& GetResultFileName(std::uint32_t index) const;
    std::uint32_t GetNumResultFileItems() const { return m_fileNames.getSize(); }
    const kestrel::Array<kestrel::WideString>& GetResultFileNames() const { return m_fileNames; }
    std::int32_t GetResultFileFlags() const { return m_fileFlags; }

    // "Include JobDir Files" is bit 1, "Include UserDir Files" bit 2 (A-Z folded); others count 0.
    static std::int32_t ConvertResultFileStringsToFlags(const kestrel::Array<kestrel::WideString>& strings);
    static void ConvertResultFileFlagsToStrings(std::int32_t flags, kestrel::Array<kestrel::WideString>& strings);

    void ClearAllDataInfo();
    // No file names, flags 3.
    void ClearAllFileInfo();

protected:
    void Clear();

private:
    // The registered class-tag name of an item's type text.
    const char* typeOf(const kestrel::WideString& typeText, bool xmlDocumentAsString);

    kestrel::Array<kestrel::WideString> m_fileNames;
    std::int32_t m_fileFlags = IncludeJobDirFiles | IncludeUserDirFiles;
    kestrel::Array<kestrel::WideString> m_itemNames;
    kestrel::Array<const char*> m_itemTypes;
    kestrel::NarrowString m_work;
};
