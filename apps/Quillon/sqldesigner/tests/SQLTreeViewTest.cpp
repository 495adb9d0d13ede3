// Widget tests of the SQL designer's schema tree (offscreen): clicks that load columns and add
// tables to the diagram, double-clicks that type into the SQL text, drag texts, and the saved state.
#include <QtCore/QMimeData>
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/tests/SQLTestHost.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLRecordNode.h"
#include "sqldesigner/ui/SQLTableView.h"
#include "sqldesigner/ui/SQLTreeView.h"

namespace {

using kestrel::WideString;

std::string schemaText(const WideString& text) {
    return text.isNull() ? std::string() : QString::fromUtf16(text.c_str()).toStdString();
}

// The designer dialog as the tree sees it: a real parser, the columns the catalogue would read,
// a statement that takes each table once, and the texts typed into the SQL text.
class TreeHost : public SQLTestHost {
public:
    bool GetTableColumnsByName(const WideString& name, kestrel::Array<WideString>& columns) override {
        ++reads;
        if (!name.equals(u"dbo.Orders")) {
            return false;
        }
        for (const char16_t* column : {u"*", u"[All]", u"Id", u"CustId"}) {
            columns.add(WideString(column));
        }
        return true;
    }
    bool DoCheckCol(bool, int, const WideString&) override { return true; }
    bool DoTable(bool add, int tableIndex) override { return add && tables.insert(tableIndex).second; }
    bool DoJoin(bool, const WideString&, const WideString&, const WideString&, const WideString&) override {
        return true;
    }
    void InsertTextAndSelect(const WideString& text) override { typed.push_back(schemaText(text)); }

    int reads = 0;
    std::set<int> tables;
    std::vector<std::string> typed;
};

class SQLTreeViewTest : public testing::Test {
protected:
    SQLTreeViewTest() {
        orders = host.parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false);
        diagram.SetDocument(&doc);
        diagram.SetOwner(&host);
        tree.SetOwner(&host);
        tree.SetDiagram(&diagram);
        tree.resize(400, 400);
        tables = new QTreeWidgetItem(QStringList{QStringLiteral("Tables")});
        tree.addTopLevelItem(tables);
        entity = new QTreeWidgetItem(tables, QStringList{QStringLiteral("Orders")});
        CSQLTreeView::SetItemData(entity, -orders);
        new QTreeWidgetItem(entity, QStringList{QStringLiteral(" ")});
        tree.show();
        tables->setExpanded(true);
    }

    QPoint labelOf(QTreeWidgetItem* item) { return tree.visualItemRect(item).topLeft() + QPoint(8, 5); }
    QPoint buttonOf(QTreeWidgetItem* item) {
        return tree.visualItemRect(item).topLeft() + QPoint(-tree.indentation() / 2, 5);
    }
    QStringList childTexts(QTreeWidgetItem* item) {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i) {
            texts << item->child(i)->text(0);
        }
        return texts;
    }

    TreeHost host;
    CSQLTableDoc doc;
    CSQLTableView diagram;
    CSQLTreeView tree;
    QTreeWidgetItem* tables = nullptr;
    QTreeWidgetItem* entity = nullptr;
    int orders = -1;
};

TEST_F(SQLTreeViewTest, TheFirstClickOnALabelLoadsTheColumnsAndAddsTheTable) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, labelOf(entity));
    EXPECT_EQ((QStringList{"*", "[All]", "Id", "CustId"}), childTexts(entity));
    EXPECT_EQ(orders, CSQLTreeView::ItemData(entity));
    EXPECT_EQ(1, diagram.GetTableCount());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, labelOf(entity));
    EXPECT_EQ(1, host.reads);  // read once
    EXPECT_EQ(1, diagram.GetTableCount());
}

TEST_F(SQLTreeViewTest, TheExpandButtonOnlyLoads) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, buttonOf(entity));
    EXPECT_EQ((QStringList{"*", "[All]", "Id", "CustId"}), childTexts(entity));
    EXPECT_EQ(0, diagram.GetTableCount());
}

TEST_F(SQLTreeViewTest, ADoubleClickTypesNamesInTextModeOnly) {
    tree.SelectEntity(entity, false);
    entity->setExpanded(true);
    QTreeWidgetItem* id = entity->child(2);
    QTreeWidgetItem* all = entity->child(1);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, labelOf(id));
    EXPECT_TRUE(host.typed.empty());  // graphical mode: nothing
    host.mode = 0;
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, labelOf(id));
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, labelOf(all));
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, labelOf(tables));
    EXPECT_EQ((std::vector<std::string>{"dbo.Orders.Id", "dbo.Orders.Id, dbo.Orders.CustId"}), host.typed);
}

TEST_F(SQLTreeViewTest, AColumnDragsItsQualifiedNameAndAFolderNothing) {
    tree.SelectEntity(entity, false);
    CSQLTreeView* probe = &tree;
    std::unique_ptr<QMimeData> column(probe->mimeData({entity->child(2)}));
    ASSERT_NE(nullptr, column);
    EXPECT_EQ(QStringLiteral("dbo.Orders.Id"), column->text());
    std::unique_ptr<QMimeData> table(probe->mimeData({entity}));
    EXPECT_EQ(QStringLiteral("dbo.Orders"), table->text());
    EXPECT_EQ(nullptr, probe->mimeData({tables}));
}

TEST_F(SQLTreeViewTest, TheSavedStateComesBackAndVanishedPathsAreIgnored) {
    entity->setExpanded(true);
    tree.SelectEntity(entity, false);
    tree.setCurrentItem(entity->child(2));
    SQLTreeState state;
    tree.SaveTreeState(state);
    EXPECT_EQ("Tables|Orders|Id", schemaText(state.selectedPath));
    state.expandedPaths.add(WideString(u"Views|dbo"));

    // Reopened: a fresh tree whose table is not loaded again.
    CSQLTreeView again;
    again.SetOwner(&host);
    auto* folder = new QTreeWidgetItem(QStringList{QStringLiteral("Tables")});
    again.addTopLevelItem(folder);
    auto* table = new QTreeWidgetItem(folder, QStringList{QStringLiteral("Orders")});
    CSQLTreeView::SetItemData(table, -orders);
    new QTreeWidgetItem(table, QStringList{QStringLiteral(" ")});
    QTreeWidgetItem* selected = again.RestoreTreeState(state);
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_TRUE(table->isExpanded());
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ(QStringLiteral("Id"), selected->text(0));
}

// An entity's icon or label shows its remarks, a column's its description from the catalogue;
// folders show none, nor does the space right of a label.
TEST_F(SQLTreeViewTest, TipsDescribeEntitiesAndColumnsButNotFolders) {
    auto& table = const_cast<SQLTableDef&>(host.parser.GetTables()[static_cast<std::uint32_t>(orders)]);
    table.remarks = u"one a sale";
    SQLColumnDef id;
    id.name = u"Id";
    id.type = u"int";
    id.isPrimaryKey = true;
    SQLColumnDef cust;
    cust.name = u"CustId";
    cust.type = u"char";
    cust.width = 8;
    cust.defaultValue = u"'-'";
    cust.notNull = true;
    table.columns.add(id);
    table.columns.add(cust);
    tree.SelectEntity(entity, false);
    entity->setExpanded(true);
    const struct {
        QTreeWidgetItem* item;
        const char* tip;
    } cases[] = {
        {tables, ""},
        {entity, "dbo.Orders\r\none a sale"},
        {entity->child(2), "int PRIMARY KEY"},
        {entity->child(3), "char(8) NOT NULL DEFAULT '-'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->text(0).toStdString());
        EXPECT_EQ(QString::fromUtf8(c.tip), tree.ToolTipAt(labelOf(c.item)));
    }
    const QRect row = tree.visualItemRect(entity->child(2));
    EXPECT_EQ(QString(), tree.ToolTipAt(QPoint(row.right() - 2, row.center().y()))) << "right of the label";

    // What the user sees: the tip window with the text, over the tree.
    const QPoint at = labelOf(entity->child(2));
    QHelpEvent help(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QStringLiteral("int PRIMARY KEY"), QToolTip::text());
    QToolTip::hideText();
}

}  // namespace
