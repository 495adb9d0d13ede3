// Fuzz harness: values set from text: the XML-text setter of every value class, the conversion from a
// text value into every value class, the bit-position lists of bitsets, and the number, truth and list
// readings of a text value.
//
// Option bytes: the first picks the value class; the second the operation (bits 0-1; see the switch)
// and, with bit 2, UTF-16LE texts instead of one byte per character. The XML-text setter takes its
// type name from the bytes up to the first 0 byte. A value that takes the text is shown again.
#include <string>

#include "FuzzSupport.h"
#include "ValueClasses.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "zqcore/MemoryByteStream.h"

namespace {

void showAgain(const kestrel::Value& value) {
    kestrel::WideString text;
    value.getString(text);
    kestrel::WideString typeName;
    value.getXMLText(text, typeName);
    zqMemoryByteOutputStream out;
    value.serialize(out);
}

void readTextAsOtherKinds(const kestrel::StringValue& value) {
    (void)value.getInteger();
    (void)value.getBoolean();
    (void)value.getDouble();
    kestrel::Array<int> integers;
    value.getArray(integers);
    kestrel::Array<double> doubles;
    value.getArray(doubles);
    kestrel::Array<bool> booleans;
    value.getArray(booleans);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const char* className = vltfuzz::kValueClasses[input.takeByte() % vltfuzz::kValueClassCount];
    const unsigned char mode = input.takeByte();
    const bool utf16 = (mode & 4) != 0;
    const unsigned operation = mode & 3;
    const std::u16string typeName = operation == 0 ? vltfuzz::wideText(input.takeUntilZero(), utf16) : u"";
    const kestrel::WideString text(vltfuzz::wideText(input.rest(), input.restSize(), utf16).c_str());
    vltfuzz::refusedIsFine([&] {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(className));
        auto* value = static_cast<kestrel::Value*>(made->getAs(kestrel::Value::Tag()));
        switch (operation) {
        case 0:
            value->setFromXMLText(text, kestrel::WideString(typeName.c_str()));
            break;
        case 1: {
            kestrel::ObjPtr<kestrel::StringValue> from(kestrel::StringValue::newInstance());
            *from = text;
            from->assignTo(*value);
            break;
        }
        case 2: {
            auto* bitset = static_cast<kestrel::BitsetValue*>(made->findAs(kestrel::BitsetValue::Tag()));
            if (bitset == nullptr) {
                return;
            }
            bitset->setFromString(text);
            break;
        }
        default: {
            kestrel::ObjPtr<kestrel::StringValue> from(kestrel::StringValue::newInstance());
            *from = text;
            readTextAsOtherKinds(*from);
            return;
        }
        }
        showAgain(*value);
    });
    return 0;
}
