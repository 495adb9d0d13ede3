// scriptinfo: the information tree of the text dialog: the functions, objects and globals that a
// Perl, Python or JavaScript script may call, from the language's catalog.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace scriptinfo {

struct Node {
    std::string text;
    std::vector<Node> children;
};

// One object or function group of a language's catalog.
struct CatalogEntry {
    std::string name;
    std::string members;  // one member a line
    // The member's call tips (one signature a line); false when it has none.
    std::function<bool(const std::string& member, std::string& tips)> callTips;
    // JavaScript: the text put before the member; false when there is none.
    std::function<bool(const std::string& member, std::string& prefix)> prefix;
};

// "Objects" first; "Functions" and "Globals" at the root, every other entry under "Objects",
// which is sorted (one level). A member ending in "?" and one more character loses both. A member
// with call tips stands as its tips, last line first; without, a Perl or Python member stands as
// itself and a JavaScript member as its prefix, a blank and itself, or not at all.
std::vector<Node> BuildInfoTree(const std::vector<CatalogEntry>& catalog, bool javaScript);

}  // namespace scriptinfo
