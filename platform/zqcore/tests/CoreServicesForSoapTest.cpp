// What the service client takes from the core services: whole-buffer compression in the framing
// the XML readers read, and the file context of a process's own requests.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Ptr.h"
#include "zqcore/Compress.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

// Covers two services apart from each other: zqCompress over whole buffers, and the session values
// that ProcessContextAdapter gives out. The helpers turn text into byte arrays and back, so that
// the compression cases can be written and compared as strings.
kestrel::Array<unsigned char> bytesOf(const std::string& text) {
    kestrel::Array<unsigned char> out;
    for (const char c : text) {
        out.add(static_cast<unsigned char>(c));
    }
    return out;
}

std::string textOf(const kestrel::Array<unsigned char>& bytes) {
    std::string out;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        out += static_cast<char>(bytes[i]);
    }
    return out;
}

TEST(CompressBuffers, WholeBuffersRoundTripInGzipFraming) {
    const std::string cases[] = {"", "a", std::string(200000, 'x') + "end"};
    for (const std::string& text : cases) {
        kestrel::Array<unsigned char> packed;
        // A separate object for each direction, since one that has compressed cannot decompress.
        zqCompress(1, true, false).Compress(packed, bytesOf(text));
        // Must hold before the two magic bytes are indexed.
        ASSERT_GE(packed.getSize(), 2u);
        EXPECT_EQ(packed[0], 0x1f);  // gzip
        EXPECT_EQ(packed[1], 0x8b);
        kestrel::Array<unsigned char> unpacked;
        zqCompress(1, true, false).Decompress(unpacked, packed, static_cast<std::int64_t>(text.size()));
        EXPECT_EQ(textOf(unpacked), text);
    }
}

TEST(CompressBuffers, ACutStreamIsAnError) {
    kestrel::Array<unsigned char> packed;
    zqCompress(1, true, false).Compress(packed, bytesOf(std::string(1000, 'y')));
    // Takes half of the 8-byte gzip trailer and leaves the compressed data whole; the whole-buffer
    // call throws even so, with no completeness flag for the caller to check.
    packed.resize(packed.getSize() - 4);
    kestrel::Array<unsigned char> unpacked;
    EXPECT_THROW(zqCompress(1, true, false).Decompress(unpacked, packed, -1), kestrel::Exception);
}

TEST(ProcessContextAdapter, SendsTheSessionKeyOnlyWhenAskedAndSet) {
    kestrel::Ptr<ProcessContextAdapter> context(ProcessContextAdapter::newInstance());
    // Walks through the conditions in turn: neither key nor permission, then a key alone, then
    // both. Only the last answers true, so setting a session id does not by itself send it.
    EXPECT_FALSE(context->ShouldSendSessionKey(u"http://h/"));
    context->SetSessionID(u"SID-1");
    EXPECT_FALSE(context->ShouldSendSessionKey(u"http://h/"));
    context->SetSendSessionKey(true);
    EXPECT_TRUE(context->ShouldSendSessionKey(u"http://h/"));
    EXPECT_EQ(std::u16string(context->GetSessionKey()), u"SID-1");
    // A user name that was never set reads as empty text; a null pointer could not be made into a
    // u16string.
    EXPECT_EQ(std::u16string(context->GetUsername()), u"");
}

}  // namespace
