// The flat result list on a real widget: heading rows, stepping past them, clicks on headings, the
// one-item drag, the Location column, column sorting and a fill stopped by a key.
#include <QtCore/QTemporaryDir>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QHeaderView>
#include <gtest/gtest.h>

#include <filesystem>

#include "connection/model/ServerList.h"
#include "explorer/model/SearchHitList.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/tests/SearchPaneDouble.h"
#include "explorer/ui/SearchResultList.h"
#include "zqcore/Settings.h"

namespace {

// Shows search hits in a real Qt tree widget and checks what the user would see and do there. A
// search fills the hit list from the in-memory tree, and the widget then rebuilds its rows from
// that list; neither step triggers the other. Clicks, tips and drags reach the widget as Qt events
// or through the view's own handlers, so the tests need a shown list with a real size. Column
// widths pass through the settings store, which those tests redirect to a temporary folder.
QStringList rowTexts(const QTreeWidget& list, int column = 0) {
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        texts.append(list.topLevelItem(row)->text(column));
    }
    return texts;
}

class ResultList : public testing::Test {
protected:
    // The list is sized and shown here because the click and tip tests ask it for row and header
    // positions.
    ResultList() {
        folder = pane.tree.Add(nullptr, u"Protocols", true);
        // Two hits of kind 2 (the name), two of kind 1 (the description only).
        add(u"Export Table", u"", u"carl");
        add(u"Data Export", u"", u"ann");
        add(u"Reader", u"exports rows", u"bob");
        add(u"Writer", u"exports files", u"ann");
        list.resize(500, 300);
        list.show();
    }
    ComponentDefStruct& add(const char16_t* name, const char16_t* description, const char16_t* owner) {
        ComponentDefStruct& record = pane.tree.Record(pane.tree.Add(folder, name, false));
        record.comment = description;
        record.owner = owner;
        record.hitScore = 0.0;
        return record;
    }
    // The hit list does not push its changes to the widget, so the rows have to be reset after
    // each search.
    void search(const char16_t* text) {
        hits.GenerateHitList(kestrel::WideString(text), false, nullptr);
        list.ResetResultList(-1, false);
    }

    // The order of these members matters: the hit list is built from the pane, and the widget from
    // both. Destruction runs the other way, so the widget goes first.
    TestSearchPane pane;
    ExplorerTreeItem folder{};
    CSearchHitList hits{pane};
    CSearchResultList list{pane, hits};
};

// Row 2 is the empty spacer and row 3 the heading, so the third hit, index 2, stands at row 4. A
// heading row has no item behind it and answers null, which callers have to expect.
TEST_F(ResultList, SuggestionsFollowTheDirectHitsUnderTheirHeading) {
    search(u"exp");
    EXPECT_EQ(rowTexts(list), (QStringList{"Export Table", "Data Export", "", "Other Suggestions", "Reader", "Writer"}));
    EXPECT_EQ(list.ListIndexToHitIndex(4), 2);
    EXPECT_EQ(list.GetRowItem(3), nullptr);
    EXPECT_EQ(list.topLevelItem(3)->font(0).weight(), QFont::Bold);
}

TEST_F(ResultList, SteppingWrapsPastTheHeadingsAndAHeadingClickSelectsNothing) {
    search(u"exp");
    list.HighlightListItem(5, false, true);
    list.HighlightNextListItem(false, true);
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{list.topLevelItem(0)});
    list.HighlightListItem(1, false, true);
    list.HighlightNextListItem(false, true);
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{list.topLevelItem(4)});
    list.HighlightPrevListItem(false, true);
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{list.topLevelItem(1)});

    // Starts from an empty selection, so that anything selected afterwards must come from the
    // click on the heading.
    list.clearSelection();
    const QRect heading = list.visualItemRect(list.topLevelItem(3));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, heading.center());
    EXPECT_TRUE(list.selectedItems().isEmpty());
}

// The list's drag as the view starts it once the mouse has moved far enough.
struct DraggedList : CSearchResultList {
    using CSearchResultList::CSearchResultList;
    // startDrag is protected in the Qt view, so only a derived class can call it without
    // simulating mouse moves.
    void drag() { startDrag(Qt::CopyAction | Qt::MoveAction); }
};

TEST_F(ResultList, OnlyASingleSelectedRowIsDragged) {
    DraggedList dragging(pane, hits);
    std::vector<std::u16string> dragged;
    // The starter is static and thus shared by the lists. It captures the local vector by
    // reference, so it has to be taken out again before the test ends.
    CSearchListBase::SetDragStarter([&](const ComponentDefStruct& item, QWidget*) { dragged.emplace_back(item.name.c_str()); });
    hits.GenerateHitList(kestrel::WideString(u"exp"), false, nullptr);
    dragging.ResetResultList(-1, false);
    const struct {
        std::vector<int> rows;
        std::vector<std::u16string> dragged;
    } cases[] = {{{0, 1}, {}}, {{4}, {u"Reader"}}};
    // Two selected rows start no drag at all, not even for the first. Row 4 is the first
    // suggestion, "Reader", which also shows that the dragged item is looked up past the spacer
    // and heading.
    for (const auto& c : cases) {
        dragged.clear();
        dragging.clearSelection();
        for (const int row : c.rows) {
            dragging.topLevelItem(row)->setSelected(true);
        }
        dragging.drag();
        EXPECT_EQ(dragged, c.dragged) << c.rows.size();
    }
    CSearchListBase::SetDragStarter(nullptr);
}

TEST_F(ResultList, TwoServersShowTheirLocationUntilOneGoes) {
    pane.singleServer = false;
    pane.tree.connectedServers = 2;
    search(u"exp");
    EXPECT_EQ(list.GetColumnTitles(), (QStringList{"Name", "Location", "Author", "Date"}));
    // Only the count of connected servers changes. Resetting the rows without a new search must
    // remove the column from the titles and from the widget's header.
    pane.tree.connectedServers = 1;
    list.ResetResultList(-1, false);
    EXPECT_EQ(list.GetColumnTitles(), (QStringList{"Name", "Author", "Date"}));
    EXPECT_EQ(list.headerItem()->text(1), "Author");
}

// Beside the primary server's items another server's are grey; no row takes the read-only
// background off a load balancer.
TEST_F(ResultList, AnotherServersRowsAreGrey) {
    const kestrel::Ptr<CQNServerConnection> primary = explorertest::Connection(u"ann");
    const kestrel::Ptr<CQNServerConnection> other = explorertest::Connection(u"ann", u"http://other.test:8080/veltrane/locator");
    // The server appended first is the one expected to count as primary: its item keeps the normal
    // colour, and so does the item that was given no connection.
    CQNServerList::GetInstance().Append(primary.get());
    CQNServerList::GetInstance().Append(other.get());
    add(u"Exporter Here", u"", u"ann").connection = primary;
    add(u"Exporter There", u"", u"ann").connection = other;
    add(u"Exporter Anywhere", u"", u"ann");
    pane.singleServer = false;
    pane.tree.connectedServers = 2;
    search(u"exporter");
    // The server list is a singleton that outlives this test, so it is cleared before the ASSERT
    // below, which would leave the test early on failure.
    CQNServerList::GetInstance().Clear();
    ASSERT_EQ(rowTexts(list), (QStringList{"Exporter Anywhere", "Exporter Here", "Exporter There"}));
    const QColor grey = list.palette().color(QPalette::Disabled, QPalette::Text);
    const struct {
        int row;
        bool grey;
    } rows[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& r : rows) {
        for (int column = 0; column < list.columnCount(); ++column) {
            const QVariant foreground = list.topLevelItem(r.row)->data(column, Qt::ForegroundRole);
            // An invalid foreground means that the row sets no colour of its own. Each column is
            // checked because colours are set per cell.
            EXPECT_EQ(foreground.isValid() && foreground.value<QBrush>().color() == grey, r.grey) << r.row << " " << column;
            EXPECT_FALSE(list.topLevelItem(r.row)->data(column, Qt::BackgroundRole).isValid());
        }
    }
}

// Sorting by a column drops the spacer and heading, so four rows remain of the six. Both kinds
// mix: "Data Export" and "Writer" share the owner "ann" and are ordered by name. The second click
// on the same header reverses the order.
TEST_F(ResultList, AuthorSortsAscendingThenDescendingWithoutHeadings) {
    search(u"exp");
    const int author = list.GetColumnIndex("Author");
    // Five pixels into the section and halfway down the header, which lands on the title and not
    // on the edge used for resizing.
    const QPoint click(list.header()->sectionViewportPosition(author) + 5, list.header()->height() / 2);
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, Qt::NoModifier, click);
    EXPECT_EQ(rowTexts(list, author), (QStringList{"ann", "ann", "bob", "carl"}));
    EXPECT_EQ(rowTexts(list).first(), "Data Export") << "the same owner orders by name";
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, Qt::NoModifier, click);
    EXPECT_EQ(rowTexts(list, author), (QStringList{"carl", "bob", "ann", "ann"}));
    EXPECT_TRUE(list.header()->isSortIndicatorShown());
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ResultList, AKeyDuringTheFillEmptiesTheList) {
    search(u"exp");
    ASSERT_EQ(list.topLevelItemCount(), 6);
    // Two polls pass and the third interrupts. The fill then returns false and leaves no rows
    // rather than a part of them, so no row can stand for a hit that was not reached.
    pane.pollsBeforeInterrupt = 2;
    EXPECT_FALSE(list.RepopulateList(true));
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

}  // namespace

namespace {

// A settings store of the test's own.
class ResultListWidths : public testing::Test {
protected:
    // The old value is read in the initialisers, before the body overwrites it. The folder is
    // created only after the variable points to the temporary path, since GetFolder is meant to
    // resolve below it.
    ResultListWidths() : m_previous(qgetenv("XDG_CONFIG_HOME")), m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", m_temp.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
    }
    ~ResultListWidths() override {
        // qgetenv gives an empty value both for an unset variable and for one set to nothing, so
        // the flag decides whether to restore or to remove it.
        if (m_had) {
            qputenv("XDG_CONFIG_HOME", m_previous);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

private:
    QTemporaryDir m_temp;
    QByteArray m_previous;
    bool m_had;
};

TEST_F(ResultListWidths, TheUsersColumnWidthsComeBackUnderThePanesTitle) {
    TestSearchPane pane;
    CSearchHitList hits(pane);
    QList<int> defaults;
    {
        // The inner scope matters: this list has to be destroyed before the next is created, as
        // nothing here saves the changed width explicitly.
        CSearchResultList list(pane, hits);
        list.Create("Protocols", 600);
        defaults = list.DefaultColumnWidths(600);
        // The name column takes half of the 600 pixels. It comes back as 300 below, while the
        // second column returns with the 123 set by hand.
        EXPECT_EQ(list.columnWidth(0), 300);
        EXPECT_EQ(list.columnWidth(1), defaults[1]);
        list.setColumnWidth(1, 123);
    }
    CSearchResultList again(pane, hits);
    again.Create("Protocols", 600);
    EXPECT_EQ(again.columnWidth(1), 123);
    EXPECT_EQ(again.columnWidth(0), 300);
    // Another title finds no stored widths and so starts from the defaults.
    CSearchResultList otherPane(pane, hits);
    otherPane.Create("Components", 600);
    EXPECT_EQ(otherPane.columnWidth(1), defaults[1]) << "each pane keeps its own";
}

}  // namespace

namespace {

TEST_F(ResultList, AHitsSummaryIsItsTip) {
    search(u"exp");
    // Changed after the rows were filled, so the tip has to read the record when it is asked for.
    list.GetRowItem(4)->comment = u"Reads the rows of a file";
    const QRect reader = list.visualItemRect(list.topLevelItem(4));
    // Sent directly to the viewport, which avoids waiting for the hover delay. The first position
    // is in viewport coordinates and selects the row, the second places the tip on the screen.
    QHelpEvent tip(QEvent::ToolTip, reader.center(), list.viewport()->mapToGlobal(reader.center()));
    QApplication::sendEvent(list.viewport(), &tip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith("Reads the rows of a file")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("bob")) << "the owner in brackets";
    QToolTip::hideText();
    // Waits at most 100 times 20 ms, two seconds. A tip still fading would otherwise be taken for
    // one shown by the heading.
    for (int wait = 0; wait < 100 && QToolTip::isVisible(); ++wait) {
        QTest::qWait(20);  // the tip fades out
    }
    ASSERT_FALSE(QToolTip::isVisible());
    const QRect heading = list.visualItemRect(list.topLevelItem(3));
    QHelpEvent none(QEvent::ToolTip, heading.center(), list.viewport()->mapToGlobal(heading.center()));
    QApplication::sendEvent(list.viewport(), &none);
    EXPECT_FALSE(QToolTip::isVisible()) << "a heading has no tip";
}

// Shown for the first time, the columns share the list's width in the proportions they had, none
// narrower than its title; later sizes and the user's own widths are left alone.
TEST_F(ResultListWidths, TheColumnsShareTheWidthOnceUnlessTheUsersWidthsCameBack) {
    TestSearchPane pane;
    CSearchHitList hits(pane);
    CSearchResultList list(pane, hits);
    list.Create("Protocols", 400);
    // Taken before the list is shown, since showing it changes the widths and only their
    // proportions are expected to survive.
    const QList<int> before = {list.columnWidth(0), list.columnWidth(1), list.columnWidth(2)};
    list.resize(800, 300);
    list.show();
    // Delivers the pending show and resize events, so that the widths are read after the columns
    // have been laid out.
    QApplication::processEvents();
    const int width = list.viewport()->width();
    int sum = 0;
    for (int c = 0; c < 3; ++c) {
        sum += list.columnWidth(c);
        EXPECT_GE(list.columnWidth(c), QFontMetrics(list.header()->font()).horizontalAdvance(list.headerItem()->text(c)));
    }
    EXPECT_EQ(sum, width) << "the width is shared out to the pixel";
    // Whole pixels and the minimum for each title shift the ratio a little, hence the tolerance.
    EXPECT_NEAR(list.columnWidth(0) * 1.0 / list.columnWidth(1), before[0] * 1.0 / before[1], 0.05);
    const int name = list.columnWidth(0);
    list.resize(600, 300);
    QApplication::processEvents();
    EXPECT_EQ(list.columnWidth(0), name) << "once";
    list.setColumnWidth(0, 77);
    list.hide();
    // Saved by hand because this list is still alive when the next one reads the settings.
    list.SaveColumnWidths();

    CSearchResultList again(pane, hits);
    again.Create("Protocols", 400);
    again.resize(800, 300);
    again.show();
    QApplication::processEvents();
    // Had the columns been shared out again at 800 pixels, 77 would have been scaled up; stored
    // widths switch the sharing off.
    EXPECT_EQ(again.columnWidth(0), 77) << "the user's own widths stay";
}

}  // namespace
