// CShellOpenHelper: files and addresses handed to the desktop, with the session only where it belongs.
#include "connection/model/ShellOpenHelper.h"

#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "kestrelCore/CatchProtocol.h"

using kestrel::WideString;

namespace {
constexpr const char16_t* kClass = u"CShellOpenHelper";
}

namespace shellopen {

WideString RecookiedOrPlain(const RecookieServer& server, const char16_t* address) {
    WideString target(address != nullptr ? address : u"");
    if (!server.hasPublicationServer) {
        return target;
    }
    const bool own = SameOrigin(address, server.rootAddress.c_str()) ||
                     SameOrigin(address, server.webRootAddress.c_str()) ||
                     SameOrigin(address, server.publicationServer.c_str());
    if (!own) {
        return target;
    }
    WideString recookied;
    GetRecookiedTargetEndpoint(server.sessionId.c_str(), address, recookied);
    return recookied;
}

}  // namespace shellopen

CShellOpenHelper& CShellOpenHelper::GetInstance() {
    static CShellOpenHelper helper;
    return helper;
}

int CShellOpenHelper::ShellOpenContent(void* parent, const char16_t* target, bool quiet, bool recookie) {
    return kestrel::guarded(kClass, u"ShellOpenContent", [&] {
        if (target != nullptr && target[0] != 0 && IsWebContent(target) != WebContentNone) {
            return OpenContentInWebBrowser(parent, target, quiet, recookie);
        }
        return openWithDesktop(target != nullptr ? target : u"", quiet);
    });
}

int CShellOpenHelper::OpenContentInWebBrowser(void*, const char16_t* address, bool quiet, bool recookie) {
    return kestrel::guarded(kClass, u"OpenContentInWebBrowser", [&] {
        if (address == nullptr || address[0] == 0) {
            return 0;
        }
        const WideString target = browserTarget(address, recookie);
        return openWithDesktop(target.c_str(), quiet);
    });
}

WebContentKind CShellOpenHelper::IsWebContent(const char16_t* target) {
    return kestrel::guarded(kClass, u"IsWebContent", [&] {
        if (target == nullptr || target[0] == 0) {
            return WebContentNone;
        }
        if (shellopen::IsHttpAddress(target)) {
            return WebContentDefaultBrowser;
        }
        const WideString extension = shellopen::ContentExtension(target);
        return extension.isEmpty() ? WebContentNone : RegisteredOpenInWebBrowser(extension.c_str());
    });
}

WebContentKind CShellOpenHelper::RegisteredOpenInWebBrowser(const char16_t* extension) {
    return kestrel::guarded(kClass, u"RegisteredOpenInWebBrowser", [&] {
        if (extension == nullptr || extension[0] == 0) {
            return WebContentNone;
        }
        const std::u16string key(extension);
        const auto found = m_extensions.find(key);
        if (found != m_extensions.end()) {
            return found->second;
        }
        // Entered before the look-up, so that a failing look-up is not repeated.
        WebContentKind& kind = m_extensions[key];
        kind = WebContentNone;
        // A folder's dot leaves a "/" in the extension: no type has such a name.
        if (key.find_first_of(u"/\\") == std::u16string::npos && m_desktop != nullptr && m_desktop->IsHtmlFileType(extension)) {
            kind = WebContentDefaultBrowser;
        }
        return kind;
    });
}

void CShellOpenHelper::ReportShellExecuteError(int code, const char16_t* target) {
    kestrel::guarded(kClass, u"ReportShellExecuteError", [&] {
        iDesktopServices* desktop = GetInstance().m_desktop;
        if (desktop != nullptr) {
            desktop->ShowError(shellopen::ShellErrorMessage(code, target));
        }
    });
}

int CShellOpenHelper::openWithDesktop(const char16_t* target, bool quiet) {
    const int result = m_desktop != nullptr ? m_desktop->Open(target) : shellopen::kOtherFailure;
    if (result > 32) {
        return 0;
    }
    if (quiet) {
        return 0;
    }
    if (m_desktop != nullptr) {
        m_desktop->ShowError(shellopen::ShellErrorMessage(result, target));
    }
    return shellopen::kOpenFailed;
}

WideString CShellOpenHelper::browserTarget(const char16_t* address, bool recookie) {
    if (!recookie) {
        return WideString(address);
    }
    kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
    RecookieServer server;
    server.hasPublicationServer = primary->HasPublicationServer();
    if (server.hasPublicationServer) {
        primary->GetSessionID(server.sessionId);
        server.rootAddress = primary->GetRootAddress();
        server.webRootAddress = primary->GetWebRootAddress();
        server.publicationServer = primary->GetNBPublicationServer();
    }
    return shellopen::RecookiedOrPlain(server, address);
}
