// The "res" scheme: the address grammar, MIME types, page addresses and the resource table.
#include "browser/model/QNCefResource.h"

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/UrlCoding.h"

namespace {

// Parses "res" addresses into a request, picks a MIME type for it, builds the address of a
// numbered page and looks the request up in a table of files. ParseResUrl and GetURLFromResource
// are counterparts: the slash that ends the module is found before decoding, so a slash inside the
// program path must arrive encoded. A request holds either a name or a number, and an empty name
// is what marks the number for DetermineMimeType and Find. This check refuses empty text, so an
// address ending in a slash gives an empty name and the number 0, which Find never matches.
bool isDigits(const kestrel::WideString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const char16_t* unit = text.c_str(); *unit != 0; ++unit) {
        if (*unit < u'0' || *unit > u'9') {
            return false;
        }
    }
    return true;
}

// A decimal number of digits only; one beyond 32 bits is no resource number (0).
std::int32_t numberFromDigits(const kestrel::WideString& digits) {
    std::int64_t value = 0;
    for (const char16_t* unit = digits.c_str(); *unit != 0; ++unit) {
        value = value * 10 + (*unit - u'0');
        if (value > 0x7FFFFFFF) {
            return 0;
        }
    }
    return static_cast<std::int32_t>(value);
}

bool extensionIs(const kestrel::WideString& extension, const char16_t* known) {
    return extension.equalsNoCase(known);
}

}  // namespace

bool ParseResUrl(const char16_t* url, CQNResRequest& request) {
    return kestrel::guarded(u"CQNCefResHandler", u"ProcessRequest", [&] {
        // Cleared first, so that a refused address leaves no fields of an earlier request behind.
        request = CQNResRequest();
        const kestrel::WideString text(url != nullptr ? url : u"");
        const kestrel::WideString prefix(kResUrlPrefix);
        const std::uint32_t at = text.find(prefix.c_str());
        if (at == kestrel::WideString::npos) {
            return false;
        }
        const std::uint32_t start = at + prefix.getLength();
        const std::uint32_t slash = text.find(u"/", start);
        if (slash == kestrel::WideString::npos) {
            return false;
        }
        kestrel::WideString encodedModule;
        text.mid(start, slash - start, encodedModule);
        kestrel::util::urlDecode(encodedModule.c_str(), request.module, 0);

        kestrel::WideString rest;
        text.mid(slash + 1, text.getLength() - slash - 1, rest);
        const std::uint32_t typeEnd = rest.find(u"/");
        if (typeEnd == kestrel::WideString::npos) {
            request.type = u"HTML";
            request.name = rest;
        } else {
            rest.mid(0, typeEnd, request.type);
            rest.mid(typeEnd + 1, rest.getLength() - typeEnd - 1, request.name);
        }
        // The number is read before the name is emptied. A number too large leaves both unset, and
        // Find then answers null.
        if (isDigits(request.name)) {
            request.id = numberFromDigits(request.name);
            request.name = u"";
        }
        return true;
    });
}

const char16_t* DetermineMimeType(const CQNResRequest& request) {
    // A numbered request has an empty name, hence no dot, and counts as a page. Only the last dot
    // matters: "a.css.png" is a PNG.
    const std::uint32_t dot = request.name.findLast(u".");
    if (dot == kestrel::WideString::npos) {
        return u"text/html";
    }
    kestrel::WideString extension;
    request.name.mid(dot + 1, request.name.getLength() - dot - 1, extension);
    if (extensionIs(extension, u"css")) {
        return u"text/css";
    }
    if (extensionIs(extension, u"js")) {
        return u"application/javascript";
    }
    if (extensionIs(extension, u"gif")) {
        return u"image/gif";
    }
    if (extensionIs(extension, u"png")) {
        return u"image/png";
    }
    if (extensionIs(extension, u"jpg")) {
        return u"image/jpeg";
    }
    return u"text/html";
}

kestrel::WideString GetURLFromResource(const char16_t* programPath, std::int32_t id) {
    return kestrel::guarded(u"CQNCefClient", u"GetURLFromResource", [&] {
        kestrel::WideString encoded;
        // Encoding the reserved characters turns each "/" of the path into an escape; left plain,
        // it would end the module early in ParseResUrl.
        kestrel::util::urlEncode(programPath, encoded, true, false);
        kestrel::WideString url;
        url.format(u"%ls%ls/%i", kResUrlPrefix, encoded.c_str(), id);
        return url;
    });
}

// Duplicates are not refused; Find returns the entry added first. An entry numbered 0 is never
// found.
void CQNResourceTable::AddNumbered(std::int32_t id, const char16_t* file) {
    m_entries.push_back({id, kestrel::WideString(), kestrel::WideString(file)});
}

void CQNResourceTable::AddNamed(const char16_t* name, const char16_t* file) {
    m_entries.push_back({0, kestrel::WideString(name), kestrel::WideString(file)});
}

// The result points into the table's own entry, so use it before the table is changed or
// destroyed.
const char16_t* CQNResourceTable::Find(const CQNResRequest& request, const char16_t* programPath) const {
    if (!request.module.isEmpty() && !request.module.equals(programPath)) {
        return nullptr;
    }
    for (const Entry& entry : m_entries) {
        // A name counts only with a type beside it; the type itself picks nothing.
        const bool found = !request.name.isEmpty()
                               ? !request.type.isEmpty() && !entry.name.isEmpty() && entry.name.equalsNoCase(request.name)
                               : request.id != 0 && entry.name.isEmpty() && entry.id == request.id;
        if (found) {
            return entry.file.c_str();
        }
    }
    return nullptr;
}
