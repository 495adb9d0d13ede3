// CHttp: requests over libcurl's multi interface, so that one thread pushes a request body and
// pulls the answer in pieces without holding either whole.
#include "zqcore/Http.h"
#include "Utf8Text.h"

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "kestrel/Guard.h"
#include "kestrel/iAuthentication.h"
#include "kestrel/iHttpCookie.h"
#include "zqcore/HttpCookieStore.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Random.h"
#include "zqcore/VltDir.h"

namespace {

const char16_t* const kClass = u"CHttp";
const char* const kSessionHeader = "X-Kestrel-Session";
// Pending request bytes beyond which AppendData lets the transfer catch up.
constexpr std::size_t kSendHighWater = 1 << 20;
constexpr std::size_t kErrorBodyLimit = 1 << 20;
constexpr long kConnectTimeoutMs = 30000;

using zqcore::detail::utf8;

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A file in the user's private temporary folder that nobody can open by name: it is unlinked at
// once and goes with its last descriptor.
std::FILE* privateSpoolFile() {
    kestrel::WideString folder;
    zqVltDir::GetUserTempDirectory(folder);
    std::string name = utf8(folder.c_str()) + "/http-body-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        throw kestrel::Exception("Unable to make a temporary file for a request body in %hs", name.c_str());
    }
    ::unlink(name.c_str());
    std::FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr) {
        ::close(fd);
        throw kestrel::Exception("Unable to make a temporary file for a request body");
    }
    return file;
}

}  // namespace

struct CHttp::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    // The request body not yet taken by curl; bodyEnded once the caller wrote its last byte.
    std::string pending;
    std::size_t pendingPos = 0;
    bool bodyEnded = true;
    bool readPaused = false;
    std::FILE* spool = nullptr;
    bool started = false;
    // The answer.
    long lineStatus = 0;
    long status = 0;
    bool headerSeen = false;
    // The fields of the answer being read; the lines of a 1xx answer are dropped at the next one.
    CHttpHeaderFields fields;
    // The cookies the answer sets, kept for the cookie store.
    std::vector<std::string> setCookies;
    std::string received;
    std::size_t receivedPos = 0;
    bool done = false;
    CURLcode result = CURLE_OK;
    // An error of a callback: it may not cross libcurl's C frames, so the callback ends the transfer
    // and the error is thrown again once curl has returned.
    std::exception_ptr callbackError;
    char errorText[CURL_ERROR_SIZE] = {};
    // Set by another thread's requestStop; every later step of the transfer fails.
    std::atomic<bool> stopped{false};

    Transfer() {
        initialiseCurl();
        multi = curl_multi_init();
        easy = curl_easy_init();
        if (multi == nullptr || easy == nullptr) {
            release();
            throw kestrel::Exception("Unable to start an HTTP request");
        }
    }
    ~Transfer() { release(); }

    void release() {
        if (multi != nullptr && easy != nullptr && started) {
            curl_multi_remove_handle(multi, easy);
        }
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
        curl_slist_free_all(headers);
        if (spool != nullptr) {
            std::fclose(spool);
        }
        easy = nullptr;
        multi = nullptr;
        headers = nullptr;
        spool = nullptr;
    }

    static std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t room = size * count;
        if (t->spool != nullptr) {
            return std::fread(buffer, 1, room, t->spool);
        }
        const std::size_t available = t->pending.size() - t->pendingPos;
        if (available > 0) {
            const std::size_t n = std::min(room, available);
            std::memcpy(buffer, t->pending.data() + t->pendingPos, n);
            t->pendingPos += n;
            if (t->pendingPos == t->pending.size()) {
                t->pending.clear();
                t->pendingPos = 0;
            }
            return n;
        }
        if (t->bodyEnded) {
            return 0;
        }
        t->readPaused = true;
        return CURL_READFUNC_PAUSE;
    }

    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        try {
            t->received.append(data, size * count);
            return size * count;
        } catch (...) {
            t->callbackError = std::current_exception();
            return 0;
        }
    }

    // One header line into the fields: a status line starts them anew, "name: value" adds a value
    // (blanks around it dropped), anything else (the blank line) is no field.
    static void keepField(Transfer& t, const char* data, std::size_t n) {
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        if (line.compare(0, 5, "HTTP/") == 0) {
            t.fields.Clear();
            t.fields.Add(CHttpHeaderFields::kStatusLineName, line);
            return;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            return;
        }
        std::size_t start = colon + 1;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
            ++start;
        }
        std::size_t end = line.size();
        while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t')) {
            --end;
        }
        t.fields.Add(line.substr(0, colon), line.substr(start, end - start));
    }

    // The status of the last status line; the header counts as seen at the blank line after a
    // final (not 1xx) status.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        static const char setCookie[] = "set-cookie:";
        if (n > sizeof setCookie - 1 && strncasecmp(data, setCookie, sizeof setCookie - 1) == 0) {
            try {
                std::string value(data + sizeof setCookie - 1, n - (sizeof setCookie - 1));
                while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) {
                    value.pop_back();
                }
                t->setCookies.push_back(value);
            } catch (...) {
                t->callbackError = std::current_exception();
                return 0;
            }
        }
        try {
            keepField(*t, data, n);
        } catch (...) {
            t->callbackError = std::current_exception();
            return 0;
        }
        if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
            const void* blank = std::memchr(data, ' ', n);
            t->lineStatus = blank == nullptr ? 0 : std::strtol(static_cast<const char*>(blank) + 1, nullptr, 10);
        } else if (((n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n')) &&
                   t->lineStatus >= 200) {
            t->status = t->lineStatus;
            t->headerSeen = true;
        }
        return n;
    }

    void resume() {
        if (readPaused) {
            readPaused = false;
            curl_easy_pause(easy, CURLPAUSE_CONT);
        }
    }

    void start() {
        curl_multi_add_handle(multi, easy);
        started = true;
    }

    void failWhenStopped() const {
        if (stopped.load()) {
            throw kestrel::Exception("The request to %hs was stopped", url.c_str());
        }
    }

    // Drives the transfer until the condition holds, the transfer ends or the time is up; whether
    // the condition holds. A stop ends the wait: curl_multi_wakeup ends its poll at once.
    bool pump(const std::function<bool()>& until, long timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!until()) {
            failWhenStopped();
            if (done) {
                return false;
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            if (callbackError) {
                std::rethrow_exception(std::exchange(callbackError, nullptr));
            }
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    done = true;
                    result = message->data.result;
                }
            }
            if (until() || done) {
                continue;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        }
        return true;
    }
};

bool CHttp::m_isClient = false;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// "no_proxy": a list of host names and domain suffixes, "*" for every host.
bool coveredByNoProxy(const std::string& host) {
    std::string list = environment("no_proxy");
    if (list.empty()) {
        list = environment("NO_PROXY");
    }
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        end = end == std::string::npos ? list.size() : end;
        std::string entry = lowerAscii(list.substr(start, end - start));
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        if (!entry.empty() && entry.front() == '.') {
            entry.erase(0, 1);
        }
        if (entry == "*" || (!entry.empty() && (host == entry || (host.size() > entry.size() &&
                                                                   host.compare(host.size() - entry.size(),
                                                                                entry.size(), entry) == 0 &&
                                                                   host[host.size() - entry.size() - 1] == '.')))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A cookie of a Set-Cookie header for the URL's host: its name and value, and the attributes the
// store matches by (Domain, Path, Max-Age, Secure, HttpOnly). A date in Expires is not read: such a
// cookie lasts as long as the store.
void storeCookie(kestrel::iHttpCookieStore& store, const std::string& url, const std::string& header) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        return;
    }
    std::string authority = url.substr(scheme + 3, url.find_first_of("/?#", scheme + 3) - scheme - 3);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    std::string host = authority.substr(0, authority.find(':'));
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= header.size();) {
        std::size_t end = header.find(';', start);
        end = end == std::string::npos ? header.size() : end;
        std::string part = header.substr(start, end - start);
        part.erase(0, part.find_first_not_of(" \t"));
        part.erase(part.find_last_not_of(" \t") + 1);
        parts.push_back(part);
        start = end + 1;
    }
    const std::size_t equals = parts[0].find('=');
    if (parts.empty() || equals == std::string::npos || equals == 0) {
        return;
    }
    std::string domain = host;
    std::string path = "/";
    std::int64_t expiry = -1;
    bool secure = false;
    bool httpOnly = false;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t eq = parts[i].find('=');
        const std::string name = lowerAscii(parts[i].substr(0, eq));
        const std::string value = eq == std::string::npos ? std::string() : parts[i].substr(eq + 1);
        if (name == "domain" && !value.empty()) {
            domain = value;
        } else if (name == "path" && !value.empty()) {
            path = value;
        } else if (name == "max-age" && !value.empty()) {
            expiry = static_cast<std::int64_t>(std::time(nullptr)) + std::strtoll(value.c_str(), nullptr, 10);
        } else if (name == "secure") {
            secure = true;
        } else if (name == "httponly") {
            httpOnly = true;
        }
    }
    auto wide = [](const std::string& text) {
        kestrel::WideString out;
        kestrel::util::ConvertUTF8toString(out, text.c_str(), -1, false, false);
        return out;
    };
    kestrel::Ptr<CHttpCookie> cookie(CHttpCookie::newInstance());
    cookie->Set(wide(parts[0].substr(0, equals)).c_str(), wide(parts[0].substr(equals + 1)).c_str(),
                wide(domain).c_str(), wide(path).c_str(), expiry, httpOnly, secure);
    store.AddCookie(cookie.get(), false);
}

}  // namespace

bool CHttp::UseProxy(const char16_t* server) {
    const std::string host = lowerAscii(utf8(server != nullptr ? server : u""));
    if (host.empty() || host == "localhost" || host == "127.0.0.1" || host == "::1" || coveredByNoProxy(host)) {
        return false;
    }
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"}) {
        if (!environment(name).empty()) {
            return true;
        }
    }
    return false;
}

void CHttp::SetCookieStore(kestrel::iHttpCookieStore* store) { m_cookieStore = store; }

void CHttp::keepCookies() {
    if (m_cookieStore.get() == nullptr || !m_transfer) {
        return;
    }
    for (const std::string& header : m_transfer->setCookies) {
        storeCookie(*m_cookieStore, m_transfer->url, header);
    }
    m_transfer->setCookies.clear();
}

void CHttp::Write(const void* data, std::uint32_t count) {
    kestrel::guarded(kClass, u"Write", [&] { write(data, count); });
}

void CHttp::Close() {
    kestrel::Guard<kestrel::AutoCriticalSection> guard(m_transferLock);
    m_transfer.reset();
}

void CHttp::requestStop() {
    kestrel::Guard<kestrel::AutoCriticalSection> guard(m_transferLock);
    if (m_transfer) {
        m_transfer->stopped = true;
        curl_multi_wakeup(m_transfer->multi);
    }
}

CHttp::CHttp() = default;
CHttp::~CHttp() = default;

void CHttp::SetContext(kestrel::iFileContext* context) { m_context = context; }

void CHttp::ClearExtraHeader() { m_headers.resize(0); }

void CHttp::AddExtraHeader(const char* name, const char* value) {
    kestrel::NarrowString header(name);
    header += ": ";
    header += value;
    m_headers.add(header);
}

void CHttp::RemoveExtraHeader(const char* name) {
    const std::size_t length = std::strlen(name);
    for (std::uint32_t i = m_headers.getSize(); i > 0; --i) {
        const char* header = m_headers[i - 1].c_str();
        if (strncasecmp(header, name, length) == 0 && header[length] == ':') {
            m_headers.remove(i - 1);
        }
    }
}

void CHttp::AddValidResponseCode(long code) { m_validCodes.add(code); }

long CHttp::GetStatus() const { return m_transfer ? m_transfer->status : 0; }

void CHttp::GetAllHeaderFields(CHttpHeaderFields& fields) const {
    fields.Clear();
    if (m_transfer && m_transfer->headerSeen) {
        fields = m_transfer->fields;
    }
}

bool CHttp::startRequest(const char16_t* url, int verb, const void* body, std::uint32_t length) {
    m_errorBody = "";
    {
        // The old transfer goes first: two at once would hold two connections.
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_transferLock);
        m_transfer.reset();
        m_transfer = std::make_unique<Transfer>();
    }
    Transfer& t = *m_transfer;
    CURL* easy = t.easy;
    t.url = utf8(url);
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, m_connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The trust store of the service calls, whose TLS takes OpenSSL's default paths: a file or folder
    // named by OpenSSL's variables replaces the bundle built into the transfer library.
    if (const char* file = std::getenv("SSL_CERT_FILE"); file != nullptr && file[0] != 0) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, file);
    }
    if (const char* folder = std::getenv("SSL_CERT_DIR"); folder != nullptr && folder[0] != 0) {
        curl_easy_setopt(easy, CURLOPT_CAPATH, folder);
    }
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The loopback never goes through a proxy; other hosts follow the usual proxy settings.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    for (std::uint32_t i = 0; i < m_headers.getSize(); ++i) {
        t.headers = curl_slist_append(t.headers, m_headers[i].c_str());
    }
    if (m_cookieStore.get() != nullptr) {
        kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>> cookies;
        m_cookieStore->GetCookiesForUrl(url, 0, cookies);
        std::string header;
        for (std::uint32_t i = 0; i < cookies.getSize(); ++i) {
            header += header.empty() ? "Cookie: " : "; ";
            header += std::string(cookies[i]->GetName()) + "=" + cookies[i]->GetValue();
        }
        if (!header.empty()) {
            t.headers = curl_slist_append(t.headers, header.c_str());
        }
    }
    if (m_context != nullptr) {
        if (m_context->ShouldSendSessionKey(url)) {
            const std::string header = std::string(kSessionHeader) + ": " + utf8(m_context->GetSessionKey());
            t.headers = curl_slist_append(t.headers, header.c_str());
        }
        const char16_t* user = m_context->GetUsername();
        if (user != nullptr && user[0] != 0) {
            curl_easy_setopt(easy, CURLOPT_USERNAME, utf8(user).c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, utf8(m_context->GetPassword()).c_str());
            // Basic authentication only where TLS hides it.
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, t.url.rfind("https:", 0) == 0 ? CURLAUTH_ANY : CURLAUTH_ANYSAFE);
        }
    }
    switch (verb) {
        case VerbGet:
            break;
        case VerbDelete:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case VerbPost:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            break;
        default:
            throw kestrel::Exception("Unsupported HTTP verb %d", verb);
    }
    if (body != nullptr) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, static_cast<const char*>(body));
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    return true;
}

bool CHttp::answerAccepted() {
    const long status = m_transfer->status;
    if (status < 400 || m_acceptEveryStatus) {
        return true;
    }
    for (std::uint32_t i = 0; i < m_validCodes.getSize(); ++i) {
        if (m_validCodes[i] == status) {
            return true;
        }
    }
    return false;
}

void CHttp::keepErrorBody() {
    Transfer& t = *m_transfer;
    t.pump([&] { return t.received.size() - t.receivedPos >= kErrorBodyLimit; }, kConnectTimeoutMs);
    const std::size_t n = std::min(t.received.size() - t.receivedPos, kErrorBodyLimit);
    m_errorBody = "";
    m_errorBody.append(t.received.data() + t.receivedPos, static_cast<std::uint32_t>(n));
}

bool CHttp::Open(const char16_t* url) { return OpenEx(url, VerbGet, nullptr, 0); }

bool CHttp::OpenEx(const char16_t* url, int verb, const void* body, std::uint32_t length) {
    return kestrel::guarded(kClass, u"OpenEx", [&] {
        startRequest(url, verb, body, length);
        Transfer& t = *m_transfer;
        t.start();
        if (!t.pump([&] { return t.headerSeen; }, kConnectTimeoutMs)) {
            return false;
        }
        // The cookies of any answer are kept, as they are for the other verbs.
        keepCookies();
        if (!answerAccepted()) {
            keepErrorBody();
            return false;
        }
        return true;
    });
}

CHttp::ResponseResult CHttp::OpenConnect(const char16_t* url, int verb, std::int64_t length, int formType) {
    return kestrel::guarded(kClass, u"OpenConnect", [&] {
        if (formType != FormMultipart && formType != FormRaw) {
            throw kestrel::Exception("Unsupported form type %d", formType);
        }
        startRequest(url, verb, nullptr, 0);
        Transfer& t = *m_transfer;
        m_raw = formType == FormRaw;
        if (m_raw) {
            t.headers = curl_slist_append(t.headers, "Expect:");
            curl_easy_setopt(t.easy, CURLOPT_READFUNCTION, &Transfer::onRead);
            curl_easy_setopt(t.easy, CURLOPT_READDATA, &t);
            t.bodyEnded = false;
            if (length == LengthChunked) {
                t.headers = curl_slist_append(t.headers, "Transfer-Encoding: chunked");
            } else if (length >= 0) {
                curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
            } else {
                throw kestrel::Exception("Unsupported length %d of a raw body", static_cast<int>(length));
            }
            curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
            t.start();
            return ResponseOk;
        }
        // A boundary that no part's bytes can be foreseen to hold.
        m_boundary = "----VeltraneForm";
        unsigned char bytes[8];
        zqRandom::fillSecure(bytes, sizeof bytes);
        char digits[17];
        for (int i = 0; i < 8; ++i) {
            digits[2 * i] = "0123456789abcdef"[bytes[i] >> 4];
            digits[2 * i + 1] = "0123456789abcdef"[bytes[i] & 15];
        }
        digits[16] = 0;
        m_boundary += digits;
        m_firstPart = true;
        const std::string type = std::string("Content-Type: multipart/form-data; boundary=") + m_boundary.c_str();
        t.headers = curl_slist_append(t.headers, type.c_str());
        // The body follows at once, without waiting for "100 Continue".
        t.headers = curl_slist_append(t.headers, "Expect:");
        curl_easy_setopt(t.easy, CURLOPT_READFUNCTION, &Transfer::onRead);
        curl_easy_setopt(t.easy, CURLOPT_READDATA, &t);
        t.bodyEnded = false;
        if (length == LengthChunked) {
            t.headers = curl_slist_append(t.headers, "Transfer-Encoding: chunked");
            curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
            t.start();
        } else {
            curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
            t.spool = privateSpoolFile();
        }
        return ResponseOk;
    });
}

void CHttp::write(const void* data, std::size_t count) {
    if (!m_transfer || m_transfer->bodyEnded) {
        throw kestrel::Exception("No request body is open");
    }
    Transfer& t = *m_transfer;
    t.failWhenStopped();
    if (t.spool != nullptr) {
        if (std::fwrite(data, 1, count, t.spool) != count) {
            throw kestrel::Exception("Unable to keep a request body in a temporary file");
        }
        return;
    }
    if (t.done) {
        return;  // the server has answered already; CheckResponseHeader reports it
    }
    // Bytes curl has taken go first, so that the queue holds only what is still to send.
    if (t.pendingPos > 0) {
        t.pending.erase(0, t.pendingPos);
        t.pendingPos = 0;
    }
    t.pending.append(static_cast<const char*>(data), count);
    t.resume();
    if (t.pending.size() - t.pendingPos > kSendHighWater) {
        t.pump([&] { return t.pending.size() - t.pendingPos <= kSendHighWater / 4 || t.headerSeen; }, 3600000);
    }
}

CHttp::ResponseResult CHttp::AddPostParameter(const char* name, const char* value) {
    return kestrel::guarded(kClass, u"AddPostParameter", [&] {
        AddPostSection(name, nullptr, nullptr, nullptr);
        write(value, std::strlen(value));
        return EndPostSection();
    });
}

CHttp::ResponseResult CHttp::AddPostSection(const char* name, const char* contentType, const char* fileName,
                                            const char* encoding) {
    return kestrel::guarded(kClass, u"AddPostSection", [&] {
        // Quotes and line breaks in a name would break the part's header: they are escaped as a
        // browser escapes them.
        auto quoted = [](const char* text) {
            std::string out;
            for (const char* p = text; *p != 0; ++p) {
                switch (*p) {
                    case '"':
                        out += "%22";
                        break;
                    case '\r':
                        out += "%0D";
                        break;
                    case '\n':
                        out += "%0A";
                        break;
                    default:
                        out += *p;
                }
            }
            return out;
        };
        std::string header = m_firstPart ? "--" : "\r\n--";
        m_firstPart = false;
        header += m_boundary.c_str();
        header += "\r\nContent-Disposition: form-data; name=\"" + quoted(name) + "\"";
        if (fileName != nullptr) {
            header += "; filename=\"" + quoted(fileName) + "\"";
        }
        header += "\r\n";
        if (contentType != nullptr) {
            header += "Content-Type: " + quoted(contentType) + "\r\n";
        }
        if (encoding != nullptr) {
            header += "Content-Encoding: " + quoted(encoding) + "\r\n";
        }
        header += "\r\n";
        write(header.data(), header.size());
        return ResponseOk;
    });
}

CHttp::ResponseResult CHttp::AppendData(const void* data, std::uint32_t count) {
    return kestrel::guarded(kClass, u"AppendData", [&] {
        write(data, count);
        return ResponseOk;
    });
}

CHttp::ResponseResult CHttp::EndPostSection() { return ResponseOk; }

CHttp::ResponseResult CHttp::CheckResponseHeader(std::uint32_t timeoutMs, bool) {
    return kestrel::guarded(kClass, u"CheckResponseHeader", [&] {
        if (!m_transfer) {
            throw kestrel::Exception("No request is open");
        }
        Transfer& t = *m_transfer;
        if (!t.bodyEnded) {
            if (!m_raw) {
                const std::string closing =
                    std::string(m_firstPart ? "--" : "\r\n--") + m_boundary.c_str() + "--\r\n";
                write(closing.data(), closing.size());
            }
            t.bodyEnded = true;
            if (t.spool != nullptr) {
                std::fflush(t.spool);
                const long size = std::ftell(t.spool);
                std::rewind(t.spool);
                curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
                t.start();
            }
            t.resume();
        }
        if (!t.pump([&] { return t.headerSeen; }, static_cast<long>(timeoutMs))) {
            if (t.done) {
                throw kestrel::Exception("Unable to reach %hs: %hs", t.url.c_str(),
                                         t.errorText[0] != 0 ? t.errorText : curl_easy_strerror(t.result));
            }
            throw kestrel::Exception("No answer from %hs within %u ms", t.url.c_str(), timeoutMs);
        }
        keepCookies();
        if (answerAccepted()) {
            return ResponseOk;
        }
        if (t.status == 401 && m_context != nullptr) {
            return ResponseRestart;
        }
        keepErrorBody();
        throw kestrel::Exception("HTTP status %d from %hs", static_cast<int>(t.status), t.url.c_str());
    });
}

int CHttp::Read(void* buffer, std::uint32_t count) {
    return kestrel::guarded(kClass, u"Read", [&] {
        if (!m_transfer) {
            return 0;
        }
        Transfer& t = *m_transfer;
        t.pump([&] { return t.received.size() > t.receivedPos; }, kConnectTimeoutMs);
        if (t.done && t.result != CURLE_OK && t.received.size() == t.receivedPos) {
            throw kestrel::Exception("Unable to read the answer of %hs: %hs", t.url.c_str(),
                                     t.errorText[0] != 0 ? t.errorText : curl_easy_strerror(t.result));
        }
        const std::size_t n = std::min<std::size_t>(count, t.received.size() - t.receivedPos);
        std::memcpy(buffer, t.received.data() + t.receivedPos, n);
        t.receivedPos += n;
        if (t.receivedPos == t.received.size()) {
            t.received.clear();
            t.receivedPos = 0;
        }
        return static_cast<int>(n);
    });
}

void CHttp::ReadAll(kestrel::Array<unsigned char>& body) {
    kestrel::guarded(kClass, u"ReadAll", [&] {
        body.resize(0);
        unsigned char block[4096];
        for (int n = Read(block, sizeof block); n > 0 && body.getSize() < kErrorBodyLimit;
             n = Read(block, sizeof block)) {
            for (int i = 0; i < n; ++i) {
                body.add(block[i]);
            }
        }
    });
}

void CHttp::GetErrorMessageBody(kestrel::NarrowString& body) { body = m_errorBody; }
