// CRecentProtocols: the recent protocols of the primary server, through the list and the main frame.
#include "shell/ui/RecentProtocols.h"

#include <vector>

#include "shell/model/RecentProtocolPaths.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetApp";

}  // namespace

void CRecentProtocols::AddMRU(const char16_t* path) {
    shellui::catchForUI(m_ui, kClass, u"AddMRU", [&] {
        m_list.Add(path);
        // Kept at once, so that the next run lists it whatever way this one ends.
        m_list.WriteList();
        m_frame.UpdateWelcomePage();
    });
}

int CRecentProtocols::GetMRUsOnPrimServer(kestrel::Array<kestrel::WideString>& paths) {
    paths.resize(0);
    for (int i = 0; i < m_list.GetSize(); ++i) {
        const kestrel::WideString& entry = m_list[i];
        if (entry.getLength() > 0 && m_frame.ExplorerFindItemPath(entry.c_str())) {
            paths.add(entry);
        }
    }
    return static_cast<int>(paths.getSize());
}

void CRecentProtocols::OpenMRU(int index) {
    if (index < 0 || index >= m_list.GetSize()) {
        return;
    }
    // A copy: the list changes under the reference when the entry moves.
    const kestrel::WideString path = m_list[index];
    if (m_frame.ExplorerFindItemPath(path.c_str())) {
        m_list.Remove(index);
        m_list.Add(path.c_str());
        m_list.WriteList();
        m_frame.ExplorerOpenItem(path.c_str());
    } else {
        m_frame.ShowMessage(RecentProtocolPaths::NotFoundMessage(path.c_str()));
    }
}

// Entries are one per path, so the first equal one is the only one; it moves while it is opened,
// so the search does not go on past it.
void CRecentProtocols::OpenMRU(const char16_t* path) {
    if (path == nullptr || path[0] == 0) {
        return;
    }
    std::vector<kestrel::WideString> entries;
    for (int i = 0; i < m_list.GetSize(); ++i) {
        entries.push_back(m_list[i]);
    }
    const int found = RecentProtocolPaths::Find(entries.data(), static_cast<std::int32_t>(entries.size()), path);
    if (found >= 0) {
        OpenMRU(found);
    }
}
