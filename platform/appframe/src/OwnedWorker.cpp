// appframe::OwnedWorker: a worker thread that its owner stops and joins.
#include "appframe/OwnedWorker.h"

#include "kestrelCore/CatchProtocol.h"

namespace appframe {

OwnedWorker::~OwnedWorker() {
    stop();
    // Destroyed by its own body (which should not happen): the thread is ending and cannot join itself.
    if (m_thread.joinable()) {
        m_thread.detach();
    }
}

void OwnedWorker::start(std::function<void(std::stop_token)> body) {
    stop();
    m_running = true;
    m_thread = std::jthread([this, body = std::move(body)](std::stop_token token) {
        kestrel::guardedCatch(u"OwnedWorker", u"run", [&] { body(token); });
        m_running = false;
    });
}

void OwnedWorker::requestStop() { m_thread.request_stop(); }

void OwnedWorker::stop() {
    m_thread.request_stop();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}

bool OwnedWorker::stopRequested() const { return m_thread.get_stop_token().stop_requested(); }

}  // namespace appframe
