// Test doubles of the explorer tree reader: a tree that records its items, and lookups that answer
// icons by a small table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "document/model/ExplorerTreeSink.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace treetest {

// One tree item. The parent and children pointers don't own anything: the sink's item list owns
// the items, and each item owns its record. An image of -1 means that none was passed in.
struct RecordedItem {
    RecordedItem* parent = nullptr;
    std::u16string text;
    std::int32_t image = -1;
    std::int32_t selectedImage = -1;
    std::unique_ptr<ComponentDefStruct> record;
    bool lockShown = false;
    std::vector<RecordedItem*> children;
};

// Hands out the addresses of its recorded items as the reader's opaque handles and casts them back
// on each later call, so a handle must come from this sink's InsertItem.
class RecordingTreeSink : public iExplorerTreeSink {
public:
    // A null parent puts the item at the top level. Each item has its own allocation, so the
    // handles stay valid while the list grows.
    Item InsertItem(Item parent, const kestrel::WideString& text, std::int32_t image, std::int32_t selectedImage,
                    std::unique_ptr<ComponentDefStruct> record) override {
        auto item = std::make_unique<RecordedItem>();
        item->parent = static_cast<RecordedItem*>(parent);
        item->text = kestrel::test::standardText(text);
        item->image = image;
        item->selectedImage = selectedImage;
        item->record = std::move(record);
        (item->parent != nullptr ? item->parent->children : top).push_back(item.get());
        items.push_back(std::move(item));
        // The move has emptied the local pointer, so the address is read back from the list.
        return items.back().get();
    }
    Item GetParentItem(Item item) override {
        return item != nullptr ? static_cast<RecordedItem*>(item)->parent : nullptr;
    }
    // The record stays owned by its item; the caller gets a plain pointer, null for an item
    // without one.
    ComponentDefStruct* GetItemRecord(Item item) override {
        return item != nullptr ? static_cast<RecordedItem*>(item)->record.get() : nullptr;
    }
    void DisplayLockStatus(Item item) override { static_cast<RecordedItem*>(item)->lockShown = true; }

    // The item whose texts from the top are the path ("A/B/C"); null when there is none.
    RecordedItem* find(const std::u16string& path) const {
        const std::vector<RecordedItem*>* level = &top;
        RecordedItem* found = nullptr;
        std::size_t start = 0;
        // Takes one part per round. For "A/B" the first part ends at 1 and the next starts at 2;
        // that one ends at 3, and start becomes 4, past the size. An empty path is still searched
        // once, for an item with empty text.
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find(u'/', start), path.size());
            const std::u16string part = path.substr(start, end - start);
            // Cleared on each level, so that the parent's hit can't pass for a missing child.
            found = nullptr;
            // The search doesn't stop at a hit: of siblings with the same text, the last inserted
            // one is returned.
            for (RecordedItem* item : *level) {
                if (item->text == part) {
                    found = item;
                }
            }
            if (found == nullptr) {
                return nullptr;
            }
            level = &found->children;
            start = end + 1;
        }
        return found;
    }

    std::vector<std::unique_ptr<RecordedItem>> items;
    std::vector<RecordedItem*> top;
};

// Icons by name: "Sort" 7, "Proto" 8, "Proto.WMF" 9, "ProtocolNode" 10, others 0. "ProtocolNode"
// and "Proto..." name protocol nodes. Authors "pkg/..." show as "Package ...".
class TableLookups : public iExplorerItemLookups {
public:
    std::int32_t GetIconIndex(const char16_t* iconName) override {
        const std::u16string name(iconName);
        // Noted before the table is consulted, so names that get 0 are recorded too.
        asked.push_back(name);
        if (name == u"Sort") return 7;
        if (name == u"Proto") return 8;
        if (name == u"Proto.WMF") return 9;
        if (name == u"ProtocolNode") return 10;
        return 0;
    }
    // A test of the prefix alone: "Proto.WMF" passes and "MyProto" doesn't.
    bool IsProtocolNodeName(const char16_t* iconName) override {
        return std::u16string(iconName).rfind(u"Proto", 0) == 0;
    }
    // "pkg/tools" becomes "Package tools"; other authors are shown unchanged, and null is read as
    // empty.
    void GetDisplayAuthor(const char16_t* author, kestrel::WideString& display) override {
        const std::u16string text(author != nullptr ? author : u"");
        display = text.rfind(u"pkg/", 0) == 0 ? (u"Package " + text.substr(4)).c_str() : text.c_str();
    }

    std::vector<std::u16string> asked;
};

}  // namespace treetest
