// Widget tests of the SQL diagram's table nodes on a diagram view (offscreen), in document units:
// the frame and rows a table gets, fonts and texts, ports, the title band as drawn, ticking rows
// with the mouse, and scrolling rows with the scroll bar.
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagram/GoDocument.h"
#include "diagram/GoGridView.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/tests/SQLTestHost.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLRecordNode.h"

namespace {

using kestrel::WideString;

std::string nodeText(const WideString& text) {
    return text.isNull() ? std::string() : QString::fromUtf16(text.c_str()).toStdString();
}

// The designer dialog as a node sees it: its mode, a real parser for the table names, and a record
// of the select-list edits asked of the statement.
class NodeHost : public SQLTestHost {
public:
    bool DoCheckCol(bool add, int tableIndex, const WideString& column) override {
        edits.push_back((add ? "+" : "-") + nodeText(column) + "@" + std::to_string(tableIndex));
        return true;
    }

    std::vector<std::string> edits;
};

SQLColumnDef column(const char16_t* name, const char16_t* type, int width = 0, bool primaryKey = false,
                    bool notNull = false, const char16_t* parameterKind = u"") {
    SQLColumnDef def;
    def.name = name;
    def.type = type;
    def.width = width;
    def.isPrimaryKey = primaryKey;
    def.notNull = notNull;
    def.parameterKind = parameterKind;
    return def;
}

kestrel::Array<SQLColumnDef> tableColumns(std::initializer_list<SQLColumnDef> real) {
    kestrel::Array<SQLColumnDef> columns;
    columns.add(column(u"*", u"All"));
    columns.add(column(u"[All]", u"Select All"));
    for (const SQLColumnDef& def : real) {
        columns.add(def);
    }
    return columns;
}

class SQLRecordNodeTest : public testing::Test {
protected:
    SQLRecordNodeTest() {
        doc.SetDocumentSize(QSize(3000, 2000));
        QGraphicsView& canvas = view.canvas();
        canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setFrameShape(QFrame::NoFrame);
        canvas.resize(1200, 900);
        canvas.show();
        view.SetDocument(&doc);
        canvas.horizontalScrollBar()->setValue(0);
        canvas.verticalScrollBar()->setValue(0);
        orders = host.parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false);
        procedure = host.parser.DefineTable(WideString(u"Procedure"), WideString(u"dbo.GetAll"), WideString(u"dbo"),
                                            false);
    }

    CRecordNode* addNode(int table, const kestrel::Array<SQLColumnDef>& columns, QPoint topLeft = QPoint(50, -50)) {
        auto* node = new CRecordNode(&host);
        node->Initialize(topLeft, table, columns, {});
        doc.AddObjectAtTail(node);
        return node;
    }

    void clickRow(CRecordNode* node, int row) {
        const GoRect frame = node->GetFrame()->GetBoundingRect();
        const int y = frame.top - (row == 0 ? 10 : node->GetRowTop(row) + 20);
        QTest::mouseClick(view.canvas().viewport(), Qt::LeftButton, Qt::NoModifier,
                          view.DocToClient(QPoint(frame.left + 30, y)));
    }

    std::string ticks(CRecordNode* node) {
        std::string out;
        for (int row = 0; row < node->GetRowCount(); ++row) {
            CRecordCheckBox* box = node->FindFieldByIndex(row)->GetCheckBox();
            out += box == nullptr ? '-' : box->IsChecked() ? 'x' : '.';
        }
        return out;
    }

    NodeHost host;
    CGoDocument doc;
    CGoGridView view;
    int orders = -1;
    int procedure = -1;
};

TEST_F(SQLRecordNodeTest, ATableGetsItsFrameRowsBoxesAndPorts) {
    auto* node = new CRecordNode(&host);
    node->Initialize(QPoint(50, -50), orders,
                     tableColumns({column(u"a", u"INTEGER"), column(u"b", u"INTEGER"), column(u"c", u"INTEGER")}), {});
    doc.AddObjectAtTail(node);
    const GoRect frame = node->GetFrame()->GetBoundingRect();
    EXPECT_EQ(QPoint(50, -50), frame.topLeft());
    EXPECT_EQ(345, frame.height());  // 5 x 55 + 70
    EXPECT_GE(frame.width(), 150);
    EXPECT_GE(frame.width(), node->GetPreferredWidth());
    EXPECT_FALSE(node->GetScrollBar()->IsVisible());

    const char* names[] = {"dbo.Orders", "*", "[All]", "a", "b", "c"};
    ASSERT_EQ(6, node->GetRowCount());
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        CRecordField* field = node->FindFieldByIndex(row);
        EXPECT_EQ(names[row], nodeText(field->GetName()));
        EXPECT_TRUE(field->IsVisible());
        EXPECT_EQ(row != 0, field->GetCheckBox() != nullptr);
        EXPECT_EQ(row > 2, field->GetLeftPort() != nullptr);
        EXPECT_EQ(row > 2, field->GetRightPort() != nullptr);
        if (row > 2) {
            const int centre = field->GetTopLeft().y() - field->GetHeight() / 2;
            EXPECT_EQ(QPoint(frame.left - 7, centre), field->GetLeftPort()->GetSpotLocation(GoSpotCenter));
            EXPECT_EQ(QPoint(frame.right + 6, centre), field->GetRightPort()->GetSpotLocation(GoSpotCenter));
        }
        // Every shown row lies inside the frame, under its own top.
        EXPECT_LE(field->GetTopLeft().y(), frame.top - node->GetRowTop(row));
        EXPECT_LE(field->GetBoundingRect().right, frame.right);
    }
    EXPECT_EQ(node->FindFieldByIndex(4), node->FindField(WideString(u"B")));  // A-Z folded
    EXPECT_EQ(nullptr, node->FindField(WideString(u"d")));
}

TEST_F(SQLRecordNodeTest, RowTextsShowKeysNullabilityAndCharWidths) {
    CRecordNode* node = addNode(orders, tableColumns({column(u"Id", u"INTEGER", 4, true, true),
                                                      column(u"Name", u"VARCHAR", 20)}));
    const struct {
        int row;
        const char* text;
        int weight;
    } cases[] = {
        {1, "*   [All]", 400},
        {3, "Id*   [INTEGER]", 700},  // the primary key is bold, not-null gets "*"
        {4, "Name   [VARCHAR(20)]", 400},
    };
    for (const auto& row : cases) {
        CRecordField* field = node->FindFieldByIndex(row.row);
        EXPECT_EQ(row.text, field->GetString().toStdString());
        EXPECT_EQ(row.weight, field->GetWeight());
    }
    EXPECT_EQ(QColor(Qt::white), node->FindFieldByIndex(0)->GetTextColor());
    EXPECT_EQ(51, node->FindFieldByIndex(0)->GetLineHeight());
}

TEST_F(SQLRecordNodeTest, AProceduresNodeHasNoBoxesAndNoPorts) {
    kestrel::Array<SQLColumnDef> parameters;
    parameters.add(column(u"@from", u"INTEGER", 4, false, false, u"in"));
    parameters.add(column(u"@to", u"INTEGER", 4, false, false, u"in"));
    CRecordNode* node = addNode(procedure, parameters);
    EXPECT_EQ("---", ticks(node));
    for (int row = 0; row < node->GetRowCount(); ++row) {
        EXPECT_EQ(nullptr, node->FindFieldByIndex(row)->GetLeftPort());
    }
    clickRow(node, 1);
    EXPECT_TRUE(host.edits.empty());
}

TEST_F(SQLRecordNodeTest, TheTitleBandIsDrawnInItsColour) {
    CRecordNode* node = addNode(orders, tableColumns({column(u"a", u"INTEGER")}));
    const QImage shot = view.canvas().viewport()->grab().toImage();
    const GoRect frame = node->GetFrame()->GetBoundingRect();
    // Right of the title text, inside the band; and a row's body below it.
    const QPoint band = view.DocToClient(QPoint(frame.right - 8, frame.top - 10));
    const QPoint body = view.DocToClient(QPoint(frame.right - 8, frame.top - 100));
    EXPECT_EQ(QColor(90, 90, 180), shot.pixelColor(band));
    EXPECT_EQ(QColor(Qt::white), shot.pixelColor(body));
}

TEST_F(SQLRecordNodeTest, ClickingRowsTicksThemAndAsksTheStatement) {
    CRecordNode* node = addNode(orders, tableColumns({column(u"a", u"INTEGER"), column(u"b", u"INTEGER")}));
    const std::string table = "@" + std::to_string(orders);
    clickRow(node, 1);  // "*"
    EXPECT_EQ("-x...", ticks(node));
    clickRow(node, 2);  // "[All]" ticks every real column and unticks "*"
    EXPECT_EQ("-.xxx", ticks(node));
    clickRow(node, 3);  // a real column unticks "[All]"
    EXPECT_EQ("-...x", ticks(node));
    clickRow(node, 0);  // the title changes nothing
    EXPECT_EQ("-...x", ticks(node));
    clickRow(node, 1);  // "*" unticks the real columns
    EXPECT_EQ("-x...", ticks(node));
    clickRow(node, 4);  // a real column while "*" is ticked takes "*" out
    EXPECT_EQ("-...x", ticks(node));
    EXPECT_EQ((std::vector<std::string>{"+*" + table, "+[All]" + table, "-a" + table, "+*" + table, "-*" + table,
                                        "+b" + table}),
              host.edits);
}

TEST_F(SQLRecordNodeTest, RowsThatDoNotFitScrollWithTheBarsButtons) {
    CRecordNode* node = addNode(orders, tableColumns({column(u"a", u"INTEGER"), column(u"b", u"INTEGER"),
                                                      column(u"c", u"INTEGER")}));
    CRecordScrollBar* bar = node->GetScrollBar();
    EXPECT_FALSE(bar->IsVisible());
    // Shrunk to the title and two rows: the bar appears, the rows past the bottom hide.
    GoRect frame = node->GetFrame()->GetBoundingRect();
    frame.bottom = frame.top - 180;
    node->GetFrame()->SetBoundingRect(frame);
    node->Layout();
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(node->FindFieldByIndex(2)->IsVisible());
    EXPECT_FALSE(node->FindFieldByIndex(3)->IsVisible());
    // The shown rows make room for the bar beside them.
    EXPECT_LE(node->FindFieldByIndex(2)->GetBoundingRect().right, bar->GetBoundingRect().left);

    const GoRect barRect = bar->GetBoundingRect();
    const QPoint downButton(barRect.left + 10, barRect.bottom + 10);
    // A quick click: one row on release.
    bar->DoLButtonDown(0, downButton, &view);
    EXPECT_EQ(0, node->GetScrollOffset());
    EXPECT_EQ(CRecordScrollBar::kFirstRepeatMs, bar->PendingRepeatMs());
    bar->DoLButtonUp(0, downButton, &view);
    EXPECT_EQ(1, node->GetScrollOffset());
    EXPECT_EQ(0, bar->PendingRepeatMs());
    // Held: one more at the first timer, one at each short timer, one on release.
    bar->DoLButtonDown(0, downButton, &view);
    bar->DoTimer();
    EXPECT_EQ(2, node->GetScrollOffset());
    EXPECT_EQ(CRecordScrollBar::kRepeatMs, bar->PendingRepeatMs());
    bar->DoTimer();
    EXPECT_EQ(3, node->GetScrollOffset());
    bar->DoButtonDownLeave();  // held outside the button: no steps
    bar->DoTimer();
    EXPECT_EQ(3, node->GetScrollOffset());
    bar->DoButtonDownEnter();
    bar->DoLButtonUp(0, downButton, &view);
    EXPECT_EQ(4, node->GetScrollOffset());

    // Rows 1 to 4 are scrolled out: their joins meet the title band's lower edge.
    frame = node->GetFrame()->GetBoundingRect();
    CRecordField* a = node->FindFieldByIndex(3);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(frame.top - 70, a->GetLeftPort()->GetSpotLocation(GoSpotCenter).y());
    EXPECT_TRUE(node->FindFieldByIndex(5)->IsVisible());

    // The up button scrolls back.
    const QPoint upButton(barRect.left + 10, barRect.top - 10);
    bar->DoLButtonDown(0, upButton, &view);
    bar->DoLButtonUp(0, upButton, &view);
    EXPECT_EQ(3, node->GetScrollOffset());

    // With the mouse on the view: a click on the up button scrolls one row back.
    QTest::mouseClick(view.canvas().viewport(), Qt::LeftButton, Qt::NoModifier, view.DocToClient(upButton));
    EXPECT_EQ(2, node->GetScrollOffset());
}

}  // namespace
