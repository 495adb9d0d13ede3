// The envelope around every request: its prolog, the nine namespace declarations in order, the
// encoding style on the body, the HTTP framing, the empty header that follows a reply with one, and
// a byte block without a block left out.
#include <string>

#include "MessageFixture.h"

namespace Farwire2Test {
namespace {

class EnvelopeTest : public MessageFixture {
protected:
    int listMethods(const char* endpoint = nullptr, const char* action = "") {
        char* methods = nullptr;
        return soap_call_vlt__ListMethods(&context, endpoint, action, text("s"), methods);
    }
};

const std::string expectedStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
    "xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\" "
    "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:c14n=\"http://www.w3.org/2001/10/xml-exc-c14n#\" "
    "xmlns:vlt=\"http://www.veltrane.com/soap\">"
    "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";

TEST_F(EnvelopeTest, TheRequestEnvelope) {
    transport.reply(envelope("<vlt:ListMethodsResponse><methods>1;Login</methods></vlt:ListMethodsResponse>"));
    ASSERT_EQ(listMethods(), SOAP_OK);
    EXPECT_EQ(transport.sentBody(), expectedStart +
                                        "<vlt:ListMethods><sessionID>s</sessionID></vlt:ListMethods>"
                                        "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n");
    EXPECT_NE(std::string(Farwire2::ServiceNamespace).find("/soap"), std::string::npos);
}

TEST_F(EnvelopeTest, HttpFraming) {
    transport.reply(envelope("<vlt:ListMethodsResponse/>"));
    ASSERT_EQ(listMethods(nullptr, nullptr), SOAP_OK);
    const std::string& sent = transport.sent();
    EXPECT_EQ(sent.rfind("POST /vlt/locator HTTP/1.1\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("\r\nSOAPAction: \"\"\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nContent-Length: " + std::to_string(transport.sentBody().size()) + "\r\n"),
              std::string::npos)
        << sent;

    transport.reply(envelope("<vlt:ListMethodsResponse/>"));
    ASSERT_EQ(listMethods("http://server.example:8080/soap/file", ""), SOAP_OK);
    EXPECT_EQ(transport.sent().rfind("POST /soap/file HTTP/1.1\r\n", 0), 0u);
}

TEST_F(EnvelopeTest, AnEmptyHeaderOnlyAfterAReplyThatHadOne) {
    transport.reply(envelope("<vlt:ListMethodsResponse/>", "<SOAP-ENV:Header><note>x</note></SOAP-ENV:Header>"));
    ASSERT_EQ(listMethods(), SOAP_OK);
    EXPECT_EQ(transport.sentBody().find("SOAP-ENV:Header"), std::string::npos);

    transport.reply(envelope("<vlt:ListMethodsResponse/>"));
    ASSERT_EQ(listMethods(), SOAP_OK);
    EXPECT_NE(transport.sentBody().find("<SOAP-ENV:Header></SOAP-ENV:Header><SOAP-ENV:Body"), std::string::npos)
        << transport.sentBody();
}

// A byte block without a block goes like a null member: no element at all, whatever its count; one
// with an empty block is an empty element.
TEST_F(EnvelopeTest, AByteBlockWithoutABlockIsLeftOutOfTheRequest) {
    unsigned char none[1] = {0};
    const struct {
        unsigned char* block;
        int size;
        const char* body;
    } rows[] = {
        {nullptr, 4, "<vlt:SaveDataObject><sessionID>s</sessionID><name>n</name></vlt:SaveDataObject>"},
        {none, 0, "<vlt:SaveDataObject><sessionID>s</sessionID><name>n</name><objectXML></objectXML>"
                  "</vlt:SaveDataObject>"},
    };
    for (const auto& row : rows) {
        xsd__base64Binary object;
        object.soap_default(&context);
        object.__ptr = row.block;
        object.__size = row.size;
        vlt__EmptyResponse response;
        transport.reply(envelope("<vlt:EmptyResponse/>"));
        ASSERT_EQ(soap_call_vlt__SaveDataObject(&context, nullptr, "", text("s"), text("n"), &object, response),
                  SOAP_OK);
        EXPECT_EQ(transport.sentSoapBody(), row.body);
    }
}

TEST_F(EnvelopeTest, AHeaderEntryThatMustBeUnderstoodFails) {
    transport.reply(envelope("<vlt:ListMethodsResponse/>",
                             "<SOAP-ENV:Header><vlt:x SOAP-ENV:mustUnderstand=\"1\">y</vlt:x></SOAP-ENV:Header>"));
    EXPECT_EQ(listMethods(), SOAP_MUSTUNDERSTAND);
}

TEST_F(EnvelopeTest, ARefusedConnectionEndsTheCallAndTheNextStartsAfresh) {
    transport.refuseNextConnection();
    char stale[] = "stale";
    char* methods = stale;
    EXPECT_EQ(soap_call_vlt__ListMethods(&context, nullptr, "", text("s"), methods), SOAP_TCP_ERROR);
    EXPECT_EQ(methods, stale);  // the result is untouched: nothing was sent

    transport.reply(envelope("<vlt:ListMethodsResponse><methods>1;Login</methods></vlt:ListMethodsResponse>"));
    ASSERT_EQ(listMethods(), SOAP_OK);
    EXPECT_EQ(transport.sentBody().rfind(expectedStart, 0), 0u);
}

}  // namespace
}  // namespace Farwire2Test
