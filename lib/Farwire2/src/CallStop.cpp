// Farwire2::CallStop: the socket or HTTP request of a wrapper's call, and its stop.
#include "Farwire2/CallStop.h"

#include <sys/socket.h>

#include "kestrel/Guard.h"
#include "zqcore/Http.h"

namespace Farwire2 {

namespace {
using CallStopGuard = kestrel::Guard<kestrel::AutoCriticalSection>;
}  // namespace

void CallStop::begin(int socket, CHttp* http) {
    CallStopGuard guard(m_lock);
    m_inCall = true;
    m_stopped = false;
    m_socket = socket;
    m_http = http;
}

void CallStop::end() {
    CallStopGuard guard(m_lock);
    m_inCall = false;
    m_stopped = false;
    m_socket = -1;
    m_http = nullptr;
}

void CallStop::request() {
    CallStopGuard guard(m_lock);
    if (!m_inCall) {
        return;
    }
    m_stopped = true;
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
    }
    if (m_http != nullptr) {
        m_http->requestStop();
    }
}

bool CallStop::stopped() const {
    CallStopGuard guard(m_lock);
    return m_stopped;
}

void CallStop::attachSocket(int socket) {
    CallStopGuard guard(m_lock);
    if (!m_inCall) {
        return;
    }
    m_socket = socket;
    if (m_stopped && socket >= 0) {
        ::shutdown(socket, SHUT_RDWR);
    }
}

void CallStop::detachSocket(int socket) {
    CallStopGuard guard(m_lock);
    if (m_socket == socket) {
        m_socket = -1;
    }
}

}  // namespace Farwire2
