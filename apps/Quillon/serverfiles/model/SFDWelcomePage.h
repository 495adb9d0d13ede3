// The rows of the file list's welcome page, the places to start from when the server file dialog has
// no folder to show: "My Shortcuts" (the user's data folder and the user's own shortcuts) and
// "Server Shortcuts" (the root and shared public folders as far as the server allows, its network
// neighbourhood when UNC paths may be browsed, and the server's own shortcuts).
#pragma once

#include <string>
#include <vector>

#include "serverfiles/model/SFDFileListRules.h"

class CSFDAdapter;

class CSFDWelcomePage {
public:
    using Text = std::u16string;

    // Which sides the page offers.
    static constexpr int ScopeServer = 0;
    static constexpr int ScopeLocal = 1;
    static constexpr int ScopeBoth = 2;

    // Rows that carry no record.
    static constexpr int MarkerNone = 0;
    static constexpr int MarkerTitle = -1;
    static constexpr int MarkerSeparator = -2;
    static constexpr int MarkerSpacer = -3;

    static constexpr const char16_t* MyShortcutsTitle = u"My Shortcuts";
    static constexpr const char16_t* ServerShortcutsTitle = u"Server Shortcuts";
    static constexpr const char16_t* MyUserFolderName = u"My User Folder";
    static constexpr const char16_t* NetworkNeighborhoodName = u"Server Network Neighborhood";
    static constexpr const char16_t* NoLocalShortcutsText = u"No local shortcuts defined on client";
    static constexpr const char16_t* SeparatorText = u"------------------------------------------";

    struct Row {
        Text text;
        int marker = MarkerNone;
        CSFDListItem item;  // for a place (marker none)
    };

    // The page; a failure is named in error ("Error: Error loading welcome page. (<reason>)") and
    // the rows made so far stay.
    static std::vector<Row> Build(CSFDAdapter& adapter, int scope, Text& error);
    // Whether the server lets the user browse UNC paths: with unrestricted browsing (1) unless the
    // read-access flags hold "-UNCPaths", otherwise only when they hold "+UNCPaths".
    static bool CanAccessUNCPaths(int unrestrictedBrowsing, const Text& readAccessFlags);
};
