// CFileSoap: whole-file transfers, over the server's CGI endpoints or as SOAP operations, and the
// partial download.
#include <functional>
#include <string>
#include <vector>

#include "FileSoapSupport.h"
#include "ClientSupport.h"
#include "Farwire2/FileSoap.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/UrlCoding.h"
#include "soapH.h"
#include "zqbaseclient/SoapUtils.h"
#include "zqcore/Compress.h"
#include "zqcore/File.h"
#include "zqcore/Http.h"
#include "zqcore/ProcessContextAdapter.h"

using Farwire2::fileSoap::kFileSoapClass;
using Farwire2::fileSoap::utf8;
using Farwire2::fileSoap::wide;

namespace {

constexpr std::uint32_t kUploadChunk = 102400;
constexpr std::uint32_t kDownloadPiece = 8192;
constexpr std::uint32_t kSessionPiece = 1024;
// The server's "Zipped" operations carry gzip's framing, at this level, as every payload of the
// service clients does.
constexpr int kZipLevel = 5;

zqCompress zipper() { return zqCompress(kZipLevel, true, false); }

using Farwire2::orEmpty;

const unsigned char* dataOf(const kestrel::Array<unsigned char>& bytes) {
    return bytes.getSize() > 0 ? &bytes[0] : nullptr;
}

kestrel::Array<unsigned char> bytesOf(const unsigned char* data, int size) {
    kestrel::Array<unsigned char> out;
    if (data != nullptr && size > 0) {
        out.assign(data, static_cast<std::uint32_t>(size));
    }
    return out;
}

// The file context of the CGI requests: the session id is their credential, in the session header.
kestrel::Ptr<ProcessContextAdapter> sessionContext(const char16_t* sessionId) {
    kestrel::Ptr<ProcessContextAdapter> context(ProcessContextAdapter::newInstance());
    context->SetSessionID(sessionId);
    context->SetSendSessionKey(true);
    return context;
}

// The download URL carries the session id, as the server reads it; wherever the HTTP client's
// failure texts quote the URL, the id is replaced before the failure travels on (and is logged).
void hideSession(kestrel::Exception& e, const kestrel::WideString& encodedSession) {
    if (encodedSession.isEmpty()) {
        return;
    }
    const std::u16string shown = std::u16string(u"SID=") + encodedSession.c_str();
    for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
        const char16_t* message = e.getErrorMessage(i);
        std::u16string text(message != nullptr ? message : u"");
        bool changed = false;
        for (std::size_t at = text.find(shown); at != std::u16string::npos; at = text.find(shown, at)) {
            text.replace(at, shown.size(), u"SID=***");
            changed = true;
        }
        if (changed) {
            e.setErrorMessage(i, u"%ls", text.c_str());
        }
    }
}

}  // namespace

bool Farwire2::fileSoap::sessionMadeWithSpnego(const std::function<int(unsigned char*, std::uint32_t)>& read) {
    Farwire2::MadeByTag<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
    reader->setResetParserOnEachCall(false);
    kestrel::Ptr<kestrel::iPropertyCollection> collection;
    unsigned char piece[kSessionPiece];
    for (;;) {
        const int n = read(piece, kSessionPiece);
        // An empty piece, marked as the last, delivers the collection.
        reader->ReadXMLFromBuffer(bytesOf(piece, n), collection, false, n <= 0);
        if (n <= 0) {
            break;
        }
    }
    if (collection.get() == nullptr) {
        return false;
    }
    const kestrel::iProperty* spnego = collection->find(VLT_Session_SPNEGO);
    if (spnego == nullptr) {
        return false;
    }
    kestrel::WideString value;
    spnego->getValue().getString(value);
    return value.equalsNoCase(VLT_True);
}

bool CFileSoap::useZipped(const char16_t* zippedOperation) {
    if (!IsMethodSupported(zippedOperation, GetEndpoint(ThrowIfNotConnected))) {
        return false;
    }
    // The transport compresses already: one compression layer per payload.
    return !(AllowCompression() && GetSettings().GetBooleanSetting(VLT_ConfigTokensModDeflate));
}

bool CFileSoap::useCgi(const kestrel::WideString& cgiEndpoint) const {
    // Whether the wrapper talks HTTP was settled for the endpoint when its structure was made;
    // asking again would read this machine's server configuration for every transfer.
    return m_useHttp && !cgiEndpoint.isEmpty();
}

void CFileSoap::RetrieveEndpoints() const {
    kestrel::guarded(kFileSoapClass, u"RetrieveEndpoints", [&] {
        if (!m_uploadEndpoint.isEmpty()) {
            return;
        }
        const CSessionSettings& settings = GetSettings();
        m_uploadEndpoint = orEmpty(settings.GetSetting(VLT_UPLOADENDPOINT));
        m_downloadEndpoint = orEmpty(settings.GetSetting(VLT_DOWNLOADENDPOINT));
        if (!settings.GetBooleanSetting(VLT_Auth_AllowSPNEGO) || !settings.GetBooleanSetting(VLT_USEIMPERSONATION)) {
            return;
        }
        CHttp http;
        http.AddExtraHeader(VLT_SessionHeader, utf8(GetSessionID()).c_str());
        for (const long code : {401L, 403L, 404L}) {
            http.AddValidResponseCode(code);
        }
        std::u16string url(orEmpty(settings.GetSetting(VLT_ROOT)));
        url += VLT_CurrentSessionEndpoint;
        url += u"?$format=xml";
        if (!http.Open(url.c_str()) || http.GetStatus() != 200) {
            return;
        }
        if (Farwire2::fileSoap::sessionMadeWithSpnego(
                [&](unsigned char* piece, std::uint32_t size) { return http.Read(piece, size); })) {
            // A session made with SPNEGO reaches the CGI scripts through the "auth" directory.
            m_uploadEndpoint.replace(u"veltrane-bin", u"auth");
            m_downloadEndpoint.replace(u"veltrane-bin", u"auth");
        }
    });
}

void CFileSoap::Upload(const char16_t* sourcePath, const char16_t* destinationPath, const char16_t* job) {
    kestrel::guarded(kFileSoapClass, u"Upload", [&] {
        if (sourcePath == nullptr || sourcePath[0] != u'/') {
            throw kestrel::Exception(u"Client upload source path '%ls' must be absolute", orEmpty(sourcePath));
        }
        RetrieveEndpoints();
        // The job's folder is named by what follows its first "/".
        std::u16string jobText(orEmpty(job));
        const std::size_t slash = jobText.find(u'/');
        if (slash != std::u16string::npos) {
            jobText.erase(0, slash + 1);
        }
        const char16_t* jobName = job != nullptr ? jobText.c_str() : nullptr;

        if (useCgi(m_uploadEndpoint)) {
            const kestrel::Ptr<ProcessContextAdapter> context = sessionContext(GetSessionID());
            const bool chunked = IsMethodSupported(u"CGIAllowChunkedUpload", GetEndpoint(ThrowIfNotConnected));
            zqSoapUtils::UploadViaCGI(sourcePath, destinationPath, jobName, GetSessionID(), chunked,
                                      m_uploadEndpoint.c_str(), context.get());
            return;
        }

        requireSession();
        if (!m_soapStruct) {
            throw kestrel::Exception(u"Soap structure not initialized.");
        }
        // One upload's chunks go out together: other calls on this wrapper wait for the last.
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        const kestrel::NarrowString destination = utf8(destinationPath);
        zqFile source;
        if (!source.Open(sourcePath, zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, false)) {
            throw kestrel::Exception(u"failed to open file %ls", sourcePath);
        }
        const bool zipped = useZipped(u"UploadFileZipped");
        std::vector<unsigned char> chunk(kUploadChunk);
        kestrel::Array<unsigned char> packed;
        bool append = false;
        for (bool first = true;; first = false) {
            const std::uint32_t n = source.Read(chunk.data(), kUploadChunk);
            if (n == 0 && !first) {
                break;
            }
            const bool sendZipped = zipped && n > 0;
            const unsigned char* payload = chunk.data();
            std::uint32_t length = n;
            if (sendZipped) {
                // Each chunk is a complete stream of its own, which the server unpacks alone.
                kestrel::Array<unsigned char> read;
                read.assign(chunk.data(), n);
                zipper().Compress(packed, read);
                payload = dataOf(packed);
                length = packed.getSize();
            }
            callService(
                kFileSoapClass, u"Upload", u"soap_call_vlt__UploadFile() failed",
                [&](soap* context, const char* endpoint, char* session) {
                    xsd__base64Binary data;
                    data.__ptr = const_cast<unsigned char*>(payload);
                    data.__size = static_cast<int>(length);
                    char* path = const_cast<char*>(destination.c_str());
                    vlt__EmptyResponse empty;
                    if (sendZipped) {
                        return soap_call_vlt__UploadFileZipped(context, endpoint, nullptr, session, path, &data, append,
                                                               empty);
                    }
                    return soap_call_vlt__UploadFile(context, endpoint, nullptr, session, path, n > 0 ? &data : nullptr,
                                                     append, empty);
                },
                [] {});
            append = true;
        }
    });
}

void CFileSoap::downloadBySoap(const char16_t* serverPath, kestrel::Array<unsigned char>& bytes) {
    const bool zipped = useZipped(u"DownloadFileZipped");
    const kestrel::NarrowString source = utf8(serverPath);
    xsd__base64Binary reply;
    callService(
        kFileSoapClass, u"DownloadFile", u"soap_call_vlt__DownloadFile() failed",
        [&](soap* context, const char* endpoint, char* session) {
            reply.__ptr = nullptr;
            reply.__size = 0;
            char* path = const_cast<char*>(source.c_str());
            return zipped ? soap_call_vlt__DownloadFileZipped(context, endpoint, nullptr, session, path, &reply)
                          : soap_call_vlt__DownloadFile(context, endpoint, nullptr, session, path, &reply);
        },
        [&] {
            kestrel::Array<unsigned char> payload = bytesOf(reply.__ptr, reply.__size);
            if (zipped) {
                zipper().Decompress(bytes, payload, -1);
            } else {
                bytes = std::move(payload);
            }
        });
}

void CFileSoap::DownloadFile(const char16_t* serverPath, kestrel::Array<unsigned char>& bytes, iStatus* status) {
    kestrel::guarded(kFileSoapClass, u"DownloadFile", [&] {
        RetrieveEndpoints();
        if (useCgi(m_downloadEndpoint)) {
            DownloadViaCGI(serverPath, bytes, nullptr, status);
            return;
        }
        downloadBySoap(serverPath, bytes);
    });
}

void CFileSoap::DownloadFile(const char16_t* serverPath, zqFileInterface& file, iStatus* status) {
    kestrel::guarded(kFileSoapClass, u"DownloadFile", [&] {
        RetrieveEndpoints();
        kestrel::Array<unsigned char> bytes;
        if (useCgi(m_downloadEndpoint)) {
            DownloadViaCGI(serverPath, bytes, &file, status);
            return;
        }
        downloadBySoap(serverPath, bytes);
        file.Write(dataOf(bytes), bytes.getSize());
    });
}

void CFileSoap::DownloadFile(const char16_t* serverPath, const char16_t* localPath, iStatus* status) {
    kestrel::guarded(kFileSoapClass, u"DownloadFile", [&] {
        zqFile file;
        // Reporting success for bytes written nowhere would lose the download.
        if (!file.Open(localPath, zqFile::ModeWrite | zqFile::ModeBinary, zqFile::EncodingUTF8, false)) {
            throw kestrel::Exception(u"failed to open file %ls", orEmpty(localPath));
        }
        DownloadFile(serverPath, static_cast<zqFileInterface&>(file), status);
        file.Close();
    });
}

namespace {

// Keeps the error log off on this thread while it lives: the HTTP client's failure texts quote
// the URL, which are logged as they are made; they reach the log once the session is hidden.
class QuietErrorLog {
public:
    QuietErrorLog() : m_wasDisabled(kestrel::Exception::IsThreadErrorLoggingDisabled()) {
        kestrel::Exception::DisableThreadErrorLogging(true);
    }
    QuietErrorLog(const QuietErrorLog&) = delete;
    QuietErrorLog& operator=(const QuietErrorLog&) = delete;
    ~QuietErrorLog() { kestrel::Exception::DisableThreadErrorLogging(m_wasDisabled); }

private:
    bool m_wasDisabled;
};

}  // namespace

void CFileSoap::DownloadViaCGI(const char16_t* serverPath, kestrel::Array<unsigned char>& bytes,
                               zqFileInterface* file, iStatus* status) {
    kestrel::guarded(kFileSoapClass, u"DownloadViaCGI", [&] {
        if (status != nullptr && status->isCancelled()) {
            return;
        }
        RetrieveEndpoints();
        kestrel::WideString encodedSession;
        kestrel::util::urlEncode(GetSessionID(), encodedSession, true, false);
        try {
            QuietErrorLog quiet;
            kestrel::WideString encodedPath;
            kestrel::util::urlEncode(serverPath, encodedPath, true, false);
            std::u16string url(orEmpty(m_downloadEndpoint.c_str()));
            url += u"?filename=";
            url += orEmpty(encodedPath.c_str());
            url += u"&SID=";
            url += orEmpty(encodedSession.c_str());
            url += u"&compress=1";
            const kestrel::Ptr<ProcessContextAdapter> context = sessionContext(GetSessionID());
            CHttp http;
            http.SetContext(context.get());
            if (!http.Open(url.c_str())) {
                // The server's refusal page is no file content.
                const long answer = http.GetStatus();
                if (answer == 0) {
                    throw kestrel::Exception(u"Unable to download %ls: the server did not answer", orEmpty(serverPath));
                }
                throw kestrel::Exception(u"Unable to download %ls: HTTP status %d", orEmpty(serverPath),
                                         static_cast<int>(answer));
            }
            bytes.resize(0);
            if (status != nullptr && status->isCancelled()) {
                return;
            }
            unsigned char piece[kDownloadPiece];
            for (int n = http.Read(piece, kDownloadPiece); n > 0; n = http.Read(piece, kDownloadPiece)) {
                if (status != nullptr && status->isCancelled()) {
                    bytes.deallocate();
                    return;
                }
                if (file != nullptr) {
                    file->Write(piece, static_cast<std::uint32_t>(n));
                } else {
                    bytes.append(piece, static_cast<std::uint32_t>(n));
                }
            }
        } catch (kestrel::Exception& e) {
            hideSession(e, encodedSession);
            e.mirrorAllMessages();
            throw;
        }
    });
}

void CFileSoap::DownloadPartialFile(const char16_t* sourcePath, const char16_t* jobId, std::int64_t startPosition,
                                    kestrel::Array<unsigned char>& bytes) {
    kestrel::guarded(kFileSoapClass, u"DownloadPartialFile", [&] {
        requireSession();
        if (!IsMethodSupported(u"DownloadPartialFileZipped", GetEndpoint(ThrowIfNotConnected))) {
            bytes.resize(0);
            return;
        }
        const kestrel::NarrowString source = utf8(sourcePath);
        const kestrel::NarrowString job = utf8(jobId);
        xsd__base64Binary reply;
        // The payload comes compressed: the transport's own compression stays off.
        CallOptions options;
        options.compress = false;
        callService(
            kFileSoapClass, u"DownloadPartialFile", u"soap_call_vlt__DownloadPartialFileZipped() failed",
            [&](soap* context, const char* endpoint, char* session) {
                reply.__ptr = nullptr;
                reply.__size = 0;
                return soap_call_vlt__DownloadPartialFileZipped(context, endpoint, nullptr, session,
                                                                const_cast<char*>(source.c_str()),
                                                                const_cast<char*>(job.c_str()), startPosition, &reply);
            },
            [&] {
                if (reply.__ptr == nullptr || reply.__size <= 0) {
                    bytes.resize(0);
                    return;
                }
                zipper().Decompress(bytes, bytesOf(reply.__ptr, reply.__size), -1);
            },
            options);
    });
}
