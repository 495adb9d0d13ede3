// ServerDialogRules: endpoint forms, failure message, compatibility verdict, connection failure text.
#include "dialogs/model/ServerDialogRules.h"

#include "connection/model/ClientCompatibility.h"
#include "kestrel/CText.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"

namespace ServerDialogRules {

namespace {

kestrel::WideString trimmed(const kestrel::WideString& text) {
    kestrel::WideString result(text);
    result.trimLeft();
    result.trimRight();
    return result;
}

kestrel::WideString endpointOf(const kestrel::WideString& text, int portChoice) {
    kestrel::WideString endpoint;
    LocatorEndpointIdentity::HostAndPortToEndPoint(text.c_str(), endpoint, portChoice);
    return endpoint;
}

// An empty text equals nothing but another empty one, which is settled before the comparison is
// called.
bool sameNoCase(const kestrel::WideString& a, const kestrel::WideString& b) {
    if (a.isEmpty() || b.isEmpty()) {
        return a.isEmpty() && b.isEmpty();
    }
    return kestrel::compareNoCase(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// The forms are tried in turn and the first success ends the search, so at most one endpoint is
// accepted. On acceptance message stays empty; on each other outcome accepted stays empty and
// message says why.
OkOutcome TryServerText(const kestrel::WideString& serverText, const kestrel::WideString& currentServer,
                        bool allowCurrentServer, iServerEndpointTester& tester, kestrel::WideString& accepted,
                        kestrel::WideString& message) {
    // Both outputs are cleared before the inputs are read, so neither may be the same object as
    // serverText or currentServer.
    accepted = u"";
    message = u"";
    const kestrel::WideString text = trimmed(serverText);
    if (text.isEmpty()) {
        message = u"No Server Name Found";
        return OkOutcome::NoServerName;
    }
    const kestrel::WideString first = endpointOf(text, -1);
    // This comes before the first test because a successful test also registers the endpoint: a
    // refused server is neither contacted nor registered.
    if (!allowCurrentServer && sameNoCase(first, currentServer)) {
        message = u"Already connected to ";
        message += first;
        return OkOutcome::AlreadyConnected;
    }
    // The first attempt's error is kept apart from the later ones, since the failure message names
    // the first endpoint and must quote the error that belongs to it.
    kestrel::WideString firstError;
    if (tester.TestAndRegisterConnection(first, firstError)) {
        accepted = first;
        return OkOutcome::Accepted;
    }
    const kestrel::WideString second = endpointOf(text, 0);
    kestrel::WideString ignored;
    // The comparison comes first, so an endpoint that has just failed is not tested a second time
    // when both port variants give the same one.
    if (!sameNoCase(second, first) && tester.TestAndRegisterConnection(second, ignored)) {
        accepted = second;
        return OkOutcome::Accepted;
    }
    const kestrel::WideString third = endpointOf(text, 405);
    if (tester.TestAndRegisterConnection(third, ignored)) {
        accepted = third;
        return OkOutcome::Accepted;
    }
    message = UnreachableMessage(first, firstError);
    return OkOutcome::Unreachable;
}

// The endpoint is turned back into host and port for the reader. The error goes last, after its
// own heading line, so a text of several lines does not break up the advice above it.
kestrel::WideString UnreachableMessage(const kestrel::WideString& firstEndpoint, const kestrel::WideString& error) {
    kestrel::WideString hostAndPort;
    LocatorEndpointIdentity::EndPointToHostAndPort(firstEndpoint.c_str(), hostAndPort);
    kestrel::WideString text(u"Unable to connect to the specified server ");
    text += hostAndPort;
    text += u"\nSome possible causes are...\n";
    text += u" - You mistyped the server name.\n";
    text += u" - The server machine is not switched on.\n";
    text += u" - This network name cannot be looked up by your PC.\n";
    text += u" - The server on that machine is not started.\n";
    text += u" - The server is using a non-standard port that you need to include (e.g. server:1234)\n";
    text += u"\nPlease press the Test button to see the specific point of failure.\n\n";
    text += u"For reference, the soap protocol error is:\n";
    text += error;
    return text;
}

CompatibilityVerdict CheckCompatibility(const kestrel::WideString& serverMessages, int comparison,
                                        int compatibility, bool downloadsAllowed,
                                        const kestrel::WideString& clientVersion,
                                        const kestrel::WideString& serverVersion,
                                        const kestrel::WideString& installerLocation, bool changeActiveServer) {
    CompatibilityVerdict verdict;
    // The default verdict is returned here: pass is true and action is 1, whatever the two
    // compatibility values say.
    if (!serverMessages.isEmpty()) {
        return verdict;
    }
    const bool restricted = !changeActiveServer;
    // The order matters: the combined code is adjusted in place for the two versions, and both the
    // action and the message are then taken from the adjusted code.
    int code = ClientCompatibility::CombineCompatibility(comparison, compatibility);
    ClientCompatibility::AdjustCompatibility(code, clientVersion.c_str(), serverVersion.c_str(), restricted);
    verdict.action = ClientCompatibility::GetCompatibilityAction(code, restricted);
    // Action 2 depends on the mode: in add mode it passes and stays in the verdict, so the caller
    // can tell restricted support from full; when the active server is changed it fails. A failed
    // verdict keeps its action too.
    if (verdict.action == 1 || (!changeActiveServer && verdict.action == 2)) {
        return verdict;
    }
    verdict.pass = false;
    ClientCompatibility::GetCompatibilityMessage(code, clientVersion.c_str(), serverVersion.c_str(), verdict.message);
    // In add mode the message ends without the installer's location, even when downloads are
    // allowed.
    if (changeActiveServer && downloadsAllowed) {
        // An installer for another platform is never fetched or run here; the user is told where it is.
        verdict.message += u"\n\nA compatible client can be installed from ";
        verdict.message += installerLocation.isEmpty() ? kestrel::WideString(u"the server's client installation page")
                                                       : installerLocation;
        verdict.message += u".";
    }
    return verdict;
}

kestrel::WideString GetConnectFailureText(std::int32_t state, const kestrel::WideString& storedError) {
    // The range is tested before the stored error, so state 2 with a stored text still gives an
    // empty result.
    if (state < 3 || state > 6) {
        return kestrel::WideString();
    }
    // A stored text wins over the fixed ones: state 5 with "Timeout" gives "Timeout", and with no
    // stored text "Failed to log into server".
    if (!storedError.isEmpty()) {
        return storedError;
    }
    switch (state) {
    case 3:
        return kestrel::WideString(u"Failed to connect to server");
    case 4:
        return kestrel::WideString(u"Server is not compatible with Quillon client");
    case 5:
        return kestrel::WideString(u"Failed to log into server");
    // After the range test above, state 6 is the one value that reaches this branch.
    default:
        return kestrel::WideString(u"The current Quillon client is already connected to the server");
    }
}

}  // namespace ServerDialogRules
