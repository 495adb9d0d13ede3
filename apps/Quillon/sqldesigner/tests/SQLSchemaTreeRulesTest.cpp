// Tests of the schema tree's rules: item paths, finding items by path and table index, the saved
// tree state, and what a drag carries and a double-click types.
#include "sqldesigner/model/SQLSchemaTreeRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kestrel::WideString;
using TreeItem = iSQLTreeItems::Item;

std::u16string treeText(const WideString& text) { return text.isNull() ? u"" : text.c_str(); }

// Tables|dbo|Orders (index 1, loaded: "*", "[All]", Id, CustId), Tables|dbo|Customers (index 2, not
// loaded: a placeholder), Procedures|dbo|GetAll (index 3), and the hint item at the root.
struct SchemaFixture {
    SQLPlainTree tree;
    TreeItem tables = tree.Add(nullptr, WideString(u"Tables"));
    TreeItem dbo = tree.Add(tables, WideString(u"dbo"));
    TreeItem orders = tree.Add(dbo, WideString(u"Orders"), 1);
    TreeItem star = tree.Add(orders, WideString(u"*"));
    TreeItem all = tree.Add(orders, WideString(u"[All]"));
    TreeItem id = tree.Add(orders, WideString(u"Id"));
    TreeItem custId = tree.Add(orders, WideString(u"CustId"));
    TreeItem customers = tree.Add(dbo, WideString(u"Customers"), -2);
    TreeItem placeholder = tree.Add(customers, WideString(u" "));  // until its columns are read
    TreeItem procedures = tree.Add(nullptr, WideString(u"Procedures"));
    TreeItem procDbo = tree.Add(procedures, WideString(u"dbo"));
    TreeItem getAll = tree.Add(procDbo, WideString(u"GetAll"), 3);
    TreeItem hint = tree.Add(nullptr, WideString(u"Click a table"));
};

WideString nameOf(int index) {
    const char16_t* names[] = {u"", u"dbo.Orders", u"dbo.Customers", u"dbo.GetAll"};
    return WideString(names[index]);
}

kestrel::Array<WideString> columnsOf(int index) {
    kestrel::Array<WideString> columns;
    for (const char16_t* name : {u"*", u"[All]", u"Id", u"CustId"}) {
        columns.add(WideString(name));
    }
    if (index != 1) {
        columns.resize(2);
    }
    return columns;
}

TEST(SQLSchemaTreeRulesTest, PathsNameEntitiesByIndexAndOtherItemsByTheirTexts) {
    SchemaFixture f;
    const struct {
        const char* what;
        TreeItem item;
        const char16_t* path;
    } cases[] = {
        {"a loaded entity", f.orders, u"1"},
        {"an entity not loaded keeps its negative index", f.customers, u"-2"},
        {"a folder", f.tables, u"Tables"},
        {"an owner", f.dbo, u"Tables|dbo"},
        {"a column", f.id, u"Tables|dbo|Orders|Id"},
        {"the hint", f.hint, u"Click a table"},
        {"none", nullptr, u""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(std::u16string(row.path), treeText(sqltree::itemPath(f.tree, row.item)));
    }
}

TEST(SQLSchemaTreeRulesTest, APathFindsItsItemAndAVanishedOneNothing) {
    SchemaFixture f;
    const struct {
        const char16_t* path;
        TreeItem item;
    } cases[] = {
        {u"1", f.orders},
        {u"-2", f.customers},       // saved while not loaded
        {u"2", f.customers},        // saved after loading, found while not loaded
        {u"-1", f.orders},          // saved before loading, found once loaded
        {u"  +3", f.getAll},        // white space and a sign before the number
        {u"Tables|dbo|Orders|Id", f.id},
        {u"Procedures|dbo", f.procDbo},  // the same text under another root
        {u"Tables|sales", nullptr},      // a vanished owner
        {u"tables|dbo", nullptr},        // texts compare exactly
        {u"9", nullptr},                 // a table no longer listed
        {u"0", nullptr},                 // 0 is no index: taken as a text that names no root
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& row = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(row.item, sqltree::findItemByPath(f.tree, WideString(row.path)));
    }
}

TEST(SQLSchemaTreeRulesTest, TheSavedStateListsExpandedItemsDepthFirstAndComesBack) {
    SchemaFixture f;
    f.tree.SetExpanded(f.tables, true);
    f.tree.SetExpanded(f.dbo, true);
    f.tree.SetExpanded(f.orders, true);
    f.tree.SetExpanded(f.procDbo, true);  // under a collapsed folder: not saved

    SQLTreeState state;
    state.expandedPaths.add(WideString(u"stale"));  // emptied first
    sqltree::saveTreeState(f.tree, f.dbo, f.id, state);
    EXPECT_EQ(std::u16string(u"Tables|dbo"), treeText(state.firstVisiblePath));
    EXPECT_EQ(std::u16string(u"Tables|dbo|Orders|Id"), treeText(state.selectedPath));
    ASSERT_EQ(3u, state.expandedPaths.getSize());
    EXPECT_EQ(std::u16string(u"Tables"), treeText(state.expandedPaths[0]));
    EXPECT_EQ(std::u16string(u"Tables|dbo"), treeText(state.expandedPaths[1]));
    EXPECT_EQ(std::u16string(u"1"), treeText(state.expandedPaths[2]));

    // Reopened on a tree where the owner "sales" vanished: the rest expands, in order.
    SchemaFixture again;
    state.expandedPaths.insertAt(1, WideString(u"Tables|sales"));
    std::vector<TreeItem> expanded;
    const sqltree::RestoredItems restored =
        sqltree::restoreTreeState(again.tree, state, [&](TreeItem item) { expanded.push_back(item); });
    EXPECT_EQ((std::vector<TreeItem>{again.tables, again.dbo, again.orders}), expanded);
    EXPECT_EQ(again.dbo, restored.firstVisible);
    EXPECT_EQ(again.id, restored.selected);
}

TEST(SQLSchemaTreeRulesTest, NoItemsSavedGiveEmptyPathsAndRestoreNothing) {
    SchemaFixture f;
    SQLTreeState state;
    sqltree::saveTreeState(f.tree, nullptr, nullptr, state);
    EXPECT_TRUE(state.firstVisiblePath.isEmpty());
    EXPECT_TRUE(state.selectedPath.isEmpty());
    EXPECT_EQ(0u, state.expandedPaths.getSize());
    const sqltree::RestoredItems restored = sqltree::restoreTreeState(f.tree, state, [](TreeItem) { FAIL(); });
    EXPECT_EQ(nullptr, restored.firstVisible);
    EXPECT_EQ(nullptr, restored.selected);
}

TEST(SQLSchemaTreeRulesTest, DragsAndDoubleClicksCarryQualifiedNames) {
    SchemaFixture f;
    const struct {
        const char* what;
        TreeItem item;
        const char16_t* drag;
        const char16_t* typed;
    } cases[] = {
        {"an entity", f.orders, u"dbo.Orders", u"dbo.Orders"},
        {"an entity not loaded", f.customers, u"dbo.Customers", u"dbo.Customers"},
        {"a column", f.id, u"dbo.Orders.Id", u"dbo.Orders.Id"},
        {"*", f.star, u"dbo.Orders.*", u"dbo.Orders.*"},
        {"[All]: the real columns joined", f.all, u"dbo.Orders.[All]", u"dbo.Orders.Id, dbo.Orders.CustId"},
        {"a folder", f.tables, u"", u""},
        {"an owner", f.dbo, u"", u""},
        {"the hint", f.hint, u"", u""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(std::u16string(row.drag), treeText(sqltree::dragText(f.tree, row.item, nameOf)));
        EXPECT_EQ(std::u16string(row.typed), treeText(sqltree::doubleClickText(f.tree, row.item, nameOf, columnsOf)));
    }
}

TEST(SQLSchemaTreeRulesTest, TheIndexSearchGoesDepthFirstAndIgnoresTheSign) {
    SchemaFixture f;
    EXPECT_EQ(f.customers, sqltree::findItemByTableIndex(f.tree, 2));
    EXPECT_EQ(f.customers, sqltree::findItemByTableIndex(f.tree, -2));
    EXPECT_EQ(f.getAll, sqltree::findItemByTableIndex(f.tree, 3));
    EXPECT_EQ(nullptr, sqltree::findItemByTableIndex(f.tree, 4));
    // 0 is the catalogue's placeholder and the data of every folder and column: it names nothing.
    EXPECT_EQ(nullptr, sqltree::findItemByTableIndex(f.tree, 0));
}

}  // namespace
