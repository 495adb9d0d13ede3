// Fuzz harness: documents read by the XML reader as property lists ("vlt:data" items, lists of them,
// and the multi-valued forms inside), whole or in two pieces.
//
// Option byte: bit 0 feeds the document in two pieces (split where the second option byte says) on a
// reader that keeps its parse between calls; bit 1 reads the list of items instead of one object;
// bit 2 forbids decrypting password values. The rest is the document.
#include <cstring>

#include "FuzzSupport.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

namespace {

kestrel::Array<unsigned char> bytesOf(const unsigned char* data, std::size_t size) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(data, static_cast<std::uint32_t>(size));
    return bytes;
}

// Touches every property, so that a value left half-built shows.
void walk(const kestrel::iPropertyCollection* collection) {
    if (collection == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
        kestrel::WideString text;
        collection->get(i)->getValue().getString(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const unsigned char split = input.takeByte();
    const std::size_t restSize = input.restSize();
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetEncryptionSecret("fuzz");
    reader->SetAllowDecryption((mode & 4) == 0);
    vltfuzz::refusedIsFine([&] {
        if ((mode & 2) != 0) {
            kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> collections;
            reader->ReadXMLFromBuffer(bytesOf(input.rest(), restSize), collections, nullptr);
            for (std::uint32_t i = 0; i < collections.getSize(); ++i) {
                walk(collections[i].get());
            }
            return;
        }
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        if ((mode & 1) != 0) {
            const std::size_t first = restSize == 0 ? 0 : split % (restSize + 1);
            reader->setResetParserOnEachCall(false);
            reader->Reset();
            reader->ReadXMLFromBuffer(bytesOf(input.rest(), first), collection, false, false);
            reader->ReadXMLFromBuffer(bytesOf(input.rest() + first, restSize - first), collection, false, true);
        } else {
            reader->ReadXMLFromBuffer(bytesOf(input.rest(), restSize), collection, false, true);
        }
        walk(collection.get());
    });
    return 0;
}
