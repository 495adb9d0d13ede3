/*
 * Builds the welcome page as one flat list of rows and asks the adapter for shortcuts, settings
 * and folder names as it goes. The helpers append title, separator, spacer and place rows, so the
 * order of the calls in Build is the order of the rows. Only place rows carry a filled record; the
 * others are known by their negative marker. The shortcuts are fetched once and then walked again
 * for each group.
 */
#include "serverfiles/model/SFDWelcomePage.h"

#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDText.h"

namespace {

using Row = CSFDWelcomePage::Row;
using sfd::Text;

// A scope outside the three constants lets no shortcut through.
bool passesScope(const SFDShortcut& shortcut, int scope) {
    return scope == CSFDWelcomePage::ScopeBoth || (scope == CSFDWelcomePage::ScopeLocal && shortcut.IsLocal) ||
           (scope == CSFDWelcomePage::ScopeServer && !shortcut.IsLocal);
}

void addHeader(std::vector<Row>& rows, const char16_t* title) {
    rows.push_back({title, CSFDWelcomePage::MarkerTitle, {}});
    rows.push_back({CSFDWelcomePage::SeparatorText, CSFDWelcomePage::MarkerSeparator, {}});
}

void addSpacer(std::vector<Row>& rows, const char16_t* text = u"") {
    rows.push_back({text, CSFDWelcomePage::MarkerSpacer, {}});
}

void addPlace(std::vector<Row>& rows, const Text& name, const Text& path, bool local, int kind) {
    CSFDListItem item;
    item.name = name;
    item.isDirectory = true;
    item.path = path;
    item.isLocal = local;
    item.kind = kind;
    rows.push_back({name, CSFDWelcomePage::MarkerNone, item});
}

// Reads the leading digits and never throws: "" and "abc" give 0, "1x" gives 1, "-2" gives -2. The
// bound on value ends the loop after nine significant digits, at 999999999 at most, so the int
// cannot overflow.
int integerOf(const Text& text) {
    int value = 0;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    for (i = negative ? 1 : 0; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i) {
        value = value * 10 + (text[i] - u'0');
    }
    return negative ? -value : value;
}

}  // namespace

bool CSFDWelcomePage::CanAccessUNCPaths(int unrestrictedBrowsing, const Text& readAccessFlags) {
    if (unrestrictedBrowsing == 1) {
        return readAccessFlags.find(u"-UNCPaths") == Text::npos;
    }
    return readAccessFlags.find(u"+UNCPaths") != Text::npos;
}

std::vector<Row> CSFDWelcomePage::Build(CSFDAdapter& adapter, int scope, Text& error) {
    std::vector<Row> rows;
    error.clear();
    // The rows live outside the try, so an exception from the adapter halfway still returns what
    // was built before it.
    try {
        std::vector<SFDShortcut> shortcuts;
        if (adapter.CanGetShortcuts()) {
            adapter.GetShortcuts(shortcuts);
        }
        addHeader(rows, MyShortcutsTitle);
        if (scope != ScopeLocal) {
            addPlace(rows, MyUserFolderName, adapter.GetUserDataFolder(), false, CSFDListItem::KindPlace);
        }
        bool anyUserShortcut = false;
        for (const SFDShortcut& shortcut : shortcuts) {
            if (shortcut.IsUserDefined && passesScope(shortcut, scope)) {
                addPlace(rows, shortcut.Name, shortcut.Path, shortcut.IsLocal, CSFDListItem::KindUserShortcut);
                anyUserShortcut = true;
            }
        }
        if (scope != ScopeLocal) {
            addSpacer(rows);
            addHeader(rows, ServerShortcutsTitle);
            // An empty setting counts as 0, which offers the public folder but not the root; 1
            // offers both and 2 neither.
            const int unrestricted = integerOf(adapter.GetSetting(VLT_UNRESTRICTEDFILEBROWSING));
            if (unrestricted == 1) {
                addPlace(rows, adapter.GetRootFolderName(), Text(1, adapter.Separator(false)), false,
                         CSFDListItem::KindPlace);
            }
            if (unrestricted != 2) {
                addPlace(rows, CSFDAdapter::GetPublicFolderName(), CSFDAdapter::PublicRoot, false,
                         CSFDListItem::KindPlace);
            }
            // The flags are read only for a Windows server, as the left side is tested first.
            if (adapter.IsWindowsServer() &&
                CanAccessUNCPaths(unrestricted, adapter.GetSetting(VLT_READACCESSFLAGS))) {
                addPlace(rows, NetworkNeighborhoodName, fu::kNetworkNeighborhoodPath, false, CSFDListItem::KindPlace);
            }
            // The first pass takes shortcuts with an empty Extra, the second those with one;
            // within each pass the adapter's order stays.
            for (const bool withExtra : {false, true}) {
                for (const SFDShortcut& shortcut : shortcuts) {
                    if (!shortcut.IsUserDefined && shortcut.Extra.empty() != withExtra && passesScope(shortcut, scope)) {
                        addPlace(rows, shortcut.Name, shortcut.Path, shortcut.IsLocal, CSFDListItem::KindServerShortcut);
                    }
                }
            }
        }
        if (scope == ScopeLocal && !anyUserShortcut) {
            addSpacer(rows, NoLocalShortcutsText);
        }
        addSpacer(rows);
    } catch (const kestrel::Exception& e) {
        error = Text(u"Error: Error loading welcome page. (") + sfd::textOf(e.what()) + u")";
    }
    return rows;
}
