// The host field of an error-log line.
#pragma once

#include <string>

namespace kestrel::detail {

// The host as an error-log line names it: the name up to its first dot, A-Z turned to a-z; empty
// when there is no name.
std::string hostField(const char* systemName);

}  // namespace kestrel::detail
