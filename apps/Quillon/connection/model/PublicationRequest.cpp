// CPublicationRequest: the publication address of an item, opened, and recorded in the version's comment.
#include "connection/model/PublicationRequest.h"

#include <string>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ShellOpenHelper.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/UrlCoding.h"

using kestrel::WideString;

namespace {

// Fills an endpoint's address template for one item, opens the result in the web browser and notes
// the publication in the version's comment. Publish drives it: BuildAddress makes the address,
// only an HTTP address is opened, and UpdateVersionComments runs only if the opening succeeded.
// The comment manager is the caller's, and its changes are committed here.
constexpr const char16_t* kClass = u"CPublicationRequest";

// Every occurrence replaced (case as written); how many there were.
int replaceCounting(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    int count = 0;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

std::u16string requestText(const char16_t* text) { return std::u16string(text != nullptr ? text : u""); }

}  // namespace

WideString CPublicationRequest::BuildAddress(const char16_t* webRoot, const char16_t* urlTemplate,
                                             const char16_t* itemPath, int version) {
    std::u16string url = requestText(urlTemplate);
    std::u16string protocolRef;
    // A template that starts with "/" or is empty is appended to the web root, and $(protocol)
    // becomes the bare item path. Any other template is a full address, and $(protocol) becomes a
    // full database address built from the web root.
    if (!url.empty() && url.front() != u'/') {
        std::u16string base = requestText(webRoot);
        if (replaceCounting(base, u"https:", u"xmldbs:") > 0) {
            if (base.rfind(u':') == 6) {
                base += u":443";
            }
        } else if (replaceCounting(base, u"http:", u"xmldb:") > 0 && base.rfind(u':') == 5) {
            base += u":80";
        }
        base += u"/";
        protocolRef = base;
    } else {
        url = requestText(webRoot) + url;
    }
    protocolRef += requestText(itemPath);
    // Done before the insertion, so backslashes in the template itself stay.
    replaceCounting(protocolRef, u"\\", u"/");
    replaceCounting(url, u"$(protocol)", protocolRef);
    if (url.find(u"$(version)") != std::u16string::npos) {
        WideString number;
        number.format(u"%d", version);
        replaceCounting(url, u"$(version)", std::u16string(number.c_str()));
    }
    // Encoding comes last so that it also covers the inserted item path.
    return kestrel::util::urlEncode(url.c_str(), false, false);
}

WideString CPublicationRequest::CommentLine(const char16_t* endpoint, const char16_t* user, const std::tm& local) {
    WideString line;
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The closing line break
    // keeps the older comment on a line of its own.
    line.format(u"%ls (%ls, %04d-%02d-%02d %02d:%02d:%02d)\r\n", endpoint != nullptr ? endpoint : u"",
                user != nullptr ? user : u"", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec);
    return line;
}

void CPublicationRequest::Publish(const PublishInfo& info, const ComponentDefStruct& item,
                                  iComponentVersionMgr& versions) {
    kestrel::guarded(kClass, u"Publish", [&] {
        if (item.connection.get() == nullptr || item.path.isEmpty()) {
            return;
        }
        const WideString url = BuildAddress(item.connection->GetWebRootAddress().c_str(), info.urlTemplate.c_str(),
                                            item.path.c_str(), item.workingVersion);
        CShellOpenHelper& shell = CShellOpenHelper::GetInstance();
        // The template is the server's text: only a web address goes to the desktop.
        if (!shellopen::IsHttpAddress(url.c_str())) {
            // Without desktop services the refusal is silent; either way nothing is opened or
            // recorded.
            if (shell.GetDesktopServices() != nullptr) {
                shell.GetDesktopServices()->ShowError(WideString(shellopen::kUnableToOpenLink));
            }
            return;
        }
        // A negative result means the browser did not open, and the comment then stays unchanged.
        if (shell.OpenContentInWebBrowser(nullptr, url.c_str(), false, true) >= 0) {
            UpdateVersionComments(item, info.name.c_str(), versions);
        }
    });
}

void CPublicationRequest::UpdateVersionComments(const ComponentDefStruct& item, const char16_t* endpointName,
                                                iComponentVersionMgr& versions) {
    kestrel::guarded(kClass, u"UpdateVersionComments", [&] {
        // Publish has already returned for an item without a connection, so this throw concerns
        // direct callers.
        if (item.connection.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        versions.Reset(item, true);
        WideString comment;
        // Without a readable comment nothing is set or committed.
        if (!versions.GetComment(item.workingVersion, comment)) {
            return;
        }
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // Fills a local structure instead of the buffer localtime shares across the process.
        localtime_r(&now, &local);
        WideString text = CommentLine(endpointName, item.connection->GetUserName().c_str(), local);
        // The new line goes in front, so the latest publication stands first and the earlier text
        // is kept whole.
        text += comment;
        versions.SetComment(item.workingVersion, text);
        versions.Commit();
    });
}
