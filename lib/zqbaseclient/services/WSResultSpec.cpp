// CWSResultSpec: the export data list and result file texts of a web-service result specification.
#include "zqbaseclient/WSResultSpec.h"

#include <cstring>

#include "kestrel/CText.h"
#include "kestrel/ClassTag.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/TextLists.h"

namespace {

using kestrel::WideString;

const char16_t* const kClass = u"CWSResultSpec";
const char16_t* const kJobDirOption = u"Include JobDir Files";
const char16_t* const kUserDirOption = u"Include UserDir Files";
const char* const kValuePrefix = "Veltrane.value.";

void checkIndex(std::uint32_t index, std::uint32_t count) {
    if (index >= count) {
        throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(count) - 1);
    }
}

bool sameText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}

}  // namespace

const char* CWSResultSpec::typeOf(const WideString& typeText, bool xmlDocumentAsString) {
    if (typeText.getLength() >= 8 && kestrel::compareNoCase(typeText.c_str(), u"veltrane", 8)) {
        m_work = typeText.c_str();  // throws for a unit above 0xFF
        if (xmlDocumentAsString) {
            m_work.replace("XMLDocument", "String");
        }
    } else {
        m_work = kValuePrefix;
        kestrel::NarrowString type;
        type = typeText.c_str();
        m_work += type;
        m_work += "Value";
        m_work.replace(" ", "");
    }
    return kestrel::ClassTag(m_work).getName();
}

void CWSResultSpec::SetExportDataListFromText(const char16_t* text, bool xmlDocumentAsString) {
    kestrel::guarded(kClass, u"SetExportDataListFromText", [&] {
        // Read into new lists, so that a refused text leaves the items as they were.
        kestrel::Array<WideString> names;
        kestrel::Array<const char*> types;
        kestrel::Array<WideString> items;
        kestrel::util::singleStringToMultipleStrings(text, u",", items, true);
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            WideString item = items[i];
            item.trimLeft();
            item.trimRight();
            const std::uint32_t colon = item.findLast(u":");
            WideString name;
            const char* type = nullptr;
            if (colon == WideString::npos || colon == 0) {
                name = item;
                type = kestrel::StringArrayValue::Tag().getName();
            } else {
                item.mid(0, colon, name);
                WideString typeText;
                item.mid(colon + 1, WideString::npos, typeText);
                type = typeOf(typeText, xmlDocumentAsString);
            }
            if (name.c_str() != nullptr && name.c_str()[0] == u'@') {
                name.remove(0, 1);
            }
            names.add(name);
            types.add(type);
        }
        m_itemNames = std::move(names);
        m_itemTypes = std::move(types);
    });
}

void CWSResultSpec::AddExportDataItem(const char16_t* name, const char* type, bool shortName) {
    kestrel::guarded(kClass, u"AddExportDataItem", [&] {
        const char* stored = type;
        if (shortName && type != nullptr) {
            WideString typeText;
            typeText = type;
            stored = typeOf(typeText, false);
        }
        m_itemNames.add(WideString(name));
        m_itemTypes.add(stored);
    });
}

void CWSResultSpec::GetExportDataList(WideString& output) const {
    kestrel::guarded(kClass, u"GetExportDataList", [&] {
        output = u"";
        for (std::uint32_t i = 0; i < m_itemNames.getSize(); ++i) {
            if (i > 0) {
                output += u",";
            }
            output += m_itemNames[i];
            if (m_itemTypes[i] != nullptr) {
                output += u":";
                output.append(m_itemTypes[i], WideString::npos);
            }
        }
    });
}

const WideString& CWSResultSpec::GetExportDataItemName(std::uint32_t index) const {
    return kestrel::guarded(kClass, u"GetExportDataItemName", [&]() -> const WideString& {
        checkIndex(index, m_itemNames.getSize());
        return m_itemNames[index];
    });
}

const char* CWSResultSpec::GetExportDataItemType(std::uint32_t index) const {
    return kestrel::guarded(kClass, u"GetExportDataItemType", [&] {
        checkIndex(index, m_itemTypes.getSize());
        return m_itemTypes[index];
    });
}

const char* CWSResultSpec::FindExportDataItemType(const char16_t* name) const {
    const char16_t* wanted = name != nullptr ? name : u"";
    for (std::uint32_t i = 0; i < m_itemNames.getSize(); ++i) {
        const char16_t* itemName = m_itemNames[i].c_str() != nullptr ? m_itemNames[i].c_str() : u"";
        if (kestrel::compareNoCase(itemName, wanted) == 0) {
            return m_itemTypes[i];
        }
    }
    return nullptr;
}

void CWSResultSpec::GetAbbreviatedExportDataItemType(std::uint32_t index, WideString& output) const {
    kestrel::guarded(kClass, u"GetAbbreviatedExportDataItemType", [&] {
        checkIndex(index, m_itemTypes.getSize());
        output = u"";
        const char* type = m_itemTypes[index];
        if (type == nullptr || std::strlen(type) <= std::strlen(kValuePrefix)) {
            return;
        }
        output.append(type + std::strlen(kValuePrefix), WideString::npos);
        output.replace(u"Value", u"");
        output.replace(u"Array", u" Array");
    });
}

void CWSResultSpec::SetResultFileInfo(const char16_t* fileList, std::int32_t flags) {
    kestrel::guarded(kClass, u"SetResultFileInfo", [&] {
        m_fileNames.resize(0);
        if (fileList != nullptr) {
            kestrel::util::singleStringToMultipleStrings(fileList, u",", m_fileNames, true);
        }
        m_fileFlags = flags;
    });
}

void CWSResultSpec::SetResultFileInfo(const kestrel::Array<WideString>& names, std::int32_t flags) {
    kestrel::guarded(kClass, u"SetResultFileInfo", [&] {
        m_fileNames = names;
        m_fileFlags = flags;
    });
}

void CWSResultSpec::GetResultFileList(WideString& output, const char16_t* separator) const {
    kestrel::guarded(kClass, u"GetResultFileList", [&] {
        output = u"";
        if (m_fileNames.getSize() > 0) {
            kestrel::util::multipleStringsToSingleString(m_fileNames, separator, output);
        }
    });
}

const WideString& CWSResultSpec::GetResultFileName(std::uint32_t index) const {
    return kestrel::guarded(kClass, u"GetResultFileName", [&]() -> const WideString& {
        checkIndex(index, m_fileNames.getSize());
        return m_fileNames[index];
    });
}

std::int32_t CWSResultSpec::ConvertResultFileStringsToFlags(const kestrel::Array<WideString>& strings) {
    std::int32_t flags = 0;
    for (std::uint32_t i = 0; i < strings.getSize(); ++i) {
        const char16_t* text = strings[i].c_str() != nullptr ? strings[i].c_str() : u"";
        if (kestrel::compareNoCase(text, kJobDirOption) == 0) {
            flags |= IncludeJobDirFiles;
        } else if (kestrel::compareNoCase(text, kUserDirOption) == 0) {
            flags |= IncludeUserDirFiles;
        }
    }
    return flags;
}

void CWSResultSpec::ConvertResultFileFlagsToStrings(std::int32_t flags, kestrel::Array<WideString>& strings) {
    kestrel::guarded(kClass, u"ConvertResultFileFlagsToStrings", [&] {
        strings.resize(0);
        if ((flags & IncludeJobDirFiles) != 0) {
            strings.add(WideString(kJobDirOption));
        }
        if ((flags & IncludeUserDirFiles) != 0) {
            strings.add(WideString(kUserDirOption));
        }
    });
}

void CWSResultSpec::ClearAllDataInfo() {
    m_itemNames.resize(0);
    m_itemTypes.resize(0);
}

void CWSResultSpec::ClearAllFileInfo() {
    m_fileNames.resize(0);
    m_fileFlags = IncludeJobDirFiles | IncludeUserDirFiles;
}

void CWSResultSpec::Clear() {
    ClearAllDataInfo();
    ClearAllFileInfo();
}

bool CWSResultSpec::equals(const CWSResultSpec& other) const {
    if (m_fileFlags != other.m_fileFlags || m_fileNames.getSize() != other.m_fileNames.getSize() ||
        m_itemNames.getSize() != other.m_itemNames.getSize() || m_itemTypes.getSize() != other.m_itemTypes.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < m_fileNames.getSize(); ++i) {
        if (!(m_fileNames[i] == other.m_fileNames[i])) {
            return false;
        }
    }
    for (std::uint32_t i = 0; i < m_itemNames.getSize(); ++i) {
        if (!(m_itemNames[i] == other.m_itemNames[i]) || !sameText(m_itemTypes[i], other.m_itemTypes[i])) {
            return false;
        }
    }
    return true;
}

void CWSResultSpec::assign(const CWSResultSpec& other) {
    kestrel::guarded(kClass, u"assign", [&] {
        m_fileNames = other.m_fileNames;
        m_fileFlags = other.m_fileFlags;
        m_itemNames = other.m_itemNames;
        m_itemTypes = other.m_itemTypes;
    });
}
