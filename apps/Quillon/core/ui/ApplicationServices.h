// iApplicationServices and iApplicationResources: what the windows ask of the application: help,
// component links, the recent protocols, the main window's commands, the change of server and role;
// and what they draw with and open through: the component icons, the browser profile and the
// document templates.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CComponentIconMgr;
class CQNServerConnection;
class iDocumentTemplates;
namespace appframe {
class ImageList;
}
namespace webview {
class BrowserProfile;
}

// Installed by the application object while it lives (Set); without one there is no help and no
// recent protocol, and nothing runs or changes. UI thread only.
class iApplicationServices {
public:
    // Posted to the main window once the automatic parameters' values arrived.
    struct AutoParamsReady {};

    virtual ~iApplicationServices() = default;

    // The help of a kind and topic, on the connection's server (null: the primary's) for the user.
    virtual void DoHelp(int kind, const char16_t* topic, CQNServerConnection* connection = nullptr,
                        const char16_t* user = u"") {
        (void)kind;
        (void)topic;
        (void)connection;
        (void)user;
    }
    // The Help command: the help of what is active.
    virtual void OnHelp() {}
    // Follows a link of a component's help page.
    virtual void OpenComponentLink(const char16_t* link) { (void)link; }
    // The database path goes to the top of the recent protocols.
    virtual void AddMRU(const char16_t* path) { (void)path; }
    // The recent protocols of the primary server, newest first; their number. OpenMRU opens one by
    // its path.
    virtual int GetMRUsOnPrimServer(kestrel::Array<kestrel::WideString>& paths) {
        paths.resize(0);
        return 0;
    }
    virtual void OpenMRU(const char16_t* path) { (void)path; }
    // Runs a command of the main window's table (nothing without a main window).
    virtual void RunMainCommand(unsigned int id) { (void)id; }
    // The user's change of the primary server; false when it did not change.
    virtual bool ChangeServer() { return false; }
    // The user's administrator role on the server switched on or off (with update the windows
    // follow).
    virtual void ChangeAdminPrivileges(CQNServerConnection* connection, bool adminMode, bool update) {
        (void)connection;
        (void)adminMode;
        (void)update;
    }

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iApplicationServices* services);
    static iApplicationServices& Get();
};

// Installed with the application's services; without them there is no icon, no profile and no
// template. UI thread only.
class iApplicationResources {
public:
    virtual ~iApplicationResources() = default;

    // The icons of the components, and the image list they are drawn from; null without them.
    virtual CComponentIconMgr* GetComponentIcons() { return nullptr; }
    virtual const appframe::ImageList* GetIconImageList() { return nullptr; }
    // The embedded browser's profile; null before it is made.
    virtual webview::BrowserProfile* GetBrowserProfile() const { return nullptr; }
    // The application's document templates; null before they are made.
    virtual iDocumentTemplates* GetDocTemplates() const { return nullptr; }

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iApplicationResources* resources);
    static iApplicationResources& Get();
};
