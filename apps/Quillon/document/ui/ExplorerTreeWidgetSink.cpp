// CExplorerTreeWidgetSink: tree items with their records and images for the tree reader.
#include "document/ui/ExplorerTreeWidgetSink.h"

#include <QtWidgets/QTreeWidget>

#include "connection/model/ComponentDefStruct.h"
#include "document/ui/WyvNetUiUtils.h"
#include "appframe/ImageList.h"
#include "appframe/Text.h"

namespace {

// A tree item that owns its record, so that the record goes with the item whoever deletes it.
class RecordItem : public QTreeWidgetItem {
public:
    // UserType is the mark by which RecordOf knows these items, so the two must change together.
    // The record may be null; RecordOf then answers null.
    explicit RecordItem(std::unique_ptr<ComponentDefStruct> record)
        : QTreeWidgetItem(UserType), m_record(std::move(record)) {}
    ComponentDefStruct* record() const { return m_record.get(); }

private:
    std::unique_ptr<ComponentDefStruct> m_record;
};

// Nothing checks the cast: the handle must be null or a tree item, as InsertItem and GetParentItem
// return.
QTreeWidgetItem* treeItem(iExplorerTreeSink::Item item) { return static_cast<QTreeWidgetItem*>(item); }

}  // namespace

CExplorerTreeWidgetSink::CExplorerTreeWidgetSink(QTreeWidget& tree, appframe::ImageList& images)
    : m_tree(tree), m_images(images) {}

// The unnamed parameter is the selected image, which is ignored: an item shows the same icon
// whether selected or not.
iExplorerTreeSink::Item CExplorerTreeWidgetSink::InsertItem(Item parent, const kestrel::WideString& text,
                                                            std::int32_t image, std::int32_t,
                                                            std::unique_ptr<ComponentDefStruct> record) {
    auto* item = new RecordItem(std::move(record));
    item->setText(0, appframe::toQString(text));
    item->setIcon(0, m_images.GetIcon(image));
    // Adding the item hands it to its parent or to the tree, which deletes it later, and its
    // record with it. A null parent makes a top-level item.
    if (parent != nullptr) {
        treeItem(parent)->addChild(item);
    } else {
        m_tree.addTopLevelItem(item);
    }
    return item;
}

iExplorerTreeSink::Item CExplorerTreeWidgetSink::GetParentItem(Item item) {
    // A top-level item has no parent, so a walk upwards ends with null.
    return item != nullptr ? treeItem(item)->parent() : nullptr;
}

ComponentDefStruct* CExplorerTreeWidgetSink::GetItemRecord(Item item) { return RecordOf(treeItem(item)); }

void CExplorerTreeWidgetSink::DisplayLockStatus(Item item) {
    ComponentDefStruct* record = RecordOf(treeItem(item));
    if (record == nullptr) {
        return;
    }
    // The index returned belongs to the list passed in, so the icon must come from that same
    // m_images. The icon is set once per call and does not follow later changes to the record.
    treeItem(item)->setIcon(0, m_images.GetIcon(CWyvNetUiUtils::GetOrCreateLockImageIndex(&m_images, record)));
}

ComponentDefStruct* CExplorerTreeWidgetSink::RecordOf(const QTreeWidgetItem* item) {
    // The type is tested before the static_cast because a tree may also hold plain items, whose
    // default type differs. Any other item class put into such a tree must not use UserType, or it
    // would be cast to RecordItem here.
    if (item == nullptr || item->type() != QTreeWidgetItem::UserType) {
        return nullptr;
    }
    return static_cast<const RecordItem*>(item)->record();
}
