// CRecentProtocolList: adding protocol paths and their menu texts.
#include "shell/ui/RecentProtocolList.h"

#include "shell/model/RecentProtocolPaths.h"

CRecentProtocolList::CRecentProtocolList(appframe::CommandId firstCommand, const char16_t* profileKey,
                                         const char16_t* section, const char16_t* entryFormat, int size,
                                         int maxDisplayLength)
    : appframe::RecentFileList(firstCommand, profileKey, section, entryFormat, size, maxDisplayLength) {}

void CRecentProtocolList::Add(const char16_t* path, const char16_t* /*applicationId*/) { Add(path); }

// The path is put in its stored form before it is compared, so that "C:/Data/A.xml" finds the
// "C:\Data\A.xml" it was stored as and no second entry of one protocol appears.
void CRecentProtocolList::Add(const char16_t* path) {
    const int count = GetSize();
    int taken = count - 1;
    if (count >= 2) {
        const int found = RecentProtocolPaths::Find(m_entries.data(), count - 1, path);
        if (found >= 0) {
            taken = found;
        }
    }
    for (int i = taken; i > 0; --i) {
        m_entries[static_cast<std::size_t>(i)] = m_entries[static_cast<std::size_t>(i - 1)];
    }
    m_entries[0] = RecentProtocolPaths::Stored(path);
}

bool CRecentProtocolList::GetDisplayName(kestrel::WideString& name, int index, const char16_t* currentDirectory,
                                         int /*currentDirectoryLength*/, bool /*atLeastName*/) const {
    if (currentDirectory == nullptr || index < 0 || index >= GetSize()) {
        return false;
    }
    return RecentProtocolPaths::DisplayName((*this)[index], name);
}
