// Flags and enumerations as text: the tables of names, and the decimal text of a value without one.
#include <string>

#include "MessageFixture.h"

namespace Farwire2Test {
namespace {

class ScalarTest : public MessageFixture {};

TEST_F(ScalarTest, FlagTexts) {
    struct Case {
        const char* text;
        int error;
        bool value;
    };
    const Case cases[] = {
        {"true", SOAP_OK, true}, {"1", SOAP_OK, true},       {"false", SOAP_OK, false}, {"0", SOAP_OK, false},
        {"", SOAP_OK, false},    {"True", SOAP_TYPE, false}, {"2", SOAP_TYPE, false},   {"yes", SOAP_TYPE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        context.error = SOAP_OK;
        bool value = !c.value;
        EXPECT_EQ(soap_s2bool(&context, c.text, &value), c.error);
        if (c.error == SOAP_OK) {
            EXPECT_EQ(value, c.value);
        }
    }
    EXPECT_STREQ(soap_bool2s(&context, true), "true");
    EXPECT_STREQ(soap_bool2s(&context, false), "false");
}

TEST_F(ScalarTest, EnumerationNamesAndNumbers) {
    EXPECT_STREQ(soap_VersionComparison2s(&context, ServerIsNewerThanClient), "ServerIsNewerThanClient");
    EXPECT_STREQ(soap_VersionComparison2s(&context, static_cast<VersionComparison>(7)), "7");
    EXPECT_STREQ(soap_BlockingJobFlags2s(&context, static_cast<BlockingJobFlags>(3)), "3");
    EXPECT_STREQ(soap_BlockingJobFlags2s(&context, static_cast<BlockingJobFlags>(0)), "0");
    EXPECT_STREQ(soap_VersionCompatibility2s(&context, CompatibilityFalse), "CompatibilityFalse");
    EXPECT_STREQ(soap_BlockingJobResponseFlags2s(&context, JobHasBeenReleased), "JobHasBeenReleased");

    VersionComparison comparison = ServerClientNotChecked;
    EXPECT_EQ(soap_s2VersionComparison(&context, "7", &comparison), SOAP_OK);
    EXPECT_EQ(static_cast<int>(comparison), 7);
    EXPECT_EQ(soap_s2VersionComparison(&context, "1", &comparison), SOAP_OK);
    EXPECT_EQ(comparison, ServerClientSame);
    EXPECT_EQ(soap_s2VersionComparison(&context, "ServerIsNewerThanClient", &comparison), SOAP_OK);
    EXPECT_EQ(comparison, ServerIsNewerThanClient);
    EXPECT_EQ(soap_s2VersionComparison(&context, "serverclientsame", &comparison), SOAP_TYPE);
}

// The enumerations travel inside the server information of the version check.
TEST_F(ScalarTest, EnumerationElementsInAReply) {
    transport.reply(envelope(
        "<vlt:CheckQuillonClientVersionResponse><return><serverApiVersion>4</serverApiVersion>"
        "<serverVersion>20.1</serverVersion><versionComparisonEnum>\n ServerClientSame \n</versionComparisonEnum>"
        "<clientCompatibleEnum>7</clientCompatibleEnum>"
        "<clientInstallDownloadsPermitted>1</clientInstallDownloadsPermitted></return>"
        "</vlt:CheckQuillonClientVersionResponse>"));
    vlt__CheckQuillonClientVersionResponse result;
    ASSERT_EQ(soap_call_vlt__CheckQuillonClientVersion(&context, nullptr, "", text("20.1"), result), SOAP_OK);
    EXPECT_EQ(result._return.serverApiVersion, 4);
    EXPECT_STREQ(result._return.serverVersion, "20.1");
    EXPECT_EQ(result._return.versionComparisonEnum, ServerClientSame);
    EXPECT_EQ(static_cast<int>(result._return.clientCompatibleEnum), 7);
    EXPECT_TRUE(result._return.clientInstallDownloadsPermitted);
}

TEST_F(ScalarTest, ElementTypesThatDoNotFit) {
    struct Case {
        const char* child;
        int error;
    };
    const Case cases[] = {
        {"<clientCompatibleEnum xsi:type=\"xsd:int\">1</clientCompatibleEnum>", SOAP_TYPE},
        {"<clientCompatibleEnum xsi:type=\"VersionCompatibility\">1</clientCompatibleEnum>", SOAP_OK},
        {"<serverApiVersion xsi:type=\"xsd:string\">1</serverApiVersion>", SOAP_TYPE},
        {"<serverApiVersion xsi:type=\"xsd:short\">1</serverApiVersion>", SOAP_OK},
        {"<clientInstallDownloadsPermitted xsi:type=\"xsd:string\">1</clientInstallDownloadsPermitted>", SOAP_TYPE},
        {"<clientInstallDownloadsPermitted xsi:type=\"xsd:boolean\">1</clientInstallDownloadsPermitted>", SOAP_OK},
        {"<serverVersion xsi:type=\"xsd:int\">x</serverVersion>", SOAP_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        transport.reply(envelope(std::string("<vlt:CheckQuillonClientVersionResponse><return>") + c.child +
                                 "</return></vlt:CheckQuillonClientVersionResponse>"));
        vlt__CheckQuillonClientVersionResponse result;
        EXPECT_EQ(soap_call_vlt__CheckQuillonClientVersion(&context, nullptr, "", text("20.1"), result), c.error);
    }
}

}  // namespace
}  // namespace Farwire2Test
