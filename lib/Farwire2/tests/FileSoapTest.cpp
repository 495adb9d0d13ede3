// CFileSoap against the loopback stand-in: the one-call operations and their fallbacks, the SOAP
// upload's chunks, the SOAP and CGI downloads, the session question and the failure paths.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Farwire2/FileSoap.h"
#include "StandIn/StandIn.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/Compress.h"
#include "zqcore/File.h"
#include "TestTexts.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::raised;
using standin::HttpAnswer;
using standin::HttpRequest;

const char* const kSession = "sess-7f3a9";
const char16_t* const kWideSession = u"sess-7f3a9";

kestrel::WideString wide(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), -1, true, false);
    return out;
}

using Farwire2Test::textOf;

std::string fileOf(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7919) % 251);
    }
    return bytes;
}

// The value of the first element of that name in a request as the stand-in read it.
std::optional<std::string> element(const std::string& echo, const std::string& name) {
    const std::size_t open = echo.find("<" + name + ">");
    if (open == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t from = open + name.size() + 2;
    return echo.substr(from, echo.find("</" + name + ">", from) - from);
}

// Answers isCancelled with false until its turn comes.
class CancelAt final : public iFileData::iStatus {
public:
    explicit CancelAt(int turn) : m_turn(turn) {}
    bool isCancelled() override { return ++m_asked >= m_turn; }

private:
    int m_turn;
    int m_asked = 0;
};

class FileSoapTest : public testing::Test {
protected:
    FileSoapTest() {
        scenario.users = {{"ann", "pw", kSession, {{"key", kSession}}}};
        scenario.settings = {{"ROOT", "{self}"}, {"FILEENDPOINT", "{self}/vlt/file"}, {"XMLDBENDPOINT", "{self}/vlt/xmldb"}};
        scenario.methods = "1;GetFileInfo;SanitizePath;UploadFileZipped;DownloadFileZipped";
        scenario.files = {{"data\\a b.txt", "first file"}, {"data\\in\\x.txt", "x"}};
    }

    // The stand-in over the scenario as it stands; the test's handler answers what it chooses.
    standin::StandIn& start(standin::StandIn::Handler handler = nullptr) {
        server = std::make_unique<standin::StandIn>(scenario, std::move(handler));
        return *server;
    }

    std::unique_ptr<CFileSoap> client(const char16_t* session = kWideSession) {
        if (!server) {
            start();
        }
        return std::make_unique<CFileSoap>(server->wideUrl("/vlt/file").c_str(), session,
                                           server->wideUrl("/vlt/locator").c_str());
    }

    std::vector<HttpRequest> calls(const std::string& operation) const {
        std::vector<HttpRequest> out;
        for (const HttpRequest& r : server->requests()) {
            if (r.operation == operation) {
                out.push_back(r);
            }
        }
        return out;
    }

    std::vector<HttpRequest> downloads() const {
        std::vector<HttpRequest> out;
        for (const HttpRequest& r : server->requests()) {
            if (r.method == "GET" && r.query.find("filename=") != std::string::npos) {
                out.push_back(r);
            }
        }
        return out;
    }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = folder.pathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void useCgiEndpoints() {
        scenario.settings.push_back({"UPLOADENDPOINT", "{self}/veltrane-bin/upload"});
        scenario.settings.push_back({"DOWNLOADENDPOINT", "{self}/veltrane-bin/download"});
    }

    standin::Scenario scenario;
    std::unique_ptr<standin::StandIn> server;
    kestrel::test::TempFolder folder;
};

// ---- One call, one operation

TEST_F(FileSoapTest, FileTreeOperationsKeepServerPathsAsTheyAre) {
    scenario.files["data/a.txt"] = "abc";
    scenario.files["data/in/x.txt"] = "x";
    auto file = client();
    kestrel::Array<CFileSoap::CRemoteFile> items;
    items.add(CFileSoap::CRemoteFile(u"stale"));
    file->GetItems(u"data", items);
    ASSERT_EQ(items.getSize(), 2u);
    EXPECT_EQ(narrow(items[0].name.c_str()), "a.txt");
    EXPECT_FALSE(items[0].isFolder);
    EXPECT_EQ(narrow(items[0].size.c_str()), "3");
    EXPECT_EQ(narrow(items[1].name.c_str()), "in");
    EXPECT_TRUE(items[1].isFolder);

    // Backslashes are server data: they travel unchanged.
    file->CreateFile(u"data\\new.txt");
    EXPECT_TRUE(file->DoesFileExist(u"data\\new.txt"));
    EXPECT_EQ(element(calls("CreateFile").at(0).echo, "filePath").value_or("?"), "data\\new.txt");
    file->CopyFile(u"data\\new.txt", u"data\\copy.txt");
    file->MoveFile(u"data\\copy.txt", u"data\\moved.txt");
    EXPECT_FALSE(file->DoesFileExist(u"data\\copy.txt"));
    EXPECT_TRUE(file->DoesFileExist(u"data\\moved.txt"));
    file->DeleteFile(u"data\\moved.txt");
    EXPECT_FALSE(file->DoesFileExist(u"data\\moved.txt"));
    EXPECT_EQ(element(calls("MoveFile").at(0).echo, "newFilePath").value_or("?"), "data\\moved.txt");

    // A server fault carries the operation's failure text and the wrapper's context.
    try {
        file->DeleteFile(u"data\\none.txt");
        ADD_FAILURE() << "no exception";
    } catch (kestrel::Exception& e) {
        const std::string block = narrow(e.getErrorMessageBlock(u"\n"));
        EXPECT_NE(block.find("soap_call_vlt__DeleteFile() failed"), std::string::npos) << block;
        EXPECT_NE(block.find("CFileSoap::DeleteFile"), std::string::npos) << block;
    }
    EXPECT_TRUE(file->DoesFileExist(u"data\\new.txt")) << "the wrapper stays usable";
}

TEST_F(FileSoapTest, RootShortcutsAndSanitizedPathsComeFromTheirReplies) {
    scenario.replies["GetVeltraneRoot"] =
        "<vlt:GetVeltraneRootResponse><param-7>C:\\Veltrane\\root</param-7></vlt:GetVeltraneRootResponse>";
    scenario.replies["GetShortcuts"] =
        "<vlt:GetShortcutsResponse><shortcuts SOAP-ENC:arrayType=\"xsd:string[2]\"><item>$(Data)</item>"
        "<item>\\\\share\\x</item></shortcuts></vlt:GetShortcutsResponse>";
    scenario.replies["SanitizePath"] =
        "<vlt:SanitizePathResponse><sanitizedPath>data\\clean</sanitizedPath></vlt:SanitizePathResponse>";
    scenario.replies["GetFileInfo"] = "<vlt:GetFileInfoResponse><type>3</type></vlt:GetFileInfoResponse>";
    auto file = client();
    kestrel::WideString root;
    file->GetRootPath(root);
    EXPECT_EQ(narrow(root.c_str()), "C:\\Veltrane\\root");
    kestrel::Array<kestrel::WideString> shortcuts = kestrel::test::wideTexts({u"old", u"old", u"old"});
    file->GetShortcuts(shortcuts);
    ASSERT_EQ(shortcuts.getSize(), 2u);
    EXPECT_EQ(narrow(shortcuts[1].c_str()), "\\\\share\\x");
    kestrel::WideString clean;
    EXPECT_EQ(narrow(file->SanitizePath(u"data\\..\\dirty", clean)), "data\\clean");
    EXPECT_EQ(element(calls("SanitizePath").at(0).echo, "flags").value_or("?"), "0");
    int type = 0;
    file->GetFileInfo(u"data\\a b.txt", type);
    EXPECT_EQ(type, 3);
}

TEST_F(FileSoapTest, OperationsTheServerDoesNotListAreNotSent) {
    scenario.methods = "1;DownloadFile";
    auto file = client();
    int type = 7;
    file->GetFileInfo(u"data\\a b.txt", type);
    EXPECT_EQ(type, -2);
    kestrel::WideString sanitized;
    EXPECT_EQ(narrow(file->SanitizePath(u"data\\x", sanitized)), "data\\x");
    kestrel::Array<unsigned char> bytes;
    bytes.assign(reinterpret_cast<const unsigned char*>("old"), 3);
    file->DownloadPartialFile(u"data\\a b.txt", u"J1", 4, bytes);
    EXPECT_EQ(bytes.getSize(), 0u);
    EXPECT_TRUE(calls("GetFileInfo").empty());
    EXPECT_TRUE(calls("SanitizePath").empty());
    EXPECT_TRUE(calls("DownloadPartialFileZipped").empty());
    EXPECT_EQ(calls("ListMethods").size(), 1u) << "the list is read once per endpoint";

    // Without a session nothing is asked at all.
    auto anonymous = client(nullptr);
    EXPECT_EQ(raised([&] { anonymous->GetFileInfo(u"x", type); }), "Invalid session ID. Probably not logged in.");
}

TEST_F(FileSoapTest, PathTranslationsAndTheHardwareAddressFailQuietly) {
    scenario.replies["FindAbsoluteDataPath"] =
        "<vlt:FindAbsoluteDataPathResponse><relPath></relPath></vlt:FindAbsoluteDataPathResponse>";
    scenario.replies["GetHWAddress"] = "<vlt:GetHWAddressResponse><hwAddress>00-1A-2B</hwAddress></vlt:GetHWAddressResponse>";
    auto file = client();
    kestrel::WideString out(u"stale");
    // No canned answer: the stand-in answers with a fault.
    EXPECT_FALSE(file->FindRelativeDataPath(u"rel\\x", out));
    EXPECT_TRUE(out.isEmpty());
    out = u"stale";
    EXPECT_FALSE(file->FindAbsoluteDataPath(u"C:\\abs", out));
    EXPECT_TRUE(out.isEmpty());

    kestrel::WideString address;
    file->GetHWAddress(address);
    EXPECT_EQ(narrow(address.c_str()), "00-1A-2B");
    address = u"";
    file->GetHWAddress(address);
    EXPECT_EQ(narrow(address.c_str()), "00-1A-2B");
    EXPECT_EQ(calls("GetHWAddress").size(), 1u) << "the second answer comes from the wrapper";

    scenario.replies.erase("GetHWAddress");
    server.reset();
    auto failing = client();
    address = u"stale";
    failing->GetHWAddress(address);
    EXPECT_TRUE(address.isEmpty());
}

TEST_F(FileSoapTest, RefusedFormsSayWhy) {
    auto file = client();
    EXPECT_EQ(raised([&] { CFileSoap copy(*file); }), "Unable to clone CFileSoap");
    struct Exposed : CFileSoap {
        using CFileSoap::BuildDestination;
    };
    kestrel::WideString destination;
    EXPECT_EQ(raised([&] { static_cast<Exposed&>(*file).BuildDestination(destination, u"p"); }),
              "Due to session salts, CFileSoap::BuildDestination is now deprecated.");
}

// ---- The SOAP upload

TEST_F(FileSoapTest, TheSoapUploadSendsChunksOf102400BytesAppendingAfterTheFirst) {
    scenario.methods = "1;UploadFile";
    scenario.replies["UploadFile"] = "<vlt:EmptyResponse></vlt:EmptyResponse>";
    struct Case {
        const char* what;
        std::size_t size;
        std::vector<std::string> appends;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {"an empty file is one call without data", 0, {"false"}, {0}},
        {"exactly one chunk is one call", 102400, {"false"}, {102400}},
        {"one byte more takes a second call that appends", 102401, {"false", "true"}, {102400, 1}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string content = fileOf(c.size);
        const std::string path = writeFile("up.bin", content);
        auto file = client();
        const std::size_t before = calls("UploadFile").size();
        file->Upload(wide(path).c_str(), u"data\\up.bin", u"J1");
        const std::vector<HttpRequest> sent = calls("UploadFile");
        ASSERT_EQ(sent.size() - before, c.appends.size());
        std::string joined;
        for (std::size_t i = 0; i < c.appends.size(); ++i) {
            const std::string& echo = sent[before + i].echo;
            EXPECT_EQ(element(echo, "append").value_or("?"), c.appends[i]);
            EXPECT_EQ(element(echo, "destinationPath").value_or("?"), "data\\up.bin");
            const std::optional<std::string> data = element(echo, "data");
            kestrel::Array<unsigned char> bytes;
            if (data) {
                ASSERT_EQ(kestrel::util::Base64::Decode(data->c_str(), bytes), 0);
            }
            EXPECT_EQ(bytes.getSize(), c.lengths[i]);
            joined += textOf(bytes);
        }
        EXPECT_EQ(joined, content);
        EXPECT_TRUE(calls("UploadFileZipped").empty());
    }
}

TEST_F(FileSoapTest, TheZippedUploadArrivesWhole) {
    auto file = client();
    const std::string content = fileOf(250000);
    file->Upload(wide(writeFile("big.bin", content)).c_str(), u"data\\big.bin", nullptr);
    EXPECT_EQ(calls("UploadFileZipped").size(), 3u);
    EXPECT_TRUE(calls("UploadFile").empty());
    std::lock_guard<std::mutex> guard(server->stateLock());
    EXPECT_TRUE(server->scenario().files["data\\big.bin"] == content);
}

TEST_F(FileSoapTest, UploadSourcesMustBeAbsoluteAndReadable) {
    auto file = client();
    EXPECT_EQ(raised([&] { file->Upload(u"a/b", u"x", nullptr); }), "Client upload source path 'a/b' must be absolute");
    const std::string missing = folder.pathOf("missing.bin");
    EXPECT_EQ(raised([&] { file->Upload(wide(missing).c_str(), u"x", nullptr); }), "failed to open file " + missing);
    EXPECT_TRUE(calls("UploadFileZipped").empty());
    EXPECT_TRUE(calls("UploadFile").empty());
}

TEST_F(FileSoapTest, WithHttpCompressionThePlainOperationsAreUsed) {
    scenario.settings.push_back({"modDeflateSetting", "true"});
    scenario.replies["UploadFile"] = "<vlt:EmptyResponse></vlt:EmptyResponse>";
    auto file = client();
    file->Upload(wide(writeFile("small.bin", "small")).c_str(), u"data\\small.bin", nullptr);
    kestrel::Array<unsigned char> bytes;
    file->DownloadFile(u"data\\a b.txt", bytes, nullptr);
    EXPECT_EQ(textOf(bytes), "first file");
    EXPECT_EQ(calls("UploadFile").size(), 1u);
    EXPECT_EQ(calls("DownloadFile").size(), 1u);
    EXPECT_TRUE(calls("UploadFileZipped").empty());
    EXPECT_TRUE(calls("DownloadFileZipped").empty());
}

// ---- The SOAP downloads

TEST_F(FileSoapTest, SoapDownloadsGiveTheFilesBytes) {
    scenario.files["data\\big.bin"] = fileOf(300000);
    struct Case {
        const char* what;
        const char* methods;
        const char* operation;
    } cases[] = {
        {"plain", "1;DownloadFile", "DownloadFile"},
        {"zipped", "1;DownloadFileZipped", "DownloadFileZipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scenario.methods = c.methods;
        server.reset();
        auto file = client();
        kestrel::Array<unsigned char> bytes;
        file->DownloadFile(u"data\\big.bin", bytes, nullptr);
        EXPECT_TRUE(textOf(bytes) == scenario.files["data\\big.bin"]);
        EXPECT_EQ(calls(c.operation).size(), 1u);

        const std::string local = folder.pathOf(std::string(c.what) + ".bin");
        file->DownloadFile(u"data\\a b.txt", wide(local).c_str(), nullptr);
        std::ifstream in(local, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first file");
    }
}

TEST_F(FileSoapTest, ADownloadToAPlaceThatCannotBeWrittenFails) {
    auto file = client();
    const std::string target = folder.pathOf("no/such/folder/x.txt");
    EXPECT_EQ(raised([&] { file->DownloadFile(u"data\\a b.txt", wide(target).c_str(), nullptr); }),
              "failed to open file " + target);
    EXPECT_TRUE(calls("DownloadFileZipped").empty()) << "nothing is asked for a file that cannot be kept";
}

TEST_F(FileSoapTest, ThePartialDownloadGoesUncompressedAndUnpacksItsPayload) {
    scenario.methods = "1;DownloadPartialFileZipped";
    kestrel::Array<unsigned char> plain;
    plain.assign(reinterpret_cast<const unsigned char*>("the tail"), 8);
    kestrel::Array<unsigned char> packed;
    zqCompress(5, true, false).Compress(packed, plain);
    kestrel::NarrowString text;
    kestrel::util::Base64::Encode(packed, text);
    scenario.replies["DownloadPartialFileZipped"] = std::string("<vlt:DownloadPartialFileZippedResponse><zippedData>") +
                                                    text.c_str() + "</zippedData></vlt:DownloadPartialFileZippedResponse>";
    auto file = client();
    kestrel::Array<unsigned char> bytes;
    file->DownloadPartialFile(u"data\\log.txt", u"J7", 5000000000LL, bytes);
    EXPECT_EQ(textOf(bytes), "the tail");
    const HttpRequest sent = calls("DownloadPartialFileZipped").at(0);
    EXPECT_EQ(element(sent.echo, "startPosition").value_or("?"), "5000000000");
    EXPECT_EQ(element(sent.echo, "jobID").value_or("?"), "J7");
    EXPECT_EQ(sent.header("Content-Encoding"), "");

    scenario.replies["DownloadPartialFileZipped"] =
        "<vlt:DownloadPartialFileZippedResponse><zippedData></zippedData></vlt:DownloadPartialFileZippedResponse>";
    server.reset();
    file = client();
    file->DownloadPartialFile(u"data\\log.txt", u"J7", 0, bytes);
    EXPECT_EQ(bytes.getSize(), 0u);
}

TEST_F(FileSoapTest, EveryFailingAllocationOfAZippedDownloadEndsCleanly) {
    scenario.files["data\\big.bin"] = fileOf(20000);
    auto file = client();
    bool reachedTheEnd = false;
    int failures = 0;
    for (std::uint64_t n = 1; n < 3000 && !reachedTheEnd; ++n) {
        SCOPED_TRACE(n);
        kestrel::Array<unsigned char> out;
        bool threw = false;
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        try {
            file->DownloadFile(u"data\\big.bin", out, nullptr);
        } catch (kestrel::Exception&) {
            threw = true;
        }
        const bool failed = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        if (failed) {
            ++failures;
        } else {
            EXPECT_FALSE(threw);
            reachedTheEnd = true;
        }
        if (!threw) {
            EXPECT_TRUE(textOf(out) == scenario.files["data\\big.bin"]);
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failures, 0);
    kestrel::Array<unsigned char> bytes;
    file->DownloadFile(u"data\\big.bin", bytes, nullptr);
    EXPECT_TRUE(textOf(bytes) == scenario.files["data\\big.bin"]) << "the wrapper stays usable";
}

// ---- The CGI roads

TEST_F(FileSoapTest, TheCgiDownloadAsksWithTheNameTheSessionAndCompression) {
    useCgiEndpoints();
    scenario.files["data\\big.bin"] = fileOf(70000);
    auto file = client();
    kestrel::Array<unsigned char> bytes;
    file->DownloadFile(u"data\\a b.txt", bytes, nullptr);
    EXPECT_EQ(textOf(bytes), "first file");
    const std::vector<HttpRequest> sent = downloads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/veltrane-bin/download");
    EXPECT_EQ(sent[0].query, std::string("filename=data%5Ca%20b.txt&SID=") + kSession + "&compress=1");
    EXPECT_EQ(sent[0].header("X-Kestrel-Session"), kSession);

    // With a file the pieces go straight to it.
    const std::string local = folder.pathOf("big.bin");
    file->DownloadFile(u"data\\big.bin", wide(local).c_str(), nullptr);
    std::ifstream in(local, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == scenario.files["data\\big.bin"]);
    EXPECT_TRUE(calls("DownloadFile").empty());
    EXPECT_TRUE(calls("DownloadFileZipped").empty());
}

TEST_F(FileSoapTest, ACancelledCgiDownloadStopsQuietly) {
    useCgiEndpoints();
    scenario.files["data\\big.bin"] = fileOf(70000);
    auto file = client();
    kestrel::Array<unsigned char> bytes;
    bytes.assign(reinterpret_cast<const unsigned char*>("kept"), 4);

    CancelAt atStart(1);
    file->DownloadFile(u"data\\big.bin", bytes, &atStart);
    EXPECT_EQ(textOf(bytes), "kept");
    EXPECT_TRUE(downloads().empty()) << "nothing is sent";

    // Asked at the start, after opening, then after each piece.
    CancelAt afterFirstPiece(3);
    file->DownloadFile(u"data\\big.bin", bytes, &afterFirstPiece);
    EXPECT_EQ(bytes.getSize(), 0u);

    CancelAt afterSecondPiece(4);
    zqFile local;
    ASSERT_TRUE(local.Open(wide(folder.pathOf("part.bin")).c_str(), zqFile::ModeWrite | zqFile::ModeBinary,
                           zqFile::EncodingUTF8, false));
    file->DownloadFile(u"data\\big.bin", static_cast<zqFileInterface&>(local), &afterSecondPiece);
    local.Close();
    EXPECT_EQ(zqFile::GetFileSize(wide(folder.pathOf("part.bin")).c_str()), 8192) << "the first piece stays written";
}

TEST_F(FileSoapTest, TheCgiDownloadsFailuresNeverShowTheSession) {
    useCgiEndpoints();
    for (const char* target : {"ClientProxyDebug", "CreateSocketDebug", "RunnerSoapDebug"}) {
        kestrel::Exception::setDebugTarget(target, true);
    }
    kestrel::test::clearErrorLog();
    struct Case {
        const char* what;
        std::optional<standin::Fault> fault;
        const char16_t* serverPath;
        const char* first;  // the first message; null where it quotes the URL
    } cases[] = {
        {"an answer cut short: the HTTP client quotes the URL", standin::Fault::of(standin::Fault::Kind::truncated),
         u"data\\a b.txt", nullptr},
        {"a refused file is a failure, not a file holding the error page", std::nullopt, u"data\\none.txt",
         "Unable to download data\\none.txt: HTTP status 404"},
        {"a server that closes at once", standin::Fault::of(standin::Fault::Kind::drop), u"data\\a b.txt",
         "Unable to download data\\a b.txt: the server did not answer"},
    };
    auto file = client();
    kestrel::Array<unsigned char> settingsLoaded;
    file->DownloadFile(u"data\\a b.txt", settingsLoaded, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault) {
            server->inject(*c.fault);
        }
        kestrel::Array<unsigned char> bytes;
        try {
            file->DownloadFile(c.serverPath, bytes, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (kestrel::Exception& e) {
            const std::string block = narrow(e.getErrorMessageBlock(u"\n"));
            EXPECT_EQ(block.find(kSession), std::string::npos) << block;
            if (c.first != nullptr) {
                EXPECT_EQ(narrow(e.what()), c.first);
            } else {
                EXPECT_NE(block.find("SID=***&compress=1"), std::string::npos) << block;
            }
            e.catchClass(u"FileSoapTest", u"download");
        }
    }
    for (const char* target : {"ClientProxyDebug", "CreateSocketDebug", "RunnerSoapDebug"}) {
        kestrel::Exception::setDebugTarget(target, false);
    }
    const std::vector<std::string> lines = kestrel::test::errorLogLines();
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(kSession), std::string::npos) << line;
    }
}

TEST_F(FileSoapTest, ASessionMadeWithSpnegoReachesTheScriptsThroughAuth) {
    useCgiEndpoints();
    scenario.settings.push_back({"AllowSPNEGO", "true"});
    scenario.settings.push_back({"USEIMPERSONATION", "true"});
    struct Case {
        const char* what;
        const char* value;  // the session's "SPNEGO" property; null for a server that refuses
        const char* path;
    } cases[] = {
        {"the word true in capitals", "TRUE", "/auth/download"},
        {"another true-ish value", "1", "/veltrane-bin/download"},
        {"a session the server refuses with 401", nullptr, "/veltrane-bin/download"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.value != nullptr) {
            scenario.users = {{"ann", "pw", kSession, {{"key", kSession}, {"SPNEGO", c.value}}}};
        }
        // A refused session still downloads: the download's own question does not pass the
        // session check of this stand-in's session endpoint.
        server.reset();
        start([&](const HttpRequest& request) -> std::optional<HttpAnswer> {
            if (c.value == nullptr && request.path.find("/security/sessions/current") != std::string::npos) {
                return HttpAnswer{401, "<html><body>Unauthorized</body></html>", "text/html"};
            }
            if (request.query.find("filename=") != std::string::npos) {
                return HttpAnswer{200, "bytes", "application/octet-stream"};
            }
            return std::nullopt;
        });
        auto file = client();
        kestrel::Array<unsigned char> bytes;
        file->DownloadFile(u"data\\a b.txt", bytes, nullptr);
        EXPECT_EQ(textOf(bytes), "bytes");
        ASSERT_EQ(downloads().size(), 1u);
        EXPECT_EQ(downloads()[0].path, c.path);
        bool asked = false;
        for (const HttpRequest& r : server->requests()) {
            if (r.path == "/security/sessions/current") {
                asked = true;
                EXPECT_EQ(r.query, "$format=xml");
                EXPECT_EQ(r.header("X-Kestrel-Session"), kSession);
            }
        }
        EXPECT_TRUE(asked);
    }
}

TEST_F(FileSoapTest, TheCgiUploadNamesTheJobAfterItsFirstSlash) {
    useCgiEndpoints();
    start([](const HttpRequest& request) -> std::optional<HttpAnswer> {
        if (request.method == "POST" && request.header("Content-Type").rfind("multipart/form-data", 0) == 0) {
            return HttpAnswer{200, "ok", "text/plain"};
        }
        return std::nullopt;
    });
    struct Case {
        const char* what;
        const char16_t* job;
        std::optional<std::string> sent;
    } cases[] = {
        {"three names keep the last two", u"x/y/z", "y/z"},
        {"a name without a slash goes whole", u"job-1", "job-1"},
        {"no job, no field", nullptr, std::nullopt},
    };
    const std::string path = writeFile("up.txt", "uploaded");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = client();
        const std::size_t before = server->requests().size();
        file->Upload(wide(path).c_str(), u"data\\up.txt", c.job);
        std::optional<std::string> job;
        bool posted = false;
        const std::vector<HttpRequest> all = server->requests();
        for (std::size_t i = before; i < all.size(); ++i) {
            if (all[i].method != "POST" || all[i].path != "/veltrane-bin/upload") {
                continue;
            }
            posted = true;
            EXPECT_EQ(all[i].header("X-Kestrel-Session"), kSession);
            for (const standin::FormPart& part : standin::StandIn::parseMultipart(all[i])) {
                if (part.name == "jobid") {
                    job = part.data.substr(0, part.data.size() - 2);
                }
                if (part.name == "FileName") {
                    EXPECT_EQ(part.data, "data\\up.txt\r\n");
                }
            }
        }
        EXPECT_TRUE(posted);
        EXPECT_EQ(job, c.sent);
    }
    EXPECT_TRUE(calls("UploadFile").empty());
    EXPECT_TRUE(calls("UploadFileZipped").empty());
}

}  // namespace
