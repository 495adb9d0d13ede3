// CSFDAdapter's shortcuts: the server's, listed by its file service, and the user's, kept in the
// user's settings under the shortcuts key ("Size"; subkeys "1".."Size" with "Name", "Path",
// "IsLocal").
#include <algorithm>
#include <string>

#include "core/model/RegistryKeys.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDText.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "zqcore/Registry.h"

namespace {

using sfd::Text;
using sfd::folded;
using sfd::sameAZ;
using sfd::textOf;

// A stored server path that names its own root: absolute ("/", "\"), a drive ("C:") or a share
// ("\\host").
bool isAnchored(const Text& path) {
    // The length is tested first so that units 1 and 2 can be read. A path of at most two units,
    // such as "C:" or an empty one, counts as anchored and gets no root put before it.
    return path.size() <= 2 || path[0] == u'/' || path[0] == u'\\' || path[1] == u':' || path[2] == u'\\';
}

}  // namespace

// The part of the public folder's path before the last VLT_PublicDir, or the whole path if that
// does not occur. AddShortcut cuts this root off and AppendUserShortcuts puts it before relative
// paths, so both must go on using the same value.
Text CSFDAdapter::ServerRoot() const {
    const Text pub = GetPublicFolder();
    const std::size_t at = pub.rfind(VLT_PublicDir);
    return at == Text::npos ? pub : pub.substr(0, at);
}

// Reads the form "Name<Path>;<Extra>;": from "Docs<C:/d>;<x>;" come "Docs", "C:/d" (passed through
// ToClientPath) and "x". An entry without "<" serves as both name and path, and a missing ">;"
// lets the field run to the end of the text.
SFDShortcut CSFDAdapter::ParseServerShortcut(const Text& entry) const {
    SFDShortcut shortcut;
    const std::size_t open = entry.find(u'<');
    shortcut.Name = open == Text::npos ? entry : entry.substr(0, open);
    const Text after = open == Text::npos ? entry : entry.substr(open + 1);
    shortcut.Path = ToClientPath(after.substr(0, after.find(u">;")));
    const std::size_t extra = entry.find(u">;<");
    if (extra != Text::npos) {
        const Text rest = entry.substr(extra + 3);
        shortcut.Extra = rest.substr(0, rest.find(u">;"));
    }
    return shortcut;
}

void CSFDAdapter::GetShortcuts(std::vector<SFDShortcut>& out) {
    if (!m_serverShortcutsFetched) {
        // Set before the request, so the server is asked at most once: if shortcuts are not
        // available or the call throws, later calls do not ask again and go on with what is
        // cached.
        m_serverShortcutsFetched = true;
        if (CanGetShortcuts()) {
            kestrel::Array<kestrel::WideString> entries;
            {
                const RemoteFileHolder file(m_connection.get());
                file->GetShortcuts(entries);
            }
            for (std::uint32_t i = 0; i < entries.getSize(); ++i) {
                m_serverShortcuts.push_back(textOf(entries[i].c_str()));
            }
            // The whole entry is compared after folding. It begins with the name, so this mostly
            // sorts by name, and entries that fold to the same text keep the server's order.
            std::stable_sort(m_serverShortcuts.begin(), m_serverShortcuts.end(),
                             [](const Text& a, const Text& b) { return folded(a) < folded(b); });
        }
    }
    // The cache holds the raw entries and they are parsed anew on each call. The user's shortcuts
    // follow the sorted server ones in their own order.
    out.clear();
    for (const Text& entry : m_serverShortcuts) {
        out.push_back(ParseServerShortcut(entry));
    }
    AppendUserShortcuts(out);
}

void CSFDAdapter::AppendUserShortcuts(std::vector<SFDShortcut>& list) const {
    const Text root = ServerRoot();
    // Loops over copies on purpose: the root is added only to what the caller gets, while
    // m_userShortcuts keeps the relative form that SaveShortcuts writes. Local paths are passed on
    // unchanged.
    for (SFDShortcut shortcut : m_userShortcuts) {
        if (!shortcut.IsLocal && !isAnchored(shortcut.Path)) {
            shortcut.Path = root + shortcut.Path;
        }
        list.push_back(std::move(shortcut));
    }
}

// The name, or the name followed by 1, 2, ... until no user shortcut has it (A-Z folded); a
// shortcut being renamed counts as one that has its own name.
Text CSFDAdapter::FreeName(const Text& name) const {
    const auto taken = [&](const Text& candidate) {
        return std::any_of(m_userShortcuts.begin(), m_userShortcuts.end(),
                           [&](const SFDShortcut& s) { return sameAZ(s.Name, candidate); });
    };
    Text candidate = name;
    // With "docs" and "Docs1" in the list, "Docs" is taken, "Docs1" too, and "Docs2" is returned.
    // The list is finite, so a free number is always reached.
    for (int n = 1; taken(candidate); ++n) {
        candidate = name + sfd::decimal(n);
    }
    return candidate;
}

void CSFDAdapter::AddShortcut(const Text& name, const Text& path, bool local) {
    const Text root = ServerRoot();
    SFDShortcut shortcut;
    shortcut.Name = FreeName(name);
    shortcut.Path = path;
    // rfind with position 0 is a test for "begins with", and it is case-sensitive. With the root
    // "/srv/data/", the path "/srv/data/img/logos" is stored as "img/logos", which follows the
    // root if the server's folders move.
    if (!local && !path.empty() && !root.empty() && path.rfind(root, 0) == 0) {
        shortcut.Path = path.substr(root.size());
    }
    shortcut.IsLocal = local;
    shortcut.IsUserDefined = true;
    m_userShortcuts.push_back(std::move(shortcut));
    // This just marks the list as modified; writing it to the settings is left to a separate call
    // of SaveShortcuts.
    m_shortcutsChanged = true;
}

bool CSFDAdapter::RenameShortcut(const Text& oldName, const Text& newName) {
    const auto found = std::find_if(m_userShortcuts.begin(), m_userShortcuts.end(),
                                    [&](const SFDShortcut& s) { return sameAZ(s.Name, oldName); });
    if (found == m_userShortcuts.end()) {
        return false;
    }
    // The entry still has its old name while FreeName searches, so renaming "Docs" to "docs" gives
    // "docs1".
    found->Name = FreeName(newName);
    m_shortcutsChanged = true;
    return true;
}

// Removes the first user shortcut with that name. An unknown name is ignored and does not mark the
// list as changed.
void CSFDAdapter::RemoveShortcut(const Text& name) {
    const auto found = std::find_if(m_userShortcuts.begin(), m_userShortcuts.end(),
                                    [&](const SFDShortcut& s) { return sameAZ(s.Name, name); });
    if (found != m_userShortcuts.end()) {
        m_userShortcuts.erase(found);
        m_shortcutsChanged = true;
    }
}

// Looks at the user's shortcuts alone; a server shortcut of the same name is not found.
bool CSFDAdapter::HasShortcut(const Text& name) const {
    return std::any_of(m_userShortcuts.begin(), m_userShortcuts.end(),
                       [&](const SFDShortcut& s) { return sameAZ(s.Name, name); });
}

bool CSFDAdapter::FindShortcutByPath(const Text& path, Text& name) const {
    name.clear();
    std::vector<SFDShortcut> resolved;
    // Stored server paths may be relative, so they are expanded first and compared as full paths.
    // The first match in list order gives the name; without one, name stays empty.
    AppendUserShortcuts(resolved);
    for (const SFDShortcut& shortcut : resolved) {
        if (sameAZ(shortcut.Path, path)) {
            name = shortcut.Name;
            return true;
        }
    }
    return false;
}

void CSFDAdapter::LoadShortcuts() {
    zqRegistry registry;
    const Text key = ShortcutsKey();
    if (!registry.Connect(zqRegistry::keyCurrentUser) || !registry.Open(key.c_str(), zqRegistry::AccessAll)) {
        return;
    }
    std::int32_t size = 0;
    registry.GetValue(u"Size", size);
    // Cleared only once the key is open, so a user without stored shortcuts keeps the list already
    // in memory.
    m_userShortcuts.clear();
    for (std::int32_t i = 1; i <= size; ++i) {
        zqRegistry entry;
        const Text subkey = key + u"\\" + sfd::decimal(i);
        if (!entry.Connect(zqRegistry::keyCurrentUser) || !entry.Open(subkey.c_str(), zqRegistry::AccessAll)) {
            // A numbered subkey that cannot be opened is skipped, so the list can end up shorter
            // than "Size".
            continue;
        }
        kestrel::WideString name;
        kestrel::WideString path;
        std::int32_t local = 0;
        entry.GetValue(u"Name", name);
        entry.GetValue(u"Path", path);
        entry.GetValue(u"IsLocal", local);
        // The values are positional and must follow the field order of SFDShortcut. Extra is not
        // stored and stays empty, and everything loaded here is marked as user-defined.
        m_userShortcuts.push_back({textOf(name.c_str()), textOf(path.c_str()), Text(), local != 0, true});
    }
}

void CSFDAdapter::SaveShortcuts() const {
    zqRegistry registry;
    const Text key = ShortcutsKey();
    const Text parent = key.substr(0, key.rfind(u'\\'));
    if (!registry.Connect(zqRegistry::keyCurrentUser) || !registry.Create(parent.c_str(), 0, zqRegistry::AccessAll)) {
        return;
    }
    // The old key goes first because entries are stored by number: after going from five shortcuts
    // to three, subkeys "4" and "5" would otherwise remain. The literal name has to match the last
    // part of ShortcutsKey(), as the key is deleted through its parent.
    registry.DeleteKey(u"Shortcuts");
    zqRegistry shortcuts;
    if (!shortcuts.Connect(zqRegistry::keyCurrentUser) || !shortcuts.Create(key.c_str(), 0, zqRegistry::AccessAll)) {
        return;
    }
    shortcuts.SetValue(u"Size", static_cast<std::int32_t>(m_userShortcuts.size()));
    for (std::size_t i = 0; i < m_userShortcuts.size(); ++i) {
        zqRegistry entry;
        // Subkeys count from 1 to match the loop in LoadShortcuts, so the element at index 0 is
        // stored under "1".
        const Text subkey = key + u"\\" + sfd::decimal(static_cast<long long>(i) + 1);
        if (entry.Connect(zqRegistry::keyCurrentUser) && entry.Create(subkey.c_str(), 0, zqRegistry::AccessAll)) {
            entry.SetValue(u"Name", m_userShortcuts[i].Name.c_str());
            entry.SetValue(u"Path", m_userShortcuts[i].Path.c_str());
            entry.SetValue(u"IsLocal", static_cast<std::int32_t>(m_userShortcuts[i].IsLocal ? 1 : 0));
        }
    }
}
