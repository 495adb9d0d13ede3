// The save and select dialog's modes: which rows its configuration's flags show, its help topic,
// the package row and button states as the folder changes, and the summary it starts with and ends with.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace savedialog {

// The configuration's mode bits.
enum Flag : unsigned int {
    SaveDetails = 1,
    ShowOwnerAccess = 2,
    OwnerAccessOnly = 4,
    ProtocolKind = 8,
    SelectExisting = 16,
    ChooseFolder = 32,
    LinkText = 64,
    CopyAcrossServers = 128,
    HideName = 256,
    AllowPackage = 512,
    MultiServer = 1024,
    ServerList = 2048,
    Template = 8192,
};

// The rows shown: the first matching layout applies (link target; a list of servers; any other).
struct Layout {
    bool linkRows = false;     // "Text to display as link:" and its edit
    bool nameRows = false;     // "Name:" and its edit
    bool selectLabel = false;  // "Select component:" / "Select folder:"
    bool serverLabel = false;  // "Server:"
    bool serverList = false;   // the target server's drop-down
    bool serverText = false;   // the one server's host and port
    bool compact = false;      // no server row: the rows below it move up
    bool summaryRows = false;  // summary and version comment rows
    bool packageRow = false;   // "Save into package:" and its combo
};
// otherServer: another connected, logged-in server exists beside the primary one.
Layout LayoutOf(unsigned int flags, bool otherServer);
// Whether the dialog offers other servers: a save, a move or copy, or a choice on any server, with
// the explorer's servers' tree, and a server after the primary one logged on (states: the
// connection states of the servers after the primary, in the application's order).
bool OffersOtherServers(unsigned int flags, bool serversTree, const std::vector<int>& statesAfterPrimary);
// The caption of a move or copy once a server is chosen: "Move" on the source server, else "Copy";
// other modes keep their caption (null).
const char16_t* CaptionForServer(unsigned int flags, bool sourceServer);

// The folder is the templates folder itself ("/" counts as "\", A-Z folded, leading delimiters
// ignored); a folder below it is not.
bool IsTemplatesRoot(const kestrel::WideString& folder);

// The help page; copyToOtherServer: both connections are present and differ.
const char16_t* HelpTopicOf(unsigned int flags, bool copyToOtherServer);

// What the dialog's buttons and package row show after the folder or the package box changed.
struct ButtonView {
    bool packageBoxEnabled = true;
    bool packageBoxChecked = false;
    const char16_t* packageBoxText = u"Save into package";
    bool packageComboShown = false;
    int packageSelection = -1;
    bool commentShown = true;  // the version comment row gives way to the package combo
    bool okEnabled = false;
    bool newFolderEnabled = false;
    bool upEnabled = false;
};

// Keeps what the package row remembers while it is unavailable: the box's check state (restored
// when a package is possible again) and the package selected before saving into one was turned off.
class ButtonStates {
public:
    explicit ButtonStates(unsigned int flags) : m_flags(flags) {}

    // folder: the browsed folder path; templatesRoot: it is the templates folder itself; checked,
    // comboEnabled and selection: the box's value, the combo's enabled state (it follows the box
    // when the user clicks it) and the combo's selection; packages: the package list's size.
    ButtonView Update(const kestrel::WideString& folder, bool templatesRoot, bool checked, bool comboEnabled,
                      int selection, int packages);

private:
    unsigned int m_flags;
    bool m_boxEnabled = true;
    bool m_rememberedCheck = false;
    int m_rememberedPackage = -1;
};

// The prompt shown greyed in an empty summary field.
inline constexpr const char16_t* kSummaryPrompt = u"Enter summary for fly-over (tooltip) help";

// The summary the dialog starts with: one equal to the generic protocol's (two empty texts are
// equal) is emptied and reported changed, so that the caller stores the emptied summary.
struct InitialSummary {
    kestrel::WideString summary{u""};
    bool changed = false;
};
InitialSummary InitialSummaryOf(const kestrel::WideString& given, bool present, const kestrel::WideString& generic);

// The summary OK hands back in save mode: the one given, else the one typed, else the name.
kestrel::WideString SummaryOnOK(const kestrel::WideString& full, const kestrel::WideString& displayed,
                                const kestrel::WideString& name);

// A package the user may save into.
struct Package {
    kestrel::WideString displayName{u""};
    kestrel::WideString key{u""};
};
struct Collection {
    kestrel::WideString key{u""};
    kestrel::WideString displayName{u""};
};
// The collections, in their order, whose key is among the updatable ones, sorted by display name
// (plain code-unit order).
std::vector<Package> PackagesOf(const std::vector<Collection>& collections, const std::vector<kestrel::WideString>& updatable);
// The package preselected when the box is checked: the one the item's owner names (an owner is a
// package only with a "/" after its first character), else the last worked one (both A-Z folded),
// else the first; -1 for an empty list.
int PreselectedPackage(const std::vector<Package>& packages, const kestrel::WideString& owner,
                       const kestrel::WideString& lastWorked);

}  // namespace savedialog
