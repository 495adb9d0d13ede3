// CHttp: one HTTP request over libcurl: a GET, a DELETE, or a POST whose form parts the caller
// writes as it goes, and the answer read back in pieces.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"
#include "zqcore/HttpHeaderFields.h"

namespace kestrel {
struct iFileContext;
struct iHttpCookieStore;
}

// The request body is streamed: a POST of unknown length goes out chunked as the caller appends
// data, or, when the server does not take chunked bodies, is spooled to a private temporary file and
// sent with its length; either way memory stays bounded. The answer is read as it arrives.
//
// TLS peers are verified. A status from 400 up that was not declared valid fails the step. Request
// headers (the session header among them) and credentials never reach a log.
class CHttp {
public:
    // What a step answers: go on, or send the whole request again (the server asked for
    // authentication and the context has credentials to offer).
    enum ResponseResult { ResponseFailed = 0, ResponseOk = 1, ResponseRestart = 2 };
    // Verbs of OpenEx and OpenConnect.
    static constexpr int VerbGet = 0;
    static constexpr int VerbPost = 1;
    static constexpr int VerbDelete = 6;
    // Lengths of OpenConnect: not known, sent chunked; not known, not to be sent chunked.
    static constexpr std::int64_t LengthChunked = -1;
    static constexpr std::int64_t LengthUnannounced = -2;
    // Form types of OpenConnect: a body written as it stands (a SOAP message), or form parts.
    static constexpr int FormRaw = 0;
    static constexpr int FormMultipart = 2;

    // True in a client program (set at its start); only then may SOAP traffic take this client.
    static bool m_isClient;
    // Whether requests to the server (a host name) go through a proxy: the usual proxy variables
    // of the environment name one and neither the loopback nor "no_proxy" covers the host.
    static bool UseProxy(const char16_t* server);

    CHttp();
    CHttp(const CHttp&) = delete;
    CHttp& operator=(const CHttp&) = delete;
    ~CHttp();

    // The context authenticates the requests: its session key goes in the session header when it
    // asks for that, its user and password answer a challenge. Not owned; it must outlive the
    // requests.
    void SetContext(kestrel::iFileContext* context);
    void ClearExtraHeader();
    // A header sent with every later request (UTF-8 name and value).
    void AddExtraHeader(const char* name, const char* value);
    // Drops every extra header of that name (ASCII letter case aside).
    void RemoveExtraHeader(const char* name);
    // A status from 400 up that counts as an answer, not a failure.
    void AddValidResponseCode(long code);
    // The cookies of the store go with every request whose URL they match, and the cookies the
    // server sets are kept there. Counted; null for none.
    void SetCookieStore(kestrel::iHttpCookieStore* store);
    // The longest wait for a connection to open; 30000 ms unless set.
    void SetConnectTimeout(std::uint32_t milliseconds) { m_connectTimeoutMs = milliseconds; }
    std::uint32_t GetConnectTimeout() const { return static_cast<std::uint32_t>(m_connectTimeoutMs); }

    // A GET; true when the answer's header arrived with a status below 400 or a declared one.
    // Refused requests and statuses are false; GetErrorMessageBody then holds what the server said.
    bool Open(const char16_t* url);
    // The verb with an optional body (may be null); true as for Open.
    bool OpenEx(const char16_t* url, int verb, const void* body, std::uint32_t length);

    // Starts a POST. FormMultipart: form parts, length LengthChunked or LengthUnannounced.
    // FormRaw: a body written with Write as it stands, of the length given (sent as it is written)
    // or LengthChunked.
    ResponseResult OpenConnect(const char16_t* url, int verb, std::int64_t length, int formType);
    // Bytes of a raw body.
    void Write(const void* data, std::uint32_t count);
    // Ends the request and its connection; nothing when none is open.
    void Close();
    // Callable from any thread while the client lives: the request open now stops at once, also
    // a wait for its connection, its answer or its body, and every later step of it fails with
    // "The request to <url> was stopped". A stop that finds no request open does nothing, so it
    // never fails the next request: a thread that must end another's work sets that work's own
    // stop flag first, then repeats this until the work has ended.
    void requestStop();
    // A whole part holding a text (UTF-8).
    ResponseResult AddPostParameter(const char* name, const char* value);
    // Opens a part; contentType, fileName and encoding may be null (UTF-8 texts).
    ResponseResult AddPostSection(const char* name, const char* contentType, const char* fileName,
                                  const char* encoding);
    ResponseResult AppendData(const void* data, std::uint32_t count);
    ResponseResult EndPostSection();
    // Ends the body and waits at most timeoutMs for the answer's header. Restart for a challenge
    // the context can answer; otherwise a failing status throws "HTTP status %d from %ls" after
    // the error body has been kept for GetErrorMessageBody.
    ResponseResult CheckResponseHeader(std::uint32_t timeoutMs, bool flag);

    // Every status counts as an answer, none as a failure: a forwarder hands each answer on as it came.
    void SetAcceptEveryStatus(bool accept) { m_acceptEveryStatus = accept; }

    // The status of the last answer; 0 before one arrived.
    long GetStatus() const;
    // The header fields of the last answer (the final one after any 1xx), its status line under
    // CHttpHeaderFields::kStatusLineName; empty before one arrived.
    void GetAllHeaderFields(CHttpHeaderFields& fields) const;
    // Up to count bytes of the answer's body; 0 at its end.
    int Read(void* buffer, std::uint32_t count);
    // The rest of the body, at most 1 MiB of it.
    void ReadAll(kestrel::Array<unsigned char>& body);
    // The body of a failed answer (at most 1 MiB), UTF-8; empty when there was none.
    void GetErrorMessageBody(kestrel::NarrowString& body);

    struct Transfer;

private:
    bool startRequest(const char16_t* url, int verb, const void* body, std::uint32_t length);
    bool answerAccepted();
    void keepErrorBody();
    void write(const void* data, std::size_t count);
    void keepCookies();

    kestrel::iFileContext* m_context = nullptr;
    kestrel::Array<kestrel::NarrowString> m_headers;
    kestrel::Array<long> m_validCodes;
    std::unique_ptr<Transfer> m_transfer;
    // Held while the transfer is replaced, so that requestStop never meets one half made or gone.
    kestrel::AutoCriticalSection m_transferLock;
    kestrel::NarrowString m_errorBody;
    kestrel::NarrowString m_boundary;
    bool m_firstPart = true;
    bool m_raw = false;
    bool m_acceptEveryStatus = false;
    long m_connectTimeoutMs = 30000;
    kestrel::Ptr<kestrel::iHttpCookieStore> m_cookieStore;
};
