/*
 * Builds the list behind a folder drop-down as a flat vector in which depth is only an indent
 * number. Load first copies the top-level places at indent 0, picks the one the path hangs from,
 * strips that place's part off the path and splits the remainder into components. Each component
 * goes through addBelow, which moves the selection down with it, so the deepest folder ends up
 * selected. MoveUp and RemoveChildren rely on the resulting order: children directly follow their
 * parent and have a larger indent.
 */
#include "serverfiles/model/SFDLookInRules.h"

#include <algorithm>

#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDText.h"
#include "zqcore/FileUtils.h"
#include "zqcore/URIPath.h"

namespace {

using Chain = CSFDLookInRules::Chain;
using sfd::Text;

// Every separator as "/", doubled ones collapsed, and a trailing one.
Text slashForm(const Text& path) {
    Text out;
    for (const char16_t c : path) {
        const char16_t unit = c == u'\\' ? u'/' : c;
        // Writes a separator only if the last unit written is not one, so "C:\\a\b" becomes
        // "C:/a/b". With the trailing separator added below, a prefix test works on whole folder
        // names: "/a/bc/" does not begin with "/a/b/".
        if (!(unit == u'/' && !out.empty() && out.back() == u'/')) {
            out += unit;
        }
    }
    return sfd::textOf(fu::addTrailingPathsep(out.c_str()));
}

// Inserts the entry right after the selected one, one level deeper and on the same side (local or
// server), then selects it. Repeated calls therefore build a parent-to-child chain; with nothing
// selected the call does nothing.
void addBelow(Chain& chain, const Text& name, const Text& path) {
    if (chain.selected < 0) {
        return;
    }
    CSFDLookInRules::Entry entry;
    entry.item = {name, path, chain.entries[static_cast<std::size_t>(chain.selected)].item.isLocal,
                  CSFDLookInItem::KindComponent};
    entry.indent = chain.entries[static_cast<std::size_t>(chain.selected)].indent + 1;
    chain.entries.insert(chain.entries.begin() + chain.selected + 1, entry);
    ++chain.selected;
}

std::vector<Text> split(const Text& text, char16_t sep) {
    std::vector<Text> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == Text::npos) {
            end = text.size();
        }
        // Empty parts are dropped, so "a//b/" gives just "a" and "b".
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

Chain CSFDLookInRules::Load(CSFDAdapter& adapter, const std::vector<CSFDLookInItem>& topLevel, const Text& path,
                            bool local, bool checkShortcuts) {
    kestrel::Exception::debug(DebugTarget,
                              u"CSFDLookIn::Load: starting, pwzPath = %ls, bLocal = %ls, bCheckShortcuts = %ls",
                              path.c_str(), local ? VLT_True : VLT_False, checkShortcuts ? VLT_True : VLT_False);
    Chain chain;
    const Text rootName = sfd::folded(local ? Text(fu::kLocalRootName) : adapter.GetRootFolderName());
    const Text localRootName = sfd::folded(fu::kLocalRootName);
    int root = -1;
    int shortcut = -1;
    for (const CSFDLookInItem& top : topLevel) {
        // Only top-level places are in the list at this stage, so this index is valid for both
        // chain.entries and topLevel; the shortcut branch further down uses it for both.
        const int index = static_cast<int>(chain.entries.size());
        chain.entries.push_back({top, 0});
        const Text name = sfd::folded(top.name);
        if (name == rootName) {
            root = index;
        }
        // The first matching place wins, and both root names are left out because the root branch
        // handles them. Place and path must be on the same side, and a FindInPath result of 0
        // means that the match starts at the beginning.
        if (checkShortcuts && shortcut < 0 && name != localRootName && name != sfd::folded(adapter.GetRootFolderName()) &&
            top.isLocal == local && !top.path.empty() &&
            adapter.FindInPath(slashForm(path), slashForm(top.path)) == 0) {
            shortcut = index;
            kestrel::Exception::debug(DebugTarget, u"CSFDLookIn::Load: found path within shortcut %i: %ls", index,
                                      top.path.c_str());
        }
    }
    if (path.empty() || (root < 0 && shortcut < 0) || !adapter.exist(path, local)) {
        return chain;
    }
    const bool uri = zqURIPath::IsURIPathFormat(path.c_str());
    char16_t sep = uri ? u'/' : adapter.Separator(local);
    Text rest = path;
    Text links;
    if (checkShortcuts && shortcut >= 0) {
        chain.reachedByShortcut = true;
        chain.selected = shortcut;
        links = topLevel[static_cast<std::size_t>(shortcut)].path;
        rest = rest.size() > links.size() ? rest.substr(links.size() + 1) : Text();
        sep = u'/';
        std::replace(rest.begin(), rest.end(), u'\\', u'/');
    } else {
        if (root < 0) {
            return chain;
        }
        chain.selected = root;
        // A path with "/" as its root: links starts as "/" and the leading separator is cut, so
        // "/a/b" gives the entries "/a" and "/a/b".
        if (!uri && (local || !adapter.IsWindowsServer())) {
            links = Text(1, u'/');
            sep = u'/';
            std::replace(rest.begin(), rest.end(), u'\\', u'/');
            if (!rest.empty() && rest[0] == u'/') {
                rest.erase(0, 1);
            }
        } else if (fu::startsWithNetNei(rest.c_str())) {
            addBelow(chain, fu::kNetworkNeighborhoodName, fu::kNetworkNeighborhoodPath);
            rest.erase(0, 2);
            links = fu::kNetworkNeighborhoodPath;
        } else if (rest.size() >= 2 && rest[1] == u':') {
            const char16_t letter = rest[0] >= u'a' && rest[0] <= u'z' ? static_cast<char16_t>(rest[0] - 32) : rest[0];
            const Text drive = Text(1, letter) + u":";
            addBelow(chain, drive, drive);
            links = drive + sep;
            rest.erase(0, 2);
            if (!rest.empty() && rest[0] == u'\\') {
                rest.erase(0, 1);
            }
        } else if (rest == u"/" || rest == u"\\" || rest == CSFDAdapter::PublicRoot) {
            rest.clear();
        }
    }
    for (const Text& component : split(rest, sep)) {
        // The separator is added only where links does not already end in one, which keeps "/"
        // plus "a" from becoming "//a".
        links = links.empty() || links.back() == sep ? links + component : links + sep + component;
        addBelow(chain, component, links);
    }
    return chain;
}

CSFDLookInRules::Up CSFDLookInRules::MoveUp(const Chain& chain) {
    if (chain.selected < 0 || chain.entries.size() < 2) {
        return Up::Nothing;
    }
    const Entry& selected = chain.entries[static_cast<std::size_t>(chain.selected)];
    if (selected.indent > 0) {
        // addBelow puts each folder directly after its parent, so the parent of an indented
        // selection is the entry just before it.
        return Up::SelectParent;
    }
    const int kind = selected.item.kind;
    return kind == CSFDLookInItem::KindServerPlace || kind == CSFDLookInItem::KindUserFolder ? Up::WelcomePage
                                                                                              : Up::Nothing;
}

void CSFDLookInRules::RemoveChildren(Chain& chain, int index) {
    if (index < 0 || index >= static_cast<int>(chain.entries.size())) {
        return;
    }
    const int indent = chain.entries[static_cast<std::size_t>(index)].indent;
    auto first = chain.entries.begin() + index + 1;
    auto last = first;
    // Stops at the first entry that is not deeper. With indents 0, 0, 1, 2, 0 and index 1, entries
    // 2 and 3 are erased and the last place stays.
    while (last != chain.entries.end() && last->indent > indent) {
        ++last;
    }
    chain.entries.erase(first, last);
    // After the erase, a selected index beyond this one would point to a removed or shifted entry,
    // so the selection falls back to the entry itself.
    if (chain.selected > index) {
        chain.selected = index;
    }
}
