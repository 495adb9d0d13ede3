// Fuzz harness: the server's "All Entities" records as the SQL designer reads them into its schema
// tree (the result file of the server's schema protocol: a list of property lists). Each entity
// item names the catalogue entry of its index by the text the tree shows; and each name, with its
// owner, goes into SQL as a catalogue name that splits back into that owner and name, so that no
// name of the server can become another name or more SQL than a name.
//
// Option byte: bit 0 the tree groups entities by owner. The rest is the result file.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLSchemaLoad.h"

namespace {

using kestrel::WideString;

std::u16string unitsOf(const WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

void checkItems(const std::vector<sqlschema::Item>& items, const SQLParser& parser, bool hierarchy) {
    for (const sqlschema::Item& item : items) {
        if (item.data > 0) {
            __builtin_trap();
        }
        if (item.data < 0) {
            WideString name;
            parser.GetTableName(-item.data, name);
            const std::u16string full = unitsOf(name);
            const std::u16string shown = unitsOf(item.text);
            const bool named = hierarchy ? full.size() >= shown.size() &&
                                               full.compare(full.size() - shown.size(), shown.size(), shown) == 0
                                         : full == shown;
            if (!named || item.children.size() != 1) {
                __builtin_trap();
            }
            continue;
        }
        checkItems(item.children, parser, hierarchy);
    }
}

// Every name of the record, with its owner, splits back from its catalogue name.
void checkNames(const kestrel::iPropertyCollection& record) {
    const kestrel::iProperty* names = record.find(u"Name");
    if (names == nullptr) {
        return;
    }
    kestrel::Array<WideString> all;
    names->getValue().getArray(all);
    kestrel::Array<WideString> owners;
    if (const kestrel::iProperty* property = record.find(u"Owner")) {
        property->getValue().getArray(owners);
    }
    for (std::uint32_t i = 0; i < all.getSize(); ++i) {
        WideString owner = i < owners.getSize() ? WideString(unitsOf(owners[i]).c_str()) : WideString(u"");
        if (sqlschema::IsNoOwner(owner)) {
            owner = u"";
        }
        const WideString name(unitsOf(all[i]).c_str());
        WideString readOwner;
        WideString readName;
        SQLParser::SplitCatalogueName(SQLParser::CatalogueName(owner, name), readOwner, readName);
        if (unitsOf(readOwner) != unitsOf(owner) || unitsOf(readName) != unitsOf(name)) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const bool hierarchy = (input.takeByte() & 1) != 0;
    kestrel::Array<unsigned char> bytes;
    bytes.append(input.rest(), static_cast<std::uint32_t>(input.restSize()));
    vltfuzz::refusedIsFine([&] {
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
        kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
        reader->ReadXMLFromBuffer(bytes, records, nullptr);
        SQLParser parser;
        sqlschema::LoadFacts facts;
        const std::vector<sqlschema::Item> tree =
            sqlschema::LoadTree(records, parser, sqlschema::Options{hierarchy}, facts);
        checkItems(tree, parser, hierarchy);
        for (std::uint32_t i = 0; i < records.getSize(); ++i) {
            if (records[i].get() != nullptr) {
                checkNames(*records[i]);
            }
        }
        checkItems(sqlschema::RebuildFromCache(parser, sqlschema::Options{hierarchy}, true), parser, hierarchy);
    });
    return 0;
}
