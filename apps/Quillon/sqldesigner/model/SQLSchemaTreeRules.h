// The rules of the SQL designer's schema tree: what an item's data says, item paths, finding items
// by path or table index, the saved tree state, and the texts a double-click types and a drag
// carries. They work over any tree through iSQLTreeItems, so that the tree widget and a plain tree
// share them. Qt-free.
//
// Item data: n > 0 the entity of catalogue table n with its columns loaded; -n the same entity
// with its columns not loaded yet (it holds one placeholder child); 0 every other item (folder,
// owner, column, hint). Table index 0 is the catalogue's placeholder, so 0 never names an entity.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "sqldesigner/model/SQLStatementRecords.h"

class iSQLTreeItems {
public:
    using Item = const void*;  // null for none
    virtual ~iSQLTreeItems() = default;
    virtual std::vector<Item> RootItems() const = 0;
    virtual std::vector<Item> ChildItems(Item item) const = 0;
    virtual Item ParentItem(Item item) const = 0;
    virtual kestrel::WideString ItemText(Item item) const = 0;
    virtual int ItemData(Item item) const = 0;
    virtual bool IsExpanded(Item item) const = 0;
};

namespace sqltree {

inline bool columnsNotLoaded(int data) { return data < 0; }
inline int tableIndexOf(int data) { return data < 0 ? -data : data; }

// An entity's data in decimal (negative while its columns are not loaded); else the texts from the
// root item down to the item, joined with "|".
kestrel::WideString itemPath(const iSQLTreeItems& tree, iSQLTreeItems::Item item);

// The first item, root items in order and each depth-first, whose data's absolute value is the
// index's; null for none.
iSQLTreeItems::Item findItemByTableIndex(const iSQLTreeItems& tree, int tableIndex);

// A path that begins (after white space) with a non-zero, optionally signed integer names the
// entity of that absolute index; any other is matched component by component, exactly.
iSQLTreeItems::Item findItemByPath(const iSQLTreeItems& tree, const kestrel::WideString& path);

// The state written when the designer closes: the paths of the first visible and the selected item
// (empty for none) and of every expanded item, depth-first, children of collapsed items skipped.
void saveTreeState(const iSQLTreeItems& tree, iSQLTreeItems::Item firstVisible, iSQLTreeItems::Item selected,
                   SQLTreeState& state);

// Expands the items of the saved expanded paths in order, through expand (which loads an entity's
// columns); paths that name nothing any more are skipped. Answers the items of the first visible
// and of the selected path (null when gone).
struct RestoredItems {
    iSQLTreeItems::Item firstVisible = nullptr;
    iSQLTreeItems::Item selected = nullptr;
};
RestoredItems restoreTreeState(const iSQLTreeItems& tree, const SQLTreeState& state,
                               const std::function<void(iSQLTreeItems::Item)>& expand);

// Whether an item is an entity, or a column directly under one.
bool isEntity(const iSQLTreeItems& tree, iSQLTreeItems::Item item);
bool isColumn(const iSQLTreeItems& tree, iSQLTreeItems::Item item);

// What a drag of the item carries: the entity's name, or the entity's name "." column; empty for
// anything else (no drag).
kestrel::WideString dragText(const iSQLTreeItems& tree, iSQLTreeItems::Item item,
                             const std::function<kestrel::WideString(int)>& tableName);

// What a double-click types in text mode: the entity's name; name "." column; for "[All]" every
// real column (the catalogue's columns from the third on) qualified, joined by ", ". Empty for a
// folder, an owner or the hint.
kestrel::WideString doubleClickText(const iSQLTreeItems& tree, iSQLTreeItems::Item item,
                                    const std::function<kestrel::WideString(int)>& tableName,
                                    const std::function<kestrel::Array<kestrel::WideString>(int)>& tableColumns);

}  // namespace sqltree

// A plain tree of items, for building and testing the rules without a widget. Items live as long
// as the tree.
class SQLPlainTree : public iSQLTreeItems {
public:
    SQLPlainTree();
    ~SQLPlainTree() override;
    SQLPlainTree(const SQLPlainTree&) = delete;
    SQLPlainTree& operator=(const SQLPlainTree&) = delete;

    // parent null: a root item.
    Item Add(Item parent, const kestrel::WideString& text, int data = 0);
    void SetData(Item item, int data);
    void SetExpanded(Item item, bool expanded);
    // Removes the item's children.
    void ClearChildren(Item item);

    std::vector<Item> RootItems() const override;
    std::vector<Item> ChildItems(Item item) const override;
    Item ParentItem(Item item) const override;
    kestrel::WideString ItemText(Item item) const override;
    int ItemData(Item item) const override;
    bool IsExpanded(Item item) const override;

private:
    struct Node;
    std::vector<Node*> m_roots;
    std::vector<Node*> m_all;
};
