// The SOAP exceptions: their entries from a context and its fault, and their kinds kept on rethrow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Farwire2/SoapExceptions.h"
#include "MessageFixture.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {
namespace {

using kestrel::test::narrow;

// Lists the entries in the order they were added, which the comparisons below rely on.
std::vector<std::string> entries(const kestrel::Exception& e) {
    std::vector<std::string> out;
    for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
        out.push_back(narrow(e.getErrorMessage(i)));
    }
    return out;
}

class SoapExceptionsTest : public MessageFixture {
protected:
    // Queues a fault as the answer and then makes a real stub call, so the context is left holding
    // the parsed fault that the exception reads afterwards. The detail goes into the XML as it
    // stands, so the caller has to escape it.
    int callWithFault(const std::string& detail) {
        transport.reply(envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                                 "<faultstring>Server failed</faultstring><detail>" +
                                 detail + "</detail></SOAP-ENV:Fault>"));
        StringArray messages;
        return soap_call_vlt__GetMessages(&context, "http://h/vlt/locator", nullptr, text("S"), &messages);
    }
};

TEST_F(SoapExceptionsTest, ATransportErrorWithoutFaultShowsItsCodeThenTheText) {
    // Set by hand, without a call, so the context has an error code but no fault to take lines
    // from.
    context.error = SOAP_TCP_ERROR;
    const SoapException e(u"soap_call_vlt__CreateJob() failed", &context);
    EXPECT_EQ(entries(e), (std::vector<std::string>{"SOAP Error code: " + std::to_string(SOAP_TCP_ERROR),
                                                    "soap_call_vlt__CreateJob() failed"}));
}

TEST_F(SoapExceptionsTest, EachDetailLineIsAnEntryBeforeTheFaultCodeAndString) {
    // The call has to come first, as it fills the context. The entity &amp; is decoded by the
    // parser and appears as a plain & in the entry, and each line break starts a new entry.
    ASSERT_EQ(callWithFault("first line\nsecond &amp; more\nthird"), SOAP_SVR_FAULT);
    const SoapException e(u"soap_call_vlt__GetMessages() failed", &context);
    EXPECT_EQ(entries(e), (std::vector<std::string>{"first line", "second & more", "third",
                                                    "SOAP Faultcode: SOAP-ENV:Server. Error code: 2",
                                                    "SOAP Faultstring: Server failed",
                                                    "soap_call_vlt__GetMessages() failed"}));
}

TEST_F(SoapExceptionsTest, WithoutContextOnlyTheText) {
    // With a null context there is no code entry either, so the list holds one item.
    EXPECT_EQ(entries(SoapException(u"it failed", nullptr)), (std::vector<std::string>{"it failed"}));
}

TEST(SoapExceptions, FixedTexts) {
    EXPECT_EQ(entries(SoapInvalidSessionException()),
              (std::vector<std::string>{"Invalid session.  Session most likely timed out."}));
    // The caller's text is added after the fixed one and does not replace it.
    EXPECT_EQ(entries(SoapInvalidSessionException(u"soap_call_vlt__Login() failed")),
              (std::vector<std::string>{"Invalid session.  Session most likely timed out.",
                                        "soap_call_vlt__Login() failed"}));
    EXPECT_EQ(entries(SoapServerNotConnectedException(u"host:9943")),
              (std::vector<std::string>{"The server, host:9943, is not responding.  The server might be shut down or "
                                        "there could be a network problem."}));
}

// Thrown on as kestrel::Exception (rethrow), each keeps its kind.
TEST(SoapExceptions, RethrowKeepsTheKind) {
    // Throws the original through a base reference, catches it as the base, appends an entry and
    // throws it on, as a calling layer would. The outer handlers then tell which class arrived; a
    // copy thrown as the base class would end up as plain.
    auto kindAfterRethrow = [](const kestrel::Exception& original) -> std::string {
        try {
            try {
                original.rethrow();
            } catch (kestrel::Exception& e) {
                e.appendMessage(u"caller");
                e.rethrow();
            }
        } catch (SoapException&) {
            return "soap";
        } catch (SoapInvalidSessionException&) {
            return "session";
        } catch (SoapServerNotConnectedException&) {
            return "server";
        } catch (kestrel::Exception&) {
            // The base handler stands last because C++ takes the first handler that fits; placed
            // earlier, it would catch all the kinds.
            return "plain";
        }
        // Reached only if rethrow() came back without throwing.
        return "none";
    };
    EXPECT_EQ(kindAfterRethrow(SoapException(u"t", nullptr)), "soap");
    EXPECT_EQ(kindAfterRethrow(SoapInvalidSessionException()), "session");
    EXPECT_EQ(kindAfterRethrow(SoapServerNotConnectedException(u"h:1")), "server");
}

}  // namespace
}  // namespace Farwire2Test
