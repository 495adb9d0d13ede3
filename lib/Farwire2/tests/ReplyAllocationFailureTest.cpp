// Reading a reply while the creation of its objects fails, one creation after another: the stub
// returns the out-of-memory code (or succeeds when the failure came too late to matter), and what
// was created is released with the context.
#include "MessageFixture.h"
#include "kestrelCore/AllocBase.h"

namespace Farwire2Test {
namespace {

class ReplyAllocationFailureTest : public MessageFixture {};

TEST_F(ReplyAllocationFailureTest, EveryFailingCreationEndsTheCallCleanly) {
    const std::string reply = envelope(
        "<vlt:GetJobInfoResponse><return><info><jobID>j1</jobID></info><runErrors><errors "
        "SOAP-ENC:arrayType=\"xsd:string[2]\"><item>a</item><item>b</item></errors></runErrors>"
        "<runResults SOAP-ENC:arrayType=\"vlt:NameValuePair[2]\"><item><name>x</name><values "
        "SOAP-ENC:arrayType=\"xsd:string[1]\"><item>1</item></values></item><item><name>y</name></item>"
        "</runResults></return></vlt:GetJobInfoResponse>");
    bool reachedTheEnd = false;
    int failures = 0;
    for (std::uint64_t n = 1; n < 200 && !reachedTheEnd; ++n) {
        SCOPED_TRACE(n);
        transport.reply(reply);
        vlt__GetJobInfoResponse result;
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        const int error = soap_call_vlt__GetJobInfo(&context, nullptr, "", text("s"), text("j1"), result);
        const bool failed = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        if (failed) {
            EXPECT_EQ(error, SOAP_EOM);
            ++failures;
        } else {
            EXPECT_EQ(error, SOAP_OK);
            ASSERT_NE(result._return.runResults, nullptr);
            EXPECT_EQ(result._return.runResults->__size, 2);
            reachedTheEnd = true;
        }
        soap_destroy(&context);
        soap_end(&context);
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failures, 5);  // the reply creates that many objects
}

}  // namespace
}  // namespace Farwire2Test
