// The syntax of the setting options: -d (global properties of the job), -p and -P (protocol
// parameters, single and list values), and which protocol names are files.
#pragma once

#include <iosfwd>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace cadence {

// Each parser appends the setting, or prints the usage headed by the format message and throws a
// kestrel::Exception whose message is that text.

// name=value, split at the first "=", both kept exactly; "=x" has an empty name.
void ParseGlobalSetting(const kestrel::WideString& text, kestrel::Array<kestrel::WideString>& names,
                        kestrel::Array<kestrel::WideString>& values, std::ostream& out);
// name=value, split at the first "=", which must not lead; name and value trimmed of white space.
void ParseParameterSetting(const kestrel::WideString& text, kestrel::Array<kestrel::WideString>& names,
                           kestrel::Array<kestrel::WideString>& values, std::ostream& out);
// As ParseParameterSetting, the value then split at commas (a quoted item may hold commas).
void ParseArrayParameterSetting(const kestrel::WideString& text, kestrel::Array<kestrel::WideString>& names,
                                std::vector<kestrel::Array<kestrel::WideString>>& lists, std::ostream& out);

// True when the name ends in exactly ".xml" or ".qnxml" after its last "." (which must not be its
// first character); every other name is a path in the server's protocol database.
bool IsProtocolFileName(const char16_t* name);

}  // namespace cadence
