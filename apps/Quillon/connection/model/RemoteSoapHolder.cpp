// RemoteSoapHolder: the scoped loan of one service client of a server connection.
#include "connection/model/RemoteSoapHolder.h"

#include "Farwire2/FileSoap.h"
#include "Farwire2/LocatorSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/XmldbSoap.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"RemoteSoapHolder";

template <class T>
T& dereferenced(T* client) {
    if (client == nullptr) {
        kestrel::throwNullDereference();
    }
    return *client;
}

}  // namespace

RemoteSoapHolder::RemoteSoapHolder(CQNServerConnection* connection, std::int32_t kind, bool acquireNow)
    : m_connection(connection), m_kind(kind) {
    if (acquireNow) {
        Acquire();
    }
}

RemoteSoapHolder::~RemoteSoapHolder() {
    kestrel::guardedDestructor(kClass, [this] { Release(); });
}

void RemoteSoapHolder::Acquire() {
    kestrel::guarded(kClass, u"Acquire", [&] {
        if (m_lending) {
            return;
        }
        CQNServerConnection& connection = *m_connection;
        switch (m_kind) {
            case KindLocator:
                m_client = connection.getLocator();
                break;
            case KindDatabase:
                m_client = connection.GetDatabaseClient();
                break;
            case KindRunner:
                // The runner is held as its service interface; Release turns it back.
                m_client = static_cast<kestrel::iRunnerSoap*>(connection.GetRunnerClient());
                break;
            case KindFile:
                m_client = connection.GetFileClient();
                break;
            default:
                throw kestrel::Exception(u"Unknown Soap class type");
        }
        m_lending = true;
    });
}

void RemoteSoapHolder::Release() {
    kestrel::guarded(kClass, u"Release", [&] {
        if (m_kind < KindLocator || m_kind > KindFile) {
            throw kestrel::Exception(u"Unknown Remote Soap type");
        }
        if (!m_lending) {
            return;
        }
        CQNServerConnection& connection = *m_connection;
        // Nothing is lent from here on, whatever the give-back does.
        void* client = m_client;
        m_client = nullptr;
        m_lending = false;
        switch (m_kind) {
            case KindLocator:
                connection.releaseLocator(static_cast<CLocatorSoap*>(client));
                break;
            case KindDatabase:
                connection.ReleaseDatabaseClient(static_cast<CXmldbSoap*>(client));
                break;
            case KindRunner:
                connection.ReleaseRunnerClient(static_cast<CRunnerSoap*>(static_cast<kestrel::iRunnerSoap*>(client)));
                break;
            default:
                connection.ReleaseFileClient(static_cast<CFileSoap*>(client));
                break;
        }
    });
}

CLocatorSoap& RemoteLocatorHolder::get() const { return dereferenced(client()); }

CXmldbSoap& RemoteXmldbHolder::get() const { return dereferenced(static_cast<CXmldbSoap*>(lentClient())); }

kestrel::iRunnerSoap& RemoteRunnerHolder::get() const {
    return dereferenced(static_cast<kestrel::iRunnerSoap*>(lentClient()));
}

CRunnerSoap& RemoteRunnerHolder::runner() const { return static_cast<CRunnerSoap&>(get()); }

CFileSoap& RemoteFileHolder::get() const { return dereferenced(static_cast<CFileSoap*>(lentClient())); }
