// Fuzz harness: documents read by the XML reader as property lists ("vlt:data" items, lists of them,
// and the multi-valued forms inside), whole or in two pieces.
//
// Option byte: bit 0 feeds the document in two pieces (split where the second option byte says) on a
// reader that keeps its parse between calls; bit 1 reads the list of items instead of one object;
// bit 2 forbids decrypting password values; bit 3 reads the two pieces as two compressed
// documents, one after the other on the one reader, and then a sound compressed document, which
// must read whatever the two before it were. The rest is the document.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "FuzzSupport.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"
#include "zqcore/Compress.h"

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

// A sound compressed property list of one property.
const kestrel::Array<unsigned char>& soundDocument() {
    static const kestrel::Array<unsigned char> packed = [] {
        static const char xml[] = "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
                                  "<vlt:propval name=\"a\">1</vlt:propval></vlt:proplist></vlt:data>";
        kestrel::Array<unsigned char> out;
        zqCompress(5, true, false).Compress(out, bytesOf(reinterpret_cast<const unsigned char*>(xml), sizeof xml - 1));
        return out;
    }();
    return packed;
}

// The two pieces as compressed documents on the one reader, then the sound one.
void readCompressedInTurn(kestrel::CXMLReaderFunctions& reader, const unsigned char* data, std::size_t first,
                          std::size_t size) {
    using Piece = std::pair<std::size_t, std::size_t>;
    for (const Piece& piece : {Piece(0, first), Piece(first, size - first)}) {
        vltfuzz::refusedIsFine([&] {
            kestrel::Ptr<kestrel::iPropertyCollection> collection;
            reader.ReadXMLFromBuffer(bytesOf(data + piece.first, piece.second), collection, true, true);
            walk(collection.get());
        });
    }
    kestrel::Ptr<kestrel::iPropertyCollection> sound;
    reader.ReadXMLFromBuffer(soundDocument(), sound, true, true);
    if (sound.get() == nullptr || sound->getSize() != 1) {
        std::abort();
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
    if ((mode & 8) != 0) {
        readCompressedInTurn(*reader, input.rest(), restSize == 0 ? 0 : split % (restSize + 1), restSize);
        return 0;
    }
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
