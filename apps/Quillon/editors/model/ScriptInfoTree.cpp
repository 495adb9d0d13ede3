// scriptinfo: the text dialog's information tree from a language's catalog.
#include "editors/model/ScriptInfoTree.h"

#include <algorithm>

namespace scriptinfo {

namespace {

// Turns a language's catalog into the nodes of a tree. BuildInfoTree makes one node per entry,
// addMembers splits the entry's member list with infoLines and fills in the children from call
// tips, prefix or plain name, and the node then goes to the root or under "Objects".
std::vector<std::string> infoLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        lines.push_back(text.substr(start, end - start));
        // Stepping past the line feed means a final one adds no empty line, while a blank line in
        // between is kept.
        start = end + 1;
    }
    return lines;
}

void addMembers(const CatalogEntry& entry, bool javaScript, Node& node) {
    for (std::string member : infoLines(entry.members)) {
        if (member.size() >= 2 && member[member.size() - 2] == '?') {
            member.resize(member.size() - 2);
        }
        std::string tips;
        // An unset callback is tested first, since calling an empty std::function throws.
        if (entry.callTips && entry.callTips(member, tips)) {
            const std::vector<std::string> lines = infoLines(tips);
            for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
                node.children.push_back(Node{*line, {}});
            }
            continue;
        }
        if (!javaScript) {
            node.children.push_back(Node{member, {}});
            continue;
        }
        std::string prefix;
        if (entry.prefix && entry.prefix(member, prefix)) {
            node.children.push_back(Node{prefix + " " + member, {}});
        }
    }
}

}  // namespace

std::vector<Node> BuildInfoTree(const std::vector<CatalogEntry>& catalog, bool javaScript) {
    std::vector<Node> roots;
    roots.push_back(Node{"Objects", {}});
    for (const CatalogEntry& entry : catalog) {
        Node node{entry.name, {}};
        addMembers(entry, javaScript, node);
        if (entry.name == "Functions" || entry.name == "Globals") {
            roots.push_back(std::move(node));
        } else {
            roots[0].children.push_back(std::move(node));
        }
    }
    // Taken after the last push_back on roots, which could move the nodes and leave the reference
    // dangling.
    std::vector<Node>& objects = roots[0].children;
    std::stable_sort(objects.begin(), objects.end(), [](const Node& a, const Node& b) { return a.text < b.text; });
    return roots;
}

}  // namespace scriptinfo
