// The text dialog's information tree: where each catalog entry goes and what stands for a member.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/model/ScriptInfoTree.h"

namespace {

// The tree as indented lines, two blanks a level.
void infoDump(const std::vector<scriptinfo::Node>& nodes, int depth, std::string& out) {
    // Parents are written before their children, so the dump also fixes the order of the siblings.
    for (const scriptinfo::Node& node : nodes) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.text + "\n";
        infoDump(node.children, depth + 1, out);
    }
}

// Builds a catalog entry whose two lookups answer from maps. Members is one string with a name on
// each line.
scriptinfo::CatalogEntry infoEntry(const std::string& name, const std::string& members,
                                   const std::map<std::string, std::string>& tips,
                                   const std::map<std::string, std::string>& prefixes = {}) {
    scriptinfo::CatalogEntry entry;
    entry.name = name;
    entry.members = members;
    // The map is captured by copy because the entry outlives the arguments. An unknown member
    // returns false and leaves text untouched.
    entry.callTips = [tips](const std::string& member, std::string& text) {
        const auto found = tips.find(member);
        if (found == tips.end()) {
            return false;
        }
        text = found->second;
        return true;
    };
    entry.prefix = [prefixes](const std::string& member, std::string& text) {
        const auto found = prefixes.find(member);
        if (found == prefixes.end()) {
            return false;
        }
        text = found->second;
        return true;
    };
    return entry;
}

// Zeta and Alpha come out sorted below Objects, ahead of the two root entries, while members keep
// their given order. The "?1" mark is cut from "z?1", a tip of two lines gives two rows, "ref"
// without a tip stands by its name, and Globals appears even when empty.
TEST(ScriptInfoTree, EntriesGoToTheRootOrUnderSortedObjects) {
    const std::vector<scriptinfo::CatalogEntry> catalog = {
        infoEntry("Zeta", "z?1\nplain", {}),
        infoEntry("Functions", "length\nref", {{"length", "length(EXPR)\nlength()"}}),
        infoEntry("Alpha", "a", {}),
        infoEntry("Globals", "", {}),
    };
    std::string perl;
    infoDump(scriptinfo::BuildInfoTree(catalog, false), 0, perl);
    EXPECT_EQ(perl,
              "Objects\n  Alpha\n    a\n  Zeta\n    z\n    plain\n"
              "Functions\n  length()\n  length(EXPR)\n  ref\n"
              "Globals\n");
}

// With the flag set, "rows" takes its prefix and "open" its call tip; "count" has neither and is
// dropped, where the other mode would list the bare name.
TEST(ScriptInfoTree, JavaScriptMembersStandAsTheirPrefixOrNotAtAll) {
    const std::vector<scriptinfo::CatalogEntry> catalog = {
        infoEntry("Data", "rows\ncount\nopen", {{"open", "open(name)"}}, {{"rows", "Array"}}),
    };
    std::string javaScript;
    infoDump(scriptinfo::BuildInfoTree(catalog, true), 0, javaScript);
    EXPECT_EQ(javaScript, "Objects\n  Data\n    Array rows\n    open(name)\n");
}

}  // namespace
