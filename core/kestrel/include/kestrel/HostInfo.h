// The machine's host names, the process's user name and the architecture.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel::util {

// The machine's DNS host name (gethostname, cut at its first full stop); with lowerCase only the
// letters A to Z are lowered. Empty when the system has none to give.
void getHostName(WideString& name, bool lowerCase);
// Appends the fully qualified DNS name (getaddrinfo's canonical name of the host name), or
// "Unknown" when it cannot be found, as on a machine without a network.
void appendFQName(WideString& text);
// The name of the process's effective user (getpwuid_r); empty when the system does not know it.
void getUserName(WideString& name);
// 64.
int getOSArch();

}  // namespace kestrel::util
