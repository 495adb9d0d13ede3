// CWsdlLoad: a WSDL document read on a loader thread, from a file, a URL or a compressed copy.
#include "dialogs/model/WsdlLoad.h"

#include <chrono>

#include "kestrel/CText.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Http.h"

namespace {

// Carries one load from request to result on the loader thread, while the dialog watches and may
// give it up at any moment. Run picks the source through readInto, which may call download, then
// extracts the operations and publishes them together with the Loaded state; a kestrel exception
// on the way becomes Failed with a text. State, error, result, callback and the pointer to the
// running request are shared between the threads and guarded by one mutex, held only briefly and
// not during network or parsing work.
constexpr std::uint32_t kPieceBytes = 64 * 1024;

bool hasPrefixNoCase(const char16_t* text, const char16_t* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        if (*text == 0 || kestrel::foldAscii(*text) != kestrel::foldAscii(*prefix)) {
            return false;
        }
    }
    return true;
}

}  // namespace

CWsdlLoad::CWsdlLoad(Notify notify) : m_notify(std::move(notify)) {}

CWsdlLoad::State CWsdlLoad::GetState() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

CWsdlLoad::Text CWsdlLoad::GetError() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_error;
}

void CWsdlLoad::SetState(State state) {
    std::lock_guard<std::mutex> guard(m_lock);
    setStateLocked(state);
}

void CWsdlLoad::Fail(const Text& error) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_error = error;
    setStateLocked(Failed);
}

// The caller must already hold m_lock. The mutex is not recursive, so a callback that called
// GetState or GetError from here would block on itself.
void CWsdlLoad::setStateLocked(State state) {
    m_state = state;
    if (!m_detached && m_notify) {
        m_notify(*this);
    }
}

CWsdlLoad::Result CWsdlLoad::TakeResult() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Moves the parser out, so a second call gets a null reader; the state is left as it was.
    return std::move(m_result);
}

void CWsdlLoad::Detach() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_detached = true;
    // Notices run under this same lock, so once Detach returns none is running and none can start.
    // The dialog may then destroy whatever its callback refers to.
    m_notify = nullptr;
    if (m_http != nullptr) {
        m_http->requestStop();
    }
}

bool CWsdlLoad::IsDetached() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_detached;
}

bool CWsdlLoad::IsUrl(const Text& path) {
    const char16_t* text = path.c_str() != nullptr ? path.c_str() : u"";
    return hasPrefixNoCase(text, u"http://") || hasPrefixNoCase(text, u"https://");
}

void CWsdlLoad::Run(const Request& request, std::stop_token stop) {
    if (request.path.isEmpty()) {
        SetState(Loaded);
        return;
    }
    try {
        SetState(Loading);
        // The parser stays local until everything has succeeded, so a failed load leaves m_result
        // untouched.
        auto reader = std::make_unique<CWsdlParser>();
        reader->SetBackwardCompatible70(request.backwardCompatible);
        readInto(*reader, request, stop);
        SetState(Parsing);
        Result result;
        // Fills targetNamespace by reference and needs the parser, hence before the parser is
        // moved into the result.
        result.operations = wsdlbuilder::SoapOperations(*reader, result.targetNamespace);
        result.reader = std::move(reader);
        // Result and state change under one lock, so whoever sees Loaded also finds the result.
        // SetState would lock a second time, hence setStateLocked.
        std::lock_guard<std::mutex> guard(m_lock);
        m_result = std::move(result);
        setStateLocked(Loaded);
    } catch (const kestrel::Exception& e) {
        Text error(u"Unable to load ");
        error += request.path;
        const char16_t* reason = e.what();
        // With a reason the text reads like "Unable to load a.wsdl (HTTP status 404)"; without one
        // the brackets are left out.
        if (reason != nullptr && *reason != 0) {
            error += u" (";
            error += reason;
            error += u")";
        }
        Fail(error);
    }
}

void CWsdlLoad::readInto(CWsdlParser& reader, const Request& request, std::stop_token stop) {
    // Stored bytes win even when the path is a URL, so such a load needs no network. The flag with
    // zero bytes falls through to the path.
    if (request.hasZippedWsdl && request.zippedWsdl.getSize() != 0) {
        reader.setWsdlUrl(request.path.c_str());
        reader.ParseZippedWsdl(request.zippedWsdl);
        return;
    }
    if (!IsUrl(request.path)) {
        reader.Parse(request.path.c_str());
        return;
    }
    const Bytes bytes = download(request.path, stop);
    reader.setWsdlUrl(request.path.c_str());
    reader.Parse(bytes);
    // Kept as a file's bytes are, so that the connector stores its compressed copy and reopens
    // without the network.
    reader.xmlParser.rawText = bytes;
}

CWsdlLoad::Bytes CWsdlLoad::download(const Text& url, std::stop_token stop) {
    CHttp http;
    http.SetConnectTimeout(ConnectTimeoutMs);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The check and the registration below share one locked section. A Detach therefore either
        // came earlier and ends the load here, or comes later and finds m_http to stop.
        if (m_detached) {
            throw kestrel::Exception(u"Loading cancelled");
        }
        m_http = &http;
    }
    // Declared after http, so it is destroyed first on every exit, exceptions included, and Detach
    // can't reach a client that is gone.
    struct Unregister {
        CWsdlLoad& load;
        ~Unregister() {
            std::lock_guard<std::mutex> guard(load.m_lock);
            load.m_http = nullptr;
        }
    } unregister{*this};
    // A stop of the thread stops the request as a detach does.
    std::stop_callback onStop(stop, [&] { http.requestStop(); });
    // Set before Open, so connecting counts towards the total time; a steady clock ignores changes
    // of the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DownloadTimeoutMs);
    if (!http.Open(url.c_str())) {
        throw kestrel::Exception(u"HTTP status %d", static_cast<int>(http.GetStatus()));
    }
    Bytes bytes;
    Bytes piece(kPieceBytes);
    piece.resize(kPieceBytes);
    for (;;) {
        const int read = http.Read(&piece[0], kPieceBytes);
        if (read <= 0) {
            break;
        }
        // Tested before appending, so the buffer never grows past the limit; a document of exactly
        // the limit is accepted.
        if (bytes.getSize() + static_cast<std::uint32_t>(read) > CWsdlParser::MaxDocumentBytes) {
            throw kestrel::Exception(u"The document is larger than %u bytes", CWsdlParser::MaxDocumentBytes);
        }
        bytes.append(&piece[0], static_cast<std::uint32_t>(read));
        if (std::chrono::steady_clock::now() > deadline) {
            throw kestrel::Exception(u"The download took longer than %u ms", DownloadTimeoutMs);
        }
    }
    http.Close();
    return bytes;
}
