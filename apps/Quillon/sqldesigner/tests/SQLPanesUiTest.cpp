// Widget tests of the SQL designer's panes and small controls, on a test host standing for the
// designer dialog: the WHERE grid, the result grid with its page tabs, the splitters, the busy
// button and the alias and options dialogs, each asserted by what the user sees.
#include <QtGui/QContextMenuEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appframeTestSupport/MessageBoxAnswers.h"
#include "dialogs/tests/DialogDriver.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/iProperty.h"
#include "lists/ui/InPlaceEditors.h"
#include "sqldesigner/model/SQLConditionRows.h"
#include "sqldesigner/ui/SQLConditionalView.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLResultView.h"
#include "sqldesigner/ui/SQLSmallDialogs.h"
#include "sqldesigner/ui/SQLSplitterWnd.h"
#include "sqldesigner/ui/SQLTabButtons.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::WideString;

// A null WideString reads as empty text here, so the tests compare null and empty cells alike and
// c_str() is not used on a null string.
std::u16string panesPlain(const WideString& text) { return text.isNull() ? u"" : text.c_str(); }

// The statement side of the WHERE grid: the WHERE text it keeps as the conditions come and go,
// written as the designer writes it, and the columns of dbo.Orders.
class WhereTextTarget : public iSQLConditionTarget {
public:
    // The columns are handed over unsorted on purpose of the check: Total, Id, CustId, while the
    // open list is expected to read CustId, Id, Total, so the sorting must come from the grid.
    // Without loaded tables nothing is added and the result is false.
    bool GetQualifiedColumns(kestrel::Array<WideString>& columns) override {
        if (tablesLoaded) {
            columns.add(WideString(u"dbo.Orders.Total"));
            columns.add(WideString(u"dbo.Orders.Id"));
            columns.add(WideString(u"dbo.Orders.CustId"));
        }
        return tablesLoaded;
    }
    // The answer is true even for a column it doesn't know, which then counts as int; the Type
    // cell of a new row is checked against this.
    bool GetColumnType(const WideString& column, WideString& type) override {
        type = panesPlain(column) == u"dbo.Orders.Total" ? u"money" : u"int";
        return true;
    }
    // Total is the one column with a tip. For another column the result is false and the tip is
    // left as the caller passed it.
    bool GetColumnToolTip(const WideString& column, WideString& tip) override {
        if (panesPlain(column) != u"dbo.Orders.Total") {
            return false;
        }
        tip = u"money, the order's total";
        return true;
    }
    // An entry is found by its whole old text and replaced in place, so it keeps its position.
    // Setting ">" on a bare "dbo.Orders.Total" looks for that text and turns it into
    // "dbo.Orders.Total >". If no entry matches, the condition goes to the end. The old text is
    // built with the new column name, so a changed column can't be matched here and has to be
    // removed under its former name first.
    void AddContional(const WideString& column, const WideString& op, const WideString& value, const WideString& oldOp,
                      const WideString& oldValue) override {
        const std::u16string old = condition(panesPlain(column), panesPlain(oldOp), panesPlain(oldValue));
        for (auto& entry : conditions) {
            if (entry == old) {
                entry = condition(panesPlain(column), panesPlain(op), panesPlain(value));
                return;
            }
        }
        conditions.push_back(condition(panesPlain(column), panesPlain(op), panesPlain(value)));
    }
    // Entries are matched by their written text, so equal duplicates go together, and a condition
    // that isn't held leaves the list as it was.
    void RemoveConditional(const WideString& column, const WideString& op, const WideString& value) override {
        std::erase(conditions, condition(panesPlain(column), panesPlain(op), panesPlain(value)));
    }
    // The first entry gets WHERE and each later one a new line with AND. With no conditions the
    // text is empty, without a lone WHERE.
    std::u16string whereText() const {
        std::u16string text;
        for (const auto& entry : conditions) {
            text += text.empty() ? u"WHERE " + entry : u"\r\nAND " + entry;
        }
        return text;
    }

    bool tablesLoaded = true;
    std::vector<std::u16string> conditions;

private:
    // Empty parts are left out, and so is a single blank, which is the operator list's first
    // entry. Column "dbo.Orders.Id" with operator " " and no value gives "dbo.Orders.Id", with no
    // trailing spaces that would spoil the text comparison in the calls above.
    static std::u16string condition(const std::u16string& column, const std::u16string& op, const std::u16string& value) {
        std::u16string text = column;
        for (const auto& part : {op, value}) {
            if (!part.empty() && part != u" ") {
                text += u" " + part;
            }
        }
        return text;
    }
};

// The designer dialog as the panes see it: its mode, the statement side of the grid, and a record
// of the pages asked for and the commands that reached it.
class TestDesignerHost : public QWidget, public iSQLDesignerHost, public grids::CommandTarget {
public:
    int GetMode() const override { return mode; }
    bool AreResultsShown() const override { return resultsShown; }
    // The panes under test have to work without a parser; the conditions go through the condition
    // target instead.
    SQLParser* GetParser() override { return nullptr; }
    // The target is a member of the host, so the pointer stays valid while the host lives and a
    // test can read the conditions through host.target.
    iSQLConditionTarget* GetConditionTarget() override { return &target; }
    void SwitchToGraphical() override { calls.push_back("graphical"); }
    void SwitchToEdit() override { calls.push_back("edit"); }
    void ShowResults() override { calls.push_back("results"); }
    void UpdateGraphicsModeParameter(bool graphical) override { calls.push_back(graphical ? "mode 1" : "mode 0"); }
    QFont GetWhereListFont() const override { return font(); }
    bool IsRunnable() const override { return runnable; }
    void PlaceHintLabels() override { calls.push_back("hints"); }
    bool GetTableColumnsByName(const WideString&, kestrel::Array<WideString>&) override { return false; }
    bool DoCheckCol(bool, int, const WideString&) override { return false; }
    bool DoTable(bool, int) override { return false; }
    bool DoJoin(bool, const kestrel::WideString&, const kestrel::WideString&, const kestrel::WideString&,
                const kestrel::WideString&) override {
        return false;
    }
    // Removing a table leaves the target's conditions alone, so the table removal test looks at
    // the grid's rows and not at the WHERE text.
    void DeleteTableConditions(const kestrel::WideString&, const kestrel::WideString&) override {}
    QMap<QString, QPoint>& GetTablePositions() override { return positions; }
    void InsertTextAndSelect(const kestrel::WideString&) override {}
    bool SetTableAlias(int, const kestrel::WideString&) override { return false; }
    QMap<QString, QPoint> positions;
    // Returning true reports the command as handled. The number is recorded as text, so command
    // 33768 appears as "command 33768" among the other calls.
    bool OnPaneCommand(int command) override {
        calls.push_back("command " + std::to_string(command));
        return true;
    }

    // With mode 0 the grid is expected to refuse clicks, its menu, deletion and table removal. The
    // tests edit in mode 1 and remove a table's rows in mode 2.
    int mode = 1;
    bool resultsShown = false;
    // The result view has to be told to look again after a change here, through RefreshResultsTab.
    bool runnable = true;
    WhereTextTarget target;
    // Calls are kept in the order they arrive, so comparing the whole vector also shows that
    // nothing else was called.
    std::vector<std::string> calls;
};

// ---- WHERE grid

class WhereGridUi : public ::testing::Test {
protected:
    // The view is created as a child of the host, so the host deletes it and the fixture keeps a
    // plain pointer.
    void SetUp() override {
        view = new CSQLConditionalView(&host);
        view->SetOwner(&host);
        host.resize(600, 240);
        view->setGeometry(0, 0, 600, 240);
        host.show();
        QApplication::setActiveWindow(&host);
        // Keyboard focus belongs to the active window, and the in-place editors work with focus. A
        // failed assertion here in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        // The tests count on this row: an empty grid reads "click to add,,," and the first
        // condition is made by clicking row 0.
        list().EnsureAddRow();
    }

    CSQLConditionalListCtrl& list() { return view->List(); }
    QString cell(int row, int column) { return QString::fromStdU16String(panesPlain(list().GetItemText(row, column))); }
    // One string per row, the four cells joined by commas, so a single comparison covers the row
    // count, the order and the contents. The add row is included as the last one.
    QStringList rowTexts() {
        QStringList rows;
        for (int row = 0; row < list().GetItemCount(); ++row) {
            rows << cell(row, 0) + "," + cell(row, 1) + "," + cell(row, 2) + "," + cell(row, 3);
        }
        return rows;
    }
    // The point is in viewport coordinates, which is what mouse events sent to the viewport,
    // BuildContextMenu and ToolTipAt are given throughout these tests.
    QPoint cellCentre(int row, int column) {
        return list().visualRect(list().model()->index(row, column)).center();
    }
    void clickCell(int row, int column) { QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, cellCentre(row, column)); }
    // Visibility is checked because a closed list may still be a child of the grid. Null means
    // that no list is open.
    CInPlaceList* openList() {
        for (auto* shown : list().findChildren<CInPlaceList*>()) {
            if (shown->isVisible()) {
                return shown;
            }
        }
        return nullptr;
    }
    QStringList entries(CInPlaceList& shown) {
        QStringList texts;
        for (int i = 0; i < shown.count(); ++i) {
            texts << shown.item(i)->text();
        }
        return texts;
    }
    // An assertion that fails in this helper ends the helper alone, not the calling test, which
    // goes on to its own checks. The same holds for typeValue and deleteFromMenu.
    void choose(int row, int column, const QString& entry) {
        clickCell(row, column);
        CInPlaceList* shown = openList();
        ASSERT_NE(shown, nullptr) << "no list at " << row << "," << column;
        // The match must be on the whole text: a looser search for ">" would also find "<>" and
        // ">=". Exactly one hit also rules out a doubled entry.
        const auto found = shown->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        shown->setCurrentItem(found.front());
        QTest::keyClick(shown, Qt::Key_Return);
    }
    // The closing key decides the outcome: Return commits the text and Escape is expected to drop
    // it.
    void typeValue(int row, const QString& text, Qt::Key end) {
        clickCell(row, 2);
        auto* edit = list().findChild<CInPlaceEdit*>();
        ASSERT_NE(edit, nullptr);
        // With the old text selected the first key replaces it; otherwise the new value would be
        // mixed with the one already in the cell.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
    }
    // The menu is built but not popped up, so the test can trigger its action directly and doesn't
    // block in a menu loop.
    void deleteFromMenu(int row) {
        auto menu = list().BuildContextMenu(cellCentre(row, 0));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Delete"));
        menu->actions().front()->trigger();
    }

    TestDesignerHost host;
    CSQLConditionalView* view = nullptr;
};

TEST_F(WhereGridUi, AConditionIsBuiltCellByCellAndWrittenIntoTheStatement) {
    EXPECT_EQ(rowTexts(), QStringList{"click to add,,,"});
    clickCell(0, 0);
    ASSERT_NE(openList(), nullptr);
    EXPECT_EQ(entries(*openList()), (QStringList{"dbo.Orders.CustId", "dbo.Orders.Id", "dbo.Orders.Total"})) << "sorted";
    // This list was opened just to read its entries. It is closed before choose clicks the same
    // cell and opens one of its own.
    QTest::keyClick(openList(), Qt::Key_Escape);

    choose(0, 0, "dbo.Orders.Total");
    // Choosing a column on the add row turns it into a condition, fills the type from the target
    // and puts a new add row below.
    EXPECT_EQ(rowTexts(), (QStringList{"dbo.Orders.Total,,,money", "click to add,,,"}));
    choose(0, 1, ">");
    typeValue(0, "100", Qt::Key_Return);
    EXPECT_EQ(rowTexts(), (QStringList{"dbo.Orders.Total,>,100,money", "click to add,,,"}));
    EXPECT_EQ(host.target.whereText(), u"WHERE dbo.Orders.Total > 100");
    dialogtest::saveShot(host, "sql-where-grid");

    choose(1, 0, "dbo.Orders.Id");
    // A condition without operator and value is already written, as the bare column name.
    EXPECT_EQ(host.target.whereText(), u"WHERE dbo.Orders.Total > 100\r\nAND dbo.Orders.Id");

    // A changed column takes the operator and value along.
    choose(0, 0, "dbo.Orders.CustId");
    EXPECT_EQ(rowTexts(), (QStringList{"dbo.Orders.CustId,>,100,int", "dbo.Orders.Id,,,int", "click to add,,,"}));
    // The grid keeps the changed condition in row 0, but in the statement it moves to the end: the
    // old text is removed and the new one is appended, so Id now comes first.
    EXPECT_EQ(host.target.whereText(), u"WHERE dbo.Orders.Id\r\nAND dbo.Orders.CustId > 100");
}

TEST_F(WhereGridUi, TheOperatorListOpensOnTheCurrentOperator) {
    // AddEntry puts a finished condition into the grid without going through the cell editors,
    // which leaves the operator list as the sole thing under test.
    list().AddEntry(WideString(u"dbo.Orders.Total"), WideString(u"money"), WideString(u"LIKE"), WideString(u"'1%'"));
    clickCell(0, 1);
    CInPlaceList* shown = openList();
    ASSERT_NE(shown, nullptr);
    // Unlike the columns, the operators keep a fixed order. The leading blank lets the user take
    // an operator away again.
    EXPECT_EQ(entries(*shown), (QStringList{" ", "<>", ">=", "<=", ">", "<", "=", "LIKE", "NOT LIKE", "IS NULL", "IS NOT NULL"}));
    ASSERT_NE(shown->currentItem(), nullptr);
    EXPECT_EQ(shown->currentItem()->text(), QStringLiteral("LIKE"));
    QTest::keyClick(shown, Qt::Key_Escape);
}

TEST_F(WhereGridUi, EscapeAndTheAddRowsOtherCellsChangeNothing) {
    choose(0, 0, "dbo.Orders.Total");
    choose(0, 1, ">");
    typeValue(0, "100", Qt::Key_Return);
    const QStringList before = rowTexts();
    // The editor does open on the existing value and takes the new text; Escape must leave 100 in
    // both the cell and the statement.
    typeValue(0, "999", Qt::Key_Escape);
    clickCell(0, 1);
    ASSERT_NE(openList(), nullptr);
    QTest::keyClick(openList(), Qt::Key_Escape);
    // Row 1 is the add row here. It has no condition yet, so its operator, value and type cells
    // have nothing to edit; a new condition starts in the column cell.
    for (int column : {1, 2, 3}) {
        clickCell(1, column);
        EXPECT_EQ(openList(), nullptr) << column;
        // An editor left over from the earlier typing may still exist as a child, so the check is
        // on visibility and not on existence.
        for (const auto* edit : list().findChildren<CInPlaceEdit*>()) {
            EXPECT_FALSE(edit->isVisible()) << column;
        }
    }
    EXPECT_EQ(rowTexts(), before);
    EXPECT_EQ(host.target.whereText(), u"WHERE dbo.Orders.Total > 100");
}

TEST_F(WhereGridUi, DeletingTheOnlyConditionLeavesTheAddRowAndNoWhere) {
    choose(0, 0, "dbo.Orders.Total");
    choose(0, 1, ">");
    typeValue(0, "100", Qt::Key_Return);
    deleteFromMenu(0);
    EXPECT_EQ(rowTexts(), QStringList{"click to add,,,"});
    EXPECT_EQ(host.target.whereText(), u"");
}

TEST_F(WhereGridUi, WithoutLoadedTablesTheColumnCellOpensNoList) {
    // Changing this after SetUp is early enough, because the click is what makes the grid ask for
    // the columns.
    host.target.tablesLoaded = false;
    clickCell(0, 0);
    EXPECT_EQ(openList(), nullptr);
}

// The same row goes through each way of changing it in mode 0 and must survive them all; the last
// step shows that the removal does work once the mode allows it.
TEST_F(WhereGridUi, TextModeIgnoresClicksMenuDeleteAndTableRemoval) {
    list().AddEntry(WideString(u"o.Total"), WideString(u"money"), WideString(u">"), WideString(u"1"));
    host.mode = 0;
    clickCell(0, 0);
    clickCell(0, 1);
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(list().BuildContextMenu(cellCentre(0, 0)), nullptr);
    // The row is selected first, so that OnDelete has something to delete and it is the mode that
    // holds it back.
    list().SelectRow(0);
    list().OnDelete();
    list().DoDeleteTable(WideString(u"dbo.Orders"), WideString(u"o"));
    EXPECT_EQ(rowTexts(), (QStringList{"o.Total,>,1,money", "click to add,,,"}));
    host.mode = 2;
    // The row was entered under alias "o" and is removed for "O", so the alias is compared without
    // regard to case.
    list().DoDeleteTable(WideString(u"dbo.Orders"), WideString(u"O"));
    EXPECT_EQ(rowTexts(), QStringList{"click to add,,,"});
}

TEST_F(WhereGridUi, TheGridsOwnEditorNeverOpensAndTipsDescribeColumns) {
    list().AddEntry(WideString(u"dbo.Orders.Total"), WideString(u"money"), WideString(u">"), WideString(u"1"));
    // In mode 0 the in-place editors stay shut as well, so a visible line edit after the double
    // click could not be mistaken for one of them.
    host.mode = 0;  // no in-place editor of the grid's either
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, cellCentre(0, 0));
    for (const auto* editor : list().findChildren<QLineEdit*>()) {
        EXPECT_FALSE(editor->isVisible()) << "an editor opened";
    }
    // The tip is the column name, a blank and the target's text. The value cell has no tip and
    // gives an empty string.
    EXPECT_EQ(list().ToolTipAt(cellCentre(0, 0)), QStringLiteral("dbo.Orders.Total money, the order's total"));
    EXPECT_EQ(list().ToolTipAt(cellCentre(0, 2)), QString());

    // The event goes to the viewport, where an item view receives its tooltip events, so this
    // covers the path from hovering to the shown tip, beyond the text that ToolTipAt returns.
    QHelpEvent help(QEvent::ToolTip, cellCentre(0, 0), list().viewport()->mapToGlobal(cellCentre(0, 0)));
    QApplication::sendEvent(list().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("dbo.Orders.Total money, the order's total"));
    int tipWindows = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Qt shows a tooltip in a top-level label of this name. Going through the top-level
        // widgets is how the test gets at its width limit and sees that there is just one.
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) {
            EXPECT_EQ(top->maximumWidth(), 500) << "long tips wrap";
            ++tipWindows;
        }
    }
    EXPECT_EQ(tipWindows, 1);
    // The tooltip belongs to the application and not to this grid, so it is taken down before
    // other tests run.
    QToolTip::hideText();
    EXPECT_FALSE(list().horizontalHeader()->isEnabled());
}

// The four columns are titled and centred as the grid shows them, and share the grid's width: the
// operator keeps its own, the column takes half the rest, the type a fifth, the value what is left.
TEST_F(WhereGridUi, TheColumnsAreTitledCentredAndShareTheGridsWidth) {
    QStringList titles;
    for (int column = 0; column < list().columnCount(); ++column) {
        const QTableWidgetItem* header = list().horizontalHeaderItem(column);
        ASSERT_NE(header, nullptr) << column;
        titles << header->text();
        // The mask drops the vertical flags, so the check doesn't depend on how the titles are
        // aligned in height.
        EXPECT_EQ(header->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << column;
    }
    EXPECT_EQ(titles, (QStringList{"Column", "Operator", "Value", "Type"}));
    // The second width shows that the shares are worked out again on a resize and not just when
    // the grid is first shown.
    for (const int width : {600, 400}) {
        view->resize(width, 240);
        QApplication::processEvents();
        const int rest = list().viewport()->width() - 85;
        EXPECT_EQ(list().columnWidth(0), static_cast<int>(rest * 0.5)) << width;
        EXPECT_EQ(list().columnWidth(1), 85) << width;
        EXPECT_EQ(list().columnWidth(3), static_cast<int>(rest * 0.2)) << width;
        // The value column takes the remainder, so the pixels lost in rounding are not left as a
        // gap. With a viewport of 598 the rest is 513: the column gets 256, the type 102 and the
        // value 155.
        EXPECT_EQ(list().columnWidth(2), rest - static_cast<int>(rest * 0.5) - static_cast<int>(rest * 0.2)) << width;
    }
}

// ---- Result grid and page tabs

kestrel::Ptr<kestrel::iPropertyCollection> resultRow(std::initializer_list<std::pair<const char16_t*, const char16_t*>> cells) {
    // The properties are defined in the order given, and the tests expect the grid's columns in
    // that same order.
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    for (const auto& [name, value] : cells) {
        record->define(name, value, 0);
    }
    return record;
}

class ResultViewUi : public ::testing::Test {
protected:
    // Exposure is enough here, because the tests of this view draw and click but don't depend on
    // keyboard focus, as the WHERE grid does.
    void SetUp() override {
        view = new CSQLResultView(&host);
        view->SetOwner(&host);
        view->SetTabsFont(host.GetWhereListFont());
        host.resize(601, 300);
        view->setGeometry(0, 0, 601, 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The headings come first and then one line per record, with cells joined by bars. A missing
    // value still leaves its place, as in "3||".
    QStringList shownRows() {
        QStringList rows;
        CListCtrlBase& grid = view->Grid();
        QStringList headings;
        for (int k = 0; k < grid.columnCount(); ++k) {
            headings << grid.horizontalHeaderItem(k)->text();
        }
        rows << headings.join("|");
        for (int i = 0; i < grid.rowCount(); ++i) {
            QStringList cells;
            for (int k = 0; k < grid.columnCount(); ++k) {
                cells << QString::fromStdU16String(panesPlain(grid.GetItemText(i, k)));
            }
            rows << cells.join("|");
        }
        return rows;
    }

    TestDesignerHost host;
    CSQLResultView* view = nullptr;
};

TEST_F(ResultViewUi, RecordsShowAsColumnsAndRows) {
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
    view->LoadResultList(records);
    EXPECT_EQ(view->Grid().columnCount(), 0);

    records.add(resultRow({{u"Result", u"0 records retrieved"}}));
    view->LoadResultList(records);
    EXPECT_EQ(shownRows(), (QStringList{"Result", "0 records retrieved"}));
    EXPECT_GE(view->Grid().columnWidth(0), view->Grid().viewport()->width() - 1) << "one column fills the grid";

    // The same array is used again for a new result, so the message record must go first, and the
    // grid must replace its single column with the new ones.
    records.resize(0);
    const unsigned char bytes[] = {9, 8};
    for (const char16_t* id : {u"1", u"2"}) {
        auto record = resultRow({{u"Id", id}});
        record->define(u"Photo", kestrel::ByteArrayValue(bytes, 2), 0);
        record->define(u"Name", u"Ann", 0);
        records.add(record);
    }
    // This record lacks Photo and Name, so those cells stay empty and the later values don't slip
    // to the left.
    records.add(resultRow({{u"Id", u"3"}}));
    // Photo holds text in this record and is shown as text: the "(BINARY)" mark depends on the
    // single value and not on the column.
    records.add(resultRow({{u"Id", u"4"}, {u"Photo", u"p"}, {u"Name", u"Bo"}}));
    view->LoadResultList(records);
    EXPECT_EQ(shownRows(), (QStringList{"Id|Photo|Name", "1|(BINARY)|Ann", "2|(BINARY)|Ann", "3||", "4|p|Bo"}));
    dialogtest::saveShot(host, "sql-result-view");
    const QFontMetrics metrics(view->Grid().font());
    EXPECT_GE(view->Grid().columnWidth(1), metrics.horizontalAdvance(QStringLiteral("(BINARY)")) + 10) << "shown whole";
    EXPECT_LT(view->Grid().columnWidth(0), view->Grid().columnWidth(1));
}

TEST_F(ResultViewUi, TheTabStripRunsBelowTheGridInThirds) {
    // A width of 301 doesn't divide by three: two tabs get 100 and the last takes the odd pixel
    // with 101. The strip is 22 high, which leaves 178 of the 200 for the grid.
    view->resize(301, 200);
    EXPECT_EQ(view->Grid().geometry(), QRect(0, 0, 301, 178));
    EXPECT_EQ(view->BuildButton()->geometry(), QRect(0, 178, 100, 22));
    EXPECT_EQ(view->EditButton()->geometry(), QRect(100, 178, 100, 22));
    EXPECT_EQ(view->ResultsButton()->geometry(), QRect(200, 178, 101, 22));
    EXPECT_EQ(view->EditButton()->font(), host.GetWhereListFont());
}

TEST_F(ResultViewUi, TheResultsTabIsTheSelectedOneAndDoesNothingHere) {
    // The checked state runs the other way from what one might expect: the tab of the shown page
    // is unchecked and the two others are checked.
    EXPECT_FALSE(view->ResultsButton()->GetCheckedState());
    EXPECT_TRUE(view->BuildButton()->GetCheckedState());
    EXPECT_TRUE(view->EditButton()->GetCheckedState());
    QTest::mouseClick(view->ResultsButton(), Qt::LeftButton);
    // The click on the tab of the shown page must be checked before the other clicks, which add
    // their own calls to the same record.
    EXPECT_TRUE(host.calls.empty());
    QTest::mouseClick(view->EditButton(), Qt::LeftButton);
    QTest::mouseClick(view->BuildButton(), Qt::LeftButton);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"edit", "graphical"}));
}

// The darkest pixel inside the button's outline, as the user sees it drawn: the text colour, since
// the smoothed edges of the letters only blend it with the lighter face.
QRgb darkestTextPixel(QWidget& button) {
    const QImage image = button.grab().toImage();
    QRgb darkest = qRgb(255, 255, 255);
    // The margins of 4 pixels, and 6 at the bottom, keep the outline out of the search, since a
    // dark border would otherwise be taken for the text.
    for (int y = 4; y < image.height() - 6; ++y) {
        for (int x = 4; x < image.width() - 4; ++x) {
            if (qGray(image.pixel(x, y)) < qGray(darkest)) {
                darkest = image.pixel(x, y);
            }
        }
    }
    // The alpha bits are cleared here and in the palette colours, so that the comparison is
    // between colours alone.
    return darkest & 0xFFFFFF;
}

TEST_F(ResultViewUi, TheResultsTextIsGreyWhileTheStatementCannotRun) {
    const QRgb grey = view->ResultsButton()->palette().color(QPalette::Disabled, QPalette::ButtonText).rgb() & 0xFFFFFF;
    const QRgb black = view->ResultsButton()->palette().color(QPalette::Active, QPalette::ButtonText).rgb() & 0xFFFFFF;
    // If the palette used one colour for both states, the checks below could not tell them apart,
    // so the test stops here.
    ASSERT_NE(grey, black);
    host.runnable = false;
    view->RefreshResultsTab();
    EXPECT_EQ(darkestTextPixel(*view->ResultsButton()), grey);
    EXPECT_EQ(darkestTextPixel(*view->EditButton()), black);
    host.runnable = true;
    view->RefreshResultsTab();
    EXPECT_EQ(darkestTextPixel(*view->ResultsButton()), black);
}

// The shown page's tab opens upwards into the grid; the other tabs are closed by a line on top.
TEST_F(ResultViewUi, OnlyTheOtherPagesTabsHaveATopLine) {
    const QRgb line = grids::ButtonTheme::ManagerColor(16).rgb() & 0xFFFFFF;
    // The probe is the middle of the top pixel row, away from the corners, where the side edges of
    // the tab could be hit instead.
    auto topPixel = [](QWidget& button) {
        const QImage image = button.grab().toImage();
        return image.pixel(image.width() / 2, 0) & 0xFFFFFF;
    };
    EXPECT_NE(topPixel(*view->ResultsButton()), line);
    EXPECT_EQ(topPixel(*view->BuildButton()), line);
    EXPECT_EQ(topPixel(*view->EditButton()), line);
}

TEST_F(ResultViewUi, TheBusyAnimationShowsOnlyWhileBusy) {
    CAnimatedButton& button = *view->ResultsButton();
    // The label exists from the start and is merely hidden while idle. Its visibility can be
    // tested because SetUp has shown the host; a child of a hidden window never counts as visible.
    auto* animation = button.findChild<QLabel*>("busyAnimation");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->geometry(), QRect(12, 5, 12, 12));
    EXPECT_FALSE(animation->isVisible());
    EXPECT_FALSE(button.IsBusyShown());
    button.StartBusy();
    EXPECT_TRUE(animation->isVisible());
    EXPECT_TRUE(button.IsBusyShown());
    ASSERT_NE(animation->movie(), nullptr);
    // A movie object exists even when its file can't be read, so the pointer alone would not show
    // a missing resource.
    EXPECT_TRUE(animation->movie()->isValid()) << "the animation resource loads";
    button.StopBusy();
    EXPECT_FALSE(animation->isVisible());
    EXPECT_FALSE(button.IsBusyShown());
}

// ---- Splitters

void dragBar(QSplitterHandle* handle, int by) {
    // The offset is applied to both axes, so the helper suits side-by-side and stacked panes
    // alike: a bar follows its own axis and ignores the other. The move is sent in two steps, as a
    // real drag comes in pieces.
    const QPoint start = handle->rect().center();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(by / 2, by / 2), Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(by, by), Qt::LeftButton);
    // No button is held any more at the release, so the button state is empty while the event
    // still names the left button.
    send(QEvent::MouseButtonRelease, start + QPoint(by, by), Qt::NoButton);
}

TEST(SQLSplitterUi, TheMarginStopsADraggedBarAndAResizeRecentresIt) {
    TestDesignerHost host;
    auto* outer = new CSQLSplitterWnd(1, 2, &host);
    outer->SetOwner(&host);
    outer->SetMargin(30);
    outer->SetPane(0, 0, new QLabel("tree"));
    outer->SetPane(0, 1, new QLabel("panes"));
    host.resize(400, 300);
    outer->setGeometry(0, 0, 400, 300);
    outer->SetColumnInfo(0, 150, 0);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    outer->RecalcLayout();
    // From 150, a drag of 400 to the left would go far beyond the edge; the margin of 30 must stop
    // the bar.
    dragBar(outer->handle(1), -400);
    int width = 0;
    int minimum = 0;
    outer->GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, 30);
    // The host is asked to place its hint labels once for the whole drag, although two moves were
    // sent, and not at all for the layout before it.
    EXPECT_EQ(host.calls, std::vector<std::string>{"hints"});

    // A width of 10 lies inside the margin of 30, so the bar is put in the middle of the 400 wide
    // splitter, at 200. The second call finds it within the margins and leaves it.
    outer->SetColumnInfo(0, 10, 0);
    outer->RecalcLayout();
    outer->RecentreBars();
    outer->GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, 200);
    outer->RecentreBars();
    outer->GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, 200) << "a bar inside the margins stays";
}

TEST(SQLSplitterUi, ATreeCommandReachesTheDialogThroughTwoSplitters) {
    TestDesignerHost host;
    auto* outer = new CSQLSplitterWnd(1, 2, &host);
    // The inner splitter starts without a parent and joins the chain through SetPane. No owner is
    // set on either splitter, so the command has to climb from the label through both of them to
    // the host.
    auto* top = new CSQLSplitterWnd(2, 1);
    outer->SetPane(0, 1, top);
    auto* tree = new QLabel("tree");
    top->SetPane(0, 0, tree);
    EXPECT_TRUE(grids::sendPaneCommand(tree, 33768));
    EXPECT_EQ(host.calls, std::vector<std::string>{"command 33768"});
}

TEST(SQLSplitterUi, TheActivePaneIsTheOneWithTheFocus) {
    TestDesignerHost host;
    auto* splitter = new CSQLSplitterWnd(2, 1, &host);
    auto* upper = new QLineEdit;
    auto* lower = new QLineEdit;
    splitter->SetPane(0, 0, upper);
    splitter->SetPane(1, 0, lower);
    host.resize(200, 200);
    splitter->setGeometry(0, 0, 200, 200);
    host.show();
    QApplication::setActiveWindow(&host);
    // Focus can only be given within an active window, so the test waits for that before it makes
    // a pane active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    splitter->SetActivePane(1, 0);
    // The start values of -1 are no valid position, so the checks below show that both were really
    // filled in.
    int row = -1;
    int column = -1;
    EXPECT_EQ(splitter->GetActivePane(&row, &column), lower);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
}

// ---- Dialogs

TEST(SQLSmallDialogsUi, TheOptionsTakeOneToOneHundredRows) {
    struct Case {
        const char* rows;
        bool taken;
    };
    // Each limit is tried from both sides: 0 and 101 are just outside the range, 1 and 100 just
    // inside.
    for (const Case& c : {Case{"0", false}, Case{"101", false}, Case{"1", true}, Case{"100", true}}) {
        CSQLOptions dialog(WideString(u""), true, false, 50);
        // One answer is kept ready for the complaint about a bad number. The accepted cases must
        // leave it unused, which the check on asked() confirms.
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        // The steps are registered before DoModal, because that call doesn't return until the
        // dialog has been closed from within them.
        dialogtest::whenModal([&](QDialog&) {
            auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(CSQLOptions::IDC_MAX_ROWS));
            EXPECT_EQ(edit->text(), QStringLiteral("50"));
            edit->setText(QString::fromLatin1(c.rows));
            static_cast<QCheckBox*>(dialog.GetDlgItem(CSQLOptions::IDC_OWNER_HIERARCHY))->setChecked(true);
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
            // A refused number keeps the dialog open after OK. It then has to be cancelled, or
            // DoModal would not come back; this is also why those cases end with IDCANCEL.
            if (dialog.isVisible()) {
                dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
            }
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(result, c.taken ? CQuillonBaseDlg::IDOK : CQuillonBaseDlg::IDCANCEL) << c.rows;
        if (c.taken) {
            EXPECT_TRUE(answers.asked().empty()) << c.rows;
            EXPECT_EQ(dialog.GetMaxRows(), QString::fromLatin1(c.rows).toInt());
            EXPECT_TRUE(dialog.GetOwnerHierarchy());
            EXPECT_TRUE(dialog.GetOwnerOnly());
        } else {
            ASSERT_EQ(answers.asked().size(), 1u) << c.rows;
            EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Please enter an integer between 1 and 100."));
            // The refused text must not reach the stored setting, which keeps the 50 it was
            // created with.
            EXPECT_EQ(dialog.GetMaxRows(), 50);
        }
    }
}

TEST(SQLSmallDialogsUi, TheOwnerBoxNamesTheOwnerOrTheLoggedOnUser) {
    // The ampersand marks the keyboard shortcut and is part of what text() returns, so it belongs
    // in the expected labels.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"", "Only show &entities owned by logged on user"},
        {u"dbo", "Only show &entities owned by dbo"},
    };
    for (const auto& [owner, label] : cases) {
        CSQLOptions dialog(WideString(owner), false, false, 10);
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SQL Browser Options"));
            EXPECT_EQ(static_cast<QCheckBox*>(dialog.GetDlgItem(CSQLOptions::IDC_OWNER_ONLY))->text(), QString::fromLatin1(label));
            // One picture is enough, so it is taken for the empty owner and not for both cases.
            if (panesPlain(WideString(owner)).empty()) {
                dialogtest::saveShot(dialog, "sql-options");
            }
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    }
}

TEST(SQLSmallDialogsUi, TheAliasDialogHandsBackWhatWasTyped) {
    CSQLAlias dialog(WideString(u"o"));
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Table Alias"));
        auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(CSQLAlias::IDC_ALIAS));
        EXPECT_EQ(edit->text(), QStringLiteral("o"));
        edit->setText(QStringLiteral(" ord "));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // The blanks around the name come back unchanged: the dialog doesn't trim, so a caller that
    // wants a bare alias has to do that.
    EXPECT_EQ(panesPlain(dialog.GetAlias()), u" ord ");
}

}  // namespace
