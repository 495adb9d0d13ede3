// Percent-encoding and decoding of text for URLs.
//
// The coders work on bytes: wide text is converted to UTF-8 first and the result widened back (the
// encoded form is ASCII; decoded bytes are read as UTF-8, strictly). An escape is "%" and two
// upper-case hexadecimal digits. Each function writes into a string whose previous content is
// discarded; a null or empty text gives the empty string. The narrow coders never fail; the wide
// ones fail only as the UTF-8 conversions fail, with the catch protocol under "kestrel::util".
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel::util {

// The part of a URL a text is meant for, which decides what urlEncodeComponent escapes.
enum UrlComponent {
    UrlComponentPath = 0,         // a path: slashes stay
    UrlComponentPathSegment = 1,  // one path segment: slashes are escaped
    UrlComponentQuery = 2,        // a whole query: "&" and "=" stay, blanks become "+"
    UrlComponentQueryValue = 3,   // one query name or value: "&" and "=" are escaped too
};

// Always escaped: bytes from 0x80 up and " # % < > [ \ ] ^ ` { | } ~. The blank becomes "+" with
// spaceAsPlus, else "%20". With encodeReserved also $ & + , / : ; = ? @ are escaped.
const char* urlEncode(const char* text, NarrowString& out, bool encodeReserved, bool spaceAsPlus);
NarrowString urlEncode(const char* text, bool encodeReserved, bool spaceAsPlus);
const char16_t* urlEncode(const char16_t* text, WideString& out, bool encodeReserved, bool spaceAsPlus);
WideString urlEncode(const char16_t* text, bool encodeReserved, bool spaceAsPlus);

// Always escaped: bytes from 0x80 up and " # % < > [ \ ] ^ ` { | }; the tilde is copied. The blank
// is "%20" in a path and "+" in a query, where "+" is escaped; "?" is escaped in a path, "/" in a
// path segment, "&" and "=" in a query value.
const char* urlEncodeComponent(const char* text, NarrowString& out, UrlComponent component);
NarrowString urlEncodeComponent(const char* text, UrlComponent component);
const char16_t* urlEncodeComponent(const char16_t* text, WideString& out, UrlComponent component);
WideString urlEncodeComponent(const char16_t* text, UrlComponent component);

// A "%" followed by two hexadecimal digits (either case) becomes their byte; any other "%" is
// copied. With flags bit 0 a "+" becomes a blank. The wide forms throw "Error converting UTF-8
// character (%ls)" when the decoded bytes are not UTF-8 (as "%FF" or "%C3%28").
const char* urlDecode(const char* text, NarrowString& out, int flags);
NarrowString urlDecode(const char* text);
const char16_t* urlDecode(const char16_t* text, WideString& out, int flags);
WideString urlDecode(const char16_t* text);

}  // namespace kestrel::util
