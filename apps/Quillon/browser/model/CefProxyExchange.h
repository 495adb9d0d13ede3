// CQNCefProxyExchange: one forwarded page request carried out through the designer's own HTTP
// client, its body rewritten by the byte rules before any byte reaches the page.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "browser/model/CefProxyRules.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CHttpHeaderFields;

// What the page gets: the status and its text, the MIME type from "Content-Type" (cut before ";"),
// the answer's headers one entry per value, the Location of a 3xx answer as the redirect, and the
// whole body, rewritten.
struct CQNProxyResponse {
    long status = 0;
    std::string statusText;
    std::string mimeType;
    QNCefProxyRules::HeaderList headers;
    kestrel::WideString redirectUrl;
    kestrel::Array<char> body;
    std::uint32_t replacements = 0;
};

// The request goes out with the page's headers (each exact pair once) and the session header,
// through TLS verified and without following redirects; every status is handed on as it came (one
// of 400 or more is no error). A GET only: a request with a body is never sent without it,
// so other methods are refused here and left to the engine.
class CQNCefProxyExchange {
public:
    // Whether a method can be forwarded (GET, A-Z folded).
    static bool CanForwardMethod(const char* method);

    // The headers the request goes out with: the page's, with the connection's session header (when
    // there is one) in place of any the page or the engine gave, each exact pair once.
    static QNCefProxyRules::HeaderList OutgoingHeaders(QNCefProxyRules::HeaderList headers, const std::string& sessionId);
    // The answer as the page gets it, from its status and header fields; the body is left alone.
    static void ReadAnswer(long status, const CHttpHeaderFields& fields, CQNProxyResponse& response);

    // Runs the exchange on the calling thread (a worker, never the UI thread). A server that cannot
    // be reached, a refused method and the stop all fail: "Unable to forward the request to %ls".
    // Failures carry the class "CQNCefProxyResourceHandler" and "InternalRunURLRequest".
    static void Run(const kestrel::WideString& url, const char* method, QNCefProxyRules::HeaderList headers,
                    const std::string& sessionId, std::uint32_t connectTimeoutMs, CQNProxyResponse& response);
};
