// Fuzz harness: any XML read by the generic reader into path-named properties, plain or flattened
// into rows, whole or as repeated items.
//
// Option byte: bit 0 flattening mode; bit 1 pads attributes; bit 2 reads the items named by the
// repeat tag "Row" instead of the whole document. The rest is the document.
#include "FuzzSupport.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

namespace {

// Every property's values must be readable, however the rows were padded.
void walk(const kestrel::CountedObject* object) {
    if (object == nullptr) {
        return;
    }
    const auto* collection =
        static_cast<const kestrel::iPropertyCollection*>(object->findAs(kestrel::iPropertyCollection::Tag()));
    for (std::uint32_t i = 0; collection != nullptr && i < collection->getSize(); ++i) {
        kestrel::Array<kestrel::WideString> texts;
        collection->get(i)->getValue().getArray(texts);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    kestrel::Array<unsigned char> bytes;
    bytes.append(input.rest(), static_cast<std::uint32_t>(input.restSize()));
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetFlatteningMode((mode & 1) != 0, u"NA", (mode & 2) != 0);
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<kestrel::Ptr<kestrel::CountedObject>> objects;
        reader->ReadXMLFromBufferWithRepeatTag(bytes, (mode & 4) != 0 ? u"Row" : u"", objects, false, true);
        for (std::uint32_t i = 0; i < objects.getSize(); ++i) {
            walk(objects[i].get());
        }
    });
    return 0;
}
