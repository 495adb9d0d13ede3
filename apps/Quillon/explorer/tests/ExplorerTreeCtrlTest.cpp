// The explorer's tree window on a real view: the rows it shows, a folder read when its expander
// opens it, a branch rebuilt while the others stay open, a double-click and the drag of a
// selection.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QToolTip>

#include "appframe/Text.h"
#include "core/model/TestUtils.h"
#include "document/model/DragFormats.h"
#include "document/tests/RecordingTreeSink.h"
#include "connection/model/ServerConnection.h"
#include "explorer/ui/ExplorerTreeCtrl.h"
#include "document/ui/WyvNetUiUtils.h"
#include "connection/model/ComponentDefStruct.h"
#include "appframe/ImageList.h"

namespace explorerctrltest {
namespace {

kestrel::WideString W(const char16_t* text) { return kestrel::WideString(text); }

// A null buffer is read as an empty literal and gives an empty string. The result also serves as
// the key of the maps below.
std::string narrowOf(const kestrel::WideString& text) {
    return QString::fromUtf16(text.c_str() != nullptr ? text.c_str() : u"").toStdString();
}

// The connection of a user, without a server behind it.
kestrel::Ptr<CQNServerConnection> connectionOf(const char16_t* user, const char16_t* endpoint) {
    kestrel::Ptr<CQNServerConnection> made(CQNServerConnection::newInstance());
    made->SetConfiguredEndpoint(endpoint);
    made->SetUserName(user);
    return made;
}

// Documents by path for any server, and how often each was read.
class Documents : public iExplorerTreeHost {
public:
    // Plain pointers that own nothing; the fixture's counted pointers keep the connections alive.
    std::vector<CQNServerConnection*> servers;
    std::map<std::string, std::string> documents;
    // Counted by path alone, so reads of the same folder on two servers add up in one number.
    std::map<std::string, int> reads;

    std::vector<CQNServerConnection*> GetServers() override { return servers; }
    void GetFolderState(CQNServerConnection&, const kestrel::WideString& path, Bytes& bytes) override {
        const std::string key = narrowOf(path);
        ++reads[key];
        // A path without an entry makes at() throw, so a test has to supply a document for any
        // folder it causes to be read.
        const std::string& text = documents.at(key);
        // Emptied first because the text is appended: without this, whatever the caller's buffer
        // held would stay in front of the document.
        bytes.resize(0);
        bytes.append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    }
    // The stamp stays the same even when a test replaces a document, so it gives no sign of the
    // change. The test that does so asks for the rebuild itself.
    int GetLastModifiedStamp(CQNServerConnection&, const kestrel::WideString&) override { return 1; }
};

// The window with its drag start reachable.
class DraggingCtrl : public CExplorerTreeCtrl {
public:
    using CExplorerTreeCtrl::CExplorerTreeCtrl;
    using CExplorerTreeCtrl::startDrag;
};

// Two logged-on servers in one network tree, bob's as the primary and dora's as the other, both
// served by the same documents. A path alone therefore does not name a single row, and lookups
// take the server as well.
class ExplorerTreeCtrlTest : public testing::Test {
protected:
    ExplorerTreeCtrlTest() {
        // States and documents are in place before the tree is given its server and updated. Tests
        // that change them later call UpdateBranch or UpdateServerTree to bring the change into
        // the tree.
        primary->SetState(CQNServerConnection::StateLoggedOn);
        other->SetState(CQNServerConnection::StateLoggedOn);
        host.servers = {primary.get(), other.get()};
        // Step9 stands before Sorter in the document, while the first test expects Sorter as the
        // upper row: the order on screen is not the order of the document. Report and Step9 are
        // marked as protocols, Sorter is not.
        host.documents["Protocols"] = "<Tab><Folder name='Demo'><Component name='Report'><isproto>true</isproto>"
                                      "</Component></Folder><Component name='Step9'><isproto>true</isproto>"
                                      "</Component><Component name='Sorter'/></Tab>";
        host.documents["Components"] = "<Tab><Folder name='Chemistry'><Component name='Mol'/></Folder></Tab>";
        // The two users' own folders are empty but still need an entry, as the lookup by path
        // throws without one.
        host.documents["bob"] = "<Tab/>";
        host.documents["dora"] = "<Tab/>";
        tree.SetServer(primary.get());
        tree.UpdateView(1);
        ctrl.resize(300, 400);
        ctrl.show();
        // Row rectangles and mouse events are only of use once the window is on screen. EXPECT is
        // used because GoogleTest's ASSERT macros cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ctrl));
    }
    // A path that is not in the tree gives an invalid index, which the tests use to show that an
    // item is gone. Look the index up again after a branch was read or rebuilt instead of keeping
    // an old one.
    QModelIndex indexOf(const char16_t* path, CQNServerConnection* server) {
        return static_cast<CExplorerTreeItemModel*>(ctrl.model())
            ->indexOf(tree.findItemPath(W(path), server, CExplorerTreeModel::AnyItem));
    }
    // Handling one event can post another, so several passes are made. This does not wait for
    // timers that are still running; the hover test needs a real wait.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }
    // A drag of the format entering the tree and resting at the viewport point past the hover
    // time, then leaving. True when the tree refused the drop.
    bool dragRestsAt(const QPoint& at, const QString& format) {
        // The drag events only point to this data, so it has to live until the last of them is
        // sent.
        QMimeData data;
        data.setData(format, QByteArray("1"));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Sent to the viewport because an item view receives its drag events there, with positions
        // in viewport coordinates.
        QApplication::sendEvent(ctrl.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ctrl.viewport(), &move);
        // Taken before the wait, as a folder that opens meanwhile moves the rows below it.
        const bool refused = !move.isAccepted();
        // Waits 300 ms longer than the hover time. qWait keeps the event loop running, so a hover
        // timer can fire; a plain sleep would hold it back.
        QTest::qWait(CQNTestUtils::GetExplorerMouseHoveringTimeInMSec() + 300);
        settle();
        // Ends the drag, so that no hover is left over for the next one.
        QDragLeaveEvent leave;
        QApplication::sendEvent(ctrl.viewport(), &leave);
        return refused;
    }

    // The order of these members matters. The control is given the tree, and the tree is given the
    // host, so they are built in that order and destroyed in reverse, with the connections going
    // last.
    kestrel::Ptr<CQNServerConnection> primary = connectionOf(u"bob", u"http://primary.test:1/veltrane/locator");
    kestrel::Ptr<CQNServerConnection> other = connectionOf(u"dora", u"http://other.test:2/veltrane/locator");
    Documents host;
    treetest::TableLookups lookups;
    CExplorerTreeModel tree{CExplorerTreeModel::Network, W(u"Network"), host, lookups};
    // No image list is supplied here, so the rows have no images. The test of the lock overlay
    // builds a control of its own with a list.
    DraggingCtrl ctrl{tree, [] { return static_cast<appframe::ImageList*>(nullptr); }, nullptr};
};

TEST_F(ExplorerTreeCtrlTest, TheNetworkTreeShowsThePrimarysFoldersReadAndTheOthersWaiting) {
    // No server is named, and the rows below show that it is the primary's folder that opens.
    ctrl.ExpandPath(W(u"Protocols"));
    settle();
    const QStringList lines = ctrl.Lines();
    // Eight rows: the primary's server row, six below it and the closed row of the other server.
    // Fatal because the checks that follow read the lines by number.
    ASSERT_EQ(lines.size(), 8) << lines.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("http://primary.test:1 (Unknown) - bob"))) << lines[0].toStdString();
    // Two spaces stand for one level, and a plus marks a closed row that can be opened. bob has no
    // plus because his folder is empty, and Protocols has none because it is open.
    EXPECT_EQ(lines.mid(1, 6).join(QStringLiteral(" / ")).toStdString(),
              "  bob /   Protocols /     +Demo /     Sorter /     Step9 /   +Components");
    // The other server's folders hold their placeholders until opened.
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("+http://other.test:2"))) << lines[7].toStdString();
    // A single read in total means that the primary's folder was read once and the other server's
    // of the same name not yet.
    EXPECT_EQ(host.reads["Protocols"], 1);

    // Opening the other server's "Protocols" by its expander reads it, once.
    ctrl.expand(ctrl.model()->index(1, 0, QModelIndex()));
    settle();
    EXPECT_TRUE(ctrl.Lines().contains(QStringLiteral("  +Protocols")));
    const QModelIndex otherProtocols = indexOf(u"Protocols", other.get());
    ASSERT_TRUE(otherProtocols.isValid());
    ctrl.expand(otherProtocols);
    settle();
    // One read for the primary and one for the other server, since the count goes by path.
    EXPECT_EQ(host.reads["Protocols"], 2);
    // Looked up again because reading the folder puts its real items in the placeholder's stead;
    // the folder has to stay open through that change.
    EXPECT_TRUE(ctrl.isExpanded(indexOf(u"Protocols", other.get())));
    EXPECT_TRUE(ctrl.Lines().contains(QStringLiteral("    +Demo")));
    EXPECT_FALSE(ctrl.Lines().contains(QStringLiteral("      To Be Loaded")));
}

TEST_F(ExplorerTreeCtrlTest, ABranchRebuildsAloneAndTheOthersStayOpen) {
    // Two branches are opened below their top folders, so that both the rebuilt one and the
    // untouched one have an open state to lose.
    ctrl.ExpandPath(W(u"Protocols\\Demo"));
    ctrl.ExpandPath(W(u"Components\\Chemistry"));
    settle();
    // The folder keeps its name while its content goes from Report to Fresh. The name lets the
    // open state be matched, and the content proves that the new document was read.
    host.documents["Protocols"] = "<Tab><Folder name='Demo'><Component name='Fresh'/></Folder></Tab>";
    // A save on the primary's "Protocols" reported by another tree.
    tree.UpdateBranch(W(u"Protocols"), primary.get());
    settle();
    // Demo now comes from the new document and still has to be open, so its open state must
    // survive the change of its nodes.
    EXPECT_TRUE(ctrl.isExpanded(indexOf(u"Protocols\\Demo", primary.get())));
    EXPECT_TRUE(ctrl.isExpanded(indexOf(u"Components\\Chemistry", primary.get())));
    EXPECT_TRUE(indexOf(u"Protocols\\Demo\\Fresh", primary.get()).isValid());
    EXPECT_FALSE(indexOf(u"Protocols\\Demo\\Report", primary.get()).isValid());
    EXPECT_EQ(host.reads["Components"], 1) << "the other branch was not read again";
}

TEST_F(ExplorerTreeCtrlTest, ADoubleClickOpensAnItemAndADragCarriesTheSelection) {
    std::vector<std::string> opened;
    std::vector<std::string> dragged;
    // These actions refer to the two local lists, while the control belongs to the fixture and
    // outlives them. Nothing may trigger the actions once the test body has ended.
    CExplorerTreeCtrl::Actions actions;
    actions.open = [&](const ComponentDefStruct& item, int how) {
        opened.push_back(narrowOf(item.name) + " " + std::to_string(how));
    };
    // Receives the records of the selection in place of a real drag, so the test can note their
    // names without a drag loop.
    actions.startDrag = [&](const std::vector<ComponentDefStruct>& records, QWidget*) {
        for (const ComponentDefStruct& record : records) {
            dragged.push_back(narrowOf(record.name));
        }
    };
    ctrl.SetActions(actions);
    ctrl.ExpandPath(W(u"Protocols"));
    settle();
    const QModelIndex step = indexOf(u"Protocols\\Step9", primary.get());
    ASSERT_TRUE(step.isValid());
    // The window is small, so the row is brought into view first; a click outside the viewport
    // would not hit it.
    ctrl.scrollTo(step);
    settle();
    const QPoint at = ctrl.visualRect(step).center();
    ASSERT_TRUE(ctrl.viewport()->rect().contains(at));
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A folder opens by its expander, not as a document.
    QTest::mouseDClick(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier,
                       ctrl.visualRect(indexOf(u"Protocols", primary.get())).center());
    // Exactly one entry: neither the single click nor the double-click on the folder may add
    // another. The 0 is the way of opening that a double-click reports.
    EXPECT_EQ(opened, std::vector<std::string>{"Step9 0"});
    EXPECT_EQ(CExplorerTreeModel::ActionFor(tree.findItemPath(W(u"Protocols\\Step9"), primary.get(),
                                                              CExplorerTreeModel::ItemsOnly)->record.get(), 0),
              CExplorerTreeModel::OpenProtocol);

    // Drops what the clicks above left selected, so that only the two items named here are
    // dragged.
    ctrl.selectionModel()->select(step, QItemSelectionModel::ClearAndSelect);
    ctrl.selectionModel()->select(indexOf(u"Protocols\\Sorter", primary.get()), QItemSelectionModel::Select);
    ctrl.startDrag(Qt::CopyAction);
    // Step9 comes first although Sorter is the row above it, so the records do not come in the
    // order of the rows.
    EXPECT_EQ(dragged, (std::vector<std::string>{"Step9", "Sorter"}));
    // Items of two folders never leave together.
    dragged.clear();
    // Report lies in Demo, the other two directly in Protocols. One item from another folder stops
    // the whole drag; the two that belong together are not sent without it.
    ctrl.selectionModel()->select(indexOf(u"Protocols\\Demo\\Report", primary.get()), QItemSelectionModel::Select);
    ctrl.startDrag(Qt::CopyAction);
    EXPECT_TRUE(dragged.empty());
}

TEST_F(ExplorerTreeCtrlTest, AServersTipShowsOverItsLabelAndNotOverTheRestOfItsRow) {
    other->SetState(CQNServerConnection::StateLogOnFailed);
    other->SetLastError(u"The password was refused.");
    // The state and the error are set on the connection alone; this call brings them into the
    // server's row, whose text is checked below.
    tree.UpdateServerTree(other.get());
    // Widened so that the row runs well past its label. The check below asks for more than 40
    // pixels, and the point 30 pixels past the label is then still on the row.
    ctrl.resize(900, 400);
    settle();
    const QModelIndex row = ctrl.model()->index(1, 0, QModelIndex());
    const ExplorerTreeNode* node = CExplorerTreeItemModel::nodeOf(row);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(narrowOf(node->text).find("Failed to login") != std::string::npos) << narrowOf(node->text);
    const QRect label = ctrl.LabelRect(row);
    ASSERT_TRUE(label.isValid());
    ASSERT_LT(label.right() + 40, ctrl.visualRect(row).right()) << "the row is wider than its label";
    // The tip is shared by the whole application and does not vanish at once when hidden. The old
    // one must be gone before the event is sent, or its text would be taken for the new answer. An
    // empty string means that no tip appeared.
    const auto tipAt = [&](const QPoint& point) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
        QHelpEvent help(QEvent::ToolTip, point, ctrl.viewport()->mapToGlobal(point));
        QApplication::sendEvent(ctrl.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(label.center()), QStringLiteral("The password was refused."));
    EXPECT_EQ(tipAt(QPoint(label.right() + 30, label.center().y())), QString()) << "past the label";
    EXPECT_EQ(tipAt(ctrl.visualRect(ctrl.model()->index(0, 0, QModelIndex())).center()), QString())
        << "a logged-on server has no tip";
    // Leaves no tip on screen for the tests that follow.
    QToolTip::hideText();
}

// The item images as the program gives them: a locked item's with the lock overlay, green for the
// user's own lock and red for another's, each made in the list once.
class LockImagesServices : public iComponentDefServices {
public:
    int GetLockImageIndex(appframe::ImageList* list, const ComponentDefStruct& item) override {
        // Uses the program's own drawing, so the test covers the real overlay and not a
        // substitute.
        return CWyvNetUiUtils::GetOrCreateLockImageIndex(list, &item);
    }
    double GetHitScore(const ComponentDefStruct&, int) override { return 0.0; }
};

TEST_F(ExplorerTreeCtrlTest, ALockedItemShowsItsImageWithTheLockOverlay) {
    // Declared before the control that draws from it, so the list is destroyed after that control.
    appframe::ImageList images;
    QImage plain(16, 16, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    // The twelve images are the same white square, so a difference between two icons can come only
    // from the overlay and not from the kind of item.
    for (int i = 0; i < 12; ++i) {
        images.Add(plain);
    }
    LockImagesServices services;
    // The services are set for the type as a whole and point to a local object, so they have to be
    // taken back before the test ends.
    ComponentDefStruct::SetServices(&services);
    // A second control on the same tree, this one with images; the fixture's own control has none.
    DraggingCtrl shown{tree, [&images] { return &images; }, nullptr};
    shown.ExpandPath(W(u"Protocols"));
    settle();
    // Asks the model for the icon on each call, and converts it to one pixel format so that two
    // images can be compared directly.
    const auto iconOf = [&](const char16_t* path) {
        const QModelIndex at = static_cast<CExplorerTreeItemModel*>(shown.model())
                                   ->indexOf(tree.findItemPath(W(path), primary.get(), CExplorerTreeModel::AnyItem));
        return qvariant_cast<QIcon>(at.data(Qt::DecorationRole)).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    ComponentDefStruct* step = tree.findItemPath(W(u"Protocols\\Step9"), primary.get(), CExplorerTreeModel::ItemsOnly)->record.get();
    ComponentDefStruct* sorter = tree.findItemPath(W(u"Protocols\\Sorter"), primary.get(), CExplorerTreeModel::ItemsOnly)->record.get();
    const QImage unlocked = iconOf(u"Protocols\\Step9");
    // Counted after the unlocked icon was fetched, so growth from here on is due to the locks.
    const int before = images.GetImageCount();
    // Changes the tree's own records. No update of the tree follows, so the next request for the
    // icon has to see the lock by itself.
    step->lockValue = sorter->lockValue = 1;
    step->lockLimit = sorter->lockLimit = 10;
    // bob is the user of the primary connection, so this lock is his own and carl's is another's.
    step->lockedBy = u"bob";
    sorter->lockedBy = u"carl";
    const QImage own = iconOf(u"Protocols\\Step9");
    const QImage others = iconOf(u"Protocols\\Sorter");
    EXPECT_NE(own, unlocked) << "the lock drawn over the image";
    EXPECT_NE(own, others) << "the user's own lock and another's differ";
    const int made = images.GetImageCount();
    EXPECT_GT(made, before);
    // Asking a second time must give the same picture without adding to the list; otherwise it
    // would grow with each repaint.
    EXPECT_EQ(iconOf(u"Protocols\\Step9"), own);
    EXPECT_EQ(images.GetImageCount(), made) << "drawn again from the list";
    ComponentDefStruct::SetServices(nullptr);
}

// A long connection error wraps in a tip no wider than 500 pixels; its words stay whole and escaped.
// The text is narrower than the screen, which the tip window would wrap at of its own.
TEST_F(ExplorerTreeCtrlTest, ALongTipWrapsWithinFiveHundredPixels) {
    const QFontMetrics metrics(QToolTip::font());
    // The ampersand is there for the escaping check further down.
    QString error = QStringLiteral("The server of R&D refused the connection.");
    // Measured in the tip's own font, so the line is at least 650 pixels wide whatever the font,
    // and cannot fit into 500 without wrapping.
    while (metrics.horizontalAdvance(error) < 650) {
        error += QStringLiteral(" Try again");
    }
    ASSERT_GT(ctrl.screen()->geometry().width(), metrics.horizontalAdvance(error) + 50);
    other->SetState(CQNServerConnection::StateLogOnFailed);
    other->SetLastError(appframe::toWideString(error).c_str());
    tree.UpdateServerTree(other.get());
    ctrl.resize(900, 400);
    settle();
    const QModelIndex row = ctrl.model()->index(1, 0, QModelIndex());
    const QPoint at = ctrl.LabelRect(row).center();
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, ctrl.viewport()->mapToGlobal(at));
    QApplication::sendEvent(ctrl.viewport(), &help);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    // Finding the escaped ampersand shows that the tip is given as rich text, where a message's
    // special characters must not be read as markup.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("R&amp;D"))) << QToolTip::text().toStdString();
    const QWidget* shown = nullptr;
    // QToolTip does not hand out its window, so it is found among the top-level widgets by the
    // object name Qt gives it. It must also be visible, as a hidden one may still exist.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) {
            shown = top;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_LE(shown->width(), 520) << "500 pixels and the tip's frame";
    // At least 650 pixels of text in a width of about 500 needs two lines or more.
    EXPECT_GE(shown->height(), 2 * metrics.height()) << "wrapped over two lines or more";
    QToolTip::hideText();
}

TEST_F(ExplorerTreeCtrlTest, ADragOfTheDesignersItemsRestingOnAClosedFolderOpensIt) {
    ctrl.ExpandPath(W(u"Protocols"));
    settle();
    const QModelIndex demo = indexOf(u"Protocols\\Demo", primary.get());
    ASSERT_TRUE(demo.isValid());
    // The folder has to be closed at the start, or finding it open at the end would prove nothing.
    ASSERT_FALSE(ctrl.isExpanded(demo));
    const QPoint at = ctrl.visualRect(demo).center();
    const auto dragOver = [&](const QString& format) { return dragRestsAt(at, format); };
    // Another program's drag (or plain text) opens nothing.
    dragOver(QStringLiteral("text/plain"));
    // The foreign format comes first because the folder is still closed then. After the designer's
    // drag has opened it, this could no longer be shown.
    EXPECT_FALSE(ctrl.isExpanded(indexOf(u"Protocols\\Demo", primary.get())));
    EXPECT_FALSE(dragOver(appframe::toQString(dragformats::TreeElementType()))) << "the folder takes the designer's items";
    EXPECT_TRUE(ctrl.isExpanded(indexOf(u"Protocols\\Demo", primary.get())));
    EXPECT_TRUE(ctrl.Lines().contains(QStringLiteral("      Report"))) << ctrl.Lines().join(QStringLiteral(" / ")).toStdString();
}

// Only folders and the servers' rows open under a drag: an item that is not a folder, even one
// holding items, hands the hover to the folder it lies in, which is open already.
TEST_F(ExplorerTreeCtrlTest, ADragRestingOnAnItemOpensOnlyFoldersAndServerRows) {
    ctrl.ExpandPath(W(u"Protocols"));
    settle();
    ExplorerTreeNode* sorter = tree.findItemPath(W(u"Protocols\\Sorter"), primary.get(), CExplorerTreeModel::AnyItem);
    ASSERT_NE(sorter, nullptr);
    ASSERT_FALSE(sorter->record->isFolder);
    // Gives Sorter a child, so that its row could be opened. Without one it would stay closed
    // whatever the hover did, and the case would pass for the wrong reason.
    tree.AddCategory(W(u"Inner"), sorter, primary.get(), 0);
    settle();
    const QString ours = appframe::toQString(dragformats::TreeElementType());
    struct Case {
        const char* name;
        // A function and not an index, because opening a row can rebuild its branch; the row is
        // looked up once before the drag and again after it.
        std::function<QModelIndex()> row;
        bool opens;
    };
    const Case cases[] = {
        {"a closed folder", [&] { return indexOf(u"Protocols\\Demo", primary.get()); }, true},
        {"another server's row", [&] { return ctrl.model()->index(1, 0, QModelIndex()); }, true},
        {"an item that is not a folder", [&] { return indexOf(u"Protocols\\Sorter", primary.get()); }, false},
    };
    for (const Case& item : cases) {
        const QModelIndex row = item.row();
        ASSERT_TRUE(row.isValid()) << item.name;
        ASSERT_FALSE(ctrl.isExpanded(row)) << item.name;
        // Guards the case that expects no opening: the row must have something to open.
        ASSERT_TRUE(ctrl.model()->hasChildren(row)) << item.name;
        // The rows opened by earlier cases push later ones down, so each row is brought into view
        // before its rectangle is taken.
        ctrl.scrollTo(row);
        settle();
        dragRestsAt(ctrl.visualRect(row).center(), ours);
        EXPECT_EQ(ctrl.isExpanded(item.row()), item.opens) << item.name << ": "
                                                           << ctrl.Lines().join(QStringLiteral(" / ")).toStdString();
    }
}

TEST(ExplorerOpenAction, ProtocolsOpenAndTheRestGoIntoTheProtocol) {
    ComponentDefStruct protocol;
    protocol.isProtocol = true;
    // Copied from the protocol, so it keeps that mark and differs only by the second one, which
    // turns a double-click from opening into inserting.
    ComponentDefStruct subprotocol = protocol;
    subprotocol.isSubprotocol = true;
    ComponentDefStruct component;
    ComponentDefStruct folder;
    folder.isFolder = true;
    struct Case {
        const char* why;
        const ComponentDefStruct* record;
        // The way of opening: 0 for a double-click, 2 for "open" and 3 for an insertion. A
        // protocol opens with 0 and is inserted with 3; a component-like one is inserted with 0
        // and opens with 2. A folder and a null record give no action.
        int how;
        CExplorerTreeModel::OpenAction expected;
    };
    const Case cases[] = {
        {"a protocol double-clicked", &protocol, 0, CExplorerTreeModel::OpenProtocol},
        {"a protocol inserted", &protocol, 3, CExplorerTreeModel::InsertItem},
        {"a component-like protocol double-clicked", &subprotocol, 0, CExplorerTreeModel::InsertItem},
        {"a component-like protocol opened by \"open\"", &subprotocol, 2, CExplorerTreeModel::OpenProtocol},
        {"a component", &component, 0, CExplorerTreeModel::InsertItem},
        {"a folder", &folder, 0, CExplorerTreeModel::OpenNothing},
        {"nothing", nullptr, 0, CExplorerTreeModel::OpenNothing},
    };
    for (const Case& row : cases) {
        // Adds the row's description to a failure message, since the check itself stands in one
        // line for the whole table.
        SCOPED_TRACE(row.why);
        EXPECT_EQ(CExplorerTreeModel::ActionFor(row.record, row.how), row.expected);
    }
}

}  // namespace
}  // namespace explorerctrltest
