// Fuzz harness: object XML documents ("b:datadoc") read by the streaming object reader, whole or in
// two pieces; every object that reads is written again by the object writer.
//
// Option byte: bit 0 two pieces; bit 1 decryption allowed; bit 2 hash tables written as entry
// texts. Second byte: where the pieces split. The rest is the document.
#include <algorithm>

#include "FuzzSupport.h"
#include "Xylem/ObjectXMLReader.h"
#include "Xylem/ObjectXMLWriter.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"

namespace {

// Takes the finished objects and writes each one again; the writer may refuse what it cannot write.
void writeBack(kestrel::CCentralXMLHandler& reader, kestrel::CCentralObjectXMLWriter& writer) {
    while (kestrel::CountedObject* object = reader.getNextXMLRootChild()) {
        kestrel::Ptr<kestrel::CountedObject> held(object);
        object->release();
        vltfuzz::refusedIsFine([&] {
            kestrel::Array<unsigned char> bytes;
            kestrel::XMLArgs args;
            writer.DelegateWriteObjectXML(held.get(), bytes, args);
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const unsigned char split = input.takeByte();
    const char* text = reinterpret_cast<const char*>(input.rest());
    const std::size_t length = input.restSize();
    kestrel::CCentralObjectXMLWriter writer;
    writer.SetHashFormatIsArray((mode & 4) != 0);
    kestrel::CCentralXMLHandler reader;
    reader.AllowDecrypt((mode & 2) != 0);
    vltfuzz::refusedIsFine([&] {
        if (!reader.CreateParser()) {
            return;
        }
        const std::size_t first = (mode & 1) != 0 ? std::min<std::size_t>(split, length) : length;
        if (reader.Parse(text, static_cast<int>(first), first == length)) {
            writeBack(reader, writer);
            if (first < length) {
                reader.Parse(text + first, static_cast<int>(length - first), true);
            }
        }
        writeBack(reader, writer);
        reader.Clear();
    });
    return 0;
}
