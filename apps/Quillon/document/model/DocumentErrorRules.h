// The rules of a document's run errors: which error locations point at a node, and the message of
// a subprotocol whose master cannot be found.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace DocumentErrorRules {

// A location longer than 38 characters starts with a 39-character prefix that is not part of the
// component path.
constexpr std::uint32_t LocationPrefixLength = 39;

// Whether the error location points at the component of the runtime id or at one inside it: after
// the prefix is dropped the location starts with a decimal digit and with the runtime id (A-Z
// folded), followed by its end or by ":". An empty runtime id matches nothing.
bool LocationMatches(const kestrel::WideString& location, const kestrel::WideString& runtimeId);
// Whether any of the locations matches.
bool AnyLocationMatches(const kestrel::Array<kestrel::WideString>& locations, const kestrel::WideString& runtimeId);
// The message of a by-reference subprotocol whose master cannot be found, naming it.
kestrel::WideString InvalidReferenceMessage(const char16_t* name);

}  // namespace DocumentErrorRules
