// CSimpleSocket: a non-blocking POSIX stream socket with poll-based waits.
#include "zqcore/SimpleSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Unicode.h"

KESTREL_DEFINE_CLASS(CSimpleSocket, "Veltrane.zqcore.SimpleSocket", kestrel::iSimpleSocket)

namespace {

const char16_t* const kClass = u"CSimpleSocket";
constexpr int kDefaultConnectTimeout = 30000;
constexpr int kLargestTextReceive = 65536;

// Milliseconds left of `timeout` since `start`, never below 0; a time-out of 0 or less stays 0.
// Moves up to `length` bytes of the socket's own receive buffer to `buffer`; how many.
int takeBuffered(std::string& pending, char* buffer, int length) {
    const int count = static_cast<int>(std::min<std::size_t>(pending.size(), static_cast<std::size_t>(std::max(length, 0))));
    std::memcpy(buffer, pending.data(), static_cast<std::size_t>(count));
    pending.erase(0, static_cast<std::size_t>(count));
    return count;
}

int remainingOf(int timeout, std::uint64_t start) {
    if (timeout <= 0) {
        return 0;
    }
    const std::uint64_t used = kestrel::util::getMillisecondsUTC() - start;
    return used >= static_cast<std::uint64_t>(timeout) ? 0 : timeout - static_cast<int>(used);
}

// Polls for the events; true when they came. A negative result is a failure (errno kept).
int waitFor(int fd, short events, int timeout) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int result = ::poll(&entry, 1, timeout < 0 ? 0 : timeout);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return result;
        }
        return 1;
    }
}

}  // namespace

CSimpleSocket::CSimpleSocket(bool noDelay) : m_noDelay(noDelay) {}

CSimpleSocket::CSimpleSocket(const CSimpleSocket&) : CountedObject(), iSimpleSocket(), m_noDelay(false) {
    throw kestrel::Exception(u"Cannot clone CSimpleSocket");
}

CSimpleSocket::~CSimpleSocket() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void CSimpleSocket::RecordError(int code) { m_errorCode = code; }

void CSimpleSocket::LogBytes(const char*, int count, int direction) {
    kestrel::Exception::debug(VLT_CreateSocketDebugTarget, u"CSimpleSocket %ls: %i bytes %ls",
                              m_logName.c_str() != nullptr ? m_logName.c_str() : u"", count,
                              direction == 2 ? u"received" : u"sent");
}

int CSimpleSocket::GetSocketHandle() const { return m_fd >= 0 ? m_fd : 0; }

bool CSimpleSocket::isValid() const { return m_fd >= 0; }

void CSimpleSocket::closeSocket() {
    m_connecting = false;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_buffer.clear();
}

std::int32_t CSimpleSocket::getLastErrorCode() const { return m_errorCode; }

int CSimpleSocket::getLastError(kestrel::WideString& text) const {
    kestrel::util::ConvertUTF8toString(text, m_errorCode != 0 ? std::strerror(m_errorCode) : "", -1, false, false);
    return m_errorCode;
}

void CSimpleSocket::setLogging(kestrel::iContext*, const char16_t* name) { m_logName = name; }

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::internalConnectToHost(const char* host, int port, int timeout,
                                                                          bool async) {
    closeSocket();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    const std::string service = std::to_string(port);
    if (host == nullptr || ::getaddrinfo(host, service.c_str(), &hints, &addresses) != 0) {
        RecordError(EHOSTUNREACH);
        return AsyncResult_false;
    }
    const int bound = timeout > 0 ? timeout : kDefaultConnectTimeout;
    AsyncResult result = AsyncResult_false;
    for (addrinfo* address = addresses; address != nullptr && result == AsyncResult_false; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address->ai_protocol);
        if (fd < 0) {
            RecordError(errno);
            continue;
        }
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
            m_fd = fd;
            result = AsyncResult_true;
            break;
        }
        if (errno != EINPROGRESS) {
            RecordError(errno);
            ::close(fd);
            continue;
        }
        m_fd = fd;
        if (async) {
            result = AsyncResult_pending;
            break;
        }
        int error = ETIMEDOUT;
        socklen_t length = sizeof error;
        if (waitFor(fd, POLLOUT, bound) > 0) {
            error = 0;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        }
        if (error == 0) {
            result = AsyncResult_true;
            break;
        }
        RecordError(error);
        ::close(fd);
        m_fd = -1;
    }
    ::freeaddrinfo(addresses);
    if (result != AsyncResult_false && m_noDelay) {
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return result;
}

bool CSimpleSocket::connectToHost(const kestrel::NarrowString& host, int port, int timeout) {
    return kestrel::guarded(kClass, u"connectToHost", [&] {
        return internalConnectToHost(host.c_str(), port, timeout, false) == AsyncResult_true;
    });
}

bool CSimpleSocket::RawConnectToHost(const kestrel::NarrowString& host, int port, int timeout) {
    return CSimpleSocket::connectToHost(host, port, timeout);
}

bool CSimpleSocket::testConnectToHost(const char* host, int port, int timeout) {
    return kestrel::guarded(kClass, u"testConnectToHost", [&] {
        const bool connected = internalConnectToHost(host, port, timeout, false) == AsyncResult_true;
        closeSocket();
        return connected;
    });
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::connectToHostAsync(bool async, const kestrel::NarrowString& host,
                                                                       int port, int timeout) {
    return kestrel::guarded(kClass, u"connectToHostAsync", [&] {
        if (async && m_connecting && m_fd >= 0) {
            // The connect in progress is done once the socket is writable without an error.
            if (waitFor(m_fd, POLLOUT, 0) <= 0) {
                return AsyncResult_pending;
            }
            m_connecting = false;
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) {
                RecordError(error);
                closeSocket();
                return AsyncResult_false;
            }
            return AsyncResult_true;
        }
        const AsyncResult result = internalConnectToHost(host.c_str(), port, timeout, async);
        m_connecting = result == AsyncResult_pending;
        return result;
    });
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::RawConnectToHostAsync(bool async,
                                                                          const kestrel::NarrowString& host, int port,
                                                                          int timeout) {
    return CSimpleSocket::connectToHostAsync(async, host, port, timeout);
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::internalIsWritable(bool& writable, int timeout, bool, bool async) {
    writable = false;
    if (m_fd < 0) {
        return AsyncResult_false;
    }
    const int result = waitFor(m_fd, POLLOUT, async ? 0 : timeout);
    if (result < 0) {
        RecordError(errno);
        return AsyncResult_false;
    }
    writable = result > 0;
    return AsyncResult_true;
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::internalIsReadable(bool& readable, int timeout, bool, bool async) {
    readable = false;
    if (!m_buffer.empty()) {
        readable = true;
        return AsyncResult_true;
    }
    if (m_fd < 0) {
        return AsyncResult_false;
    }
    const int result = waitFor(m_fd, POLLIN, async ? 0 : timeout);
    if (result < 0) {
        RecordError(errno);
        return AsyncResult_false;
    }
    readable = result > 0;
    return AsyncResult_true;
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::internalReceive(char* buffer, int length, bool raw, bool async,
                                                                    int timeout, int& received) {
    received = 0;
    if (length < 1) {
        return AsyncResult_true;
    }
    bool readable = false;
    const AsyncResult ready = CSimpleSocket::internalIsReadable(readable, timeout, raw, async);
    if (ready != AsyncResult_true) {
        return ready;
    }
    if (!readable) {
        return async ? AsyncResult_pending : AsyncResult_true;
    }
    const ssize_t got = ::recv(m_fd, buffer, static_cast<std::size_t>(length), 0);
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            return async ? AsyncResult_pending : AsyncResult_true;
        }
        RecordError(errno);
        return AsyncResult_false;
    }
    received = static_cast<int>(got);
    if (got > 0) {
        LogBytes(buffer, received, 2);
    }
    return AsyncResult_true;
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::internalSend(const char* data, int length, bool, bool async,
                                                                 int timeout) {
    if (m_fd < 0) {
        return AsyncResult_false;
    }
    int sent = 0;
    while (sent < length) {
        const ssize_t put = ::send(m_fd, data + sent, static_cast<std::size_t>(length - sent), MSG_NOSIGNAL);
        if (put > 0) {
            sent += static_cast<int>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            RecordError(errno);
            return AsyncResult_false;
        }
        // Full: an asynchronous send that has written nothing yet can be called again; once part is
        // out, the rest is waited for, so that no byte is written twice.
        if (async && sent == 0) {
            return AsyncResult_pending;
        }
        const int ready = waitFor(m_fd, POLLOUT, timeout > 0 ? timeout : kDefaultConnectTimeout);
        if (ready <= 0) {
            RecordError(ready == 0 ? ETIMEDOUT : errno);
            return AsyncResult_false;
        }
    }
    if (length > 0) {
        LogBytes(data, length, 3);
    }
    return AsyncResult_true;
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::receiveInto(std::string& out, int size, int timeout,
                                                                const char* delimiter, bool raw, bool async) {
    const bool delimited = delimiter != nullptr && delimiter[0] != 0;
    const std::uint64_t start = kestrel::util::getMillisecondsUTC();
    char chunk[16384];
    for (;;) {
        const int room = size - static_cast<int>(out.size());
        int received = takeBuffered(m_buffer, chunk, std::min<int>(room, static_cast<int>(sizeof chunk)));
        const AsyncResult result = received > 0 ? AsyncResult_true : internalReceive(chunk, std::min<int>(room, static_cast<int>(sizeof chunk)), raw,
                                                   async, remainingOf(timeout, start), received);
        if (result != AsyncResult_true) {
            return result;
        }
        out.append(chunk, static_cast<std::size_t>(received));
        if (!delimited) {
            return AsyncResult_true;
        }
        const std::size_t found = out.find(delimiter);
        if (found != std::string::npos) {
            const std::size_t end = found + std::strlen(delimiter);
            m_buffer.insert(0, out, end, std::string::npos);
            out.resize(end);
            return AsyncResult_true;
        }
        if (received == 0 || static_cast<int>(out.size()) >= size || remainingOf(timeout, start) == 0) {
            return AsyncResult_true;
        }
    }
}

int CSimpleSocket::receiveToBuffer(char* buffer, int size, int timeout, const char* delimiter, bool raw) {
    if (delimiter == nullptr || delimiter[0] == 0) {
        if (!m_buffer.empty() && size > 0) {
            return takeBuffered(m_buffer, buffer, size);
        }
        int received = 0;
        return internalReceive(buffer, size, raw, false, timeout, received) == AsyncResult_true ? received : -1;
    }
    std::string out;
    if (receiveInto(out, size, timeout, delimiter, raw, false) != AsyncResult_true) {
        return -1;
    }
    std::memcpy(buffer, out.data(), out.size());
    return static_cast<int>(out.size());
}

int CSimpleSocket::receiveSocket(char* buffer, int size, int timeout, const char* delimiter) {
    return kestrel::guarded(kClass, u"receiveSocket",
                            [&] { return receiveToBuffer(buffer, size, timeout, delimiter, false); });
}

int CSimpleSocket::receiveRawSocket(char* buffer, int size, int timeout, const char* delimiter) {
    return kestrel::guarded(kClass, u"receiveRawSocket",
                            [&] { return receiveToBuffer(buffer, size, timeout, delimiter, true); });
}

int CSimpleSocket::receiveSocket(kestrel::NarrowString& received, int timeout, int size, const char* delimiter) {
    return kestrel::guarded(kClass, u"receiveSocket", [&] {
        std::string out;
        const int limit = size > 0 ? std::min(size, kLargestTextReceive) : kLargestTextReceive;
        if (receiveInto(out, limit, timeout, delimiter, false, false) != AsyncResult_true) {
            return -1;
        }
        received = out.c_str();
        return static_cast<int>(out.size());
    });
}

int CSimpleSocket::receiveSocket(kestrel::NarrowString& received, const char* delimiter) {
    return receiveSocket(received, kDefaultConnectTimeout, kLargestTextReceive, delimiter);
}

bool CSimpleSocket::sendSocket(const char* data, int length, int timeout) {
    return kestrel::guarded(kClass, u"sendSocket",
                            [&] { return internalSend(data, length, false, false, timeout) == AsyncResult_true; });
}

bool CSimpleSocket::sendRawSocket(const char* data, int length, int timeout) {
    return kestrel::guarded(kClass, u"sendRawSocket",
                            [&] { return internalSend(data, length, true, false, timeout) == AsyncResult_true; });
}

bool CSimpleSocket::isReadable(bool& readable, int timeout) {
    return kestrel::guarded(kClass, u"isReadable",
                            [&] { return internalIsReadable(readable, timeout, false, false) == AsyncResult_true; });
}

bool CSimpleSocket::isWritable(bool& writable, int timeout) {
    return kestrel::guarded(kClass, u"isWritable",
                            [&] { return internalIsWritable(writable, timeout, false, false) == AsyncResult_true; });
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::isReadableAsync(bool async, bool& readable, bool, int timeout) {
    return kestrel::guarded(kClass, u"isReadableAsync",
                            [&] { return internalIsReadable(readable, timeout, false, async); });
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::isWritableAsync(bool async, bool& writable, bool, int timeout) {
    return kestrel::guarded(kClass, u"isWritableAsync",
                            [&] { return internalIsWritable(writable, timeout, false, async); });
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::sendSocketAsync(bool async, const char* data, int length, int timeout) {
    return kestrel::guarded(kClass, u"sendSocketAsync",
                            [&] { return internalSend(data, length, false, async, timeout); });
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::sendRawSocketAsync(bool async, const char* data, int length, int timeout) {
    return kestrel::guarded(kClass, u"sendRawSocketAsync",
                            [&] { return internalSend(data, length, true, async, timeout); });
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::receiveSocketAsync(bool async, char* buffer, int size, int& received,
                                                                       int timeout, const char*) {
    return kestrel::guarded(kClass, u"receiveSocketAsync", [&] {
        if (!m_buffer.empty() && size > 0) {
            received = takeBuffered(m_buffer, buffer, size);
            return AsyncResult_true;
        }
        return internalReceive(buffer, size, false, async, timeout, received);
    });
}

kestrel::iSimpleSocket::AsyncResult CSimpleSocket::receiveRawSocketAsync(bool async, char* buffer, int size, int& received,
                                                                          int timeout, const char*) {
    return kestrel::guarded(kClass, u"receiveRawSocketAsync",
                            [&] { return internalReceive(buffer, size, true, async, timeout, received); });
}
