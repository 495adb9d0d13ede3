// The rules of the SQL designer's schema tree, and a plain tree to hold items.
#include "sqldesigner/model/SQLSchemaTreeRules.h"

#include <algorithm>
#include <optional>

using kestrel::WideString;
using Item = iSQLTreeItems::Item;

namespace {

// The non-zero integer a path begins with after white space, as the saved state writes an
// entity's data; nothing when it begins otherwise.
std::optional<int> leadingTableIndex(const WideString& path) {
    // A null path reads as an empty one and so gives no index.
    const char16_t* unit = path.isNull() ? u"" : path.c_str();
    while (*unit == u' ' || *unit == u'\t' || *unit == u'\r' || *unit == u'\n') {
        ++unit;
    }
    bool negative = false;
    if (*unit == u'+' || *unit == u'-') {
        negative = *unit == u'-';
        ++unit;
    }
    long long value = 0;
    bool anyDigit = false;
    for (; *unit >= u'0' && *unit <= u'9'; ++unit) {
        anyDigit = true;
        // Capped after each digit, so a long run of digits can neither overflow the sum nor leave
        // the range of int, even when negated below.
        value = std::min<long long>(value * 10 + (*unit - u'0'), 0x7FFFFFFF);
    }
    // Zero is no index, so a path such as "0" is matched as item text. Whatever follows the digits
    // is ignored: "-12|x" gives -12.
    if (!anyDigit || value == 0) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

// Checks an item before its children. wanted must be positive, because it is compared with
// absolute values; a 0 would match the first folder.
Item findByIndexUnder(const iSQLTreeItems& tree, const std::vector<Item>& items, int wanted) {
    for (Item item : items) {
        if (sqltree::tableIndexOf(tree.ItemData(item)) == wanted) {
            return item;
        }
        if (Item found = findByIndexUnder(tree, tree.ChildItems(item), wanted)) {
            return found;
        }
    }
    return nullptr;
}

void appendExpanded(const iSQLTreeItems& tree, const std::vector<Item>& items, kestrel::Array<WideString>& paths) {
    for (Item item : items) {
        if (tree.IsExpanded(item)) {
            // The parent's path goes in before those of its children. restoreTreeState relies on
            // this order, since a child may exist only after its parent was expanded.
            paths.add(sqltree::itemPath(tree, item));
            appendExpanded(tree, tree.ChildItems(item), paths);
        }
    }
}

WideString qualifiedColumn(const WideString& table, const WideString& column) {
    WideString text = table;
    text += u".";
    text += column;
    return text;
}

}  // namespace

namespace sqltree {

WideString itemPath(const iSQLTreeItems& tree, Item item) {
    WideString path;
    if (item == nullptr) {
        return path;
    }
    const int data = tree.ItemData(item);
    // An entity is named by its data alone, so its path survives a change of owner grouping or
    // label. The sign is written too but does not matter later: "-12" still finds table 12 once
    // its columns are loaded and its data is 12.
    if (data != 0) {
        path += data;
        return path;
    }
    // Collected from the item up to the root and then read backwards. A column ID of entity EMP
    // under owner HR gives "Tables|HR|EMP|ID": the entity's text appears here, as only the item's
    // own data is looked at.
    std::vector<Item> chain;
    for (Item at = item; at != nullptr; at = tree.ParentItem(at)) {
        chain.push_back(at);
    }
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        if (at != chain.rbegin()) {
            path += u"|";
        }
        path += tree.ItemText(*at);
    }
    return path;
}

Item findItemByTableIndex(const iSQLTreeItems& tree, int tableIndex) {
    // Folders, owners and columns all have data 0, so a search for it would answer some unrelated
    // item.
    if (tableIndex == 0) {
        return nullptr;
    }
    return findByIndexUnder(tree, tree.RootItems(), tableIndex < 0 ? -tableIndex : tableIndex);
}

Item findItemByPath(const iSQLTreeItems& tree, const WideString& path) {
    if (const std::optional<int> index = leadingTableIndex(path)) {
        return findItemByTableIndex(tree, *index);
    }
    std::vector<WideString> components;
    const std::u16string whole = path.isNull() ? u"" : path.c_str();
    std::size_t start = 0;
    // Empty parts are kept: "Tables||X" gives three components, the middle one empty, and an empty
    // path gives one empty component. The list therefore has at least one entry.
    for (;;) {
        const std::size_t bar = whole.find(u'|', start);
        const std::u16string part = whole.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start);
        components.emplace_back(part.c_str());
        if (bar == std::u16string::npos) {
            break;
        }
        start = bar + 1;
    }
    // Walks down one level for each component. The first sibling with the same text wins, and a
    // component without a match ends the search, so a partly matching path never answers its last
    // known ancestor.
    Item at = nullptr;
    std::vector<Item> level = tree.RootItems();
    for (const WideString& component : components) {
        at = nullptr;
        for (Item candidate : level) {
            if (tree.ItemText(candidate) == component) {
                at = candidate;
                break;
            }
        }
        if (at == nullptr) {
            return nullptr;
        }
        level = tree.ChildItems(at);
    }
    return at;
}

void saveTreeState(const iSQLTreeItems& tree, Item firstVisible, Item selected, SQLTreeState& state) {
    state.firstVisiblePath = itemPath(tree, firstVisible);
    state.selectedPath = itemPath(tree, selected);
    // Empties the list first, as appendExpanded only adds to it.
    state.expandedPaths.resize(0);
    appendExpanded(tree, tree.RootItems(), state.expandedPaths);
}

RestoredItems restoreTreeState(const iSQLTreeItems& tree, const SQLTreeState& state,
                               const std::function<void(Item)>& expand) {
    for (std::uint32_t i = 0; i < state.expandedPaths.getSize(); ++i) {
        // Looked up one at a time, because expand may add the very items that a later path names.
        if (Item item = findItemByPath(tree, state.expandedPaths[i])) {
            expand(item);
        }
    }
    RestoredItems restored;
    // Both paths are resolved after the expansion, since a selected column exists only once its
    // entity's columns are loaded. The empty check keeps an empty path from matching a root item
    // whose text is empty.
    restored.firstVisible = state.firstVisiblePath.isEmpty() ? nullptr : findItemByPath(tree, state.firstVisiblePath);
    restored.selected = state.selectedPath.isEmpty() ? nullptr : findItemByPath(tree, state.selectedPath);
    return restored;
}

bool isEntity(const iSQLTreeItems& tree, Item item) {
    return item != nullptr && tree.ItemData(item) != 0 && tree.ParentItem(item) != nullptr;
}

// Looks just one level up, so what hangs deeper below an entity is no column. The "[All]" item
// passes as well, which doubleClickText needs.
bool isColumn(const iSQLTreeItems& tree, Item item) {
    if (item == nullptr || tree.ItemData(item) != 0) {
        return false;
    }
    Item parent = tree.ParentItem(item);
    return parent != nullptr && tree.ItemData(parent) != 0;
}

WideString dragText(const iSQLTreeItems& tree, Item item, const std::function<WideString(int)>& tableName) {
    if (isEntity(tree, item)) {
        return tableName(tableIndexOf(tree.ItemData(item)));
    }
    if (isColumn(tree, item)) {
        const Item parent = tree.ParentItem(item);
        return qualifiedColumn(tableName(tableIndexOf(tree.ItemData(parent))), tree.ItemText(item));
    }
    return WideString();
}

WideString doubleClickText(const iSQLTreeItems& tree, Item item, const std::function<WideString(int)>& tableName,
                           const std::function<kestrel::Array<WideString>(int)>& tableColumns) {
    // Unlike isEntity this asks for no parent, so a root item with data also gives its table's
    // name.
    if (item != nullptr && tree.ItemData(item) != 0) {
        return tableName(tableIndexOf(tree.ItemData(item)));
    }
    if (!isColumn(tree, item)) {
        return WideString();
    }
    const int table = tableIndexOf(tree.ItemData(tree.ParentItem(item)));
    const WideString name = tableName(table);
    if (!tree.ItemText(item).equalsNoCase(u"[All]")) {
        return qualifiedColumn(name, tree.ItemText(item));
    }
    const kestrel::Array<WideString> columns = tableColumns(table);
    WideString text;
    // Starts at the third entry: for table T with columns c0 to c3 the text is "T.c2, T.c3". Fewer
    // than three entries give an empty text.
    for (std::uint32_t i = 2; i < columns.getSize(); ++i) {
        if (i > 2) {
            text += u", ";
        }
        text += qualifiedColumn(name, columns[i]);
    }
    return text;
}

}  // namespace sqltree

// The links to parent and children own nothing; nodes belong to the tree's m_all list.
struct SQLPlainTree::Node {
    Node* parent = nullptr;
    WideString text;
    int data = 0;
    bool expanded = false;
    std::vector<Node*> children;
};

namespace {
SQLPlainTree::Item asItem(const void* node) { return node; }
}  // namespace

SQLPlainTree::SQLPlainTree() = default;

SQLPlainTree::~SQLPlainTree() {
    // Deletes from the flat list and not by walking the tree, so nodes that ClearChildren detached
    // are freed too, and each node once.
    for (Node* node : m_all) {
        delete node;
    }
}

Item SQLPlainTree::Add(Item parent, const WideString& text, int data) {
    Node* node = new Node;
    m_all.push_back(node);
    // The handle is cast back unchecked, so it must be null or come from this tree.
    node->parent = static_cast<Node*>(const_cast<void*>(parent));
    node->text = text;
    node->data = data;
    (node->parent != nullptr ? node->parent->children : m_roots).push_back(node);
    return asItem(node);
}

void SQLPlainTree::SetData(Item item, int data) { static_cast<Node*>(const_cast<void*>(item))->data = data; }

void SQLPlainTree::SetExpanded(Item item, bool expanded) {
    static_cast<Node*>(const_cast<void*>(item))->expanded = expanded;
}

// Only unlinks the children. They stay allocated until the tree is destroyed, so handles to them
// remain usable, and ParentItem still answers their former parent.
void SQLPlainTree::ClearChildren(Item item) { static_cast<Node*>(const_cast<void*>(item))->children.clear(); }

std::vector<Item> SQLPlainTree::RootItems() const { return {m_roots.begin(), m_roots.end()}; }

std::vector<Item> SQLPlainTree::ChildItems(Item item) const {
    const Node* node = static_cast<const Node*>(item);
    return {node->children.begin(), node->children.end()};
}

Item SQLPlainTree::ParentItem(Item item) const { return static_cast<const Node*>(item)->parent; }

WideString SQLPlainTree::ItemText(Item item) const { return static_cast<const Node*>(item)->text; }

int SQLPlainTree::ItemData(Item item) const { return static_cast<const Node*>(item)->data; }

bool SQLPlainTree::IsExpanded(Item item) const { return static_cast<const Node*>(item)->expanded; }
