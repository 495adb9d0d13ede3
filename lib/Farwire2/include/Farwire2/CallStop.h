// Farwire2::CallStop: the stop of a service wrapper's call in flight, requested from another thread.
#pragma once

#include "kestrelCore/CriticalSection.h"

class CHttp;

namespace Farwire2 {

// One per wrapper. The call frame opens and closes each call; the transport tells it which socket
// (or which HTTP client) the call waits on; any thread may ask for the stop, which shuts the socket
// down, so that a blocked send, receive or wait for either ends at once, or stops the HTTP client's
// request. The lock orders a stop against the transport letting the socket go: a stop never reaches
// a descriptor that was closed, and perhaps already reused for another file.
//
// A stop that finds no call in flight does nothing: the next call is not touched by it.
class CallStop {
public:
    CallStop() = default;
    CallStop(const CallStop&) = delete;
    CallStop& operator=(const CallStop&) = delete;

    // The frame: a call begins on the socket it already holds (-1 for none) or the HTTP client it
    // goes through (null for none), and ends.
    void begin(int socket, CHttp* http);
    void end();
    // Any thread: stops the call in flight.
    void request();
    // Whether the call in flight was stopped.
    bool stopped() const;

    // The transport: the socket the call uses from now on (shut down at once when the call was
    // stopped already), and a socket about to be closed.
    void attachSocket(int socket);
    void detachSocket(int socket);

private:
    mutable kestrel::AutoCriticalSection m_lock;
    bool m_inCall = false;
    bool m_stopped = false;
    int m_socket = -1;
    CHttp* m_http = nullptr;
};

}  // namespace Farwire2
