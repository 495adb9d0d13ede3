// Tests of the report control: sorting and grouping many rows, the text dump against a fixture,
// in-place edits, selection, and the header clicks and expansion a user makes.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QtCore/QFile>
#include <QtGui/QBrush>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "grids/ReportControl.h"

namespace {

using grids::ReportControl;
using grids::ReportRecord;
using grids::ReportRow;

std::unique_ptr<ReportRecord> makeRecord(const std::vector<QString>& cells) {
    auto record = std::make_unique<ReportRecord>();
    for (const QString& cell : cells) {
        record->addItem(cell);
    }
    return record;
}

// The order a user expects of two cells: ignoring case first, then exactly.
int expectedOrder(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded : a.compare(b, Qt::CaseSensitive);
}

QString cell(const ReportRow* row, int column) { return row->record->item(column)->caption(); }

TEST(ReportControl, TenThousandRowsSortByEachColumnBothWaysAndGroupByOne) {
    ReportControl report;
    const QString words[] = {"apple", "Apple", "banana", "Cherry", "cherry", "", "date", "Banana"};
    for (int c = 0; c < 5; ++c) {
        report.addColumn(QString("Column %1").arg(c), 80);
    }
    std::unordered_map<const ReportRecord*, int> added;
    for (int i = 0; i < 10000; ++i) {
        const int scrambled = (i * 7919) % 10000;
        ReportRecord* record = report.addRecord(makeRecord({
            QString("R%1").arg(scrambled, 5, 10, QChar('0')),  // unique
            QString::number(scrambled % 13),                   // text order: "10" < "2"
            words[scrambled % 8],                              // case and empty cells
            scrambled % 3 == 0 ? QString() : QString("x%1").arg(scrambled % 17),
            QString(scrambled % 5, QChar('a' + scrambled % 3)),
        }));
        added[record] = i;
    }

    for (int column = 0; column < 5; ++column) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message() << "column " << column << (ascending ? " ascending" : " descending"));
            report.setSortColumn(column, ascending);
            report.populate();
            ASSERT_EQ(report.rowCount(), 10000);
            ASSERT_EQ(report.view()->model()->rowCount(), 10000);
            for (int r = 1; r < report.rowCount(); ++r) {
                const ReportRow* before = report.row(r - 1);
                const ReportRow* after = report.row(r);
                const int order = expectedOrder(cell(before, column), cell(after, column));
                ASSERT_TRUE(ascending ? order <= 0 : order >= 0) << "rows " << r - 1 << " and " << r;
                if (order == 0) {  // equal cells keep the order added
                    ASSERT_LT(added[before->record], added[after->record]) << "rows " << r - 1 << " and " << r;
                }
            }
            // The view shows what the rows hold.
            EXPECT_EQ(report.view()->model()->index(0, column).data().toString(), cell(report.row(0), column));
        }
    }

    report.setSortColumn(0, false);
    report.setGroupColumn(1);
    report.populate();
    ASSERT_EQ(report.rowCount(), 13);
    int total = 0;
    QString previousKey;
    for (int g = 0; g < report.rowCount(); ++g) {
        const ReportRow* group = report.row(g);
        ASSERT_EQ(group->record, nullptr);
        ASSERT_FALSE(group->children.empty());
        const QString key = cell(group->children.front(), 1);
        EXPECT_EQ(group->groupCaption, "Column 1: " + key);
        EXPECT_EQ(report.view()->model()->index(g, 0).data().toString(), group->groupCaption);
        if (g > 0) {
            EXPECT_LT(expectedOrder(previousKey, key), 0);
        }
        previousKey = key;
        for (std::size_t r = 0; r < group->children.size(); ++r) {
            EXPECT_EQ(cell(group->children[r], 1), key);
            if (r > 0) {
                EXPECT_GT(expectedOrder(cell(group->children[r - 1], 0), cell(group->children[r], 0)), 0);
            }
        }
        total += static_cast<int>(group->children.size());
    }
    EXPECT_EQ(total, 10000);
}

// Three records under four columns, the third hidden and the fourth moved before the second; the
// second record expanded with two children, the second of which is expanded with a child of its
// own; the third record collapsed with a child.
class ReportDumpFixture : public ::testing::Test {
protected:
    void SetUp() override {
        report.addColumn("Name", 100);
        report.addColumn("Status", 80);
        report.addColumn("Hidden", 50)->setVisible(false);
        report.addColumn("Owner", 60);
        report.view()->header()->moveSection(3, 1);
        report.addRecord(makeRecord({"alpha", "Done", "h", "ann"}));
        beta = report.addRecord(makeRecord({"beta", "Failed", "h", "bob"}));
        beta->addChild(makeRecord({"out.txt", "kept", "h", ""}));
        ReportRecord* log = beta->addChild(makeRecord({"log.txt", "", "h", ""}));
        log->addChild(makeRecord({"detail", "", "h", ""}));
        log->setExpanded(true);
        beta->setExpanded(true);
        ReportRecord* gamma = report.addRecord(makeRecord({"gamma", "Running", "h", "cid"}));
        gamma->addChild(makeRecord({"unseen", "", "", ""}));
        report.setSortColumn(0, false);  // the dump keeps the record order whatever the sort
        report.populate();
        report.resize(400, 300);
        report.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    }

    static QString fixture() {
        QFile file(GRIDS_TEST_DATA "/ReportDump.txt");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    ReportControl report;
    ReportRecord* beta = nullptr;
};

TEST_F(ReportDumpFixture, TheDumpOfThreeRecordsMatchesTheFixtureByteForByte) {
    EXPECT_EQ(report.serializeReport(true, true).toUtf8().toStdString(), fixture().toUtf8().toStdString());

    // Without the header and without line ends, the same records on one line.
    QString joined = fixture();
    joined.remove("\r\n");
    EXPECT_EQ(report.serializeReport(false, false), joined.mid(joined.indexOf("<Record 1")));
}

TEST_F(ReportDumpFixture, TheDumpFollowsWhatTheUserCollapsesAndResizes) {
    // The user collapses the second record with the left arrow key.
    const QModelIndex betaIndex = report.view()->model()->index(1, 0);
    ASSERT_EQ(betaIndex.data().toString(), "beta");
    report.view()->setCurrentIndex(betaIndex);
    QTest::keyClick(report.view(), Qt::Key_Left);
    EXPECT_FALSE(beta->isExpanded());
    report.view()->header()->resizeSection(0, 120);
    EXPECT_EQ(report.serializeReport(true, false),
              "<Header: Name|Owner|Status|><Widths: 120|60|80|><Record 1: alpha|Done|ann|>"
              "<Record 2: beta|Failed|bob|><Record 3: gamma|Running|cid|>");
}

TEST(ReportControl, TheDumpSaysWhenThereIsNothingToShow) {
    ReportControl report;
    EXPECT_EQ(report.serializeReport(true, true), "No visible column headers in the report control");
    EXPECT_EQ(report.serializeReport(false, true), "No records in the report control");
    report.addColumn("Name", 50);
    EXPECT_EQ(report.serializeReport(true, true), "No records in the report control");
    report.addRecord(std::make_unique<ReportRecord>());  // a record without cells is left out
    report.addRecord(makeRecord({"only"}));
    EXPECT_EQ(report.serializeReport(false, true), "<Record 2: only|>\r\n");
    report.column(0)->setVisible(false);
    EXPECT_EQ(report.serializeReport(true, true), "No visible column headers in the report control");
}

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        report.addColumn("Name", 100);
        report.addColumn("Size", 80);
        report.addColumn("Kind", 80, false);
        first = report.addRecord(makeRecord({"b", "20", "file"}));
        second = report.addRecord(makeRecord({"a", "3", "folder"}));
        third = report.addRecord(makeRecord({"c", "100", "file"}));
        report.populate();
        report.resize(400, 300);
        report.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    }

    QPoint cellCentre(int row, int column) {
        return report.view()->visualRect(report.view()->model()->index(row, column)).center();
    }
    QWidget* viewport() { return report.view()->viewport(); }
    // Double-clicks a cell, as a user opens its editor, and answers the editor.
    QLineEdit* openEditor(int row, int column) {
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(row, column));
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(row, column));
        return qobject_cast<QLineEdit*>(report.view()->indexWidget(report.view()->model()->index(row, column)));
    }

    std::vector<QString> names() {
        std::vector<QString> shown;
        for (int r = 0; r < report.rowCount(); ++r) {
            shown.push_back(cell(report.row(r), 0));
        }
        return shown;
    }

    ReportControl report;
    ReportRecord* first = nullptr;
    ReportRecord* second = nullptr;
    ReportRecord* third = nullptr;
};

TEST_F(ReportFixture, HeaderClicksSortSortableColumnsBothWaysAndKeepTheSelection) {
    QHeaderView* header = report.view()->header();
    report.setFocusedRecord(third);
    const int nameAt = header->sectionViewportPosition(0) + 10;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(nameAt, header->height() / 2));
    EXPECT_EQ(names(), (std::vector<QString>{"a", "b", "c"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(nameAt, header->height() / 2));
    EXPECT_EQ(names(), (std::vector<QString>{"c", "b", "a"}));
    EXPECT_FALSE(report.isSortAscending());
    EXPECT_EQ(report.selectedRecords(), std::vector<ReportRecord*>{third});
    EXPECT_EQ(report.focusedRecord(), third);

    // The third column may not be sorted by.
    const int kindAt = header->sectionViewportPosition(2) + 10;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(kindAt, header->height() / 2));
    EXPECT_EQ(report.sortColumn(), 0);
    EXPECT_EQ(names(), (std::vector<QString>{"c", "b", "a"}));
}

TEST_F(ReportFixture, ClicksSelectRowsAndShiftClickSelectsARange) {
    QSignalSpy changes(&report, &ReportControl::selectionChanged);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 0));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(2, 1));
    EXPECT_EQ(report.selectedRecords(), (std::vector<ReportRecord*>{first, second, third}));
    EXPECT_EQ(report.focusedRecord(), third);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(1, 0));
    EXPECT_EQ(report.selectedRecords(), (std::vector<ReportRecord*>{first, third}));
    EXPECT_GE(changes.count(), 3);
}

TEST_F(ReportFixture, ACellIsEditedInPlaceOnlyWhereEditingIsAllowed) {
    QSignalSpy changes(&report, &ReportControl::valueChanged);
    EXPECT_EQ(openEditor(0, 1), nullptr);

    report.setAllowEdit(true);
    first->item(2)->setEditable(false);
    EXPECT_EQ(openEditor(0, 2), nullptr);

    QLineEdit* edit = openEditor(0, 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "20");
    edit->selectAll();
    QTest::keyClicks(edit, "25");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->item(1)->caption(), "25");
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<ReportRecord*>(), first);
    EXPECT_EQ(changes[0][1].value<grids::ReportRecordItem*>(), first->item(1));
    EXPECT_EQ(report.view()->model()->index(0, 1).data().toString(), "25");
}

TEST_F(ReportFixture, RowsShowTheirRecordsColoursAndTheirCellsIcons) {
    QPixmap red(8, 8);
    red.fill(Qt::red);
    report.setIcons({QIcon(red)});
    second->setTextColor(Qt::blue);
    second->setBackgroundColor(Qt::yellow);
    second->item(0)->setIconIndex(0);
    first->item(0)->setIconIndex(5);  // no such icon: none shown
    report.populate();
    const QAbstractItemModel* model = report.view()->model();
    EXPECT_EQ(model->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_FALSE(model->index(0, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model->index(0, 0).data(Qt::DecorationRole).isValid());
    const QImage image = viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(report.view()->visualRect(model->index(1, 2)).center()), QColor(Qt::yellow));
}

}  // namespace

// Columns moved from the program keep their cells under them and say nothing; a header the user
// drags says its new order; a highlighted header takes the selection colours; removing every column
// starts the header order afresh.
TEST_F(ReportFixture, ColumnsMoveHighlightAndGoAllAtOnce) {
    QSignalSpy moved(&report, &ReportControl::columnOrderChanged);
    report.moveColumn(report.column(2), 0);
    EXPECT_EQ(report.visibleColumnAt(0)->caption(), "Kind");
    EXPECT_EQ(report.columnPosition(report.column(0)), 1);
    EXPECT_EQ(moved.count(), 0);
    report.setColumnsMovable(true);
    QHeaderView* header = report.view()->header();
    header->moveSection(0, 2);  // as a drag ends
    EXPECT_EQ(moved.count(), 1);

    report.setColumnHighlighted(1, true);
    QAbstractItemModel* model = report.view()->model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>(),
              report.palette().brush(QPalette::Highlight));
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
    report.setColumnHighlighted(1, false);
    EXPECT_FALSE(model->headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid());

    report.removeAllColumns();
    EXPECT_EQ(report.columnCount(), 0);
    EXPECT_EQ(report.recordCount(), 0);
    report.addColumns({"One", "Two"}, {50, 70});
    EXPECT_EQ(report.visibleColumnAt(0)->caption(), "One");
    EXPECT_EQ(header->sectionSize(1), 70);
    EXPECT_FALSE(report.isColumnHighlighted(1));
}

// A hyperlink cell shows underlined in the link colour (its own colour before the record's) with its
// tooltip; a click on its text says hyperlinkClicked, a click in the same cell beside the text and a
// click on a plain cell do not; both say recordClicked.
TEST_F(ReportFixture, AHyperlinksTextIsWhereAClickOpensIt) {
    grids::ReportRecordItem* link = second->item(0);
    link->setHyperlink(true);
    link->setItalic(true);
    link->setTooltip("the address");
    third->setTextColor(Qt::darkGreen);
    third->item(1)->setTextColor(Qt::red);
    report.populate();
    const QAbstractItemModel* model = report.view()->model();
    const QFont font = model->index(1, 0).data(Qt::FontRole).value<QFont>();
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QBrush>(), report.palette().brush(QPalette::Link));
    EXPECT_EQ(model->index(1, 0).data(Qt::ToolTipRole).toString(), "the address");
    EXPECT_FALSE(model->index(0, 0).data(Qt::FontRole).isValid()) << "a plain cell keeps the view's font";
    EXPECT_EQ(model->index(2, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(model->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::darkGreen));

    const QRect text = report.hyperlinkRect(second, 0);
    const QRect cell = report.cellRect(second, 0);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(cell.contains(text));
    EXPECT_LT(text.width(), cell.width() / 2) << "one letter in a 100 pixel column";
    EXPECT_TRUE(report.hyperlinkRect(first, 0).isEmpty()) << "no hyperlink";

    QSignalSpy links(&report, &ReportControl::hyperlinkClicked);
    QSignalSpy clicks(&report, &ReportControl::recordClicked);
    const struct {
        QPoint at;
        int links;
        const char* what;
    } cases[] = {
        {text.center(), 1, "on the link's text"},
        {QPoint(cell.right() - 3, cell.center().y()), 0, "in the link's cell beside its text"},
        {cellCentre(0, 0), 0, "on a plain cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        links.clear();
        clicks.clear();
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, c.at);
        ASSERT_EQ(links.count(), c.links);
        if (c.links == 1) {
            EXPECT_EQ(links[0][0].value<ReportRecord*>(), second);
            EXPECT_EQ(links[0][1].toInt(), 0);
        }
        EXPECT_EQ(clicks.count(), 1);
    }
}

// The user's arrangement goes out as bytes and comes back into a new control of the same columns:
// the sort, the widths, a hidden column and the order; bytes of anything else change nothing.
TEST_F(ReportFixture, TheStateRoundTripsAsBytesAndOtherBytesAreRefused) {
    report.setSortColumn(1, false);
    report.column(0)->setWidth(140);
    report.column(2)->setVisible(false);
    report.moveColumn(report.column(1), 0);
    const QByteArray state = report.saveState();

    ReportControl again;
    again.addColumns({"Name", "Size", "Kind"}, {100, 80, 80});
    again.addRecord(makeRecord({"b", "20", "file"}));
    again.addRecord(makeRecord({"a", "3", "folder"}));
    again.addRecord(makeRecord({"c", "100", "file"}));
    ASSERT_TRUE(again.restoreState(state));
    again.populate();
    EXPECT_EQ(again.sortColumn(), 1);
    EXPECT_FALSE(again.isSortAscending());
    EXPECT_EQ(cell(again.row(0), 1), "3") << "text order, descending";
    EXPECT_EQ(again.column(0)->width(), 140);
    EXPECT_EQ(again.view()->header()->sectionSize(0), 140);
    EXPECT_FALSE(again.column(2)->isVisible());
    EXPECT_TRUE(again.view()->header()->isSectionHidden(2));
    EXPECT_EQ(again.visibleColumnAt(0)->caption(), "Size");
    EXPECT_EQ(again.serializeReport(true, false).left(27), "<Header: Size|Name|><Widths");

    for (const QByteArray& other : {QByteArray(), QByteArray("not a state"), state.left(state.size() - 3)}) {
        ReportControl untouched;
        untouched.addColumns({"Name", "Size"}, {100, 80});
        EXPECT_FALSE(untouched.restoreState(other));
        EXPECT_EQ(untouched.sortColumn(), -1);
        EXPECT_EQ(untouched.column(0)->width(), 100);
    }
}
