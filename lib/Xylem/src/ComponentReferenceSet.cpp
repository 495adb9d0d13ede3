// The three component reference sets: the borrowed array view, the hashed set and the ordered set.
#include "Xylem/ComponentReferenceSet.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CComponentSetArrayRef, "Veltrane.data.ComponentSetArrayRef", iComponentReferenceSet)
KESTREL_DEFINE_CLASS(CComponentSetHash, "Veltrane.data.ComponentSetHash", iComponentReferenceSet,
                     iEditableComponentReferenceSet)
KESTREL_DEFINE_CLASS(CComponentSetOrdered, "Veltrane.data.ComponentSetOrdered", iComponentReferenceSet,
                     iEditableComponentReferenceSet)

namespace {

constexpr const char16_t* kArrayRef = u"CComponentSetArrayRef";
constexpr const char16_t* kHash = u"CComponentSetHash";
constexpr const char16_t* kOrdered = u"CComponentSetOrdered";
constexpr std::uint32_t kInitialBuckets = 31;

// The entry at index, or InvalidIndexException carrying the index and the highest valid index.
iComponentInfo* entryAt(const Array<Ptr<iComponentInfo>>& array, std::uint32_t index) {
    if (index >= array.getSize()) {
        throw InvalidIndexException(static_cast<int>(index), static_cast<int>(array.getSize()) - 1);
    }
    return array[index].get();
}

bool arrayContains(const Array<Ptr<iComponentInfo>>& array, const iComponentInfo* component) {
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        if (array[i].get() == component) {
            return true;
        }
    }
    return false;
}

iComponentInfo* arrayFirst(const Array<Ptr<iComponentInfo>>& array, std::uint32_t& cursor) {
    cursor = 0;
    return array.getSize() == 0 ? nullptr : array[0].get();
}

// Past the end the cursor stays, so every later call is null too until iterFirst.
iComponentInfo* arrayNext(const Array<Ptr<iComponentInfo>>& array, std::uint32_t& cursor) {
    if (cursor + 1 >= array.getSize()) {
        return nullptr;
    }
    ++cursor;
    return array[cursor].get();
}

iComponentInfo* componentOf(iComponentInfo* component) { return component; }
iComponentInfo* componentOf(const Ptr<iComponentInfo>& component) { return component.get(); }

}  // namespace

// ---- CComponentSetArrayRef

CComponentSetArrayRef::CComponentSetArrayRef() { AddToLeakDetector(); }

CComponentSetArrayRef::CComponentSetArrayRef(const CComponentSetArrayRef& other)
    : CountedObject(other), iComponentReferenceSet(other), m_array(other.m_array) {
    AddToLeakDetector();
}

CComponentSetArrayRef::~CComponentSetArrayRef() {
    guardedDestructor(kArrayRef, [&] { RemoveFromLeakDetector(); });
}

void CComponentSetArrayRef::BorrowArrayRef(const Array<Ptr<iComponentInfo>>& array) { m_array = &array; }

const Array<Ptr<iComponentInfo>>& CComponentSetArrayRef::array() const {
    if (m_array == nullptr) {
        throw Exception(u"%ls : %ls", kArrayRef, u"Severe error - unassigned component array reference.");
    }
    return *m_array;
}

std::uint32_t CComponentSetArrayRef::getSize() const {
    return guarded(kArrayRef, u"getSize", [&] { return array().getSize(); });
}

iComponentInfo* CComponentSetArrayRef::getAt(std::uint32_t index) const {
    return guarded(kArrayRef, u"getAt", [&] { return entryAt(array(), index); });
}

bool CComponentSetArrayRef::contains(const iComponentInfo* component) const {
    return guarded(kArrayRef, u"contains", [&] { return arrayContains(array(), component); });
}

iComponentInfo* CComponentSetArrayRef::iterFirst() const {
    return guarded(kArrayRef, u"iterFirst", [&] { return arrayFirst(array(), m_cursor); });
}

iComponentInfo* CComponentSetArrayRef::iterNext() const {
    return guarded(kArrayRef, u"iterNext", [&] { return arrayNext(array(), m_cursor); });
}

// ---- CComponentSetHash

CComponentSetHash::CComponentSetHash() : m_members(kInitialBuckets), m_cursor(std::as_const(m_members).begin()) {
    AddToLeakDetector();
}

// Entry by entry, so that a component held twice is held twice in the copy too.
CComponentSetHash::CComponentSetHash(const CComponentSetHash& other)
    : CountedObject(other),
      iComponentReferenceSet(other),
      iEditableComponentReferenceSet(other),
      m_members(std::max(kInitialBuckets, other.m_members.getBucketCount())),
      m_cursor(std::as_const(m_members).begin()) {
    for (auto it = other.m_members.begin(); it != other.m_members.end(); ++it) {
        m_members.put(it->getKey(), true);
    }
    m_cursor = std::as_const(m_members).begin();
    AddToLeakDetector();
}

CComponentSetHash::~CComponentSetHash() {
    guardedDestructor(kHash, [&] { RemoveFromLeakDetector(); });
}

std::uint32_t CComponentSetHash::getSize() const { return m_members.getCount(); }

iComponentInfo* CComponentSetHash::getAt(std::uint32_t index) const {
    return guarded(kHash, u"getAt", [&]() -> iComponentInfo* {
        std::uint32_t position = 0;
        for (auto it = m_members.begin(); it != m_members.end(); ++it, ++position) {
            if (position == index) {
                return it->getKey();
            }
        }
        return nullptr;
    });
}

bool CComponentSetHash::contains(const iComponentInfo* component) const {
    return guarded(kHash, u"contains", [&] {
        return m_members.find(const_cast<iComponentInfo*>(component)) != m_members.end();
    });
}

iComponentInfo* CComponentSetHash::atCursor() const {
    return m_cursor == m_members.end() ? nullptr : m_cursor->getKey();
}

iComponentInfo* CComponentSetHash::iterFirst() const {
    return guarded(kHash, u"iterFirst", [&] {
        m_cursor = m_members.begin();
        return atCursor();
    });
}

iComponentInfo* CComponentSetHash::iterNext() const {
    return guarded(kHash, u"iterNext", [&] {
        ++m_cursor;
        return atCursor();
    });
}

bool CComponentSetHash::addOne(iComponentInfo* component, int flags) {
    if ((flags & kComponentSetUnique) != 0 && m_members.find(component) != m_members.end()) {
        return false;
    }
    m_members.put(component, true);
    return true;
}

std::uint32_t CComponentSetHash::add(const Array<Ptr<iComponentInfo>>& components, int flags) {
    return guarded(kHash, u"add", [&] {
        for (std::uint32_t i = 0; i < components.getSize(); ++i) {
            addOne(components[i].get(), flags);
        }
        return components.getSize();
    });
}

std::uint32_t CComponentSetHash::add(const Array<iComponentInfo*>& components, int flags) {
    return guarded(kHash, u"add", [&] {
        for (std::uint32_t i = 0; i < components.getSize(); ++i) {
            addOne(components[i], flags);
        }
        return components.getSize();
    });
}

bool CComponentSetHash::add(iComponentInfo* component, int flags) {
    return guarded(kHash, u"add", [&] { return addOne(component, flags); });
}

void CComponentSetHash::remove(iComponentInfo* component) {
    guarded(kHash, u"remove", [&] {
        // The cursor may stand on the node that goes: it is moved to the end, so that an iteration
        // that a removal interrupts ends instead of reading a destroyed node.
        if (m_members.remove(component, true)) {
            m_cursor = std::as_const(m_members).end();
        }
    });
}

void CComponentSetHash::clear() {
    guarded(kHash, u"clear", [&] {
        m_members.clear();
        m_cursor = std::as_const(m_members).begin();
    });
}

// ---- CComponentSetOrdered

CComponentSetOrdered::CComponentSetOrdered() { AddToLeakDetector(); }

CComponentSetOrdered::CComponentSetOrdered(const CComponentSetOrdered& other)
    : CountedObject(other),
      iComponentReferenceSet(other),
      iEditableComponentReferenceSet(other),
      m_members(other.m_members) {
    AddToLeakDetector();
}

CComponentSetOrdered::~CComponentSetOrdered() {
    guardedDestructor(kOrdered, [&] { RemoveFromLeakDetector(); });
}

std::uint32_t CComponentSetOrdered::getSize() const { return m_members.getSize(); }

iComponentInfo* CComponentSetOrdered::getAt(std::uint32_t index) const {
    return guarded(kOrdered, u"getAt", [&] { return entryAt(m_members, index); });
}

bool CComponentSetOrdered::contains(const iComponentInfo* component) const {
    return guarded(kOrdered, u"contains", [&] { return arrayContains(m_members, component); });
}

iComponentInfo* CComponentSetOrdered::iterFirst() const {
    return guarded(kOrdered, u"iterFirst", [&] { return arrayFirst(m_members, m_cursor); });
}

iComponentInfo* CComponentSetOrdered::iterNext() const {
    return guarded(kOrdered, u"iterNext", [&] { return arrayNext(m_members, m_cursor); });
}

void CComponentSetOrdered::Sort(bool ascending) {
    guarded(kOrdered, u"Sort", [&] {
        const std::uint32_t count = m_members.getSize();
        if (count < 2) {
            return;
        }
        // The metrics are read once, so that a failing one leaves the order as it was.
        std::vector<std::pair<std::int64_t, Ptr<iComponentInfo>>> keyed;
        keyed.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            keyed.emplace_back(m_members[i]->getLocationMetric(), m_members[i]);
        }
        std::sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : a.first > b.first;
        });
        for (std::uint32_t i = 0; i < count; ++i) {
            m_members[i] = keyed[i].second;
        }
    });
}

void CComponentSetOrdered::sortByFlags(int flags) {
    if ((flags & kComponentSetSortAscending) != 0) {
        Sort(true);
    } else if ((flags & kComponentSetSortDescending) != 0) {
        Sort(false);
    }
}

bool CComponentSetOrdered::appendOne(iComponentInfo* component, int flags) {
    if ((flags & kComponentSetUnique) != 0 && arrayContains(m_members, component)) {
        return false;
    }
    m_members.add(Ptr<iComponentInfo>(component));
    return true;
}

std::uint32_t CComponentSetOrdered::add(const Array<Ptr<iComponentInfo>>& components, int flags) {
    return guarded(kOrdered, u"add", [&] {
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < components.getSize(); ++i) {
            count += appendOne(componentOf(components[i]), flags) ? 1 : 0;
        }
        if (count > 0) {
            sortByFlags(flags);
        }
        return count;
    });
}

std::uint32_t CComponentSetOrdered::add(const Array<iComponentInfo*>& components, int flags) {
    return guarded(kOrdered, u"add", [&] {
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < components.getSize(); ++i) {
            count += appendOne(componentOf(components[i]), flags) ? 1 : 0;
        }
        if (count > 0) {
            sortByFlags(flags);
        }
        return count;
    });
}

bool CComponentSetOrdered::add(iComponentInfo* component, int flags) {
    return guarded(kOrdered, u"add", [&] {
        if (!appendOne(component, flags)) {
            return false;
        }
        sortByFlags(flags);
        return true;
    });
}

void CComponentSetOrdered::remove(iComponentInfo* component) {
    guarded(kOrdered, u"remove", [&] {
        for (std::uint32_t i = 0; i < m_members.getSize(); ++i) {
            if (m_members[i].get() == component) {
                m_members.remove(i);
                return;
            }
        }
    });
}

void CComponentSetOrdered::clear() {
    guarded(kOrdered, u"clear", [&] { m_members.resize(0); });
}

}  // namespace kestrel
