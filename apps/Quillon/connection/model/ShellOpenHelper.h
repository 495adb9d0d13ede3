// CShellOpenHelper: the one object through which the designer opens files and web addresses, and
// iDesktopServices, the desktop's part of it.
#pragma once

#include <map>
#include <string>

#include "connection/model/ShellOpenRules.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;

// What the desktop does for the helper; the widgets implement it on the UI thread, tests fake it.
class iDesktopServices {
public:
    virtual ~iDesktopServices() = default;
    // Whether the desktop's type database calls files of this extension HTML.
    virtual bool IsHtmlFileType(const char16_t* extension) = 0;
    // Hands the target to the desktop: above 32 on success, else shellopen::kFileNotFound,
    // shellopen::kNoAssociation or shellopen::kOtherFailure.
    virtual int Open(const char16_t* target) = 0;
    // An error message box (error icon, OK).
    virtual void ShowError(const kestrel::WideString& message) = 0;
};

// What the re-authenticating address needs of the primary server.
struct RecookieServer {
    bool hasPublicationServer = false;
    kestrel::WideString sessionId;
    kestrel::WideString rootAddress;     // "ROOT"
    kestrel::WideString webRootAddress;  // "SSLROOT"
    kestrel::WideString publicationServer;
};

namespace shellopen {
// The address the browser gets: the re-authenticating address only when the server has a
// publication server and the address lies on the server's own origins (its root, its web root or
// its publication server), so that the session never goes to another host; else the address.
kestrel::WideString RecookiedOrPlain(const RecookieServer& server, const char16_t* address);
}  // namespace shellopen

// One per process. Every desktop is the default browser here: no browser is started directly, so
// an HTML file type is web content of kind 3. UI thread.
class CShellOpenHelper {
public:
    static CShellOpenHelper& GetInstance();

    // The desktop the helper uses (null: every open fails with kOtherFailure); outlives its use.
    void SetDesktopServices(iDesktopServices* desktop) { m_desktop = desktop; }
    iDesktopServices* GetDesktopServices() const { return m_desktop; }

    // A file, document or address; web content goes to OpenContentInWebBrowser. The quiet flag
    // suppresses the message (0 is answered); otherwise a failure shows it and answers kOpenFailed.
    int ShellOpenContent(void* parent, const char16_t* target, bool quiet, bool recookie);
    // Web content in the browser; with recookie the primary server's session goes with it where
    // that is allowed (RecookiedOrPlain). An empty address does nothing.
    int OpenContentInWebBrowser(void* parent, const char16_t* address, bool quiet, bool recookie);
    WebContentKind IsWebContent(const char16_t* target);
    // From the cache, else the desktop's type database (each extension asked once per process).
    WebContentKind RegisteredOpenInWebBrowser(const char16_t* extension);
    // No browser of the kind is started directly on this desktop.
    bool IsIEDefaultBrowser() const { return false; }
    int GetRunningProcess(const char16_t*) const { return 0; }

    static bool ExtractTargetUrlHost(const char16_t* address, kestrel::WideString& host) {
        return shellopen::ExtractTargetUrlHost(address, host);
    }
    static bool GetRecookiedTargetEndpoint(const char16_t* sessionId, const char16_t* address,
                                           kestrel::WideString& result) {
        return shellopen::GetRecookiedTargetEndpoint(sessionId, address, result);
    }
    // Shows the message of a desktop result code (nothing without a desktop).
    static void ReportShellExecuteError(int code, const char16_t* target);

private:
    int openWithDesktop(const char16_t* target, bool quiet);
    kestrel::WideString browserTarget(const char16_t* address, bool recookie);

    std::map<std::u16string, WebContentKind> m_extensions;
    iDesktopServices* m_desktop = nullptr;
};
