// ServerStatusSchedule: when the server-status worker of a connection polls and what it asks for.
#pragma once

#include <chrono>
#include <string>

#include "kestrel/BaseString.h"

namespace ServerStatusSchedule {

// The worker waits this long on its stop request between two polls.
constexpr std::chrono::milliseconds PollInterval{5000};

// The status page of a server under its web root (scheme, host and port): "/auth" after a log-on by
// single sign-on, else "/veltrane"; the installed-memory figures are asked for only in the first
// cycle of a worker, as they do not change while the server runs.
std::string StatusPageAddress(const std::string& webRoot, bool singleSignOn, bool firstCycle);

// The bits of the status lines that a cycle waits for: all nine in the first cycle, without the two
// installed-memory lines (8 and 32) afterwards.
unsigned ExpectedLineMask(bool firstCycle);

// The server as the service layer names it in its table of connected servers: "host:port" of a root
// address "scheme://host[:port]/...", the port being the scheme's own (443 for https, 80 otherwise)
// when none is written; empty for a text that is no such address.
kestrel::WideString ServerNameOfRoot(const char16_t* rootAddress);

}  // namespace ServerStatusSchedule
