// CRecentProtocols: the application's recent protocols on the primary server: adding, listing and opening them.
#pragma once

#include "shell/ui/RecentProtocolList.h"
#include "core/model/ShellUI.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// What the recent protocols ask of the main frame and its explorer: whether the explorer finds a
// path on the primary server, opening the item found there, refreshing the welcome page and
// showing a message to the user. The main frame answers; tests record.
class iRecentProtocolFrame {
public:
    virtual ~iRecentProtocolFrame() = default;
    virtual bool ExplorerFindItemPath(const char16_t* path) = 0;
    virtual void ExplorerOpenItem(const char16_t* path) = 0;
    virtual void UpdateWelcomePage() = 0;
    virtual void ShowMessage(const kestrel::WideString& text) = 0;
};

// The recent-file list's members of the application object. UI thread only.
class CRecentProtocols {
public:
    // The list, the frame and the shell's user interface must outlive this object.
    CRecentProtocols(CRecentProtocolList& list, iRecentProtocolFrame& frame, iShellUI& ui)
        : m_list(list), m_frame(frame), m_ui(ui) {}

    // Adds the path at the top of the list, then refreshes the welcome page. A failure is shown in
    // the error report.
    void AddMRU(const char16_t* path);
    // The entries (in list order) that the explorer finds on the primary server; their number.
    int GetMRUsOnPrimServer(kestrel::Array<kestrel::WideString>& paths);
    // Opens the entry: when the explorer finds it, it moves to the top of the list and is opened;
    // otherwise a message says that it is not in the database and the entry stays. An index
    // outside the list does nothing.
    void OpenMRU(int index);
    // Opens the entry equal to the path (A-Z folded, "/" taken as "\"); an empty path or one not
    // listed does nothing.
    void OpenMRU(const char16_t* path);

private:
    CRecentProtocolList& m_list;
    iRecentProtocolFrame& m_frame;
    iShellUI& m_ui;
};
