// kestrel::CConnectionList: adding, finding, removing and copying pipe records.
#include "Xylem/ConnectionList.h"
#include "LocalIdChanges.h"

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CConnectionList, kConnectionListClassTag, iConnectionList)

namespace {

constexpr const char16_t* kClass = u"CConnectionList";

}  // namespace

CConnectionList::CConnectionList() {
    AddToLeakDetector();
    xylem_common::networkChanges.note();
}

CConnectionList::CConnectionList(const CConnectionList& other)
    : CountedObject(other), iConnectionList(other), PooledObject(other), m_connections(other.m_connections) {
    AddToLeakDetector();
    xylem_common::networkChanges.note();
}

CConnectionList& CConnectionList::operator=(const CConnectionList& other) {
    assign(&other);
    return *this;
}

CConnectionList::~CConnectionList() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

void CConnectionList::addConnection(int source, int destination, std::uint32_t& type) {
    guarded(kClass, u"addConnection", [&] {
        m_connections.add(ConnectionRecord{source, destination, type});
        xylem_common::networkChanges.note();
    });
}

void CConnectionList::assign(const iConnectionList* source) {
    guarded(kClass, u"assign", [&] {
        if (source == nullptr) {
            throw Exception(u"%ls", u"Invalid null connection list.");
        }
        if (source == static_cast<const iConnectionList*>(this)) {
            throw Exception(u"%ls", u"Attempt to assign a connection list to itself.");
        }
        m_connections.resize(0);
        xylem_common::networkChanges.note();
        const std::uint32_t count = source->getConnectionCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            ConnectionRecord record;
            source->getConnection(i, record.source, record.destination, record.type);
            m_connections.add(record);
        }
    });
}

void CConnectionList::clear() {
    guarded(kClass, u"clear", [&] {
        m_connections.resize(0);
        xylem_common::networkChanges.note();
    });
}

bool CConnectionList::findAndRemoveConnection(int source, int destination, int& type) {
    return guarded(kClass, u"findAndRemoveConnection", [&] {
        for (std::uint32_t i = 0; i < m_connections.getSize(); ++i) {
            const ConnectionRecord& record = m_connections[i];
            if (record.source == source && record.destination == destination) {
                type = static_cast<int>(record.type);
                m_connections.remove(i);
                xylem_common::networkChanges.note();
                return true;
            }
        }
        return false;
    });
}

std::uint32_t CConnectionList::getConnectionCount() const { return m_connections.getSize(); }

void CConnectionList::getConnections(Array<int>& sources, Array<int>& destinations) const {
    guarded(kClass, u"getConnections", [&] {
        const std::uint32_t count = m_connections.getSize();
        sources.resize(count);
        destinations.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            sources[i] = m_connections[i].source;
            destinations[i] = m_connections[i].destination;
        }
    });
}

void CConnectionList::getConnections(Array<int>& sources, Array<int>& destinations,
                                     Array<unsigned int>& types) const {
    guarded(kClass, u"getConnections", [&] {
        getConnections(sources, destinations);
        const std::uint32_t count = m_connections.getSize();
        types.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            types[i] = m_connections[i].type;
        }
    });
}

void CConnectionList::removeConnection(std::uint32_t index) {
    guarded(kClass, u"removeConnection", [&] {
        m_connections.remove(index);
        xylem_common::networkChanges.note();
    });
}

void CConnectionList::setConnections(const Array<int>& sources, const Array<int>& destinations,
                                     const Array<unsigned int>& types) {
    guarded(kClass, u"setConnections", [&] {
        // Built aside, so that arrays of unequal length leave the list as it was.
        Array<ConnectionRecord> records(sources.getSize());
        for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
            records.add(ConnectionRecord{sources[i], destinations[i], types[i]});
        }
        m_connections = std::move(records);
        xylem_common::networkChanges.note();
    });
}

void CConnectionList::getConnection(std::uint32_t index, int& source, int& destination, std::uint32_t& type) const {
    guarded(kClass, u"getConnection", [&] {
        const ConnectionRecord& record = m_connections[index];
        source = record.source;
        destination = record.destination;
        type = record.type;
    });
}

int CConnectionList::getDestination(std::uint32_t index) const {
    return guarded(kClass, u"getDestination", [&] { return m_connections[index].destination; });
}

int CConnectionList::getSource(std::uint32_t index) const {
    return guarded(kClass, u"getSource", [&] { return m_connections[index].source; });
}

std::uint32_t CConnectionList::getType(std::uint32_t index) const {
    return guarded(kClass, u"getType", [&] { return m_connections[index].type; });
}

void CConnectionList::replaceConnections(std::uint32_t first, const Array<ConnectionRecord>& records) {
    guarded(kClass, u"replaceConnections", [&] {
        const std::uint32_t count = m_connections.getSize();
        if (first > count || records.getSize() > count - first) {
            throw InvalidIndexException(static_cast<int>(first + records.getSize()) - 1, static_cast<int>(count) - 1);
        }
        for (std::uint32_t k = 0; k < records.getSize(); ++k) {
            m_connections[first + k] = records[k];
        }
        xylem_common::networkChanges.note();
    });
}

void CConnectionList::onActivate() { xylem_common::networkChanges.note(); }

void CConnectionList::onDeactivate() {
    m_connections.resize(0);
    xylem_common::networkChanges.note();
}

}  // namespace kestrel
