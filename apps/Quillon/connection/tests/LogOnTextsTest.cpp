// Tests of what a failed log-on tells its user: the server's reason out of a call's error text.
#include "connection/model/LogOnTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace LogOnTextsTest {
namespace {

std::u16string text(const kestrel::WideString& s) { return s.c_str() != nullptr ? s.c_str() : u""; }

TEST(LogOnTexts, TheReasonIsTheServersLinesWithoutTheProtocolsRecord) {
    struct Case {
        const char16_t* errorText;
        const char16_t* reason;
        const char* proves;
    };
    const Case cases[] = {
        {u"SOAP Faultcode: SOAP-ENV:Client. Error code: 1\nSOAP Faultstring: Invalid user name or password\n"
         u"soap_call_vlt__Login() failed",
         u"Invalid user name or password", "a fault without detail: its text alone"},
        {u"Account locked\nCall the help desk\nSOAP Faultcode: SOAP-ENV:Client. Error code: 1\n"
         u"SOAP Faultstring: Account locked\nsoap_call_vlt__Login() failed",
         u"Account locked\nCall the help desk", "the server's lines in order, the fault's text not twice"},
        {u"The server, srv, timed out after 3 seconds: the request timed out\n"
         u"SOAP Faultcode: SOAP-ENV:Server. Error code: -1\nSOAP Faultstring: Timed out\n"
         u"soap_call_vlt__Login() failed",
         u"The server, srv, timed out after 3 seconds: the request timed out\nTimed out",
         "a transport failure named by the client: its cause first"},
        {u"SOAP Error code: 28\nsoap_call_vlt__Login() failed", u"SOAP Error code: 28",
         "no fault: the code is all there is"},
        {u"SOAP Faultcode: SOAP-ENV:Client. Error code: 1\nsoap_call_vlt__Login() failed",
         u"SOAP Faultcode: SOAP-ENV:Client. Error code: 1\nsoap_call_vlt__Login() failed",
         "nothing but the record: the record whole"},
        {u"Configuration isn't loaded. Create a CLocatorSoap first.",
         u"Configuration isn't loaded. Create a CLocatorSoap first.", "a text of the client's own stays"},
        {u"Invalid user name or password\n\nSOAP Faultstring: Invalid user name or password",
         u"Invalid user name or password", "empty lines go"},
        {u"", u"", "nothing to tell"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(LogOnTexts::ServerReason(kestrel::WideString(c.errorText))), std::u16string(c.reason))
            << c.proves;
    }
}

TEST(LogOnTexts, ASessionWithoutPermissionsNamesItsUserAndTheMissingList) {
    EXPECT_EQ(text(LogOnTexts::NoPermissionText(kestrel::WideString(u"ann%ls"))),
              std::u16string(u"User ann%ls has no permissions on this server: its session record holds no "
                             u"\"permission\" list."));
}

}  // namespace
}  // namespace LogOnTextsTest
