// CExplorerTreeWidgetSink: a QTreeWidget as the target of the explorer's tree reader.
#pragma once

#include <memory>

#include "document/model/ExplorerTreeSink.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace appframe {
class ImageList;
}

// Items become QTreeWidgetItems with the images of the shared image list; each item owns its
// record, which goes with the item. The lock state shows as the item's overlaid image.
class CExplorerTreeWidgetSink : public iExplorerTreeSink {
public:
    // The tree and the image list must outlive the sink.
    CExplorerTreeWidgetSink(QTreeWidget& tree, appframe::ImageList& images);

    Item InsertItem(Item parent, const kestrel::WideString& text, std::int32_t image, std::int32_t selectedImage,
                    std::unique_ptr<ComponentDefStruct> record) override;
    Item GetParentItem(Item item) override;
    ComponentDefStruct* GetItemRecord(Item item) override;
    void DisplayLockStatus(Item item) override;

    // The record of a tree item that this sink made, or null.
    static ComponentDefStruct* RecordOf(const QTreeWidgetItem* item);

private:
    QTreeWidget& m_tree;
    appframe::ImageList& m_images;
};
