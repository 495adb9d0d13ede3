// iExplorerTreeSink and iExplorerItemLookups: what the explorer's XML tree reader writes its items
// through, and the application's answers it asks for.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/BaseString.h"

struct ComponentDefStruct;

// One tree control of the explorer, seen by its items. An item is an opaque handle of the tree;
// null stands for the tree's root (items inserted under null are top-level items).
class iExplorerTreeSink {
public:
    using Item = void*;

    virtual ~iExplorerTreeSink() = default;
    // Appends an item as the last child of the parent, with its text, image, selected image and its
    // record, which the tree owns from then on; the new item.
    virtual Item InsertItem(Item parent, const kestrel::WideString& text, std::int32_t image,
                            std::int32_t selectedImage, std::unique_ptr<ComponentDefStruct> record) = 0;
    // The item's parent (null for a top-level item and for null).
    virtual Item GetParentItem(Item item) = 0;
    // The item's record, or null (also for null).
    virtual ComponentDefStruct* GetItemRecord(Item item) = 0;
    // Shows the lock state of the item's record (its overlay image).
    virtual void DisplayLockStatus(Item item) = 0;
};

// What the reader needs of the application: its icon catalogue and the display of authors.
class iExplorerItemLookups {
public:
    virtual ~iExplorerItemLookups() = default;
    // The image of the icon name in the trees' image list.
    virtual std::int32_t GetIconIndex(const char16_t* iconName) = 0;
    // Whether the icon name names a protocol node.
    virtual bool IsProtocolNodeName(const char16_t* iconName) = 0;
    // The author as shown (a package's display name).
    virtual void GetDisplayAuthor(const char16_t* author, kestrel::WideString& display) = 0;
};
