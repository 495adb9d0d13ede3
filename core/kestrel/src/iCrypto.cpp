// The scaffolding of the cipher interfaces and the array forms of iCrypto.
#include "kestrel/iCrypto.h"

#include "kestrel/Class.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iCrypto, "Veltrane.interface.iCrypto", CountedObject)
KESTREL_DEFINE_CLASS(iDES, "Veltrane.interface.iDES", CountedObject)
KESTREL_DEFINE_CLASS(iPBKDF2, "Veltrane.interface.iPBKDF2", CountedObject)

namespace {

// An empty array has no element to point at: it passes null with its count of 0.
const unsigned char* bytesOf(const Array<unsigned char>& bytes) {
    return bytes.getSize() > 0 ? &bytes[0] : nullptr;
}

}  // namespace

iCrypto& iCrypto::SetKey(const Array<unsigned char>& key) {
    return guarded(u"iCrypto", u"SetKey", [&]() -> iCrypto& { return SetKey(bytesOf(key), key.getSize()); });
}

iCrypto& iCrypto::SetIV(const Array<unsigned char>& iv) {
    return guarded(u"iCrypto", u"SetIV", [&]() -> iCrypto& { return SetIV(bytesOf(iv), iv.getSize()); });
}

}  // namespace kestrel
