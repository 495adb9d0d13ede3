// ServerDialogRules: what the server connection dialog's OK decides: the endpoint forms it tries, the
// failure message, the compatibility verdict, and the failure text of a server connection.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

// The OK button's test of one endpoint: the locator must answer and the client's compatibility is
// then judged (the dialog registers an accepted endpoint). False with the failure in error.
class iServerEndpointTester {
public:
    virtual ~iServerEndpointTester() = default;
    virtual bool TestAndRegisterConnection(const kestrel::WideString& endpoint, kestrel::WideString& error) = 0;
};

// The verdict of the compatibility check on OK.
struct CompatibilityVerdict {
    bool pass = true;
    // ClientCompatibility's action: 0 refuse, 1 go on, 2 go on with restricted backward support.
    std::int32_t action = 1;
    // Shown to the user when not empty (the check then failed).
    kestrel::WideString message;
};

namespace ServerDialogRules {

// The outcome of OK: Accepted ends the dialog; every other answer keeps it open with the message.
enum class OkOutcome { Accepted, NoServerName, AlreadyConnected, Unreachable };

// The server text trimmed at both ends, tried as up to three endpoints: port variant -1 (9943 for a
// bare host), 0 (443) only when it differs from the first (A-Z folded), then 405 (4443) always.
// currentServer is refused unless allowCurrentServer. accepted gets the endpoint that passed.
OkOutcome TryServerText(const kestrel::WideString& serverText, const kestrel::WideString& currentServer,
                        bool allowCurrentServer, iServerEndpointTester& tester, kestrel::WideString& accepted,
                        kestrel::WideString& message);

// The message when no form answered: names the first endpoint's host and port and the first error.
kestrel::WideString UnreachableMessage(const kestrel::WideString& firstEndpoint, const kestrel::WideString& error);

// The compatibility check of an answering server. Messages from the server pass unseen. Otherwise the
// two verdicts are combined and adjusted (restricted support outside change-active-server mode):
// action 1 passes; in change-active-server mode any other action fails with the compatibility message
// (with downloads allowed it also names where a compatible client is installed from: nothing is
// downloaded or started); in add mode action 2 passes and action 0 fails with the message.
CompatibilityVerdict CheckCompatibility(const kestrel::WideString& serverMessages, int comparison,
                                        int compatibility, bool downloadsAllowed,
                                        const kestrel::WideString& clientVersion,
                                        const kestrel::WideString& serverVersion,
                                        const kestrel::WideString& installerLocation, bool changeActiveServer);

// The failure text of a connection in the state with its stored error: states 3 to 6 give the
// stored text or their own; other states nothing.
kestrel::WideString GetConnectFailureText(std::int32_t state, const kestrel::WideString& storedError);

}  // namespace ServerDialogRules
