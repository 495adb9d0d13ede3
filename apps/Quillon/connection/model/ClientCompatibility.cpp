// ClientCompatibility: the server's two version verdicts turned into a compatibility code, its
// action and its message.
#include "connection/model/ClientCompatibility.h"

#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

namespace {

constexpr const char16_t* kCompatibilityClass = u"ClientCompatibility";

bool contains(const char16_t* text, const char16_t* part) {
    return text != nullptr && kestrel::WideString(text).find(part) != kestrel::WideString::npos;
}

const char16_t* messageOf(int code, const char16_t* clientVersion, const char16_t* serverVersion) {
    switch (code) {
        case 1: {
            const bool same = kestrel::WideString(clientVersion != nullptr ? clientVersion : u"") ==
                              kestrel::WideString(serverVersion != nullptr ? serverVersion : u"");
            return same ? u"Client and server have the same version." : u"Client and server have compatible versions.";
        }
        case 2: return u"This client is incompatible with the server, and needs to be updated.";
        case 3:
            return u"We recommend that you update to a newer client.\nThere is no guarantee that this client will "
                   u"function correctly.";
        case 4: return u"There is a newer client available that may provide improved functionality or performance.";
        case 5: return u"This client is newer than the server, and not known to be compatible.";
        case 6:
            return u"This client provides backward support to the protocol database on this version of server with "
                   u"restricted functionality.";
        default: return u"There is insufficient data to ascertain if this client will operate with the server.";
    }
}

}  // namespace

int ClientCompatibility::CombineCompatibility(int comparison, int compatibility) {
    if (comparison == 1) {
        return 1;
    }
    if (compatibility == 0) {
        return comparison == 2 ? 3 : comparison == 3 ? 5 : 0;
    }
    if (compatibility == 1) {
        return comparison == 2 ? 4 : 1;
    }
    return comparison == 2 ? 2 : 5;
}

void ClientCompatibility::AdjustCompatibility(int& code, const char16_t* clientVersion, const char16_t* serverVersion,
                                              bool allowBackwardSupport) {
    kestrel::guarded(kCompatibilityClass, u"AdjustCompatibility", [&] {
        if (code == 4 && contains(clientVersion, u"16.5.") && contains(serverVersion, u"17.1.")) {
            code = 1;
        }
        if (code == 5 && allowBackwardSupport) {
            int serverMajor = 0;
            int serverMinor = 0;
            int clientMajor = 0;
            int clientMinor = 0;
            GetMajorMinorVersions(serverVersion, serverMajor, serverMinor);
            GetMajorMinorVersions(clientVersion, clientMajor, clientMinor);
            if (serverMajor >= 6 && clientMajor >= serverMajor) {
                code = 6;
            }
        }
    });
}

void ClientCompatibility::GetMajorMinorVersions(const char16_t* version, int& major, int& minor) {
    kestrel::guarded(kCompatibilityClass, u"GetMajorMinorVersions", [&] {
        major = 0;
        minor = 0;
        kestrel::Array<kestrel::WideString> pieces;
        kestrel::util::singleStringToMultipleStrings(version, u".", pieces, true);
        // The first piece is read whether or not there is one: an empty list throws for index 0.
        major = kestrel::util::stringToInteger(pieces[0].c_str(), nullptr, true);
        if (pieces.getSize() > 1) {
            minor = kestrel::util::stringToInteger(pieces[1].c_str(), nullptr, true);
        }
    });
}

int ClientCompatibility::GetCompatibilityAction(int code, bool allowBackwardSupport) {
    if (code == 1 || code == 4) {
        return 1;
    }
    return code == 6 && allowBackwardSupport ? 2 : 0;
}

void ClientCompatibility::GetCompatibilityMessage(int code, const char16_t* clientVersion,
                                                  const char16_t* serverVersion, kestrel::WideString& text) {
    text = messageOf(code, clientVersion, serverVersion);
    text += u" \n\nThe client software version is ";
    text += clientVersion != nullptr ? clientVersion : u"";
    text += u". The server software version is ";
    text += serverVersion != nullptr ? serverVersion : u"";
    text += u".";
}

int ClientCompatibility::EvaluateServerAnswer(int comparison, int compatibility, const char16_t* clientVersion,
                                              const char16_t* serverVersion, bool allowBackwardSupport,
                                              kestrel::WideString& errorText) {
    return kestrel::guarded(kCompatibilityClass, u"EvaluateServerAnswer", [&] {
        errorText = u"";
        int code = CombineCompatibility(comparison, compatibility);
        AdjustCompatibility(code, clientVersion, serverVersion, allowBackwardSupport);
        const int action = GetCompatibilityAction(code, allowBackwardSupport);
        if (action == 0) {
            const char16_t* server = serverVersion != nullptr ? serverVersion : u"";
            const char16_t* client = clientVersion != nullptr ? clientVersion : u"";
            if (code == 5) {
                errorText.format(u"Server %ls is not compatible with Quillon %ls", server, client);
            } else if (code == 2 || code == 3) {
                errorText.format(u"Server %ls is too new for Quillon %ls", server, client);
            }
        }
        return action;
    });
}
