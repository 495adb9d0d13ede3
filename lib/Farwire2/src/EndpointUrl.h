// The server and port of an endpoint URL, as the service client names servers ("host:port").
#pragma once

#include <string>

namespace Farwire2 {

struct EndpointUrl {
    std::u16string server;
    // The port as written, or the scheme's own (443 for https, 80 otherwise) when none is.
    std::u16string port;
};

// False when the text is not "scheme://host...".
bool parseEndpointUrl(const char16_t* text, EndpointUrl& url);

}  // namespace Farwire2
