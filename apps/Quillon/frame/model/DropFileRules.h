// CDropFileRules: what the main frame decides about a dropped file: the reader chosen by the file's
// extensions, the server paths of a dragged server file list, the value a dropped file gives a
// node's file parameter, and the texts the user sees.
#pragma once

#include <cstddef>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"

class iServerDataReader;

// The server's reader extensions: file-name extension (A-Z folded) -> database path of the reader
// component for it.
class CReaderExtensionMap {
public:
    bool IsEmpty() const { return m_readers.getCount() == 0; }
    // Reads the server's reader-extension data object; a missing object leaves the map empty.
    void Load(iServerDataReader& reader);
    void Put(const kestrel::WideString& extension, const kestrel::WideString& reader);
    // The reader's path, or null.
    const kestrel::WideString* Find(const kestrel::WideString& extension) const;

private:
    kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString> m_readers;
};

class CDropFileRules {
public:
    static constexpr const char16_t* NoObjectsText = u"Couldn't find any objects in XML.";
    static constexpr const char16_t* NotAComponentText = u"Object in XML is not a Component.";
    static constexpr const char16_t* NoUrlParameterText = u"Unable to locate a URLType parameter on component";
    static constexpr const char16_t* ParseErrorPrefix = u"Unable to Parse XML: ";

    // The name after the last path delimiter ("/" or "\").
    static kestrel::WideString FileNameOf(const char16_t* path);
    // The extensions a reader is looked up by, longest first: the text after each dot of the file
    // name ("a.b.c" gives "b.c", then "c"); none for a name without a dot.
    static std::vector<kestrel::WideString> ReaderExtensionCandidates(const char16_t* path);
    // The value a dropped file gives a file parameter: appended to the present comma-separated
    // list when the node was under the drop and already has one, else the file alone.
    static kestrel::WideString DroppedParameterValue(const kestrel::WideString& present, const kestrel::WideString& added,
                                                     bool append);
    static constexpr const char16_t* IllFormedServerFileListText =
        u"The dropped list of server files is not UTF-8 text: no file was opened.";
    // The paths of a server file list: UTF-8, one a line (LF or CR LF), blank lines and the white
    // space around a path left out. Bytes that are not whole text (a bad sequence, an encoded lone
    // surrogate, a 0 byte) are refused with IllFormedServerFileListText, and no path is given: a path
    // cut short at a bad byte would name another file, and a lone surrogate names none.
    static std::vector<kestrel::WideString> ServerFileListPaths(const unsigned char* bytes, std::size_t size);
    // Uploaded server paths joined with ",".
    static kestrel::WideString JoinPaths(const std::vector<kestrel::WideString>& paths);

    // "Error reading file "<path>" using reader "<reader>"".
    static kestrel::WideString ReaderFailedText(const char16_t* path, const char16_t* reader);
    // "Unable to find Reader for File <path>".
    static kestrel::WideString NoReaderText(const char16_t* path);
    // "Unable to read file <path>" and the reader's reason on the next line.
    static kestrel::WideString UnreadableFileText(const char16_t* path, const char16_t* reason);
    // "Unable to read server file <path>: the server's files cannot be read here".
    static kestrel::WideString ServerFileUnreadableText(const char16_t* path);
};
