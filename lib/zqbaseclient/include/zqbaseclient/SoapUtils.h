// zqSoapUtils: the default locator endpoint, the user's remembered server endpoint, and whether a server is called over HTTP.
#pragma once

#include "kestrel/BaseString.h"

class CHttp;
namespace kestrel {
struct iFileContext;
}

// Free of state; nothing here throws.
class zqSoapUtils {
public:
    // "https://localhost:9943/veltrane/locator".
    static const char16_t* GetDefaultLocatorEndpoint();

    // The value "SERVERENDPOINT" of the settings key "Software\Veltrane\Quillon_<version>" (the
    // product version without its build number, dots written as "_": Quillon_20_1_0), read through
    // zqRegistry. An endpoint that already holds text is kept as it is (true) without reading the
    // settings. Otherwise a non-empty stored value becomes the endpoint (true); without one, or when
    // reading fails (the error is recorded as caught), the endpoint becomes the default locator
    // endpoint and the answer is false.
    static bool GetServerEndpointSetting(kestrel::WideString& endpoint);

    // Whether the server at the endpoint (UTF-8; null or empty: the server endpoint setting) is
    // called over HTTP, true, or through the server's libraries in this process, false. Only with
    // the server configuration parameter "VLTDEVNOHTTP" set to a true word (zqServerConfig) does the
    // answer depend on the endpoint: false for a text that does not begin with "http" (any case) and
    // for an endpoint whose host is exactly "localhost", "127.0.0.1" or this machine's host name
    // (any case); true for every other host, also one that merely contains such a name
    // ("localhost.example.com"). Any failure gives true.
    static bool UseHttp(const char* endpoint);

    // Sends the local file to the server's upload endpoint as the form parts "FileName" (the
    // destination name), "SID" (the session id, only without a file context, which authenticates
    // the request itself), "jobid" (only with a job id) and "file" (the base name of the local path,
    // its bytes deflated on the fly in blocks of 128 KiB, so that any size goes in constant
    // memory). chunked: the server takes a body of unannounced length. The request is sent again
    // when the server asks for authentication, at most three times. A server's refusal becomes
    // "Unable to upload <path>: <the first paragraph of its error page>"; a file that cannot be
    // read fails before anything is sent.
    static void UploadViaCGI(const char16_t* localPath, const char16_t* destinationName, const char16_t* jobId,
                             const char16_t* sessionId, bool chunked, const char16_t* uploadUrl,
                             kestrel::iFileContext* context);

private:
    // The text of the first "<p>" paragraph of the error body (the whole body without one), with
    // XML character references decoded; never throws.
    static void GetUploadCgiError(CHttp& http, kestrel::WideString& text);
};
