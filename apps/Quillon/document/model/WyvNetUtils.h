// CWyvNetUtils: the designer's helpers for version texts, package versions on the primary server,
// help availability, expiry delays and the platform version.
#pragma once

#include <cstdint>

#include "Xylem/ExportVersion.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CXmldbSoap;
struct ComponentDefStruct;

// Stateless functions, called on the user-interface thread. Failures pass on with the class
// "CWyvNetUtils" and the function's name.
class CWyvNetUtils {
public:
    // Where the helpers show a message to the user: the designer's window layer sets one, tests
    // answer it. Without one, the message goes to the error log as a warning.
    class MessageUi {
    public:
        virtual ~MessageUi() = default;
        // An information message with an OK button.
        virtual void ShowInformation(const kestrel::WideString& text) = 0;
    };
    // The process-wide one (null for none); the caller keeps it alive while it is set.
    static void SetMessageUi(MessageUi* ui);

    // -1, 0 or 1 as left is lower, equal or higher, comparing the leading dot-separated integers one
    // by one, at most depth of them (a missing number counts as 0, blanks around numbers are read,
    // a null text reads as 0).
    static int CompareVersions(const char16_t* left, const char16_t* right, int depth);

    // The version of the package installed on the primary server, read from the server's check
    // page (the older page when the newer cannot be opened); the line read is trimmed. False, the
    // version empty, for an empty path or when neither page opens. Without a server,
    // InvalidIndexException (0, -1).
    static bool GetPackageVersion(const char16_t* packagePath, kestrel::WideString& version);

    // Whether the server's online help ("veltrane/docs") is at least the required version; when it
    // is older, the user is told so. True when nothing is required or the help version cannot be
    // read.
    static bool MeetHelpVersionRequirement(const char16_t* requiredVersion);

    // Seconds from now until now plus the delay (amount of "Seconds", "Minutes", "Hours", "Days",
    // "Weeks", "Months" or "Years", letters A-Z in any case); an unknown unit adds nothing.
    static std::int64_t GetExpirationSecondsFromDelay(const char16_t* amount, const char16_t* unit);

    // The Windows version tests of callers written for Windows: this platform counts as a version
    // after Vista.
    static bool IsWinVistaOrHigher() { return true; }
    static bool IsWinVista() { return false; }

    // The author as shown: the display name of the package whose path the author is, else the
    // author itself; empty for an empty author.
    static void GetDisplayAuthor(const char16_t* author, kestrel::WideString& display);

    // ---- Protocol file names, file-dialog filters and export formats (WyvNetUtilsFiles.cpp). The
    // filters are in the "|" form ("description|patterns|...|"); the file dialog turns them into
    // its own. The protocol extensions are ".qnxml" and ".xml" (zqFileName's mask 23).

    // Whether the name ends with a protocol extension, so that the protocol database takes it.
    static bool CanFileBeXMLDBItem(const char16_t* path);
    // The name without its protocol extension and that extension: true. For a name without one,
    // the name itself, ".xml" and false.
    static bool SplitStandardXmlFilename(const kestrel::WideString& name, kestrel::WideString& base,
                                         kestrel::WideString& extension);
    // Kind 0 (open and import): one entry for both extensions, ending in "||"; kind 1 (export): one
    // entry per extension, without a closing "|"; any other kind leaves the filter. The default
    // extension is "*.qnxml" for every kind.
    static void GetFileOperationTemplates(int kind, kestrel::WideString& filter, kestrel::WideString& defaultExtension);
    // The formats a protocol can be exported in; index 0 is the current one (8.0), the only one.
    static int GetExportFileVersionCount();
    // The format at the index; the current one for an index outside the table.
    static kestrel::ExportVersion GetExportFileVersion(int index);
    // The export filter of kind 1, an entry for each older format, and one closing "|"; the filter.
    static kestrel::WideString GetExportFileTypeFilter(kestrel::WideString& filter, kestrel::WideString& defaultExtension);
    // Appends the export filter as one element, then the name of each older format.
    static void GetExportFileTypeList(kestrel::Array<kestrel::WideString>& list);

    // The order of database items in lists: folders first, then names in natural order (A-Z folded,
    // runs of digits by value); 0 when either is null.
    static int CompareExplorerItems(const ComponentDefStruct* a, const ComponentDefStruct* b);

    // Reads the server data object at the path as a property list and gives each name's value
    // text (WyvNetUtilsDataObjects.cpp). The first names-count values are emptied first (a shorter
    // values array is InvalidIndexException); names without a property stay empty. False when the
    // object has no bytes or holds no property list.
    static bool GetPropertiesFromDataObject(CXmldbSoap* database, const char16_t* dataObjectPath,
                                            const kestrel::Array<kestrel::WideString>& names,
                                            kestrel::Array<kestrel::WideString>& values);
};
