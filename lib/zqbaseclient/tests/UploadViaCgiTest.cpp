// zqSoapUtils::UploadViaCGI against the loopback HTTP stand-in: the form parts, the deflated file,
// the server's error text and the restarts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "kestrel/iAuthentication.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/SoapUtils.h"
#include "StandIn/StandIn.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::wide;
using standin::FormPart;
using standin::HttpAnswer;
using standin::HttpRequest;
using HttpStandIn = standin::StandIn;

class SessionContext final : public kestrel::iFileContext {
public:
    const char16_t* GetUsername() const override { return nullptr; }
    const char16_t* GetPassword() const override { return nullptr; }
    const char16_t* GetSessionKey() const override { return u"ctx-session"; }
};

std::string fileOf(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7919) % 251);
    }
    return bytes;
}

class UploadViaCgi : public ::testing::Test {
protected:
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = m_folder.pathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string namesOf(const std::vector<FormPart>& parts) {
        std::string names;
        for (const FormPart& p : parts) {
            names += p.name + ";";
        }
        return names;
    }

    kestrel::test::TempFolder m_folder;
};

TEST_F(UploadViaCgi, SendsThePartsInOrderAndTheFileDeflated) {
    HttpStandIn server([](const HttpRequest&) { return HttpAnswer{200, "ok"}; });
    struct Case {
        const char* what;
        std::size_t size;
        bool chunked;
    } cases[] = {
        {"an empty file still sends a complete stream", 0, true},
        {"exactly one block", 131072, true},
        {"several blocks, length not announced", 300000, false},
    };
    for (const Case& c : cases) {
        const std::string bytes = fileOf(c.size);
        const std::string path = writeFile("data.bin", bytes);
        zqSoapUtils::UploadViaCGI(wide(path).c_str(), u"target name.bin", u"job-7", u"the-session", c.chunked,
                                  server.wideUrl("/upload").c_str(), nullptr);
        const HttpRequest request = server.requests().back();
        EXPECT_EQ(request.method, "POST") << c.what;
        EXPECT_EQ(request.chunked, c.chunked) << c.what;
        const std::vector<FormPart> parts = HttpStandIn::parseMultipart(request);
        ASSERT_EQ(namesOf(parts), "FileName;SID;jobid;file;") << c.what;
        EXPECT_EQ(parts[0].data, "target name.bin\r\n");
        EXPECT_EQ(parts[1].data, "the-session\r\n");
        EXPECT_EQ(parts[2].data, "job-7\r\n");
        EXPECT_EQ(parts[3].fileName, "data.bin") << "the base name only";
        EXPECT_EQ(parts[3].contentType, "application/octet-stream");
        EXPECT_EQ(parts[3].encoding, "deflate");
        ASSERT_GE(parts[3].data.size(), 2u);
        ASSERT_EQ(parts[3].data.substr(parts[3].data.size() - 2), "\r\n");
        EXPECT_EQ(HttpStandIn::inflate(parts[3].data.substr(0, parts[3].data.size() - 2)), bytes) << c.what;
    }
}

TEST_F(UploadViaCgi, AFileContextTakesThePlaceOfTheSidPart) {
    HttpStandIn server([](const HttpRequest&) { return HttpAnswer{200, "ok"}; });
    const std::string path = writeFile("a.txt", "text");
    SessionContext context;
    zqSoapUtils::UploadViaCGI(wide(path).c_str(), u"a.txt", nullptr, u"unused", true, server.wideUrl("/upload").c_str(),
                              &context);
    const HttpRequest request = server.requests().back();
    EXPECT_EQ(namesOf(HttpStandIn::parseMultipart(request)), "FileName;file;");
    EXPECT_EQ(request.header("X-Kestrel-Session"), "ctx-session");
    EXPECT_EQ(request.headerCount("X-Kestrel-Session"), 1u);
}

TEST_F(UploadViaCgi, TheServersErrorParagraphBecomesTheMessage) {
    struct Case {
        const char* body;
        const char16_t* text;
    } cases[] = {
        {"x<p>a &amp; b</p>y", u"a & b"},
        {"no paragraph here", u"no paragraph here"},
    };
    for (const Case& c : cases) {
        HttpStandIn server([&](const HttpRequest&) { return HttpAnswer{500, c.body, "text/html"}; });
        const std::string path = writeFile("a.txt", "text");
        try {
            zqSoapUtils::UploadViaCGI(wide(path).c_str(), u"a.txt", nullptr, u"s", true,
                                      server.wideUrl("/upload").c_str(), nullptr);
            ADD_FAILURE() << "a refused upload passed";
        } catch (const kestrel::Exception& e) {
            EXPECT_EQ(std::u16string(e.what()), u"Unable to upload " + std::u16string(wide(path).c_str()) + u": " + c.text);
        }
    }
}

TEST_F(UploadViaCgi, ARefusedUploadUnderFailingAllocations) {
    HttpStandIn server([](const HttpRequest&) { return HttpAnswer{500, "<p>no room</p>", "text/html"}; });
    const kestrel::WideString path = wide(writeFile("a.txt", "text"));
    const std::u16string url = server.wideUrl("/upload");
    const std::u16string refusal = u"Unable to upload " + std::u16string(path.c_str()) + u": no room";
    // The refusal with the server's text is the outcome when nothing fails; any other error is a
    // failed allocation's, which has to end cleanly as well.
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        run([&] {
            try {
                zqSoapUtils::UploadViaCGI(path.c_str(), u"a.txt", u"j", u"s", true, url.c_str(), nullptr);
                ADD_FAILURE() << "a refused upload passed";
            } catch (kestrel::Exception& e) {
                if (std::u16string_view(e.what()) != refusal) {
                    throw;
                }
            }
        });
    });
}

TEST_F(UploadViaCgi, RestartsStopAndUnreadableFilesFail) {
    HttpStandIn server([](const HttpRequest&) { return HttpAnswer{401, ""}; });
    const std::string path = writeFile("a.txt", "text");
    SessionContext context;
    EXPECT_THROW(zqSoapUtils::UploadViaCGI(wide(path).c_str(), u"a.txt", nullptr, u"s", true,
                                           server.wideUrl("/upload").c_str(), &context),
                 kestrel::Exception);
    EXPECT_EQ(server.requests().size(), 4u) << "the first request and three restarts";
    EXPECT_THROW(zqSoapUtils::UploadViaCGI(wide(m_folder.pathOf("missing")).c_str(), u"a.txt", nullptr, u"s", true,
                                           server.wideUrl("/upload").c_str(), nullptr),
                 kestrel::Exception);
    EXPECT_EQ(server.requests().size(), 4u) << "nothing is sent for a file that cannot be read";
}

}  // namespace
