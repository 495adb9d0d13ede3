// CQNCefProxyResourceHandler: the job, checkpoint and cache pages of the connected servers loaded
// through the designer's own HTTP client, each on an owned worker of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kestrel/BaseString.h"

namespace webview {
class BrowserProfile;
}

// Installs itself as the profile's forwarder: a request that ShouldHandleRequest takes (a GET only:
// a request with a body is left to the engine, never sent without it) goes out through
// CQNCefProxyExchange with the page's headers and the profile's session, its body rewritten by
// the byte rules; a 3xx answer's Location is handed to the engine; a failed exchange ends the
// engine's request at once as failed. The engine's scheme jobs carry no status or response
// headers, so the page gets the body with its MIME type whatever the status.
//
// Destroying the handler takes the forwarding off the profile and joins every worker (each ends at
// its client's time-out at the latest). UI thread only.
class CQNCefProxyResourceHandler {
public:
    // The roots (scheme, host, port) of the servers whose pages are forwarded; by default the root
    // addresses of the server list's connections.
    using RootsSource = std::function<std::vector<kestrel::WideString>()>;

    explicit CQNCefProxyResourceHandler(webview::BrowserProfile& profile, RootsSource roots = RootsSource());
    ~CQNCefProxyResourceHandler();
    CQNCefProxyResourceHandler(const CQNCefProxyResourceHandler&) = delete;
    CQNCefProxyResourceHandler& operator=(const CQNCefProxyResourceHandler&) = delete;

    // The longest wait for the server's connection and answer header.
    void SetConnectTimeout(std::uint32_t milliseconds) { m_connectTimeoutMs = milliseconds; }

    // Whether the address is one of the pages forwarded for the server list's connections.
    static bool ShouldHandleRequest(const kestrel::WideString& url);
    // The server roots of the server list's connections, in list order.
    static std::vector<kestrel::WideString> ServerListRoots();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void ReapFinished();

    webview::BrowserProfile& m_profile;
    RootsSource m_roots;
    std::uint32_t m_connectTimeoutMs = 30000;
    std::mutex m_workersLock;
    std::vector<Worker> m_workers;
};
