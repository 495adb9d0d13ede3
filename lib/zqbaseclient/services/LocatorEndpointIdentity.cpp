// LocatorEndpointIdentity: conversions between locator endpoints and host-and-port identities.
#include "zqbaseclient/LocatorEndpointIdentity.h"

#include <string>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Converts between the full address of a locator endpoint and the short identity that names a
// server by host and port. An identity without a scheme means https, so http addresses keep
// theirs, and a host without a port stands for the default port. The functions share no state and
// write their result to the output argument.
const char16_t* const kClass = u"LocatorEndpointIdentity";
const std::u16string kHttps = u"https://";
const std::u16string kHttp = u"http://";

bool startsWith(const std::u16string& text, const std::u16string& prefix) { return text.rfind(prefix, 0) == 0; }

void assign(kestrel::WideString& output, const std::u16string& text) {
    output.assign(text.c_str(), static_cast<std::uint32_t>(text.size()));
}

// The port of an identity that names none.
const char16_t* portOfChoice(int portChoice) {
    // Choice 0 gives 443, 400 to 405 give the port constant for 405, and any other number the
    // default port.
    if (portChoice == 0) {
        return u"443";
    }
    if (portChoice >= 400 && portChoice <= 405) {
        return VLT_DefaultSslPort405;
    }
    return VLT_DefaultSslPort;
}

}  // namespace

namespace LocatorEndpointIdentity {

void EndPointToHostAndPort(const char16_t* endpoint, kestrel::WideString& output) {
    kestrel::guarded(kClass, u"EndPointToHostAndPort", [&] {
        if (endpoint == nullptr) {
            output = u"";
            return;
        }
        const std::u16string text(endpoint);
        const bool secure = startsWith(text, kHttps);
        // Text without a known scheme is taken to be an identity already and is passed on
        // unchanged.
        if (!secure && !startsWith(text, kHttp)) {
            assign(output, text);
            return;
        }
        std::u16string rest = text.substr(secure ? kHttps.size() : kHttp.size());
        const char16_t* path = kestrel::findTextNoCase(rest.c_str(), VLT_LocatorEndpoint);
        // The path is found regardless of case, and everything from it on is dropped. A match at
        // the very start is left alone, since cutting there would leave no host.
        if (path != nullptr && path != rest.c_str()) {
            rest.resize(static_cast<std::size_t>(path - rest.c_str()));
        }
        if (!secure) {
            assign(output, kHttp + rest);
            return;
        }
        const std::size_t colon = rest.find(u':');
        if (colon == std::u16string::npos || colon == 0) {
            rest += u":443";
        } else if (rest.compare(colon + 1, std::u16string::npos, VLT_DefaultSslPort) == 0) {
            rest.resize(colon);
        }
        assign(output, rest);
    });
}

void HostAndPortToEndPoint(const char16_t* identity, kestrel::WideString& output, int portChoice) {
    kestrel::guarded(kClass, u"HostAndPortToEndPoint", [&] {
        const std::u16string text(identity != nullptr ? identity : u"");
        std::u16string endpoint;
        if (startsWith(text, kHttps) || startsWith(text, kHttp)) {
            endpoint = text;
            // The search starts behind the "//" of the scheme, whose slashes would otherwise pass
            // for a path.
            if (text.find(u'/', text.find(u"//") + 2) == std::u16string::npos) {
                endpoint += VLT_LocatorEndpoint;
            }
        } else {
            endpoint = kHttps + text;
            // A slash suppresses the port as well as the path: "host:8443" gains only the locator
            // path, while "host/x" gains nothing but the scheme.
            if (text.find_first_of(u":/") == std::u16string::npos) {
                endpoint += u':';
                endpoint += portOfChoice(portChoice);
            }
            if (text.find(u'/') == std::u16string::npos) {
                endpoint += VLT_LocatorEndpoint;
            }
        }
        assign(output, endpoint);
    });
}

// Writes the port even when it is the default, and a null host as empty text.
void HostAndPortToEndPoint(const char16_t* host, int port, bool secure, kestrel::WideString& output) {
    kestrel::guarded(kClass, u"HostAndPortToEndPoint-2", [&] {
        std::u16string endpoint = secure ? kHttps : kHttp;
        endpoint += host != nullptr ? host : u"";
        endpoint += u':';
        const std::string digits = std::to_string(port);
        // Decimal digits are ASCII, so each char widens to the same character.
        endpoint.append(digits.begin(), digits.end());
        endpoint += VLT_LocatorEndpoint;
        assign(output, endpoint);
    });
}

// The narrow twin of the overload above; a change to the form of the address belongs in both.
void HostAndPortToEndPoint(const char* host, int port, bool secure, kestrel::NarrowString& output) {
    kestrel::guarded(kClass, u"HostAndPortToEndPoint-3", [&] {
        std::string endpoint = secure ? "https://" : "http://";
        endpoint += host != nullptr ? host : "";
        endpoint += ':';
        endpoint += std::to_string(port);
        endpoint += VLT_CLocatorEndpoint;
        output.assign(endpoint.c_str(), static_cast<std::uint32_t>(endpoint.size()));
    });
}

}  // namespace LocatorEndpointIdentity
