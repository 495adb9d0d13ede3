// CObjectTransportNode: the XSON form of the node, whose "__data__" object carries the attached
// object as the binary element "Object" (the additional-information block).
#include "zqbaseclient/ObjectTransportNode.h"

#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/XsonUtils.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr const char16_t* kClass = u"CObjectTransportNode";
constexpr const char* kObjectKey = "Object";

}  // namespace

void CObjectTransportNode::serializeToXSON(kestrel::iXSONGenerator* generator, int flags) const {
    kestrel::guarded(kClass, u"serializeToXSON", [&] { SerializeToXSON(generator, flags); });
}

void CObjectTransportNode::deserializeFromXSON(kestrel::iXSONParser* parser, int flags) {
    kestrel::guarded(kClass, u"deserializeFromXSON", [&] { DeserializeFromXSON(parser, flags); });
}

void CObjectTransportNode::SerializeNonGenericNodeDataToXSON(kestrel::iXSONGenerator* generator, int) const {
    kestrel::guarded(kClass, u"SerializeNonGenericNodeDataToXSON", [&] {
        kestrel::Array<unsigned char> bytes;
        zqMemoryByteOutputStream out(bytes);
        serializeAdditionalInfo(out);
        // The block always holds at least its version and the has-object byte.
        generator->writeBinary(kObjectKey, &bytes[0], bytes.getSize());
    });
}

// Without the key the node keeps whatever object it holds.
void CObjectTransportNode::DeserializeNonGenericNodeDataFromXSON(kestrel::iXSONParser* parser, int) {
    kestrel::guarded(kClass, u"DeserializeNonGenericNodeDataFromXSON", [&] {
        kestrel::iXSONElement* element = XSONUtils::findElementByKey(parser, kObjectKey);
        if (element == nullptr) {
            return;
        }
        std::uint32_t count = 0;
        const unsigned char* bytes = element->getBinary(count);
        zqMemoryByteInputStream in(bytes, count);
        deserializeAdditionalInfo(in);
    });
}
