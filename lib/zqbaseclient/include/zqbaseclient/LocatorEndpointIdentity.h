// LocatorEndpointIdentity: a server's locator endpoint turned into its short host-and-port identity and back.
#pragma once

#include "kestrel/BaseString.h"

// A locator endpoint is "https://" or "http://", the host, an optional ":" and port, then the locator
// path "/veltrane/locator". Users and command lines name a server by its identity instead: for a
// secure endpoint the host alone on the default secure port 9943, "host:port" on another port and
// "host:443" when the URL names no port; for a plain HTTP endpoint "http://host" with ":port" when
// the URL names one. The functions keep no state; errors pass on with "LocatorEndpointIdentity" and
// the function's name added.
namespace LocatorEndpointIdentity {

// output receives the identity of the endpoint: empty for null; a text that begins with neither
// "http://" nor "https://" (exact case) as it is. The locator path (any case) and everything after
// it are dropped when they follow at least one character. Of a secure endpoint the port is dropped
// when it is exactly "9943" and ":443" appended when nothing from the second character on is a ":";
// whatever else follows the host is kept.
void EndPointToHostAndPort(const char16_t* endpoint, kestrel::WideString& output);

// output receives the endpoint of an identity. An identity that begins with "https://" or "http://"
// (exact case) is taken as it is, with the locator path appended when no "/" follows the scheme's
// "//". Any other gets "https://" in front and, when it holds neither ":" nor "/", a port chosen by
// portChoice: 0 gives 443, 400 to 405 give 4443 (the default of older servers), anything else
// (callers pass -1) 9943; then the locator path unless it holds a "/".
void HostAndPortToEndPoint(const char16_t* identity, kestrel::WideString& output, int portChoice);
// "https://" (secure) or "http://", the host, ":", the port in decimal and the locator path.
void HostAndPortToEndPoint(const char16_t* host, int port, bool secure, kestrel::WideString& output);
void HostAndPortToEndPoint(const char* host, int port, bool secure, kestrel::NarrowString& output);

}  // namespace LocatorEndpointIdentity
