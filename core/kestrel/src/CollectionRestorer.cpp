// The snapshot and restoration of a property collection around an operation.
#include "kestrel/CollectionRestorer.h"

#include "kestrel/Array.h"
#include "kestrel/HashMap.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel::util {

namespace {

const char16_t* const kClass = u"kestrel::util::CollectionRestorer";

}  // namespace

CollectionRestorer::CollectionRestorer(iPropertyCollection* collection) : m_collection(collection) {
    guarded(kClass, u"CollectionRestorer", [&] {
        if (collection != nullptr) {
            Object* copy = collection->clone();
            if (copy == nullptr) {
                return;
            }
            m_snapshot = static_cast<iPropertyCollection*>(copy->getAs(iPropertyCollection::Tag()));
        }
    });
}

CollectionRestorer::~CollectionRestorer() {
    guardedDestructor(kClass, [this] {
        if (m_collection.get() != nullptr && m_snapshot.get() != nullptr) {
            m_collection->assignFrom(m_snapshot.get(), true);
        }
    });
}

void CollectionRestorer::RemoveUnspecified(const char16_t* const* names, std::uint32_t count) {
    guarded(kClass, u"RemoveUnspecified", [&] {
        if (m_collection.get() == nullptr) {
            return;
        }
        HashMap<WideString, bool> keep(31);
        for (std::uint32_t i = 0; i < m_collection->getSize(); ++i) {
            keep.put(WideString(m_collection->get(i)->getName()), false);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            auto found = keep.find(WideString(names[i] != nullptr ? names[i] : u""));
            if (found != keep.end()) {
                found->getValue() = true;
            }
        }
        Array<WideString> unspecified;
        for (auto entry = keep.begin(); entry != keep.end(); ++entry) {
            if (!entry->getValue()) {
                unspecified.add(entry->getKey());
            }
        }
        for (std::uint32_t i = 0; i < unspecified.getSize(); ++i) {
            m_collection->remove(unspecified[i].c_str());
        }
    });
}

}  // namespace kestrel::util
