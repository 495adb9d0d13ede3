// The "res" scheme of the designer's own pages: the grammar of its addresses, the MIME types of its
// resources, the address of a numbered page and the table that maps resources to files.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

// The text every "res" address begins with.
inline constexpr char16_t kResUrlPrefix[] = u"res://myapp/";

// What a "res" address names: module "/" [type "/"] name-or-id after the prefix.
struct CQNResRequest {
    kestrel::WideString module;  // the decoded module path; empty: the running program
    kestrel::WideString type;    // "HTML" when the address names none
    kestrel::WideString name;    // empty when the address names a number
    std::int32_t id = 0;         // the number, 0 for a name
};

// Reads an address as the grammar says: the prefix (its first occurrence, matched exactly), the
// module up to the next "/" (percent-decoded), then a type when a further "/" follows (everything
// after it, "/" included, is the name), else the type "HTML". A name of decimal digits only is a
// number. Answers false for an address without the prefix or without the "/" after the module.
// A module whose decoded bytes are not UTF-8 throws, as does a failing allocation; both pass on
// with the catch protocol under "CQNCefResHandler", "ProcessRequest".
bool ParseResUrl(const char16_t* url, CQNResRequest& request);

// The MIME type of a resource by the extension after the last "." of its name (A-Z folded): html
// and htm "text/html", css "text/css", js "application/javascript", gif "image/gif", png
// "image/png", jpg "image/jpeg"; anything else, no extension or a numbered resource "text/html".
const char16_t* DetermineMimeType(const CQNResRequest& request);

// The address of the numbered page of a program: the prefix, the program's path percent-encoded
// with reserved characters encoded and blanks as "%20", "/" and the number.
kestrel::WideString GetURLFromResource(const char16_t* programPath, std::int32_t id);

// The designer's pages by number and by name, each a file among the program's resources. Only the
// running program's own resources are served: an address naming another module finds nothing,
// so that a page cannot read files of its choosing through the scheme.
class CQNResourceTable {
public:
    void AddNumbered(std::int32_t id, const char16_t* file);
    void AddNamed(const char16_t* name, const char16_t* file);

    // The file of the resource that the request names, or null: for a module other than empty or
    // programPath, a number 0, or a resource not in the table. A name is looked up with A-Z folded
    // (resource names know no case) and whatever type the address names.
    const char16_t* Find(const CQNResRequest& request, const char16_t* programPath) const;

private:
    struct Entry {
        std::int32_t id = 0;
        kestrel::WideString name;
        kestrel::WideString file;
    };
    std::vector<Entry> m_entries;
};
