// Tests of LocatorEndpointIdentity: endpoints to host-and-port identities and back.
#include "zqbaseclient/LocatorEndpointIdentity.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

std::string identityOf(const char16_t* endpoint) {
    kestrel::WideString identity(u"stale");
    LocatorEndpointIdentity::EndPointToHostAndPort(endpoint, identity);
    return narrow(identity.c_str());
}

std::string endpointOf(const std::string& identity, int portChoice) {
    kestrel::WideString endpoint;
    LocatorEndpointIdentity::HostAndPortToEndPoint(widen(identity).c_str(), endpoint, portChoice);
    return narrow(endpoint.c_str());
}

TEST(LocatorEndpointIdentity, EndpointsBecomeIdentities) {
    struct Case {
        const char* endpoint;
        const char* identity;
        const char* proves;
    };
    const Case cases[] = {
        {"https://localhost:9943/veltrane/locator", "localhost", "the default port is dropped, no :443"},
        {"https://localhost:8443/veltrane/locator", "localhost:8443", "another port stays"},
        {"https://srv.example.com/veltrane/locator", "srv.example.com:443", "no port: the HTTPS port"},
        {"https://srv", "srv:443", "no path either"},
        {"https://", ":443", "an empty rest"},
        {"https://srv:9943/VELTRANE/Locator/more", "srv", "the locator path in any case, and what follows"},
        {"https://srv:9943/other", "srv:9943/other", "another path after the port stays"},
        {"http://srv:9944/veltrane/locator", "http://srv:9944", "plain HTTP keeps its scheme and port"},
        {"http://srv/veltrane/locator", "http://srv", "plain HTTP without a port gets none"},
        {"HTTPS://srv:9943/veltrane/locator", "HTTPS://srv:9943/veltrane/locator", "schemes are exact"},
        {"srv:9943", "srv:9943", "an identity stays"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(identityOf(widen(c.endpoint).c_str()), c.identity) << c.proves;
    }
    EXPECT_EQ(identityOf(nullptr), "");
}

TEST(LocatorEndpointIdentity, IdentitiesBecomeEndpoints) {
    struct Case {
        const char* identity;
        int portChoice;
        const char* endpoint;
        const char* proves;
    };
    const Case cases[] = {
        {"localhost", -1, "https://localhost:9943/veltrane/locator", "the default secure port"},
        {"localhost", 0, "https://localhost:443/veltrane/locator", "choice 0: the HTTPS port"},
        {"localhost", 400, "https://localhost:4443/veltrane/locator", "older servers from 400"},
        {"localhost", 405, "https://localhost:4443/veltrane/locator", "older servers up to 405"},
        {"localhost", 406, "https://localhost:9943/veltrane/locator", "406 is no older server"},
        {"srv:8443", 0, "https://srv:8443/veltrane/locator", "a named port: no port added"},
        {"srv/custom", -1, "https://srv/custom", "a path: nothing appended"},
        {"http://srv:9944", -1, "http://srv:9944/veltrane/locator", "a URL without a path"},
        {"https://srv/x", -1, "https://srv/x", "a URL with a path stays"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(endpointOf(c.identity, c.portChoice), c.endpoint) << c.proves;
    }
}

TEST(LocatorEndpointIdentity, SecureEndpointsRoundTrip) {
    for (const char* endpoint : {"https://srv:9943/veltrane/locator", "https://srv:443/veltrane/locator",
                                 "https://srv:8443/veltrane/locator"}) {
        EXPECT_EQ(endpointOf(identityOf(widen(endpoint).c_str()), -1), endpoint);
    }
}

TEST(LocatorEndpointIdentity, EndpointsFromTheirParts) {
    kestrel::WideString wide;
    LocatorEndpointIdentity::HostAndPortToEndPoint(u"srv", 9943, true, wide);
    EXPECT_EQ(narrow(wide.c_str()), "https://srv:9943/veltrane/locator");
    kestrel::NarrowString plain;
    LocatorEndpointIdentity::HostAndPortToEndPoint("srv", 80, false, plain);
    EXPECT_EQ(std::string(plain.c_str()), "http://srv:80/veltrane/locator");
}

}  // namespace
