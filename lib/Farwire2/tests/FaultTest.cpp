// Faults in a reply: the code chooses the result, the text result stays null, the fault's texts stay
// readable, and the next request is SOAP 1.1 whatever version the fault came in.
#include <string>

#include "MessageFixture.h"

namespace Farwire2Test {
namespace {

class FaultTest : public MessageFixture {
protected:
    int login(char*& sessionID) {
        return soap_call_vlt__Login(&context, nullptr, "", text("u"), text("p"), text("{qn4} Cadence"), text("1"),
                                    nullptr, sessionID);
    }
};

std::string fault11(const std::string& code) {
    return envelope("<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>it broke</faultstring>"
                    "<detail><why>disk</why></detail></SOAP-ENV:Fault>");
}

std::string fault12(const std::string& code) {
    return envelope12("<env:Fault><env:Code><env:Value>env:" + code + "</env:Value></env:Code>"
                      "<env:Reason><env:Text xml:lang=\"en\">it broke</env:Text></env:Reason></env:Fault>");
}

TEST_F(FaultTest, CodesChooseTheResult) {
    struct Case {
        std::string reply;
        int error;
    };
    const Case cases[] = {
        {fault11("SOAP-ENV:Server"), SOAP_SVR_FAULT},
        {fault11("SOAP-ENV:Client"), SOAP_CLI_FAULT},
        {fault11("SOAP-ENV:MustUnderstand"), SOAP_MUSTUNDERSTAND},
        {fault11("SOAP-ENV:VersionMismatch"), SOAP_VERSIONMISMATCH},
        {fault11("vlt:Other"), SOAP_FAULT},
        {fault12("Receiver"), SOAP_SVR_FAULT},
        {fault12("Sender"), SOAP_CLI_FAULT},
        {envelope("<vlt:SomethingElse><a>1</a></vlt:SomethingElse>"), SOAP_TAG_MISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        transport.reply(c.reply);
        char* sessionID = text("stale");
        EXPECT_EQ(login(sessionID), c.error);
        EXPECT_EQ(sessionID, nullptr);
    }
}

TEST_F(FaultTest, TheFaultStaysReadable) {
    transport.reply(fault11("SOAP-ENV:Server"));
    char* sessionID = nullptr;
    ASSERT_EQ(login(sessionID), SOAP_SVR_FAULT);
    ASSERT_NE(context.fault, nullptr);
    EXPECT_STREQ(*soap_faultstring(&context), "it broke");
    EXPECT_STREQ(*soap_faultcode(&context), "SOAP-ENV:Server");
    ASSERT_NE(context.fault->detail, nullptr);
    EXPECT_NE(std::string(context.fault->detail->__any).find("disk"), std::string::npos);
}

TEST_F(FaultTest, ASoap12FaultLeavesTheNextRequestSoap11) {
    transport.reply(fault12("Receiver"));
    char* sessionID = nullptr;
    EXPECT_EQ(login(sessionID), SOAP_SVR_FAULT);
    EXPECT_STREQ(*soap_faultstring(&context), "it broke");

    transport.reply(envelope("<vlt:LoginResponse><sessionID>s1</sessionID></vlt:LoginResponse>"));
    ASSERT_EQ(login(sessionID), SOAP_OK);
    EXPECT_STREQ(sessionID, "s1");
    EXPECT_NE(transport.sentBody().find("xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""),
              std::string::npos);
    EXPECT_EQ(transport.sentBody().find("soap-envelope"), std::string::npos);
}

TEST_F(FaultTest, ObjectAndValueResultsStayEmpty) {
    transport.reply(fault11("SOAP-ENV:Server"));
    NameValuePairArray settings;
    EXPECT_EQ(soap_call_vlt__GetConfigurationSettings(&context, nullptr, "", &settings), SOAP_SVR_FAULT);
    EXPECT_EQ(settings.__ptr, nullptr);
    EXPECT_EQ(settings.__size, 0);

    transport.reply(fault11("SOAP-ENV:Server"));
    bool exists = true;
    EXPECT_EQ(soap_call_vlt__DoesFileExist(&context, nullptr, "", text("s"), text("a"), exists), SOAP_SVR_FAULT);
    EXPECT_FALSE(exists);
}

}  // namespace
}  // namespace Farwire2Test
