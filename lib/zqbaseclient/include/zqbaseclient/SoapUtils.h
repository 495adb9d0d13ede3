// zqSoapUtils: the default locator endpoint, the user's remembered server endpoint, and whether a server is called over HTTP.
#pragma once

#include "kestrel/BaseString.h"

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
};
