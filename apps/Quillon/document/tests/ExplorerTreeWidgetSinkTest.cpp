// The tree reader into a real tree widget: items, their records and their icons, the lock shown as
// the overlaid image.
#include <fstream>
#include <iterator>

#include <QtGui/QImage>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "document/ui/ExplorerTreeWidgetSink.h"
#include "document/model/GUIXMLTreeReader.h"
#include "shell/model/QuillonClasses.h"
#include "document/tests/RecordingTreeSink.h"
#include "connection/model/ServerConnection.h"
#include "appframe/ImageList.h"
#include "kestrel/Class.h"

namespace {

// Reading in binary mode hands the bytes on unchanged. The extra parentheses around the first
// iterator keep the line from being parsed as a function declaration. A file that cannot be opened
// gives an empty array and no error here.
kestrel::Array<unsigned char> treeFixture(const char* name) {
    std::ifstream file(std::string(QUILLON_DOCUMENT_TEST_DATA) + "/" + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    return bytes;
}

// One pixel is enough to tell the icons apart because each test image is a square of a single
// colour. Converting to one format first makes the values comparable.
QRgb pixelOf(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32).pixel(2, 2);
}

TEST(ExplorerTreeWidget, TheListingShowsAsItemsWithTheirIconsAndRecords) {
    appframe::ImageList images;
    // Eleven images get the indexes 0 to 10, each with its own colour: image 0 is (0, 255, 100),
    // image 9 is (180, 75, 100).
    for (int i = 0; i < 11; ++i) {
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(qRgb(20 * i, 255 - 20 * i, 100));
        images.Add(square);
    }
    QTreeWidget tree;
    CExplorerTreeWidgetSink sink(tree, images);
    treetest::TableLookups lookups;
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    GUIXMLTreeBuildContext context;
    context.connection = static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag()));
    // The name matches the lock holder in the listing, which makes the lock one of the user's own.
    context.connection->SetUserName(u"user");
    context.secondTree = &sink;
    context.secondTreePath = u"Protocols";
    GUIXMLTreeReader reader(lookups);
    ASSERT_TRUE(reader.BuildTreeFromXML(context, treeFixture("tree-components.xml")));

    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* folder = tree.topLevelItem(0);
    EXPECT_EQ(folder->text(0), QStringLiteral("Pkg"));
    EXPECT_EQ(pixelOf(folder->icon(0)), pixelOf(images.GetIcon(0)));
    ASSERT_EQ(folder->childCount(), 5);
    EXPECT_EQ(folder->child(1)->text(0), QStringLiteral("Bare"));
    EXPECT_EQ(pixelOf(folder->child(2)->icon(0)), pixelOf(images.GetIcon(9)));
    EXPECT_EQ(pixelOf(folder->child(4)->icon(0)), pixelOf(images.GetIcon(7)));
    const ComponentDefStruct* record = CExplorerTreeWidgetSink::RecordOf(folder->child(4));
    ASSERT_NE(record, nullptr);
    // Backslashes join the levels, while the slash inside the item's own name stays as it is.
    EXPECT_EQ(record->path, u"Protocols\\Pkg\\tools/Item");
    EXPECT_EQ(CExplorerTreeWidgetSink::RecordOf(folder)->treeItemKind, ComponentDefStruct::KindPackageItemsFolder);
    // "Full" is held by its own user: the green lock over its image, a new image of the list.
    EXPECT_EQ(images.GetImageCount(), 12);
    EXPECT_EQ(pixelOf(folder->child(0)->icon(0)), pixelOf(images.GetIcon(11)));
}

}  // namespace
