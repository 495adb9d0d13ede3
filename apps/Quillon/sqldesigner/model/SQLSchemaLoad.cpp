// The SQL designer's schema tree from the server's records or from the parser's cache.
#include "sqldesigner/model/SQLSchemaLoad.h"

#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLParser.h"

namespace sqlschema {

namespace {

// Turns parallel arrays of names, owners and types into nested Item values, whose entities carry
// the table index that ties them to the parser. LoadTree reads property records and registers the
// names through DefineTable on the way, while RebuildFromCache takes a const parser and shows what
// GetTableList answers. Both hand their lists to an OwnerGrouping, which picks the node an entity
// goes under, and to entityItem, which makes the entity. A branch is built as a local node and
// joins the roots only when its builder answers true.
const char16_t* schemaUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// False both when the record lacks the property and when its value yields no string, so a caller
// needs one check for either case.
bool textOf(const kestrel::iPropertyCollection& record, const char16_t* name, kestrel::WideString& text) {
    const kestrel::iProperty* property = record.find(name);
    return property != nullptr && property->getValue().findString(text);
}

// The array property, or false when the record has none.
bool arrayOf(const kestrel::iPropertyCollection& record, const char16_t* name, kestrel::Array<kestrel::WideString>& out) {
    const kestrel::iProperty* property = record.find(name);
    if (property == nullptr) {
        // out keeps what the caller passed in, so an optional array that is missing reads as empty
        // when the caller starts with a fresh one, as buildTree does.
        return false;
    }
    property->getValue().getArray(out);
    return true;
}

// Owners and types may be shorter than the names they belong to: with three names and one owner,
// the second and third entity get an empty owner instead of a read past the end.
kestrel::WideString elementOf(const kestrel::Array<kestrel::WideString>& texts, std::uint32_t i) {
    return i < texts.getSize() ? kestrel::WideString(schemaUnits(texts[i])) : kestrel::WideString(u"");
}

Item entityItem(const kestrel::WideString& text, int image, int tableIndex) {
    Item entity;
    entity.text = schemaUnits(text);
    entity.image = image;
    // The sign says that the columns are still to be loaded: table 7 gets -7, and
    // sqltree::tableIndexOf turns it back into 7. Entities rebuilt from the cache start this way
    // too.
    entity.data = -tableIndex;
    // One blank child lets the entity be expanded before its columns are known.
    Item placeholder;
    placeholder.text = u" ";
    entity.children.push_back(std::move(placeholder));
    return entity;
}

// Groups entities under owner nodes: a new owner opens a node; an empty owner stays in the latest.
class OwnerGrouping {
public:
    OwnerGrouping(Item& typeNode, bool hierarchy, int ownerImage)
        : m_typeNode(typeNode), m_hierarchy(hierarchy), m_ownerImage(ownerImage) {}

    // Compares with the latest owner only, so owners A, A, B open two nodes but A, B, A opens
    // three; lists are best grouped by owner. The reference points into the type node's children
    // and holds only until the next node is opened, so add the entity before calling again.
    Item& ParentFor(const kestrel::WideString& owner) {
        if (m_hierarchy && !(owner == m_group)) {
            m_group = schemaUnits(owner);
            if (!owner.isEmpty()) {
                Item node;
                node.text = schemaUnits(owner);
                node.image = m_ownerImage;
                m_typeNode.children.push_back(std::move(node));
                m_ownerIndex = static_cast<int>(m_typeNode.children.size()) - 1;
            }
        }
        return m_hierarchy && m_ownerIndex >= 0 ? m_typeNode.children[static_cast<std::size_t>(m_ownerIndex)] : m_typeNode;
    }

private:
    Item& m_typeNode;
    bool m_hierarchy;
    int m_ownerImage;
    // Differs from the empty text, so even an empty first owner counts as a change; it then opens
    // no node.
    kestrel::WideString m_group{u"***[No Owner]***"};
    // An index and not a pointer, because adding a node may move the others in memory. While it is
    // -1, entities go directly under the type node.
    int m_ownerIndex = -1;
};

bool buildTree(Item& node, int image, const kestrel::WideString& kind, const kestrel::iPropertyCollection& record,
               SQLParser& parser, const Options& options) {
    return kestrel::guarded(u"SQLBuilderDlg", u"BuildTree", [&] {
        kestrel::Array<kestrel::WideString> names;
        if (!arrayOf(record, u"Name", names)) {
            return false;
        }
        kestrel::Array<kestrel::WideString> owners;
        kestrel::Array<kestrel::WideString> types;
        // The result is ignored because owners are optional; without them every entity has an
        // empty owner.
        arrayOf(record, u"Owner", owners);
        // The property is accepted under two spellings, and the second is tried only when the
        // first is missing.
        if (!arrayOf(record, u"Entity Type", types)) {
            arrayOf(record, u"EntityType", types);
        }
        OwnerGrouping grouping(node, options.ownerHierarchy, image);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            kestrel::WideString owner = elementOf(owners, i);
            if (IsNoOwner(owner)) {
                owner = u"";
            }
            // Names come from the server and end up in SQL: each part as the statement model writes it.
            const kestrel::WideString name = SQLParser::QuoteName(elementOf(names, i));
            // The full name is what the parser registers and what a flat tree shows; under owner
            // nodes the short name is shown instead.
            const kestrel::WideString fullName = SQLParser::CatalogueName(owner, elementOf(names, i));
            const bool isFunction = elementOf(types, i).equalsNoCase(u"Function");
            const int index = parser.DefineTable(kind, fullName, owner, isFunction);
            Item& parent = grouping.ParentFor(owner);
            parent.children.push_back(entityItem(options.ownerHierarchy ? name : fullName,
                                                 kind == u"View" ? TwoTables : Table, index));
        }
        // A Name array without elements answers false as a missing one does, so LoadTree drops the
        // branch.
        return names.getSize() > 0;
    });
}

// The name after the owner's part: the full name is the owner as written, ".", the name.
kestrel::WideString shortNameOf(const kestrel::WideString& fullName, const kestrel::WideString& owner) {
    const std::u16string full(schemaUnits(fullName));
    if (!owner.isEmpty()) {
        // The owner is quoted first because the full name holds it quoted. Owner a.b and table T
        // are stored as "a.b".T, which leaves T here, while a cut at the first dot would leave
        // b".T.
        const std::u16string prefix = std::u16string(schemaUnits(SQLParser::QuoteName(owner))) + u".";
        if (full.compare(0, prefix.size(), prefix) == 0) {
            return kestrel::WideString(full.substr(prefix.size()).c_str());
        }
    }
    const std::size_t dot = full.find(u'.');
    return kestrel::WideString(dot == std::u16string::npos ? full.c_str() : full.substr(dot + 1).c_str());
}

bool oldBuildTables(Item& node, const char16_t* kind, const SQLParser& parser, const Options& options,
                    bool cacheUsable) {
    kestrel::Array<kestrel::WideString> names;
    kestrel::Array<kestrel::WideString> owners;
    kestrel::Array<std::int32_t> indices;
    // The cache is not queried at all when it is unusable. On success the names and indices must
    // run parallel, since both are read by the same i without a bounds check.
    if (!cacheUsable || !parser.GetTableList(names, owners, indices, kind)) {
        return false;
    }
    const int ownerImage = kestrel::WideString(kind) == u"View" ? FolderWithTable : Folder;
    OwnerGrouping grouping(node, options.ownerHierarchy, ownerImage);
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        const kestrel::WideString owner = elementOf(owners, i);
        Item& parent = grouping.ParentFor(owner);
        const kestrel::WideString text = options.ownerHierarchy ? shortNameOf(names[i], owner) : names[i];
        parent.children.push_back(
            entityItem(text, kestrel::WideString(kind).equalsNoCase(u"View") ? TwoTables : Table, indices[i]));
    }
    return true;
}

}  // namespace

bool IsNoOwner(const kestrel::WideString& owner) { return owner.equalsNoCase(u"dbo") || owner.equalsNoCase(u"none"); }

std::vector<Item> LoadTree(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records,
                           SQLParser& parser, const Options& options, LoadFacts& facts) {
    std::vector<Item> roots;
    facts.globalForeignKey = u"";
    for (std::uint32_t i = 0; i < records.getSize(); ++i) {
        const kestrel::iPropertyCollection* record = records[i].get();
        if (record == nullptr) {
            // Ends the whole load: the branches built so far are lost, but tables already
            // registered in the parser stay there.
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        kestrel::WideString type;
        if (!textOf(*record, u"Type", type)) {
            continue;
        }
        if (type == u"DatabaseInfo") {
            kestrel::WideString key;
            if (textOf(*record, u"GlobalForeignKey", key)) {
                facts.globalForeignKey = schemaUnits(key);
            }
            if (const kestrel::iProperty* lob = record->find(u"LobColumnAnyOrder")) {
                bool anyOrder = true;
                if (lob->getValue().findBoolean(anyOrder)) {
                    // Set only when a boolean was really read, so a caller can tell a server's
                    // true from the default true.
                    facts.lobColumnAnyOrderPresent = true;
                    facts.lobColumnAnyOrder = anyOrder;
                }
            }
            continue;
        }
        Item node;
        node.text = schemaUnits(type);
        // Only the label is plural; the parser gets the type as it came. Two records of type Table
        // give two branches called Tables.
        node.text += u"s";
        node.image = type == u"Table" ? FolderWithTable : Folder;
        if (buildTree(node, node.image, type, *record, parser, options)) {
            roots.push_back(std::move(node));
        }
    }
    return roots;
}

std::vector<Item> RebuildFromCache(const SQLParser& parser, const Options& options, bool cacheUsable) {
    struct Branch {
        const char16_t* text;
        const char16_t* kind;
        int image;
    };
    static const Branch kBranches[] = {{u"Tables", u"Table", FolderWithTable},
                                       {u"Views", u"View", Folder},
                                       {u"Synonyms", u"Synonym", Folder},
                                       {u"Nicknames", u"Nickname", Folder},
                                       {u"Procedures", u"Procedure", Folder}};
    std::vector<Item> roots;
    bool viewsBuilt = false;
    for (const Branch& branch : kBranches) {
        Item node;
        node.text = branch.text;
        node.image = branch.image;
        if (oldBuildTables(node, branch.kind, parser, options, cacheUsable)) {
            viewsBuilt = viewsBuilt || kestrel::WideString(branch.kind) == u"View";
            roots.push_back(std::move(node));
        }
    }
    // Tables is the first branch tried, so looking at the front root is enough to know whether it
    // was built.
    if (!viewsBuilt && !roots.empty() && roots.front().text == u"Tables") {
        roots.front().expanded = true;
    }
    return roots;
}

}  // namespace sqlschema
