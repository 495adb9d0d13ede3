// kestrel::CConnectionList, the ordered table of pipes of one protocol.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/iComponentInfo.h"

namespace kestrel {

// One pipe: from the component with local id source to the one with local id destination, through
// the source's pass (1) or fail (2) output.
struct ConnectionRecord {
    int source = -1;
    int destination = -1;
    std::uint32_t type = 0;
};

// Records in the order they were added; the list neither checks the local ids against the
// components nor looks for duplicates: the protocol does both around every change. An index at or
// beyond the count throws InvalidIndexException.
//
// kConnectionListClassTag, made with new each time (no pool).
class CConnectionList : public virtual iConnectionList, public virtual PooledObject {
    KESTREL_CLASS(CConnectionList, kNoPool)

    CConnectionList();
    CConnectionList(const CConnectionList& other);
    // assign.
    CConnectionList& operator=(const CConnectionList& other);
    ~CConnectionList() override;

    // The type is only read.
    void addConnection(int source, int destination, std::uint32_t& type) override;
    // "Invalid null connection list." for null, "Attempt to assign a connection list to itself." for
    // the list itself.
    void assign(const iConnectionList* source) override;
    void clear() override;
    // The first record from source to destination is removed and its type written out; false, with
    // type untouched, when there is none.
    bool findAndRemoveConnection(int source, int destination, int& type) override;
    std::uint32_t getConnectionCount() const override;
    void getConnections(Array<int>& sources, Array<int>& destinations) const override;
    void getConnections(Array<int>& sources, Array<int>& destinations, Array<unsigned int>& types) const override;
    void removeConnection(std::uint32_t index) override;
    // One record per source; a shorter destination or type array throws InvalidIndexException and
    // leaves the list as it was.
    void setConnections(const Array<int>& sources, const Array<int>& destinations,
                        const Array<unsigned int>& types) override;
    void getConnection(std::uint32_t index, int& source, int& destination, std::uint32_t& type) const override;
    int getDestination(std::uint32_t index) const override;
    int getSource(std::uint32_t index) const override;
    std::uint32_t getType(std::uint32_t index) const override;
    // The records from first on, as many as given, replaced by those, in their order; the count
    // stays. A reorder rewrites only the records of what moved. A range past the count throws
    // InvalidIndexException and leaves the list as it was.
    void replaceConnections(std::uint32_t first, const Array<ConnectionRecord>& records);

    // Kept for callers that trace a protocol; writes nothing.
    void dumpConnectionList() const {}

    // ---- PooledObject
    void onActivate() override;
    void onDeactivate() override;

private:
    Array<ConnectionRecord> m_connections;
};

}  // namespace kestrel
