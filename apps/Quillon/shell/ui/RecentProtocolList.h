// CRecentProtocolList: the designer's recent-file list of protocol paths on the server.
#pragma once

#include "appframe/RecentFileList.h"

// One entry per protocol path whatever the case of A-Z, stored with "\" for "/", and only the
// protocol's name in the menu. The desktop's own list of recent documents is left alone.
class CRecentProtocolList : public appframe::RecentFileList {
public:
    // The application's list: section "Recent File List", entries "File%d", 9 entries, menu texts
    // of at most 50 units.
    static constexpr const char16_t* Section = u"Recent File List";
    static constexpr const char16_t* EntryFormat = u"File%d";
    static constexpr int Size = 9;
    static constexpr int DisplayLength = 50;

    CRecentProtocolList(appframe::CommandId firstCommand, const char16_t* profileKey, const char16_t* section,
                        const char16_t* entryFormat, int size, int maxDisplayLength);

    void Add(const char16_t* path, const char16_t* applicationId) override;
    // The path becomes entry 0 in its stored form; an entry equal to that form moves up from where
    // it was, else the oldest entry goes.
    void Add(const char16_t* path) override;
    // The text after the entry's last "\" or "/"; false for an entry without one, an empty entry, an
    // index outside the list or a null current directory. The display length does not shorten it.
    bool GetDisplayName(kestrel::WideString& name, int index, const char16_t* currentDirectory,
                        int currentDirectoryLength, bool atLeastName = true) const override;
};
