// The rules of the welcome page: its page resource, what its link actions and link messages do,
// the what's-new document of a server version, and the recent protocols sent to the page.
#pragma once

#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace welcomepage {

// The standard page and the page for a primary server with a cloud publication server.
constexpr int kStandardPage = 949;
constexpr int kCloudPage = 997;
int PageResource(bool hasCloudPublicationServer);

// The example protocol of the protocol database.
constexpr const char16_t* kExampleProtocolGuid = u"{65AF744C-4DB2-4116-98B0-B047F57CE279}";
constexpr const char16_t* kGettingStartedTopic = u"user\\getstart\\getstart_intro.htm";
constexpr const char16_t* kKestrelScriptTopic = u"user\\kscript\\kscript_overview.htm";

enum class Action { None, NewProtocol, ExampleProtocol, OnlineHelp, WhatsNew, HelpTopic, ShowHideWelcomePage };

struct LinkAction {
    Action action = Action::None;
    const char16_t* topic = nullptr;  // the help page of HelpTopic
};

// The action of a link action's value, trimmed and A-Z folded; None for a null or empty value.
// Any other value fails with the not-implemented error "Link action <value> in Welcome Page".
LinkAction DecideLinkAction(const char16_t* value);

// The help page or document of the server's version ("8.5", "9.0", ...); empty when there is none.
kestrel::WideString WhatsNewDocument(const char16_t* versionText);
// "The What's New document is not available on server <host:port> (Version: <version>)."
kestrel::WideString WhatsNewNotAvailable(const char16_t* hostAndPort, const char16_t* versionText);

// A link message "MRU-<n>" (prefix A-Z folded, n trimmed): the index n - 1 of the recent protocol
// to open, -1 for n below 1. Any other value fails with the not-handled text naming the value.
int RecentProtocolOfMessage(const char16_t* value);

// At most this many recent protocols go to the page.
constexpr int kRecentSent = 4;
// Cuts the list to kRecentSent and gives the arguments of the page's win_updateMRU: the count and,
// with at least one path, the paths joined by ";".
std::vector<kestrel::WideString> UpdateRecentArguments(kestrel::Array<kestrel::WideString>& paths);

}  // namespace welcomepage
