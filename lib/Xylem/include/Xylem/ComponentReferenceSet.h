// kestrel::CComponentSetArrayRef, CComponentSetHash and CComponentSetOrdered: the sets of component
// references that network queries hand back.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

namespace kestrel {

// Add flags of iEditableComponentReferenceSet::add.
constexpr int kComponentSetUnique = 1;          // skip a component already present (pointer identity)
constexpr int kComponentSetSortAscending = 2;   // ordered set: sort ascending by location afterwards
constexpr int kComponentSetSortDescending = 4;  // ordered set: sort descending, unless 2 is set

// A read-only view over an array of components owned elsewhere; later changes of the array are seen
// at once. The owner keeps the array alive for the life of the view. Every query before
// BorrowArrayRef throws. A copy borrows the same array.
//
// "Veltrane.data.ComponentSetArrayRef".
class CComponentSetArrayRef : public virtual iComponentReferenceSet {
    KESTREL_CLASS(CComponentSetArrayRef, kNoPool)

    CComponentSetArrayRef();
    CComponentSetArrayRef(const CComponentSetArrayRef& other);
    CComponentSetArrayRef& operator=(const CComponentSetArrayRef&) = delete;
    ~CComponentSetArrayRef() override;

    void BorrowArrayRef(const Array<Ptr<iComponentInfo>>& array);

    std::uint32_t getSize() const override;
    // An index at or beyond the count throws InvalidIndexException.
    iComponentInfo* getAt(std::uint32_t index) const override;
    bool contains(const iComponentInfo* component) const override;
    iComponentInfo* iterFirst() const override;
    iComponentInfo* iterNext() const override;

private:
    const Array<Ptr<iComponentInfo>>& array() const;

    const Array<Ptr<iComponentInfo>>* m_array = nullptr;
    mutable std::uint32_t m_cursor = 0;
};

// Hash and equality of a component pointer: the pointer value itself.
struct ComponentPointerHash {
    std::uint64_t operator()(const iComponentInfo* key) const { return reinterpret_cast<std::uintptr_t>(key); }
};
struct ComponentPointerEquals {
    bool operator()(const iComponentInfo* key, const iComponentInfo* other) const { return key == other; }
};

// An unordered set with constant-time membership; it takes no references, so the components must
// outlive their membership. Iteration follows buckets and chains and means nothing to callers;
// getAt walks from the first entry and gives null past the end.
//
// "Veltrane.data.ComponentSetHash".
class CComponentSetHash : public virtual iComponentReferenceSet, public virtual iEditableComponentReferenceSet {
    KESTREL_CLASS(CComponentSetHash, kNoPool)

    using Members = HashMap<iComponentInfo*, bool, ComponentPointerHash, ComponentPointerEquals>;

    CComponentSetHash();
    CComponentSetHash(const CComponentSetHash& other);
    CComponentSetHash& operator=(const CComponentSetHash&) = delete;
    ~CComponentSetHash() override;

    std::uint32_t getSize() const override;
    iComponentInfo* getAt(std::uint32_t index) const override;
    bool contains(const iComponentInfo* component) const override;
    iComponentInfo* iterFirst() const override;
    iComponentInfo* iterNext() const override;

    // Both return the array's element count, whatever number went in.
    std::uint32_t add(const Array<Ptr<iComponentInfo>>& components, int flags) override;
    std::uint32_t add(const Array<iComponentInfo*>& components, int flags) override;
    // True when the component went in.
    bool add(iComponentInfo* component, int flags) override;
    // One entry of that pointer, when present; an iteration under way then ends (iterNext gives
    // null until iterFirst).
    void remove(iComponentInfo* component) override;
    void clear() override;

private:
    bool addOne(iComponentInfo* component, int flags);
    iComponentInfo* atCursor() const;

    Members m_members;
    mutable Members::ConstForwardHashMapIterator m_cursor;
};

// An insertion-ordered list holding a counted reference to each entry, sortable by the components'
// location on the canvas (getLocationMetric, compared as signed numbers).
//
// "Veltrane.data.ComponentSetOrdered".
class CComponentSetOrdered : public virtual iComponentReferenceSet, public virtual iEditableComponentReferenceSet {
    KESTREL_CLASS(CComponentSetOrdered, kNoPool)

    CComponentSetOrdered();
    CComponentSetOrdered(const CComponentSetOrdered& other);
    CComponentSetOrdered& operator=(const CComponentSetOrdered&) = delete;
    ~CComponentSetOrdered() override;

    std::uint32_t getSize() const override;
    // An index at or beyond the count throws InvalidIndexException.
    iComponentInfo* getAt(std::uint32_t index) const override;
    bool contains(const iComponentInfo* component) const override;
    iComponentInfo* iterFirst() const override;
    iComponentInfo* iterNext() const override;
    // Reorders by location; entries of equal location come in no particular order.
    void Sort(bool ascending);

    // The number appended; a sort flag sorts once at the end when something went in.
    std::uint32_t add(const Array<Ptr<iComponentInfo>>& components, int flags) override;
    std::uint32_t add(const Array<iComponentInfo*>& components, int flags) override;
    // False, with nothing changed, for a component already present under the unique flag.
    bool add(iComponentInfo* component, int flags) override;
    // The first entry of that pointer, when present.
    void remove(iComponentInfo* component) override;
    void clear() override;

private:
    bool appendOne(iComponentInfo* component, int flags);
    void sortByFlags(int flags);

    Array<Ptr<iComponentInfo>> m_members;
    mutable std::uint32_t m_cursor = 0;
};

}  // namespace kestrel
