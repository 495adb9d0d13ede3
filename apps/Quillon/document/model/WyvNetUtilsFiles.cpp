// CWyvNetUtils: protocol file names, the filters of file dialogs, export formats and the order of
// database items.
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"
#include "zqcore/FileName.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetUtils";
constexpr const char16_t* kQuillonFiles = u"Quillon Files";

struct ExportFormat {
    std::uint16_t major;
    std::uint16_t minor;
};
// Index 0 is the current format; an entry from index 1 on would offer an older one.
constexpr ExportFormat kExportFormats[] = {{8, 0}};
// Counted from the table, so it follows the number of rows; it limits both the index test and the
// loops over older formats below.
constexpr int kExportFormatCount = static_cast<int>(sizeof(kExportFormats) / sizeof(kExportFormats[0]));

}  // namespace

bool CWyvNetUtils::CanFileBeXMLDBItem(const char16_t* path) {
    return kestrel::guarded(kClass, u"CanFileBeXMLDBItem", [&] {
        return zqFileName::HasStandardXmlExtension(path, zqFileName::ProtocolFileExtensions);
    });
}

bool CWyvNetUtils::SplitStandardXmlFilename(const kestrel::WideString& name, kestrel::WideString& base,
                                            kestrel::WideString& extension) {
    return kestrel::guarded(kClass, u"SplitStandardXmlFilename", [&] {
        if (!zqFileName::HasStandardXmlExtension(name.c_str(), zqFileName::ProtocolFileExtensions)) {
            base = name;
            extension = VLT_Ext_XML;
            return false;
        }
        // The extension is cut from the name by length instead of being taken from a constant, so
        // it keeps the name's own spelling. "Demo.qnxml" has 10 units and "Demo" has 4, which
        // leaves the 6 of ".qnxml".
        const kestrel::WideString stripped =
            zqFileName::RemoveStandardXmlExtension(name.c_str(), zqFileName::ProtocolFileExtensions);
        kestrel::WideString rest;
        name.mid(stripped.getLength(), name.getLength() - stripped.getLength(), rest);
        // The outputs are written only after the name has been read for the last time, so base may
        // be the very string passed as name.
        base = stripped;
        extension = rest;
        return true;
    });
}

void CWyvNetUtils::GetFileOperationTemplates(int kind, kestrel::WideString& filter,
                                             kestrel::WideString& defaultExtension) {
    kestrel::guarded(kClass, u"GetFileOperationTemplates", [&] {
        kestrel::WideString protocolPattern;
        protocolPattern.format(u"%s%s", u"*", VLT_New_Ext_XML);
        kestrel::WideString xmlPattern;
        xmlPattern.format(u"%s%s", u"*", VLT_Ext_XML);
        // Set before the kind is looked at, so a kind that leaves the filter alone still gets its
        // default extension.
        defaultExtension = protocolPattern;
        if (kind == 0) {
            // Gives "Quillon Files (*.qnxml;*.xml)|*.qnxml;*.xml||": one description whose two
            // patterns are joined by a semicolon, so both kinds of file are listed together.
            filter.format(u"%s (%s;%s)|%s;%s||", kQuillonFiles, protocolPattern.c_str(), xmlPattern.c_str(),
                          protocolPattern.c_str(), xmlPattern.c_str());
        } else if (kind == 1) {
            // Gives "Quillon Files (*.qnxml)|*.qnxml|Quillon Files (*.xml)|*.xml". Each extension
            // is a choice of its own here, and the end is left open for GetExportFileTypeFilter to
            // close.
            filter.format(u"%s (%s)|%s|%s (%s)|%s", kQuillonFiles, protocolPattern.c_str(), protocolPattern.c_str(),
                          kQuillonFiles, xmlPattern.c_str(), xmlPattern.c_str());
        }
    });
}

int CWyvNetUtils::GetExportFileVersionCount() { return kExportFormatCount; }

kestrel::ExportVersion CWyvNetUtils::GetExportFileVersion(int index) {
    return kestrel::guarded(u"GetExportFileVersion", [&] {
        // An index outside the table falls back to row 0 before anything is read: with one row, -1
        // and 1 both give 8.0.
        const ExportFormat& format = index < 0 || index >= kExportFormatCount ? kExportFormats[0] : kExportFormats[index];
        return kestrel::ExportVersion(format.major, format.minor);
    });
}

kestrel::WideString CWyvNetUtils::GetExportFileTypeFilter(kestrel::WideString& filter,
                                                          kestrel::WideString& defaultExtension) {
    return kestrel::guarded(u"GetExportFileTypeFilter", [&] {
        GetFileOperationTemplates(1, filter, defaultExtension);
        for (int i = 1; i < kExportFormatCount; ++i) {
            kestrel::WideString older;
            older.format(u"Quillon %d.%d Files (*.xml)|*.xml|", kExportFormats[i].major, kExportFormats[i].minor);
            filter += older;
        }
        // The kind 1 filter has no bar at its end, so this one closes it: with a single format the
        // text ends in "*.xml|". The same text is left in filter and returned.
        filter += u"|";
        return filter;
    });
}

void CWyvNetUtils::GetExportFileTypeList(kestrel::Array<kestrel::WideString>& list) {
    kestrel::guarded(u"GetExportFileTypeList", [&] {
        kestrel::WideString filter;
        kestrel::WideString defaultExtension;
        GetFileOperationTemplates(1, filter, defaultExtension);
        // The whole filter goes in as a single element, without the closing bar that
        // GetExportFileTypeFilter adds. The list is not cleared, so it comes after whatever the
        // caller already had there.
        list.add(filter);
        for (int i = 1; i < kExportFormatCount; ++i) {
            kestrel::WideString older;
            older.format(u"Quillon %d.%d (*.xml)", kExportFormats[i].major, kExportFormats[i].minor);
            list.add(older);
        }
    });
}

int CWyvNetUtils::CompareExplorerItems(const ComponentDefStruct* a, const ComponentDefStruct* b) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    // The folder test comes before the names, so a folder "Z" sorts ahead of a protocol "A"; names
    // decide only between two folders or two items that are not folders.
    if (a->isFolder != b->isFolder) {
        return a->isFolder ? -1 : 1;
    }
    // A name without a buffer is compared as an empty text, so the comparison does not receive a
    // null pointer. With both flags "run 2" comes before "Run 10", since case is ignored and 2 is
    // less than 10.
    return kestrel::util::strcmpAdvanced(a->name.c_str() != nullptr ? a->name.c_str() : u"",
                                         b->name.c_str() != nullptr ? b->name.c_str() : u"",
                                         kestrel::util::strcmpAdvIgnoreCase | kestrel::util::strcmpAdvNumeric);
}
