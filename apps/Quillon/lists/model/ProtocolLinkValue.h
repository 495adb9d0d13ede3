// A protocol link value as its dialog and the parameter grid read and write it: the format version
// (element 0), the protocol, the progress message, the run-as user and the (name, value) pairs of
// the protocol's parameters, and the one-line text a grid row shows for it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace protocollink {

using Texts = kestrel::Array<kestrel::WideString>;
using Pair = std::pair<kestrel::WideString, kestrel::WideString>;

// The versions oldest first: "100" ... "500" (letters A-Z folded); -1 for any other text.
int VersionIndex(const kestrel::WideString& version);
// Whether the version is a known one that stands after the other; an unknown one is after nothing.
bool IsLaterThan(const kestrel::WideString& version, const char16_t* other);
// Where the parameters start (2 in "100", 4 in "200" and "300", 5 after) and how many elements
// each takes (two in "500", four before); -1 and 0 for an unknown version.
int StartIndex(const kestrel::WideString& version);
int Step(const kestrel::WideString& version);

// What a value holds. Elements missing at the end read as empty, so a short value of any version
// opens without failing.
struct LinkFields {
    kestrel::WideString version;
    kestrel::WideString protocol;
    bool showProgress = false;
    kestrel::WideString message;  // decoded
    kestrel::WideString runAs;    // "Anonymous", "Current", "Creator" or empty
    // Each parameter with a value element; a last name without one is left out.
    std::vector<Pair> parameters;
};
LinkFields ReadLink(const Texts& value);
// The value the dialog writes, always in version "500"; empty when there is no protocol.
Texts WriteLink(const kestrel::WideString& protocol, bool showProgress, const kestrel::WideString& message,
                bool anonymous, const std::vector<Pair>& parameters);

// Whether the text is a GUID in braces ("{8-4-4-4-12}" hexadecimal digits), as a link names its
// protocol from "300" on; anything else is a database path.
bool IsBracedGuid(const kestrel::WideString& text);

// The message's UTF-8 bytes as Base64, and back.
kestrel::WideString EncodeMessage(const kestrel::WideString& message);
kestrel::WideString DecodeMessage(const kestrel::WideString& encoded);

// The database path of the protocol a GUID names; false when none is known.
using PathOfGuid = std::function<bool(const kestrel::WideString& guid, kestrel::WideString& path)>;
// "Protocol=<protocol>; " (the path for a GUID when known), "<name>=<value>; " for each parameter
// and, after "300", "RunAs=<user>; "; empty for no value, an unknown version or no protocol.
kestrel::WideString BuildLinkText(const Texts& value, const PathOfGuid& pathOfGuid);

// How the results of a launched protocol come back, as the dialog's controls choose it.
struct LinkResults {
    int mode = 0;         // 0 all results, 1 a data result, 2 a file result, 3 in Tessary
    int formatIndex = 0;  // all results: "html", "xml", "json", "text"
    kestrel::WideString dataResult;  // empty: the first or only one
    kestrel::WideString fileName;    // empty: the first or only file
    bool redirected = false;
};
// The launch URL of a value on the server's secure root. A "Creator" run carries the session;
// any other run-as text than "Creator" and "Current" runs anonymously. A value joined with " ¦ "
// goes as a list of values. False, with the URL empty, when the value names no protocol.
bool BuildLinkUrl(const Texts& value, const kestrel::WideString& secureRoot, const kestrel::WideString& session,
                  const LinkResults& results, kestrel::WideString& url);

// A default shown in the link grid as a KestrelScript expression: texts of types other than the
// numeric and expression ones are quoted in "'", a "'" inside doubled; an empty text stays empty.
kestrel::WideString QuotedDefault(const kestrel::WideString& text, const kestrel::WideString& type);

// A row of the link grid: a top-level parameter of the chosen protocol with its default as an
// expression.
struct LinkGridRow {
    kestrel::WideString name;
    kestrel::WideString text;
    kestrel::WideString type;
    kestrel::WideString value;  // the default as it stands, for a grid of plain values
};
// The protocol's parameters a link can set, in collection order: visible ones only, without
// interface implementation, hidden, group, reserved-option and "UtilityProtocol" parameters, each
// name once.
std::vector<LinkGridRow> LinkGridRows(const kestrel::iPropertyCollection& parameters);

}  // namespace protocollink
