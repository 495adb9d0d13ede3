// The classes of stored values and the new property lists of metadata.
#include "StoredValueClass.h"

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"

namespace zqb {

kestrel::ClassTag storedClassTag(std::int32_t identity, bool isHash) {
    return kestrel::ClassTag(identity, isHash);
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
