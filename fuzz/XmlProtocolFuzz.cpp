// Fuzz harness: component and protocol documents read by the XML reader ("vlt:data" items with
// their members, pipes, shortcuts and version gate), and the top level of protocol documents.
//
// Option byte: bit 0 shares the networks of internal shortcuts; bit 1 turns shortcut copies back
// into shortcuts; bit 2 forbids decrypting password values; bit 3 reads the list of items instead of
// one object; bit 4 takes the top level first and reads that. The rest is the document.
#include "FuzzSupport.h"
#include "ParametersLinked.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

namespace {

kestrel::Array<unsigned char> bytesOf(const unsigned char* data, std::size_t size) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(data, static_cast<std::uint32_t>(size));
    return bytes;
}

// What reads must hold together: a protocol passes its consistency check, and every object can be
// written back.
void check(const kestrel::CountedObject* object) {
    if (object == nullptr) {
        return;
    }
    if (auto* protocol = static_cast<kestrel::iProtocolInfo*>(
            const_cast<kestrel::CountedObject*>(object)->findAs(kestrel::iProtocolInfo::Tag()))) {
        kestrel::CProtocolInfo::ConsistencyCheck(protocol);
    }
    kestrel::ObjPtr<kestrel::CXMLWriterFunctions> writer(kestrel::CXMLWriterFunctions::newInstance());
    kestrel::Array<unsigned char> written;
    writer->WriteToBuffer(written, object, false, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::keepParameterCollectionsLinked();
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    kestrel::Array<unsigned char> document = bytesOf(input.rest(), input.restSize());
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(0, nullptr);
    reader->SetShareLocalReferences((mode & 1) != 0);
    reader->SetKeepShortcutCopies((mode & 2) == 0);
    reader->SetAllowDecryption((mode & 4) == 0);
    vltfuzz::refusedIsFine([&] {
        if ((mode & 16) != 0) {
            kestrel::Array<unsigned char> top;
            reader->ReadTopLevelXMLFromBuffer(document, top, false);
            document = top;
        }
        if ((mode & 8) != 0) {
            kestrel::Array<kestrel::Ptr<kestrel::CountedObject>> objects;
            reader->ReadXMLFromBufferWithRepeatTag(document, u"", objects, false, true);
            for (std::uint32_t i = 0; i < objects.getSize(); ++i) {
                check(objects[i].get());
            }
            return;
        }
        kestrel::Ptr<kestrel::CountedObject> object;
        reader->ReadXMLFromBuffer(document, object, false, true, nullptr);
        check(object.get());
    });
    return 0;
}
