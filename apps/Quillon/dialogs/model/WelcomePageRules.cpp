// The welcome page's rules: page resource, link actions and messages, what's new, recent protocols.
#include "dialogs/model/WelcomePageRules.h"

#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"

using kestrel::WideString;

namespace welcomepage {

namespace {

constexpr const char16_t* kClass = u"CWelcomePageWnd";
constexpr const char16_t* kWhatsNewPage = u"user\\intro\\whats_new_quillon.htm";
constexpr const char16_t* kReleaseNotes85 = u"veltrane/docs/web/docs/pdfs/relnotes_85.pdf";
constexpr const char16_t* kRecentPrefix = u"MRU-";

WideString trimmed(const char16_t* text) {
    WideString value(text != nullptr ? text : u"");
    value.trimLeft();
    value.trimRight();
    return value;
}

struct ActionName {
    const char16_t* name;
    Action action;
    const char16_t* topic;
};

constexpr ActionName kActions[] = {
    {u"NewProtocol", Action::NewProtocol, nullptr},
    {u"ExampleProtocol", Action::ExampleProtocol, nullptr},
    {u"OnlineHelp", Action::OnlineHelp, nullptr},
    {u"WhatsNew", Action::WhatsNew, nullptr},
    {u"Help_GettingStarted", Action::HelpTopic, kGettingStartedTopic},
    {u"Help_Tutorials", Action::HelpTopic, kGettingStartedTopic},
    {u"Help_KestrelScriptOverview", Action::HelpTopic, kKestrelScriptTopic},
    {u"ShowHideWelcomePage", Action::ShowHideWelcomePage, nullptr},
};

}  // namespace

int PageResource(bool hasCloudPublicationServer) { return hasCloudPublicationServer ? kCloudPage : kStandardPage; }

LinkAction DecideLinkAction(const char16_t* value) {
    return kestrel::guarded(kClass, u"ProcessLinkAction", [&] {
        const WideString text = trimmed(value);
        if (text.isEmpty()) {
            return LinkAction{};
        }
        for (const ActionName& entry : kActions) {
            if (text.equalsNoCase(entry.name)) {
                return LinkAction{entry.action, entry.topic};
            }
        }
        WideString what;
        what.format(u"Link action %ls in Welcome Page", text.c_str());
        throw kestrel::NotImplementedException(what.c_str());
    });
}

WideString WhatsNewDocument(const char16_t* versionText) {
    WideString document;
    if (versionText == nullptr || *versionText == 0) {
        return document;
    }
    const char16_t* rest = nullptr;
    const int major = kestrel::util::stringToInt(versionText, &rest);
    if (major == 8) {
        // The minor version follows the one character after the major one (the dot).
        const int minor = (rest != nullptr && *rest != 0) ? kestrel::util::stringToInt(rest + 1) : 0;
        if (minor >= 9) {
            document = kWhatsNewPage;
        } else if (minor >= 1) {
            document = kReleaseNotes85;
        }
    } else if (major >= 9) {
        document = kWhatsNewPage;
    }
    return document;
}

WideString WhatsNewNotAvailable(const char16_t* hostAndPort, const char16_t* versionText) {
    WideString text;
    text.format(u"The What's New document is not available on server %ls (Version: %ls).",
                hostAndPort != nullptr ? hostAndPort : u"", versionText != nullptr ? versionText : u"");
    return text;
}

int RecentProtocolOfMessage(const char16_t* value) {
    return kestrel::guarded(kClass, u"ProcessLinkMessage", [&] {
        const WideString text(value != nullptr ? value : u"");
        const WideString prefix(kRecentPrefix);
        WideString head;
        text.mid(0, prefix.getLength(), head);
        if (text.getLength() > prefix.getLength() && head.equalsNoCase(prefix)) {
            WideString number;
            text.mid(prefix.getLength(), text.getLength() - prefix.getLength(), number);
            const int n = kestrel::util::stringToInt(trimmed(number.c_str()).c_str());
            return n >= 1 ? n - 1 : -1;
        }
        throw kestrel::Exception(u"Link message \"%ls\" is currently not handled. Please report this message to %ls.",
                                 text.c_str(), VLT_OmnicorSupport);
    });
}

std::vector<WideString> UpdateRecentArguments(kestrel::Array<WideString>& paths) {
    while (paths.getSize() > static_cast<std::uint32_t>(kRecentSent)) {
        paths.remove(paths.getSize() - 1);
    }
    std::vector<WideString> arguments;
    WideString count;
    count.format(u"%d", static_cast<int>(paths.getSize()));
    arguments.push_back(count);
    if (paths.getSize() > 0) {
        WideString joined;
        for (std::uint32_t i = 0; i < paths.getSize(); ++i) {
            if (i > 0) {
                joined += u";";
            }
            joined += paths[i];
        }
        arguments.push_back(joined);
    }
    return arguments;
}

}  // namespace welcomepage
