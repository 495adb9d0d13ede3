// Tests of the save and select dialog's modes: the rows each caller's flags show, the help topic,
// the package row and buttons as the browsed folder changes, and the summaries.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/model/SaveDialogModes.h"

namespace {

// Takes a raw pointer because help topics and captions come back that way. Null and an empty text
// both give "", so a test that must tell them apart has to compare the pointer itself.
std::string modeText(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// Passes the characters on to the pointer overload, which also handles a null c_str().
std::string modeText(const kestrel::WideString& text) { return modeText(text.c_str()); }

// The rows shown, one letter each: Link, Name, sElect label, server Label, server List, server
// Text, Compact, Summary, Package; "-" for a hidden row.
std::string rowsOf(const savedialog::Layout& layout) {
    // Each field adds exactly one character in a fixed order, so the string is nine characters
    // long and the position of a mismatch names the field that differs.
    std::string out;
    out += layout.linkRows ? 'K' : '-';
    out += layout.nameRows ? 'N' : '-';
    out += layout.selectLabel ? 'E' : '-';
    out += layout.serverLabel ? 'L' : '-';
    out += layout.serverList ? 'I' : '-';
    out += layout.serverText ? 'T' : '-';
    out += layout.compact ? 'C' : '-';
    out += layout.summaryRows ? 'S' : '-';
    out += layout.packageRow ? 'P' : '-';
    return out;
}

}  // namespace

TEST(SaveDialogModes, EachCallersFlagsGiveTheirRowsLayoutAndHelpTopic) {
    const struct {
        // The values are sums of bits: 9 is 1 + 8, a save of the protocol kind, and 24 is 16 + 8,
        // a selection of that kind. 3088 is 2048 + 1024 + 16, and 2224 is 2048 + 128 + 32 + 16.
        unsigned int flags;
        // What another server adds depends on the mode: a save of a component gains the label and
        // the server text, a move the label and the list, and the link target mode with 80 gains
        // nothing.
        bool otherServer;
        const char* rows;
        const char* topic;
        const char* why;
    } rows[] = {
        {1, false, "-N----CS-", "user\\comps\\save_comps.htm", "save a component: summary rows, compact without servers"},
        {1, true, "-N-L-T-S-", "user\\comps\\save_comps.htm", "another server shows the server text, no longer compact"},
        {9, false, "-N----CS-", "user\\prots\\save_prots.htm", "save a protocol"},
        {9 | 512, false, "-N----CSP", "user\\prots\\save_prots.htm", "the package row with its flag"},
        {9 | 8192, false, "-N----CS-", "user\\prots\\save_prot_templates.htm", "save as template"},
        {16, false, "-N----C--", "user\\report\\select_protocol_dialog.htm", "select a component: no summary rows"},
        {24, false, "-N----C--", "user\\report\\select_protocol_dialog.htm", "select a protocol: selecting wins over the kind"},
        {80, false, "K-E------", "user\\custom\\html_links.htm", "link target: link rows, no name, never compact"},
        {80, true, "K-E------", "user\\custom\\html_links.htm", "no server rows even with another server"},
        {2224, false, "-NE------", "user\\ui\\exp\\move.htm", "explorer move, one server: the select label"},
        {2224, true, "-N-LI----", "user\\ui\\exp\\move.htm", "explorer move with servers: the server list"},
        {2224 | 256, true, "---LI----", "user\\ui\\exp\\move.htm", "the name row hidden on request"},
        {3088, true, "-N-LI----", "user\\ui\\dialogs\\select_prot_db_dialog.htm", "choose to compare on any server"},
        {3088, false, "-NE------", "user\\ui\\dialogs\\select_prot_db_dialog.htm", "to compare with one server"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(rowsOf(savedialog::LayoutOf(row.flags, row.otherServer)), row.rows) << row.flags;
        // The second argument tells whether the folder is on another server. It stays false for
        // the whole table; the check after the loop covers true, which turns the move topic into
        // the deployment topic.
        EXPECT_EQ(modeText(savedialog::HelpTopicOf(row.flags, false)), row.topic) << row.flags;
    }
    EXPECT_EQ(modeText(savedialog::HelpTopicOf(2224, true)), "user\\prots\\deploy_prots.htm")
        << "a folder on another server is a deployment";
}

// The user browses in save mode with packages allowed; each step is what the row shows after it.
TEST(SaveDialogModes, ThePackageRowFollowsTheFolderAndKeepsItsStateWhileUnavailable) {
    // One object serves all the steps, because it remembers whether the box was checked while the
    // folder could not take a package. Creating it inside the loop would lose that state.
    savedialog::ButtonStates states(savedialog::SaveDetails | savedialog::AllowPackage);
    // These three variables play the dialog's controls: their values go into Update, and the box
    // and the selection are set from its answer.
    bool checked = false;
    bool comboEnabled = false;
    int selection = -1;
    const struct {
        const char16_t* folder;
        bool click;  // the user checks the box first: the combo follows it with the first package
        // The number of packages listed. Zero matters once the box is checked: there is then
        // nothing to save into, so OK and new folder are disabled while up stays enabled.
        int packages;
        const char* view;  // box Enabled, Checked, comment row shown, OK, new Folder, Up
        const char* text;
        const char* why;
    } steps[] = {
        {u"u", false, 2, "--cOFU", "Save into package", "the user's folder: no package, but OK"},
        {u"Protocols/Shared", false, 2, "E-cOFU", "Save into package", "a protocol folder: the box may be checked"},
        {u"Protocols/Shared", true, 2, "EC-OFU", "Save into package:", "checked: the combo replaces the comment"},
        {u"u/Drafts", false, 2, "--cOFU", "Save into package", "outside again: disabled and unchecked"},
        {u"Components", false, 2, "EC-OFU", "Save into package:", "inside again: checked as before"},
        {u"Components", false, 0, "EC---U", "Save into package:", "no package listed: OK and new folder disabled"},
        {u"", false, 2, "--c---", "Save into package", "the root: nothing enabled"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.why);
        // The click changes the controls before Update runs, as the dialog would. comboEnabled
        // changes nowhere else, so it stays true in the later steps even where the box is shown
        // disabled.
        if (step.click) {
            checked = !checked;
            comboEnabled = checked;
            selection = 0;
        }
        const savedialog::ButtonView view =
            states.Update(kestrel::WideString(step.folder), false, checked, comboEnabled, selection, step.packages);
        // The answer becomes the next step's input. Leaving for "u/Drafts" sets checked to false,
        // yet the step into "Components" shows the box checked again, which can come from the
        // remembered state alone.
        checked = view.packageBoxChecked;
        selection = view.packageSelection;
        // The letters follow the order given at the view field. Capital C is the checked box and
        // small c the comment row.
        std::string shown;
        shown += view.packageBoxEnabled ? 'E' : '-';
        shown += view.packageBoxChecked ? 'C' : '-';
        shown += view.commentShown ? 'c' : '-';
        shown += view.okEnabled ? 'O' : '-';
        shown += view.newFolderEnabled ? 'F' : '-';
        shown += view.upEnabled ? 'U' : '-';
        EXPECT_EQ(shown, step.view);
        // The combo and the comment row exclude each other: exactly one of them is shown at each
        // step, also at the root.
        EXPECT_EQ(view.packageComboShown, !view.commentShown);
        // The caption ends in a colon while the box is checked, since the combo then follows it.
        EXPECT_EQ(modeText(view.packageBoxText), step.text);
    }
}

TEST(SaveDialogModes, ButtonsAtTheRootAndAtTheTemplatesFolder) {
    const struct {
        unsigned int flags;
        const char16_t* folder;
        // The caller says whether the folder is the templates root. The last row passes true with
        // flags 9, without 8192, and up stays enabled, so the value counts in template mode alone.
        bool templatesRoot;
        bool ok, up;
        const char* why;
    } rows[] = {
        {1, u"", false, false, false, "the root: OK disabled"},
        {1, u"\\", false, false, false, "a lone delimiter is the root"},
        {1, u"u", false, true, true, "a folder: OK and up"},
        {9 | 8192, u"Protocols\\Utilities\\Internals\\Templates", true, true, false, "the templates root: OK, no up"},
        {9 | 8192, u"Protocols\\Utilities\\Internals\\Templates\\Lab", false, true, true, "below it: up too"},
        {9, u"Protocols\\Utilities\\Internals\\Templates", true, true, true, "outside template mode it is a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // A new object for each row keeps one folder's remembered state out of the next.
        savedialog::ButtonStates states(row.flags);
        const savedialog::ButtonView view =
            states.Update(kestrel::WideString(row.folder), row.templatesRoot, false, false, -1, 0);
        EXPECT_EQ(view.okEnabled, row.ok);
        EXPECT_EQ(view.upEnabled, row.up);
        EXPECT_FALSE(view.packageBoxEnabled) << "no package row without its flag";
    }
}

// Turning the package off remembers the package chosen; turning it on again selects it.
TEST(SaveDialogModes, ThePackageChosenComesBackWhenSavingIntoAPackageResumes) {
    savedialog::ButtonStates states(savedialog::SaveDetails | savedialog::AllowPackage);
    const kestrel::WideString inside(u"Protocols/Lab");
    const kestrel::WideString outside(u"u");
    // Sets the starting state: inside a package folder, box checked, the second of three packages
    // selected. The view is not needed.
    states.Update(inside, false, true, true, 1, 3);
    // The controls still hold the old choice when the folder changes, so this call is the one that
    // can remember index 1. The selection is left at 1 although the box is no longer available.
    EXPECT_EQ(states.Update(outside, false, true, true, 1, 3).packageSelection, 1);
    // The controls now report unchecked, disabled and no selection (-1). The checked box and index
    // 1 expected below must therefore come from what the object kept.
    const savedialog::ButtonView back = states.Update(inside, false, false, false, -1, 3);
    EXPECT_TRUE(back.packageBoxChecked);
    EXPECT_EQ(back.packageSelection, 1) << "the remembered package, not the combo's empty selection";
    EXPECT_TRUE(back.okEnabled);
}

TEST(SaveDialogModes, TheGenericProtocolsSummaryIsEmptiedAndAnEmptySummarySavesTheName) {
    const struct {
        const char16_t* given;
        // Tells an empty summary that was given from none at all, which the text cannot show. An
        // empty one that equals the generic text is reported as changed; a missing one is not.
        bool present;
        const char16_t* generic;
        const char* summary;
        bool changed;
        const char* why;
    } rows[] = {
        {u"Counts the rows.", true, u"A protocol.", "Counts the rows.", false, "an own summary stays"},
        {u"A protocol.", true, u"A protocol.", "", true, "the generic one is emptied and reported changed"},
        {u"", true, u"", "", true, "two empty texts count as equal"},
        {u"", false, u"A protocol.", "", false, "no summary given: nothing changed"},
        {u"a protocol.", true, u"A protocol.", "a protocol.", false, "compared exactly"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const savedialog::InitialSummary initial = savedialog::InitialSummaryOf(
            kestrel::WideString(row.given), row.present, kestrel::WideString(row.generic));
        EXPECT_EQ(modeText(initial.summary), row.summary);
        EXPECT_EQ(initial.changed, row.changed);
    }
    const kestrel::WideString empty(u"");
    // The first text that is not empty wins, in the order of the arguments: the full summary, the
    // typed text, then the component's name. In the last check "Full" is kept although the typed
    // text is "Fu".
    EXPECT_EQ(modeText(savedialog::SummaryOnOK(empty, empty, kestrel::WideString(u"Counter"))), "Counter");
    EXPECT_EQ(modeText(savedialog::SummaryOnOK(empty, kestrel::WideString(u"Typed"), kestrel::WideString(u"Counter"))), "Typed");
    EXPECT_EQ(modeText(savedialog::SummaryOnOK(kestrel::WideString(u"Full"), kestrel::WideString(u"Fu"), kestrel::WideString(u"C"))),
              "Full");
}

TEST(SaveDialogModes, PackagesAreTheUpdatableCollectionsByNameAndTheOwnersOrTheLastOneIsPreselected) {
    using W = kestrel::WideString;
    // Each entry pairs a key with a display name. "other/gamma" is missing from the updatable keys
    // below, so it must drop out of the result.
    const std::vector<savedialog::Collection> collections = {{W(u"acme/zeta"), W(u"Zeta")},
                                                              {W(u"acme/alpha"), W(u"alpha")},
                                                              {W(u"acme/beta"), W(u"Beta")},
                                                              {W(u"other/gamma"), W(u"Gamma")}};
    const std::vector<kestrel::WideString> updatable = {W(u"acme/beta"), W(u"acme/zeta"), W(u"acme/alpha")};
    const std::vector<savedialog::Package> packages = savedialog::PackagesOf(collections, updatable);
    std::string listed;
    for (const savedialog::Package& package : packages) {
        listed += modeText(package.displayName) + "=" + modeText(package.key) + " ";
    }
    // By code unit B is 0x42, Z is 0x5A and a is 0x61, so "alpha" comes last. An order without
    // case would put it first.
    EXPECT_EQ(listed, "Beta=acme/beta Zeta=acme/zeta alpha=acme/alpha ") << "code-unit order: capitals first";

    const struct {
        const char16_t* owner;
        const char16_t* lastWorked;
        // Indexes count in the sorted list, not in the collections above: Beta is 0, Zeta is 1 and
        // alpha is 2.
        int index;
        const char* why;
    } rows[] = {
        {u"", u"", 0, "nothing known: the first"},
        {u"", u"zeta", 1, "the last worked one, A-Z folded"},
        {u"Zeta", u"Beta", 0, "an owner without a slash is a user, not a package"},
        {u"a/b", u"Zeta", 1, "an owner naming no package: the last worked one"},
        {u"", u"Gone", 0, "a last worked package no longer listed: the first"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(savedialog::PreselectedPackage(packages, kestrel::WideString(row.owner), kestrel::WideString(row.lastWorked)),
                  row.index);
    }
    // An owner counts when it holds a slash, so this list has a package called "acme/tools".
    // "ACME/Tools" matches it at index 0 with case folded, while the last worked "Beta" alone
    // would give 1.
    const std::vector<savedialog::Package> slashNamed = {{W(u"acme/tools"), W(u"k1")}, {W(u"Beta"), W(u"k2")}};
    EXPECT_EQ(savedialog::PreselectedPackage(slashNamed, kestrel::WideString(u"ACME/Tools"), kestrel::WideString(u"Beta")), 0)
        << "an owner naming a package wins over the last worked one";
    // An empty list has no first entry to fall back on, so the result is -1, the same value the
    // steps above use for an empty selection.
    EXPECT_EQ(savedialog::PreselectedPackage({}, kestrel::WideString(u""), kestrel::WideString(u"")), -1);
}

TEST(SaveDialogModes, TheTemplatesRootIsTheFolderItselfInEitherDelimiterAndCase) {
    // The whole path is compared once delimiters and case are folded. "TemplatesOld" and
    // "Templates\Lab" both begin with the root's text and must still be refused, so a plain prefix
    // test would not do.
    const struct {
        const char16_t* folder;
        bool root;
    } rows[] = {
        {u"Protocols\\Utilities\\Internals\\Templates", true},
        {u"protocols/utilities/internals/templates/", true},  // "/" and A-Z folded, a trailing delimiter
        {u"\\Protocols\\Utilities\\Internals\\Templates", true},
        {u"Protocols\\Utilities\\Internals\\Templates\\Lab", false},  // below it
        {u"Protocols\\Utilities\\Internals\\TemplatesOld", false},
        {u"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(modeText(row.folder));
        EXPECT_EQ(savedialog::IsTemplatesRoot(kestrel::WideString(row.folder)), row.root);
    }
}

// Other servers are offered to a save, a move or copy and a choice on any server, only with the
// servers' tree and a logged-on server after the primary one; a move to another server is a copy.
TEST(SaveDialogModes, OtherServersAreOfferedToTheModesThatGoAcrossServersWhenOneIsLoggedOn) {
    struct Row {
        unsigned int flags;
        bool serversTree;
        // One entry for each server after the primary, where 2 means logged on. Its position does
        // not matter: {0, 2} is enough for the offer, {1, 0} is not, and an empty list means there
        // is no other server.
        std::vector<int> states;
        bool offered;
        const char* why;
    };
    const Row rows[] = {
        {2224, true, {2}, true, "a move"},
        {9, true, {0, 2}, true, "a save, the second server logged on"},
        {3088, true, {2}, true, "a comparison's choice on any server"},
        {24, true, {2}, false, "selecting a protocol stays on its server"},
        {2224, false, {2}, false, "no servers' tree"},
        {2224, true, {1, 0}, false, "no other server logged on"},
        {2224, true, {}, false, "the primary server alone"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(savedialog::OffersOtherServers(row.flags, row.serversTree, row.states), row.offered);
    }
    // The second argument tells whether the target is on the primary server. The same flags give
    // "Move" there and "Copy" elsewhere.
    EXPECT_EQ(modeText(savedialog::CaptionForServer(2224, true)), "Move");
    EXPECT_EQ(modeText(savedialog::CaptionForServer(2224, false)), "Copy");
    // Null means the caption is left as it is. The pointer is compared directly because modeText
    // would turn null into an empty string and hide the difference from an empty caption.
    EXPECT_EQ(savedialog::CaptionForServer(3088, false), nullptr) << "a comparison keeps its caption";
}
