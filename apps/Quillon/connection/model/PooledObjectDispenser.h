// zqPooledObjectDispenser: the pool of idle service clients of one class that a server connection lends.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Throw.h"

class CSessionSettings;

// A pool for the clients of one service class T (a CSoapBase): the idle clients, last in first out,
// and how many are lent and not yet back. It grows on demand and never shrinks while it lives; a
// returned client is aimed at the next borrower's endpoint and session instead of being rebuilt.
// The pool holds one reference on every client it made, so that a borrower's own counted pointer to
// a lent client never ends it; the idle ones are released with the pool. It takes no lock: its
// connection's pool lock guards it.
template <class T>
class zqPooledObjectDispenser {
public:
    zqPooledObjectDispenser() = default;
    ~zqPooledObjectDispenser() {
        kestrel::guardedDestructor(u"zqPooledObjectDispenser", [this] { DeleteAll(); });
    }
    zqPooledObjectDispenser(const zqPooledObjectDispenser&) = delete;
    zqPooledObjectDispenser& operator=(const zqPooledObjectDispenser&) = delete;

    // The last idle client re-initialised for the endpoint, session and settings, or a new client
    // made with them. A failure passes on: the idle client stays idle and nothing is counted out.
    T* Get(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings) {
        T* client = nullptr;
        if (m_idle.getSize() == 0) {
            client = made(new T(endpoint, sessionId, settings));
        } else {
            client = m_idle[m_idle.getSize() - 1];
            client->Initialize(endpoint, sessionId, settings);
            m_idle.remove(m_idle.getSize() - 1);
        }
        ++m_out;
        return client;
    }

    // The last idle client as it is, or a new default-made client (for a class that has one).
    T* Get() {
        T* client = nullptr;
        if (m_idle.getSize() == 0) {
            client = made(new T());
        } else {
            client = m_idle[m_idle.getSize() - 1];
            m_idle.remove(m_idle.getSize() - 1);
        }
        ++m_out;
        return client;
    }

    // Takes a client back as idle; null is ignored. The out-count never goes below 0, so a client
    // that came from elsewhere does not wrap it.
    void Put(T* client) {
        if (client == nullptr) {
            return;
        }
        m_idle.add(client);
        if (m_out > 0) {
            --m_out;
        }
    }

    // Lets every idle client go; the out-count becomes 0.
    void DeleteAll() {
        for (std::uint32_t i = 0; i < m_idle.getSize(); ++i) {
            m_idle[i]->release();
        }
        m_idle.resize(0);
        m_out = 0;
    }

    std::uint32_t GetIdleCount() const { return m_idle.getSize(); }
    std::uint64_t GetOutCount() const { return m_out; }
    // The idle client at the index (0 the oldest), for checks of what the pool holds.
    T* GetIdle(std::uint32_t index) const { return m_idle[index]; }

private:
    static T* made(T* client) {
        client->addRef();
        return client;
    }

    kestrel::Array<T*> m_idle;
    std::uint64_t m_out = 0;
};
