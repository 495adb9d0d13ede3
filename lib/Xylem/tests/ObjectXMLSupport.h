// Helpers of the object XML tests: a node tree that holds every value kind, documents written with
// the object writer, and documents read back with the object reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Xylem/ObjectXMLReader.h"
#include "Xylem/ObjectXMLWriter.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/PropertyCollection.h"

namespace objxml {

inline kestrel::Ptr<kestrel::iNode> newNode(const char16_t* name) {
    kestrel::Ptr<kestrel::iNode> node(CBaseNode::newInstance());
    node->setName(name);
    return node;
}

inline kestrel::iProperty* define(kestrel::iNode& node, const char16_t* name, const kestrel::Value& value,
                                  std::uint32_t flags = 0) {
    kestrel::iProperty* property = node.getProperties()->define(name, value, 0);
    if (flags != 0) {
        property->getInfo()->getMetaDataFlags().set(flags);
    }
    return property;
}

// A tree with every value kind the document knows: scalars, a null, bytes, a typed array (and an
// empty one), a value array with typed and nested items, n-dimensional arrays of doubles and of
// values, a hash table with keys of two classes, a flexible value, property metadata and flags,
// node metadata and children.
inline kestrel::Ptr<kestrel::iNode> everyValueTree() {
    using namespace kestrel;
    Ptr<iNode> root = newNode(u"root");
    root->getInfo()->getMetaData()->define(u"origin", u"lab <1>", 0);
    root->getInfo()->getMetaDataFlags().set(0x01);
    define(*root, u"Title", StringValue(u"a<b & \"c\" 'd'"));
    define(*root, u"Count", IntegerValue(42));
    define(*root, u"Ratio", DoubleValue(0.5));
    define(*root, u"Flag", BooleanValue(true));
    define(*root, u"Nothing", NullValue());
    Array<unsigned char> bytes;
    const unsigned char raw[] = {0, 1, 2, 250};
    bytes.append(raw, 4);
    define(*root, u"Bytes", ByteArrayValue(bytes));
    Array<int> ints;
    ints.add(1);
    ints.add(2);
    define(*root, u"Ints", IntegerArrayValue(ints));
    define(*root, u"NoInts", IntegerArrayValue());
    ValueArrayValue mixed;
    mixed.appendValue(IntegerValue(5).cloneValue());
    mixed.appendValue(StringValue(u"s").cloneValue());
    mixed.appendValue(NullValue().cloneValue());
    Array<int> more;
    more.add(3);
    more.add(4);
    mixed.appendValue(IntegerArrayValue(more).cloneValue());
    ValueArrayValue inner;
    inner.appendValue(IntegerValue(6).cloneValue());
    inner.appendValue(IntegerValue(7).cloneValue());
    mixed.appendValue(inner.cloneValue());
    mixed.appendValue(IntegerValue(8).cloneValue());
    define(*root, u"Mixed", mixed);
    NDimensionalValueArrayValue grid({2, 2});
    grid.SetArrayElementType(NDimensionalValueArrayValue::DoubleType);
    grid.setValueAtFromOffset(0, DoubleValue(1.5));
    grid.setValueAtFromOffset(1, DoubleValue(2));
    grid.setValueAtFromOffset(2, DoubleValue(-3));
    grid.setValueAtFromOffset(3, DoubleValue(4.25));
    define(*root, u"Grid", grid);
    NDimensionalValueArrayValue cells({3, 1});
    cells.setValueAtFromOffset(0, IntegerValue(1));
    cells.setValueAtFromOffset(1, StringValue(u"x"));
    cells.setValueAtFromOffset(2, IntegerValue(3));
    define(*root, u"Cells", cells);
    HashTableValue table;
    table.setCaseSensitive(false);
    table.addKeyAndItem(StringValue(u"k"), IntegerValue(7));
    table.addKeyAndItem(IntegerValue(3), StringValue(u"three"));
    define(*root, u"Table", table);
    define(*root, u"Flex", FlexValue(std::int32_t{9}));
    define(*root, u"Locked", StringValue(u"fixed"), MetaDataFlags::ReadOnly | 0x01);
    define(*root, u"Body", StringValue(u"text"), 0x08);
    define(*root, u"Hidden", StringValue(u"never written"), 0x04);
    define(*root, u"Dose", DoubleValue(2.5))->getInfo()->getMetaData()->define(u"unit", u"mg", 0);
    Ptr<iNode> child = newNode(u"child");
    root->appendChild(child.get());
    Ptr<iNode> leaf = newNode(u"leaf");
    define(*leaf, u"Depth", IntegerValue(2));
    child->appendChild(leaf.get());
    return root;
}

inline std::string text(const kestrel::Array<unsigned char>& bytes) {
    std::string out;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        out += static_cast<char>(bytes[i]);
    }
    return out;
}

// A whole document: declaration, header, the objects, footer.
inline std::string writeDocument(kestrel::CCentralObjectXMLWriter& writer,
                                 const std::vector<const kestrel::Object*>& objects, kestrel::XMLArgs args) {
    kestrel::Array<unsigned char> bytes;
    writer.WriteXMLVersion(bytes);
    writer.WriteXMLHeader(bytes);
    for (const kestrel::Object* object : objects) {
        writer.DelegateWriteObjectXML(object, bytes, args);
    }
    writer.WriteXMLFooter(bytes);
    return text(bytes);
}

inline kestrel::XMLArgs indented() {
    kestrel::XMLArgs args;
    args.indent = true;
    args.newLine = true;
    return args;
}

// What a reader made of a document: the top-level objects in order, and whether the parse went
// through.
struct ReadResult {
    bool parsed = false;
    // A kestrel array, so that a failed allocation while the objects are taken is a clean error.
    kestrel::Array<kestrel::Ptr<kestrel::CountedObject>> objects;
};

inline void takeObjects(kestrel::CCentralXMLHandler& reader, ReadResult& result) {
    for (;;) {
        result.objects.add(kestrel::Ptr<kestrel::CountedObject>());
        kestrel::CountedObject* object = reader.getNextXMLRootChild();
        if (object == nullptr) {
            result.objects.resize(result.objects.getSize() - 1);
            return;
        }
        result.objects[result.objects.getSize() - 1] = object;
        object->release();
    }
}

// Reads the document in pieces of `piece` bytes (0: whole), taking the finished objects after each.
inline ReadResult readDocument(kestrel::CCentralXMLHandler& reader, const std::string& document,
                               std::size_t piece = 0) {
    ReadResult result;
    reader.Clear();
    reader.CreateParser();
    const std::size_t step = piece == 0 ? document.size() : piece;
    result.parsed = true;
    for (std::size_t at = 0; result.parsed && (at < document.size() || at == 0); at += step) {
        const std::size_t count = std::min(step, document.size() - at);
        const bool last = at + count >= document.size();
        result.parsed = reader.Parse(document.data() + at, static_cast<int>(count), last);
        takeObjects(reader, result);
        if (last) {
            break;
        }
    }
    return result;
}

}  // namespace objxml
