// The save and select dialog's modes: its layouts, help topics, button states and summaries.
#include "dialogs/model/SaveDialogModes.h"

#include <algorithm>
#include <string_view>

#include "dialogs/model/SaveComponentRules.h"

namespace savedialog {

namespace {

bool hasFlag(unsigned int flags, unsigned int flag) { return (flags & flag) != 0; }

// Case counts here, unlike in IsTemplatesRoot. A text shorter than the prefix stops the loop at
// its terminating zero, which differs from the prefix character there, so nothing past the end is
// read.
bool beginsWith(const kestrel::WideString& text, const char16_t* prefix) {
    const char16_t* at = text.c_str();
    for (; *prefix != 0; ++prefix, ++at) {
        if (*at != *prefix) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool OffersOtherServers(unsigned int flags, bool serversTree, const std::vector<int>& statesAfterPrimary) {
    constexpr int kLoggedOn = 2;
    // One of the three flags is enough, but the servers' tree is needed with each of them.
    if ((flags & (CopyAcrossServers | SaveDetails | MultiServer)) == 0 || !serversTree) {
        return false;
    }
    // States {1, 2} give true and {1, 3} give false; an empty list, with the primary server alone,
    // gives false as well.
    return std::find(statesAfterPrimary.begin(), statesAfterPrimary.end(), kLoggedOn) != statesAfterPrimary.end();
}

const char16_t* CaptionForServer(unsigned int flags, bool sourceServer) {
    if (!hasFlag(flags, CopyAcrossServers)) {
        return nullptr;
    }
    return sourceServer ? u"Move" : u"Copy";
}

// The order of the tests decides the layout: LinkText wins over the server flags and returns
// before any server row is considered. The package row is set ahead of the branches, so it applies
// in each layout.
Layout LayoutOf(unsigned int flags, bool otherServer) {
    Layout layout;
    layout.packageRow = hasFlag(flags, AllowPackage);
    if (hasFlag(flags, LinkText)) {
        layout.linkRows = true;
        layout.selectLabel = true;
        return layout;
    }
    // MultiServer without ServerList falls through to the last layout, which shows the server as
    // text instead of a list. In this branch the select label and the server rows exclude each
    // other: flags 128 + 256 with another server give the server label and list without name rows,
    // and without one the select label alone.
    if (hasFlag(flags, CopyAcrossServers) || (hasFlag(flags, MultiServer) && hasFlag(flags, ServerList))) {
        layout.nameRows = !hasFlag(flags, HideName);
        layout.selectLabel = !otherServer;
        layout.serverLabel = otherServer;
        layout.serverList = otherServer;
        return layout;
    }
    layout.nameRows = true;
    layout.serverLabel = otherServer;
    layout.serverText = otherServer;
    layout.compact = !otherServer;
    layout.summaryRows = hasFlag(flags, SaveDetails);
    return layout;
}

// Slashes are unified before the loop, so trailing "/" and "\" are both dropped, one per pass. The
// emptiness test guards the index: a folder made of delimiters alone would otherwise be read at
// position -1. The comparison covers the whole path, which is why a subfolder does not match.
bool IsTemplatesRoot(const kestrel::WideString& folder) {
    kestrel::WideString path = CSaveComponentRules::PathOnly(folder);
    path.replace(u"/", u"\\");
    while (!path.isEmpty() && path.c_str()[path.getLength() - 1] == u'\\') {
        kestrel::WideString shorter;
        path.mid(0, path.getLength() - 1, shorter);
        path = shorter;
    }
    return path.equalsNoCase(u"Protocols\\Utilities\\Internals\\Templates");
}

// The first matching mode wins, and copyToOtherServer matters for ChooseFolder alone. For example,
// flags 16 + 1024 + 2048 give the protocol database page, while 16 + 1024 give the plain select
// page; 8 + 8192 give the template page.
const char16_t* HelpTopicOf(unsigned int flags, bool copyToOtherServer) {
    if (hasFlag(flags, ChooseFolder)) {
        return copyToOtherServer ? u"user\\prots\\deploy_prots.htm" : u"user\\ui\\exp\\move.htm";
    }
    if (hasFlag(flags, LinkText)) {
        return u"user\\custom\\html_links.htm";
    }
    if (hasFlag(flags, SelectExisting)) {
        return hasFlag(flags, MultiServer) && hasFlag(flags, ServerList) ? u"user\\ui\\dialogs\\select_prot_db_dialog.htm"
                                                                          : u"user\\report\\select_protocol_dialog.htm";
    }
    if (hasFlag(flags, ProtocolKind)) {
        return hasFlag(flags, Template) ? u"user\\prots\\save_prot_templates.htm" : u"user\\prots\\save_prots.htm";
    }
    return u"user\\comps\\save_comps.htm";
}

// The result depends on earlier calls: changes are found by comparing the new situation with
// m_boxEnabled and with the combo state passed in. The caller passes the controls' current values
// and shows the returned view, so that the next call starts from what this one decided.
ButtonView ButtonStates::Update(const kestrel::WideString& folder, bool templatesRoot, bool checked, bool comboEnabled,
                                int selection, int packages) {
    // In template mode the templates folder counts as no folder chosen, which turns Up off there.
    // OK and New Folder can stay enabled, because the early return further down exempts template
    // mode.
    const bool atTemplatesRoot = hasFlag(m_flags, Template) && templatesRoot;
    const kestrel::WideString path = CSaveComponentRules::PathOnly(folder);
    const bool folderChosen = !atTemplatesRoot && !path.isEmpty();
    const bool packagePossible = hasFlag(m_flags, AllowPackage) && folderChosen &&
                                 (beginsWith(path, u"Protocols") || beginsWith(path, u"Components"));
    ButtonView view;
    bool saveIntoPackage = false;
    if (hasFlag(m_flags, AllowPackage)) {
        // The memory is written on the change alone, so repeated calls in an unsuitable folder do
        // not overwrite it with the cleared check. A box checked in "Protocols\A" is stored as
        // true and cleared when the user's folder is listed, then checked again on return to
        // "Components".
        if (packagePossible != m_boxEnabled) {
            // The box keeps its state while it cannot apply and gets it back when it can again.
            if (!packagePossible) {
                m_rememberedCheck = checked;
                checked = false;
            } else {
                checked = m_rememberedCheck;
            }
            m_boxEnabled = packagePossible;
        }
        view.packageBoxEnabled = packagePossible;
        view.packageBoxChecked = checked;
        if (packagePossible) {
            view.packageBoxText = checked ? u"Save into package:" : u"Save into package";
        }
        saveIntoPackage = packagePossible && checked;
        // comboEnabled still holds the state before this call, so a difference means that saving
        // into a package was just switched on or off. The check was restored above, so box and
        // package come back in the same call. With nothing remembered (-1) the first package, 0,
        // is taken.
        if (saveIntoPackage != comboEnabled) {
            if (saveIntoPackage) {
                selection = m_rememberedPackage >= 0 ? m_rememberedPackage : 0;
            } else {
                m_rememberedPackage = selection;
            }
        }
        view.packageComboShown = saveIntoPackage;
        view.commentShown = !saveIntoPackage;
    } else {
        view.packageBoxEnabled = false;
    }
    view.packageSelection = selection;
    // Outside template mode, no chosen folder leaves OK, New Folder and Up at their disabled
    // defaults. The package fields and the selection are already filled in by now and are returned
    // with them.
    if (!hasFlag(m_flags, Template) && !folderChosen) {
        return view;
    }
    // Valid selections run from 0 to packages - 1. With an empty list the fallback selection 0
    // fails the test 0 >= 0, so OK and New Folder stay disabled until the box is cleared.
    const bool packageMissing = saveIntoPackage && (selection < 0 || selection >= packages);
    view.okEnabled = !packageMissing;
    view.newFolderEnabled = !packageMissing;
    view.upEnabled = folderChosen;
    return view;
}

InitialSummary InitialSummaryOf(const kestrel::WideString& given, bool present, const kestrel::WideString& generic) {
    InitialSummary initial;
    // Absence is tested before the comparison, so a missing summary is not reported as changed
    // even when the generic one is empty.
    if (!present) {
        return initial;
    }
    if (given == generic) {
        initial.changed = true;
        return initial;
    }
    initial.summary = given;
    return initial;
}

kestrel::WideString SummaryOnOK(const kestrel::WideString& full, const kestrel::WideString& displayed,
                                const kestrel::WideString& name) {
    if (!full.isEmpty()) {
        return full;
    }
    return !displayed.isEmpty() ? displayed : name;
}

std::vector<Package> PackagesOf(const std::vector<Collection>& collections, const std::vector<kestrel::WideString>& updatable) {
    std::vector<Package> packages;
    for (const Collection& collection : collections) {
        // Keys must match exactly, and an updatable key without a collection adds nothing.
        if (std::find(updatable.begin(), updatable.end(), collection.key) != updatable.end()) {
            packages.push_back(Package{collection.displayName, collection.key});
        }
    }
    // The sort is stable, so packages with equal display names keep the collections' order. By
    // code units "Zeta" comes before "alpha", since Z is 0x5A and a is 0x61.
    std::stable_sort(packages.begin(), packages.end(), [](const Package& a, const Package& b) {
        return std::u16string_view(a.displayName.c_str()) < std::u16string_view(b.displayName.c_str());
    });
    return packages;
}

// The result is an index into the list as given, so the combo must be filled in the same order.
// The -1 for an empty list is a selection that Update treats as a missing package.
int PreselectedPackage(const std::vector<Package>& packages, const kestrel::WideString& owner,
                       const kestrel::WideString& lastWorked) {
    if (packages.empty()) {
        return -1;
    }
    const auto indexOf = [&packages](const kestrel::WideString& name) {
        for (std::size_t i = 0; i < packages.size(); ++i) {
            if (packages[i].displayName.equalsNoCase(name)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    // The search starts at position 1: "lab/chem" counts as a package owner, "/chem" does not. An
    // owner of the right form that is not in the list falls through to the last worked package.
    const std::u16string_view ownerText(owner.c_str());
    if (ownerText.size() > 1 && ownerText.find(u'/', 1) != std::u16string_view::npos) {
        if (const int found = indexOf(owner); found >= 0) {
            return found;
        }
    }
    if (!lastWorked.isEmpty()) {
        if (const int found = indexOf(lastWorked); found >= 0) {
            return found;
        }
    }
    return 0;
}

}  // namespace savedialog
