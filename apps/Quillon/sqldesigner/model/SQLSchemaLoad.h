// The schema tree of the SQL designer as items to insert: built from the server's "All Entities"
// records (each entity registered in the parser) or again from the parser's cache. Qt-free.
#pragma once

#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}
class SQLParser;

namespace sqlschema {

// Images of the tree's image list.
enum Image : int { Folder = 0, Table = 1, List = 2, FolderWithTable = 3, TwoTables = 4 };

// One tree item; data is the negative table index of an entity, else 0.
struct Item {
    kestrel::WideString text;
    int image = Folder;
    int data = 0;
    bool expanded = false;
    std::vector<Item> children;
};

struct Options {
    bool ownerHierarchy = false;
};

// What the server's records gave besides the tree.
struct LoadFacts {
    kestrel::WideString globalForeignKey;
    bool lobColumnAnyOrderPresent = false;
    bool lobColumnAnyOrder = true;
};

// Owners "dbo" and "none" (A-Z folded) count as no owner.
bool IsNoOwner(const kestrel::WideString& owner);

// The tree from the schema records, in order: a "DatabaseInfo" record gives facts, any other with
// a "Type" a branch "<Type>s" (kept only when it has names); records without a "Type" are skipped;
// a missing record is refused.
std::vector<Item> LoadTree(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records,
                           SQLParser& parser, const Options& options, LoadFacts& facts);
// The tree again from the parser's cache (empty when the cache is not usable): Tables, Views,
// Synonyms, Nicknames, Procedures, each left out when empty; Tables expanded when no Views.
std::vector<Item> RebuildFromCache(const SQLParser& parser, const Options& options, bool cacheUsable);

}  // namespace sqlschema
