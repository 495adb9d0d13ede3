// The read limits of a context: a reply nested too deep, an array with too many items or a message
// too long fails, and the same reply within the limits is read.
#include <string>

#include "MessageFixture.h"

namespace Farwire2Test {
namespace {

class MessageLimitsTest : public MessageFixture {
protected:
    MessageLimitsTest() {
        Farwire2::MessageLimits limits;
        limits.nesting = 20;
        limits.items = 10;
        limits.bytes = 4096;
        Farwire2::prepareMessageContext(&context, limits);
    }

    int messages(StringArray& result) { return soap_call_vlt__GetMessages(&context, nullptr, "", text("s"), &result); }
};

std::string items(int count, bool announced) {
    std::string body = announced ? "<messages SOAP-ENC:arrayType=\"xsd:string[" + std::to_string(count) + "]\">"
                                 : "<messages>";
    for (int i = 0; i < count; ++i) {
        body += "<item>m</item>";
    }
    return "<vlt:GetMessagesResponse>" + body + "</messages></vlt:GetMessagesResponse>";
}

TEST_F(MessageLimitsTest, Nesting) {
    // Envelope, Body, the response, the array and its items: five levels.
    Farwire2::MessageLimits limits;
    limits.nesting = 4;
    Farwire2::prepareMessageContext(&context, limits);
    StringArray result;
    transport.reply(envelope(items(2, true)));
    EXPECT_EQ(messages(result), SOAP_LEVEL);
    limits.nesting = 6;
    Farwire2::prepareMessageContext(&context, limits);
    transport.reply(envelope(items(2, true)));
    EXPECT_EQ(messages(result), SOAP_OK);
}

// Unknown content is skipped without recursion and without counting against the nesting limit,
// however deep it nests; the known field after it is still read.
TEST_F(MessageLimitsTest, DeepUnknownContentIsSkipped) {
    Farwire2::prepareMessageContext(&context);
    for (const int depth : {150, 100000}) {
        std::string open;
        std::string close;
        for (int i = 0; i < depth; ++i) {
            open += "<n>";
            close += "</n>";
        }
        StringArray result;
        transport.reply(envelope("<vlt:GetMessagesResponse>" + open + close +
                                 "<messages SOAP-ENC:arrayType=\"xsd:string[1]\"><item>after</item></messages>"
                                 "</vlt:GetMessagesResponse>"));
        ASSERT_EQ(messages(result), SOAP_OK) << depth;
        ASSERT_EQ(result.__size, 1) << depth;
        EXPECT_STREQ(result.__ptr[0], "after") << depth;
    }
}

TEST_F(MessageLimitsTest, ItemCount) {
    StringArray result;
    transport.reply(envelope(items(10, true)));
    EXPECT_EQ(messages(result), SOAP_OK);
    EXPECT_EQ(result.__size, 10);
    transport.reply(envelope(items(11, true)));
    EXPECT_EQ(messages(result), SOAP_OCCURS);
    // Items without an announced size are counted as they come; the runtime stops at the limit plus one.
    transport.reply(envelope(items(12, false)));
    EXPECT_EQ(messages(result), SOAP_OCCURS);
    // A size announced far beyond the limit is refused before anything is allocated for it.
    transport.reply(envelope("<vlt:GetMessagesResponse><messages SOAP-ENC:arrayType=\"xsd:string[2000000000]\">"
                             "</messages></vlt:GetMessagesResponse>"));
    EXPECT_EQ(messages(result), SOAP_OCCURS);
}

TEST_F(MessageLimitsTest, MessageSize) {
    StringArray result;
    const std::string padding(5000, ' ');
    transport.reply(envelope("<vlt:GetMessagesResponse>" + padding + "</vlt:GetMessagesResponse>"));
    EXPECT_NE(messages(result), SOAP_OK);
    transport.reply(envelope("<vlt:GetMessagesResponse>" + padding.substr(0, 2000) + "</vlt:GetMessagesResponse>"));
    EXPECT_EQ(messages(result), SOAP_OK);
}

TEST(MessageLimitsDefaults, LeaveRoomForLargeReplies) {
    soap context;
    Farwire2::prepareMessageContext(&context);
    EXPECT_EQ(context.maxlevel, 100u);
    EXPECT_EQ(context.maxoccurs, 250000u);
    EXPECT_EQ(context.recv_maxlength, 256u << 20);
    EXPECT_TRUE((context.mode & SOAP_C_UTFSTRING) != 0);
}

}  // namespace
}  // namespace Farwire2Test
