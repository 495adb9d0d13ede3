// Fuzz harness: the binary forms of the values, scalars and every container (arrays, hash tables,
// value arrays, n-dimensional arrays, bitsets), whose elements name their own classes.
//
// Option bytes: the first as FuzzSupport.h says for streams; the second picks the value class. A
// value that reads is then written back, shown as text, hashed, compared and cloned, so that a
// value left inconsistent by its reader shows too.
#include "FuzzSupport.h"
#include "ValueClasses.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "zqcore/MemoryByteStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const char* className = vltfuzz::kValueClasses[input.takeByte() % vltfuzz::kValueClassCount];
    vltfuzz::InputStream in(input.rest(), input.restSize(), vltfuzz::streamVersion(mode),
                            vltfuzz::streamLengthUnknown(mode), vltfuzz::streamInPlace(mode));
    vltfuzz::refusedIsFine([&] {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(className));
        auto* value = static_cast<kestrel::Value*>(made->getAs(kestrel::Value::Tag()));
        value->deserialize(in);

        zqMemoryByteOutputStream out;
        out.m_version = in.m_version;
        value->serialize(out);
        kestrel::WideString text;
        value->getString(text);
        kestrel::WideString typeName;
        value->getXMLText(text, typeName);
        (void)value->hash();
        (void)value->compare(*value);
        kestrel::ObjPtr<kestrel::Value> copy(value->cloneValue());
        (void)copy->compare(*value);
    });
    return 0;
}
