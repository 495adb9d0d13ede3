// CReaderExtensionMap and CDropFileRules.
#include "frame/model/DropFileRules.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/model/IntellisenseText.h"
#include "core/model/ServerDataSource.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

// Works out which reader component takes a dropped file and what text goes into the parameter it
// is dropped on. Load fills the extension map through Put, with property names as extensions and
// values as components; Find answers for one extension at a time, and ReaderExtensionCandidates
// supplies the extensions to try. ServerFileListPaths turns a list file's bytes into paths, which
// JoinPaths and DroppedParameterValue combine with the same comma. The remaining functions word
// the failure messages.
void CReaderExtensionMap::Load(iServerDataReader& reader) {
    kestrel::Ptr<kestrel::iPropertyCollection> extensions;
    reader.LoadData(VLT_ReaderExtensionMap, extensions);
    // Without a collection the map keeps what it held; Load doesn't clear it in the other case
    // either.
    if (extensions.get() == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < extensions->getSize(); ++i) {
        const kestrel::iProperty* property = extensions->get(i);
        kestrel::WideString component;
        property->getValue().getString(component);
        Put(kestrel::WideString(property->getName()), component);
    }
}

void CReaderExtensionMap::Put(const kestrel::WideString& extension, const kestrel::WideString& reader) {
    intellisense::PutOrReplace(m_readers, extension, reader);
}

// The pointer leads into the map's own storage, so use it before the map changes; null means no
// reader is known.
const kestrel::WideString* CReaderExtensionMap::Find(const kestrel::WideString& extension) const {
    const auto found = m_readers.find(extension);
    return found != m_readers.end() ? &found->getValue() : nullptr;
}

// Both separators count, whichever comes last: "a/b\c.txt" gives "c.txt". A path ending in a
// separator gives an empty name.
kestrel::WideString CDropFileRules::FileNameOf(const char16_t* path) {
    const std::u16string text(path != nullptr ? path : u"");
    const std::size_t slash = text.find_last_of(u"/\\");
    return kestrel::WideString(slash == std::u16string::npos ? text.c_str() : text.c_str() + slash + 1);
}

// Longest first: "data.tar.gz" gives "tar.gz", then "gz", so a caller going in order meets the
// most specific extension first. Dots in folder names don't count, a name without a dot gives no
// candidates, and a trailing dot gives an empty one.
std::vector<kestrel::WideString> CDropFileRules::ReaderExtensionCandidates(const char16_t* path) {
    const kestrel::WideString nameText = FileNameOf(path);
    const std::u16string name(nameText.c_str() != nullptr ? nameText.c_str() : u"");
    std::vector<kestrel::WideString> candidates;
    for (std::size_t dot = name.find(u'.'); dot != std::u16string::npos; dot = name.find(u'.', dot + 1)) {
        candidates.emplace_back(name.c_str() + dot + 1);
    }
    return candidates;
}

kestrel::WideString CDropFileRules::DroppedParameterValue(const kestrel::WideString& present,
                                                          const kestrel::WideString& added, bool append) {
    // An empty present value is replaced even when appending, so that the result never starts with
    // a stray comma.
    if (!append || present.isEmpty()) {
        return added;
    }
    kestrel::WideString value(present);
    value += u",";
    value += added;
    return value;
}

namespace {

// Every high surrogate followed by a low one, and no low surrogate alone.
bool wholeUtf16(const char16_t* text) {
    for (const char16_t* at = text; *at != 0; ++at) {
        // at[1] is at worst the terminating zero, which is no low surrogate, so a high surrogate
        // at the end falls through to the rejection.
        if (*at >= 0xD800 && *at <= 0xDBFF && at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
            ++at;
        } else if (*at >= 0xD800 && *at <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<kestrel::WideString> CDropFileRules::ServerFileListPaths(const unsigned char* bytes, std::size_t size) {
    std::vector<kestrel::WideString> paths;
    if (bytes == nullptr || size == 0) {
        return paths;
    }
    // The decoder lets an encoded surrogate through as its own unit, so whole UTF-16 is checked after it.
    kestrel::WideString text;
    // The order matters: the size is checked before it is narrowed to int, and a zero byte is
    // refused because the c_str() uses below would cut the text there. One bad byte rejects the
    // whole list.
    if (size > static_cast<std::size_t>(INT_MAX) || std::memchr(bytes, 0, size) != nullptr ||
        !kestrel::util::ConvertUTF8toString(text, bytes, static_cast<int>(size), false, false) ||
        !wholeUtf16(text.c_str() != nullptr ? text.c_str() : u"")) {
        throw kestrel::Exception(kestrel::PlainText(IllFormedServerFileListText));
    }
    const std::u16string all(text.c_str() != nullptr ? text.c_str() : u"");
    const char16_t* const blank = u" \t\r";
    // start may equal the size: after a final newline one last empty line is taken and dropped,
    // then start passes the size and the loop ends.
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = all.size();
        }
        const std::u16string line = all.substr(start, end - start);
        // Trimming "\r" makes CRLF lists work; blanks inside a path stay, so " a b \r" gives "a
        // b".
        const std::size_t first = line.find_first_not_of(blank);
        if (first != std::u16string::npos) {
            const std::size_t last = line.find_last_not_of(blank);
            paths.emplace_back(line.substr(first, last - first + 1).c_str());
        }
        start = end + 1;
    }
    return paths;
}

kestrel::WideString CDropFileRules::JoinPaths(const std::vector<kestrel::WideString>& paths) {
    kestrel::WideString joined(u"");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) {
            joined += u",";
        }
        joined += paths[i];
    }
    return joined;
}

kestrel::WideString CDropFileRules::ReaderFailedText(const char16_t* path, const char16_t* reader) {
    kestrel::WideString text;
    text.format(u"Error reading file \"%ls\" using reader \"%ls\"", path != nullptr ? path : u"",
                reader != nullptr ? reader : u"");
    return text;
}

kestrel::WideString CDropFileRules::NoReaderText(const char16_t* path) {
    kestrel::WideString text(u"Unable to find Reader for File ");
    // The conditional is evaluated before the append, so a null path adds nothing.
    text += path != nullptr ? path : u"";
    return text;
}

kestrel::WideString CDropFileRules::UnreadableFileText(const char16_t* path, const char16_t* reason) {
    kestrel::WideString text;
    text.format(u"Unable to read file %ls\n%ls", path != nullptr ? path : u"", reason != nullptr ? reason : u"");
    return text;
}

kestrel::WideString CDropFileRules::ServerFileUnreadableText(const char16_t* path) {
    kestrel::WideString text;
    text.format(u"Unable to read server file %ls: the server's files cannot be read here", path != nullptr ? path : u"");
    return text;
}
