// kestrel::util::CollectionRestorer: puts a property collection back to the snapshot taken when the
// restorer was made, whatever happened to it in between.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

namespace kestrel::util {

// Lives on its user's stack around an operation that changes the collection. Copies share the
// collection and the snapshot, and each restores it again when it ends.
class CollectionRestorer {
public:
    // A null collection guards nothing.
    explicit CollectionRestorer(iPropertyCollection* collection);
    CollectionRestorer(const CollectionRestorer& other) = default;
    CollectionRestorer& operator=(const CollectionRestorer& other) = default;
    // The collection becomes a deep copy of the snapshot; a failure is logged, never thrown.
    ~CollectionRestorer();

    // Removes from the guarded collection every property whose name is not among the count names
    // (compared exactly).
    void RemoveUnspecified(const char16_t* const* names, std::uint32_t count);

private:
    Ptr<iPropertyCollection> m_collection;
    Ptr<iPropertyCollection> m_snapshot;
};

}  // namespace kestrel::util
