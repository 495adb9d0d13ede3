// zqSoapUtils::UploadViaCGI: a local file sent to the server's upload endpoint, deflated as it goes.
#include <cstdint>
#include <vector>

#include "kestrel/TextEscaping.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/SoapUtils.h"
#include "zqcore/Compress.h"
#include "zqcore/File.h"
#include "zqcore/Http.h"

namespace {

const char16_t* const kClass = u"zqSoapUtils";
constexpr std::uint32_t kBlock = 131072;
// A server that keeps asking for the request again is not answered for ever.
constexpr int kMostRestarts = 3;

kestrel::NarrowString utf8(const char16_t* text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text != nullptr ? text : u"", out, -1, false);
    return out;
}

// The last part of a local path: the server learns the file's name, not the folders it came from.
kestrel::NarrowString baseName(const char16_t* path) {
    kestrel::NarrowString full = utf8(path);
    const char* text = full.c_str() != nullptr ? full.c_str() : "";
    const char* slash = std::strrchr(text, '/');
    return kestrel::NarrowString(slash != nullptr ? slash + 1 : text);
}

// Ends the step when it did not go on; true when the whole request has to go again.
bool restartAfter(CHttp::ResponseResult result, const char16_t* path) {
    if (result == CHttp::ResponseRestart) {
        return true;
    }
    if (result != CHttp::ResponseOk) {
        throw kestrel::Exception(u"Unable to upload %ls: unexpected answer %d of the HTTP client", path,
                                 static_cast<int>(result));
    }
    return false;
}

// One attempt; true when the server asked for the request again.
bool sendOnce(CHttp& http, zqFile& file, const char16_t* localPath, const char16_t* destinationName,
              const char16_t* jobId, const char16_t* sessionId, bool chunked, const char16_t* uploadUrl,
              kestrel::iFileContext* context) {
    auto text = [&](const char* name, const char16_t* value) {
        kestrel::NarrowString data = utf8(value);
        data += "\r\n";
        return restartAfter(http.AddPostSection(name, nullptr, nullptr, nullptr), localPath) ||
               restartAfter(http.AppendData(data.c_str(), data.getLength()), localPath) ||
               restartAfter(http.EndPostSection(), localPath);
    };
    if (restartAfter(http.OpenConnect(uploadUrl, CHttp::VerbPost,
                                      chunked ? CHttp::LengthChunked : CHttp::LengthUnannounced, CHttp::FormMultipart),
                     localPath) ||
        text("FileName", destinationName) || (context == nullptr && text("SID", sessionId)) ||
        (jobId != nullptr && text("jobid", jobId))) {
        return true;
    }
    if (restartAfter(http.AddPostSection("file", "application/octet-stream", baseName(localPath).c_str(), "deflate"),
                     localPath)) {
        return true;
    }
    // zlib's format: what the "deflate" content coding names.
    zqCompress compressor(1, false, false);
    file.SetPosition(0);
    std::vector<unsigned char> input(kBlock);
    std::vector<unsigned char> output(kBlock);
    auto pass = [&](const unsigned char* data, std::uint32_t count) {
        int status;
        do {
            std::uint32_t produced = 0;
            status = compressor.CompressStream(data, count, output.data(), kBlock, produced);
            if (produced > 0 && restartAfter(http.AppendData(output.data(), produced), localPath)) {
                return true;
            }
        } while (status == zqCompress::StatusOutputFull);
        return false;
    };
    for (std::uint32_t n = file.Read(input.data(), kBlock); n > 0; n = file.Read(input.data(), kBlock)) {
        if (pass(input.data(), n)) {
            return true;
        }
    }
    if (pass(nullptr, 0)) {
        return true;
    }
    return restartAfter(http.AppendData("\r\n", 2), localPath) || restartAfter(http.EndPostSection(), localPath) ||
           restartAfter(http.CheckResponseHeader(30000, false), localPath);
}

}  // namespace

void zqSoapUtils::UploadViaCGI(const char16_t* localPath, const char16_t* destinationName, const char16_t* jobId,
                               const char16_t* sessionId, bool chunked, const char16_t* uploadUrl,
                               kestrel::iFileContext* context) {
    CHttp http;
    kestrel::WideString serverText;
    try {
        http.SetContext(context);
        zqFile file;
        file.Open(localPath, zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, true);
        int restarts = 0;
        while (sendOnce(http, file, localPath, destinationName, jobId, sessionId, chunked, uploadUrl, context)) {
            if (++restarts > kMostRestarts) {
                throw kestrel::Exception(u"Unable to upload %ls: the server asked for it again %d times", localPath,
                                         restarts);
            }
        }
    } catch (kestrel::Exception& e) {
        // The line only adds to the record; failing to add it must not replace the error.
        try {
            e.appendCaughtClass(kClass, u"UploadViaCGI");
        } catch (...) {
        }
        GetUploadCgiError(http, serverText);
        if (serverText.isEmpty()) {
            throw;
        }
    } catch (...) {
        kestrel::Exception::throwSevereClass(kClass, u"UploadViaCGI");
    }
    if (!serverText.isEmpty()) {
        // Made outside the handler, so that a failure while making it is handled like any other.
        kestrel::guarded(kClass, u"UploadViaCGI", [&] {
            throw kestrel::Exception(u"Unable to upload %ls: %ls", localPath, serverText.c_str());
        });
    }
}

void zqSoapUtils::GetUploadCgiError(CHttp& http, kestrel::WideString& text) {
    kestrel::guardedCatch(kClass, u"GetUploadCgiError", [&] {
        text = u"";
        kestrel::NarrowString body;
        http.GetErrorMessageBody(body);
        kestrel::WideString whole;
        kestrel::util::ConvertUTF8toString(whole, body.c_str() != nullptr ? body.c_str() : "", -1, false, false);
        if (whole.isEmpty()) {
            return;
        }
        const std::uint32_t open = whole.find(u"<p>");
        const std::uint32_t close = open == kestrel::WideString::npos ? open : whole.find(u"</p>", open);
        if (close != kestrel::WideString::npos) {
            whole.mid(open + 3, close - open - 3, text);
        } else {
            text = whole;
        }
        kestrel::util::XMLDecode(text);
    });
}
