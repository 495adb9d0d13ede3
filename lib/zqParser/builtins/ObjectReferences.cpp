// The table of objects handed to scripts by reference, and the encoding and decoding of references.
#include "ObjectReferences.h"

#include <mutex>

#include "kestrel/ByteArrayValue.h"
#include "kestrel/HashMap.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"

using kestrel::Array;
using kestrel::CountedObject;

namespace {

constexpr std::uint32_t kReferenceSize = 8;
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
// The table lets go of unheld objects whenever it has grown to twice what was left at the last
// clean-up, so it never holds much more than twice the objects that scripts can still reach.
constexpr std::uint32_t kFirstCleanUp = 256;

enum class ObjectKind : std::uint8_t { None = 0, Node = 1, Component = 2 };

struct Slot {
    CountedObject* object;
    void* part;
    std::uint32_t generation;
    std::uint32_t nextFree;
    ObjectKind kind;
};

struct AddressHash {
    std::uint64_t operator()(std::uint64_t address) const { return address >> 4; }
};

class ReferenceTable {
public:
    std::uint64_t handleFor(CountedObject* object, void* part, ObjectKind kind) {
        const std::lock_guard<std::mutex> lock(m_lock);
        const std::uint64_t key = keyOf(object);
        const auto found = m_index.find(key);
        if (found != m_index.end()) {
            return handleOf(found->getValue());
        }
        if (m_live >= m_cleanUpAt) {
            releaseUnheld();
            m_cleanUpAt = m_live * 2 > kFirstCleanUp ? m_live * 2 : kFirstCleanUp;
        }
        const std::uint32_t index = takeSlot();
        {
            kestrel::OnFailure returnSlot([&] { giveBack(index); });
            m_index.put(key, index);
        }
        object->addRef();
        Slot& slot = m_slots[index];
        slot.object = object;
        slot.part = part;
        slot.kind = kind;
        ++m_live;
        return handleOf(index);
    }

    // The part of the live object of that kind that the handle names, or null.
    void* find(std::uint64_t handle, ObjectKind kind) {
        const std::lock_guard<std::mutex> lock(m_lock);
        const auto index = static_cast<std::uint32_t>(handle);
        const auto generation = static_cast<std::uint32_t>(handle >> 32);
        if (index >= m_slots.getSize()) {
            return nullptr;
        }
        const Slot& slot = m_slots[index];
        if (slot.object == nullptr || slot.generation != generation || slot.kind != kind || !stillHeld(slot)) {
            return nullptr;
        }
        return slot.part;
    }

    std::uint32_t releaseAllUnheld() {
        const std::lock_guard<std::mutex> lock(m_lock);
        return releaseUnheld();
    }

    std::uint32_t count() {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_live;
    }

private:
    static std::uint64_t keyOf(const CountedObject* object) { return reinterpret_cast<std::uintptr_t>(object); }

    std::uint64_t handleOf(std::uint32_t index) const {
        return (static_cast<std::uint64_t>(m_slots[index].generation) << 32) | index;
    }

    bool isListedAndUnheld(const CountedObject* object) const {
        return object->getRefCount() == 1 && m_index.find(keyOf(object)) != m_index.end();
    }

    // Whether anything besides the table holds the object. A node is reachable while the root of
    // its tree is: a root that only the table holds is a tree that its owner let go.
    bool stillHeld(const Slot& slot) const {
        if (slot.kind == ObjectKind::Node) {
            const kestrel::iNode* root = static_cast<const kestrel::iNode*>(slot.part)->getRoot();
            return !isListedAndUnheld(root);
        }
        return slot.object->getRefCount() > 1;
    }

    std::uint32_t takeSlot() {
        if (m_firstFree != kNoSlot) {
            const std::uint32_t index = m_firstFree;
            m_firstFree = m_slots[index].nextFree;
            return index;
        }
        m_slots.add(Slot{nullptr, nullptr, 1, kNoSlot, ObjectKind::None});
        return m_slots.getSize() - 1;
    }

    void giveBack(std::uint32_t index) {
        Slot& slot = m_slots[index];
        slot.object = nullptr;
        slot.part = nullptr;
        slot.kind = ObjectKind::None;
        // A handle of the slot's earlier object never names the next one; 0 is never a generation.
        slot.generation = slot.generation == 0xFFFFFFFFu ? 1 : slot.generation + 1;
        slot.nextFree = m_firstFree;
        m_firstFree = index;
    }

    // Letting go of a parent lets go of its children, which may then be held by the table alone:
    // the walk repeats until a pass lets nothing go.
    std::uint32_t releaseUnheld() {
        std::uint32_t released = 0;
        for (bool more = true; more;) {
            more = false;
            for (std::uint32_t i = 0; i < m_slots.getSize(); ++i) {
                CountedObject* object = m_slots[i].object;
                if (object == nullptr || object->getRefCount() != 1) {
                    continue;
                }
                m_index.remove(keyOf(object), true);
                giveBack(i);
                --m_live;
                ++released;
                more = true;
                object->release();
            }
        }
        return released;
    }

    std::mutex m_lock;
    Array<Slot> m_slots;
    std::uint32_t m_firstFree = kNoSlot;
    kestrel::HashMap<std::uint64_t, std::uint32_t, AddressHash> m_index{61};
    std::uint32_t m_live = 0;
    std::uint32_t m_cleanUpAt = kFirstCleanUp;
};

// Made on first use and never destroyed, so that no object is let go while the process ends and
// the libraries of its classes may already be gone.
ReferenceTable& table() {
    static ReferenceTable* const instance = new ReferenceTable();
    return *instance;
}

void write(std::uint64_t handle, kestrel::ByteArrayValue& value, const Array<unsigned char>* extra) {
    const std::uint32_t extraSize = extra != nullptr ? extra->getSize() : 0;
    Array<unsigned char> bytes;
    bytes.reserve(kReferenceSize + extraSize, true);
    for (std::uint32_t i = 0; i < kReferenceSize; ++i) {
        bytes.add(static_cast<unsigned char>(handle >> (8 * i)));
    }
    if (extraSize > 0) {
        bytes.append(&(*extra)[0], extraSize);
    }
    value.getArray() = std::move(bytes);
}

// The handle of a reference after the checks of its form; 0 for the null reference.
std::uint64_t read(const kestrel::Value& value, bool allowNull, Array<unsigned char>* extra) {
    const auto* bytesValue = static_cast<const kestrel::ByteArrayValue*>(value.findAs(kestrel::ByteArrayValue::Tag()));
    if (bytesValue == nullptr) {
        throw kestrel::Exception(u"Expected an object reference of ByteArray type, found a %hs",
                                 value.getClassTag().getName());
    }
    const Array<unsigned char>& bytes = bytesValue->getArray();
    const std::uint32_t size = bytes.getSize();
    if (size < kReferenceSize) {
        throw kestrel::Exception(
            u"Object reference size is wrong: should contain at least %d bytes, contained %d bytes", kReferenceSize,
            size);
    }
    if (size > kReferenceSize && extra == nullptr) {
        throw kestrel::Exception(u"Object reference size is wrong: should contain %d bytes, contained %d bytes",
                                 kReferenceSize, size);
    }
    std::uint64_t handle = 0;
    for (std::uint32_t i = 0; i < kReferenceSize; ++i) {
        handle |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    if (handle == 0 && !allowNull) {
        throw kestrel::Exception(u"Found NULL object reference where not allowed");
    }
    if (extra != nullptr) {
        extra->resize(0);
        if (size > kReferenceSize) {
            extra->append(&bytes[kReferenceSize], size - kReferenceSize);
        }
    }
    return handle;
}

void* decode(const kestrel::Value& value, bool allowNull, Array<unsigned char>* extra, ObjectKind kind) {
    const std::uint64_t handle = read(value, allowNull, extra);
    if (handle == 0) {
        return nullptr;
    }
    void* part = table().find(handle, kind);
    if (part == nullptr) {
        throw kestrel::Exception(u"Object reference does not name a live %ls",
                                 kind == ObjectKind::Node ? u"data node" : u"component");
    }
    return part;
}

}  // namespace

void zqEncodeObjectReference(kestrel::iNode* node, kestrel::ByteArrayValue& value, const Array<unsigned char>* extra) {
    write(node != nullptr ? table().handleFor(node, node, ObjectKind::Node) : 0, value, extra);
}

void zqEncodeObjectReference(kestrel::iComponentInfo* component, kestrel::ByteArrayValue& value,
                             const Array<unsigned char>* extra) {
    write(component != nullptr ? table().handleFor(component, component, ObjectKind::Component) : 0, value, extra);
}

kestrel::iNode* zqDecodeNodeReference(const kestrel::Value& value, bool allowNull, Array<unsigned char>* extra) {
    return static_cast<kestrel::iNode*>(decode(value, allowNull, extra, ObjectKind::Node));
}

kestrel::iComponentInfo* zqDecodeComponentReference(const kestrel::Value& value, bool allowNull,
                                                    Array<unsigned char>* extra) {
    return static_cast<kestrel::iComponentInfo*>(decode(value, allowNull, extra, ObjectKind::Component));
}

void zqTextToBytes(const kestrel::WideString& text, Array<unsigned char>& bytes) {
    bytes.resize(0);
    const std::uint32_t length = text.getLength();
    bytes.reserve(length * 2);
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t unit = text.c_str()[i];
        bytes.add(static_cast<unsigned char>(unit & 0xFF));
        bytes.add(static_cast<unsigned char>(unit >> 8));
    }
}

void zqBytesToText(const Array<unsigned char>& bytes, kestrel::WideString& text) {
    text = u"";
    for (std::uint32_t i = 0; i + 1 < bytes.getSize(); i += 2) {
        text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    }
}

std::uint32_t zqReleaseUnheldObjectReferences() { return table().releaseAllUnheld(); }

std::uint32_t zqObjectReferenceCount() { return table().count(); }
