// Fuzz harness: the explorer's tree reader over a folder listing of the protocol database, into one
// or two trees. Every item must sit under an item of the same tree, carry a record, and have a path
// that starts with the tree's starting path.
//
// Option byte: bit 0 two trees.
#include <memory>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "FuzzSupport.h"
#include "document/model/GUIXMLTreeReader.h"

namespace {

struct FuzzItem {
    FuzzItem* parent;
    // The tree owns the record, while parent is a plain pointer to another item that the same
    // tree's m_items keeps alive.
    std::unique_ptr<ComponentDefStruct> record;
};

class FuzzTree : public iExplorerTreeSink {
public:
    // Checks each insertion while the tree is still being built. A null parent passes and makes a
    // top-level item; any other must already be in m_items, so parents come before their children
    // and the cast below is sound.
    Item InsertItem(Item parent, const kestrel::WideString&, std::int32_t, std::int32_t,
                    std::unique_ptr<ComponentDefStruct> record) override {
        if (parent != nullptr && !owns(parent)) {
            __builtin_trap();
        }
        if (record == nullptr || record->path.isEmpty()) {
            __builtin_trap();
        }
        m_items.push_back(std::make_unique<FuzzItem>(FuzzItem{static_cast<FuzzItem*>(parent), std::move(record)}));
        // The handle is the item's own address. It stays valid as m_items grows, because the
        // vector moves the unique_ptrs and not the items.
        return m_items.back().get();
    }
    Item GetParentItem(Item item) override {
        if (item != nullptr && !owns(item)) {
            __builtin_trap();
        }
        return item != nullptr ? static_cast<FuzzItem*>(item)->parent : nullptr;
    }
    ComponentDefStruct* GetItemRecord(Item item) override {
        if (item != nullptr && !owns(item)) {
            __builtin_trap();
        }
        return item != nullptr ? static_cast<FuzzItem*>(item)->record.get() : nullptr;
    }
    // Unlike the two getters, this takes no null: owns() finds no match for it, so it traps.
    void DisplayLockStatus(Item item) override {
        if (!owns(item)) {
            __builtin_trap();
        }
    }
    // The prefix has to be found at position 0: for "Protocols", a path "My Protocols" gives 3 and
    // traps.
    void check(const char16_t* start) const {
        const kestrel::WideString prefix(start);
        for (const auto& item : m_items) {
            if (item->record->path.find(prefix.c_str()) != 0) {
                __builtin_trap();
            }
        }
    }

private:
    // Compares addresses without reading through item, so a handle from the other tree can be
    // tested too.
    bool owns(Item item) const {
        for (const auto& owned : m_items) {
            if (owned.get() == item) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::unique_ptr<FuzzItem>> m_items;
};

class FuzzLookups : public iExplorerItemLookups {
public:
    std::int32_t GetIconIndex(const char16_t* iconName) override {
        return iconName != nullptr && iconName[0] != 0 ? 3 : 0;
    }
    // The first letter of the icon name decides, so the input can reach both answers.
    bool IsProtocolNodeName(const char16_t* iconName) override { return iconName != nullptr && iconName[0] == u'P'; }
    void GetDisplayAuthor(const char16_t* author, kestrel::WideString& display) override { display = author; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<unsigned char> bytes;
        bytes.append(input.rest(), static_cast<std::uint32_t>(input.restSize()));
        FuzzLookups lookups;
        FuzzTree first;
        FuzzTree second;
        GUIXMLTreeBuildContext context;
        context.secondTree = &second;
        context.secondTreePath = u"Protocols";
        // With the bit clear, first stays empty and its check below passes with nothing to look
        // at.
        if ((mode & 1) != 0) {
            context.firstTree = &first;
            context.firstTreePath = u"Favorites";
        }
        GUIXMLTreeReader reader(lookups);
        reader.BuildTreeFromXML(context, bytes);
        // Reached only when the build returns; an exception skips both checks, but the traps
        // inside the trees have applied by then.
        first.check(u"Favorites");
        second.check(u"Protocols");
    });
    return 0;
}
