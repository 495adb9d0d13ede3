// The rules of forwarding a page's request to its server: which requests, the server root of an
// address, the request headers once each, and header values masked in traces.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kestrel/BaseString.h"

// The parts of an address that the forwarding compares.
struct CQNUrlParts {
    kestrel::WideString scheme;  // as written
    kestrel::WideString host;    // as written, brackets of an IPv6 address kept
    kestrel::WideString port;    // the port text; empty when the address names none
    kestrel::WideString path;    // from the first "/" after the host up to "?" or "#"
};

namespace QNCefProxyRules {

// The debug targets of the forwarding: its decisions, sizes, statuses, redirects and replacements,
// and every header of the request and the answer (values masked by TraceHeaderValue).
constexpr const char16_t* kDebugTarget = u"CefProxyResourceHandlerDebugTarget";
constexpr const char16_t* kHeadersDebugTarget = u"CefProxyResourceHandlerHeadersDebugTarget";

// Splits an address of the form scheme "://" [user "@"] host [":" port] [path]; false when it has
// no "://" or no host.
bool SplitUrl(const char16_t* url, CQNUrlParts& parts);

// The root that tells servers apart: scheme and host folded to lower case (A-Z), "://", and for
// http and https always ":" and the port, the scheme's default (80, 443) filled in when the address
// names none, so that "https://h" and "https://h:443" are one server and "https://h:8443" another.
// Other schemes get no port. Empty for an address that does not split.
kestrel::WideString GetServerRootFromURL(const char16_t* url, CQNUrlParts* parts = nullptr);

// Whether the page's request goes out through the designer's own client: an http or https address
// whose root equals the root of one of the servers (whole roots compared, never a prefix), and whose
// path (A-Z folded) begins with "/jobs/", or holds "/veltrane-bin/Cache.fcgi", "chkpoint_data",
// "/appcatalog_dexclient/javascript/AppCatalog.js", "/bin/lang/javascript/qnweb.js" or
// "/appcatalog_dexclient/css/AppCatalog.css", or a versioned "qnweb.<n>_<n>_<n>_<n>.js" below
// "/bin/lang/javascript/". Nothing is forwarded when the first server runs in process.
bool ShouldHandleRequest(const char16_t* url, const std::vector<kestrel::WideString>& serverRoots,
                         bool firstServerInProcess);

// The headers with every exact (name, value) pair once, in the order of the names (exact
// comparison); pairs of one name keep their order.
using HeaderList = std::vector<std::pair<std::string, std::string>>;
void KeepUniqueHeaders(HeaderList& headers);

// The value as a trace may show it: "****" for the headers that carry cookies or the session
// ("Cookie", "Set-Cookie", "X-Kestrel-Session", A-Z folded), the value itself otherwise.
std::string TraceHeaderValue(const std::string& name, const std::string& value);

}  // namespace QNCefProxyRules
