// The classes of stored values and the new property lists of metadata.
#include "StoredValueClass.h"

#include <cstddef>

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"

namespace zqb {

namespace {

// The tags a thread found by hash last, newest first. A registered name is never taken back, so a
// hash found once names the same tag for the life of the process; a hash not found is not kept,
// since a library loaded later may register it.
constexpr std::size_t kFoundTags = 4;

struct FoundTag {
    std::int32_t hash = 0;
    kestrel::ClassTag tag;
};

struct FoundTags {
    FoundTag entries[kFoundTags];
};

}  // namespace

kestrel::ClassTag storedClassTag(std::int32_t identity, bool isHash) {
    if (!isHash) {
        return kestrel::ClassTag(identity, false);
    }
    // A record holds a few value classes over and over: the registry is asked, under its lock,
    // only for a class the thread has not met lately.
    thread_local FoundTags found;
    for (const FoundTag& entry : found.entries) {
        if (entry.hash == identity && entry.tag.isRegistered()) {
            return entry.tag;
        }
    }
    const kestrel::ClassTag tag(identity, true);
    for (std::size_t i = kFoundTags - 1; i > 0; --i) {
        found.entries[i] = found.entries[i - 1];
    }
    found.entries[0].hash = identity;
    found.entries[0].tag = tag;
    return tag;
}

kestrel::Value* newStoredValue(const kestrel::ClassTag& tag) {
    const char* name = tag.getName() != nullptr ? tag.getName() : "";
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(tag));
    auto* value = static_cast<kestrel::Value*>(made->findAs(kestrel::Value::Tag()));
    if (value == nullptr) {
        throw kestrel::Exception("Class %hs is not a value class.", name);
    }
    made.release();
    return value;
}

kestrel::iPropertyCollection* newPropertyList() {
    static const kestrel::ClassTag tag(VLT_PropertyCollectionClassTag);
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(tag));
    auto* list = static_cast<kestrel::iPropertyCollection*>(made->getAs(kestrel::iPropertyCollection::Tag()));
    made.release();
    return list;
}

}  // namespace zqb
