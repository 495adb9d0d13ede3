// ClientCompatibility: the server's two version verdicts turned into a compatibility code, its
// action and its message.
#pragma once

#include "kestrel/BaseString.h"

// The server compares the client's version with its own (comparison 1 same or compatible, 2 the
// server is newer, 3 the client is newer) and says whether it knows them to work together
// (compatibility 0 no, 1 yes, anything else unknown). The codes combine both:
//   0 not enough data, 1 compatible, 2 client must be updated, 3 an update is recommended,
//   4 a newer client exists, 5 client newer than the server, 6 backward support with restrictions.
// Actions: 0 refuse, 1 go on, 2 go on with restricted backward support.
class ClientCompatibility {
public:
    static int CombineCompatibility(int comparison, int compatibility);
    // Code 4 between a 16.5 client and a 17.1 server is compatible; with allowBackwardSupport, code 5
    // becomes 6 when the server's major version is 6 or more and the client's is at least the
    // server's. A version text without a number throws InvalidIndexException.
    static void AdjustCompatibility(int& code, const char16_t* clientVersion, const char16_t* serverVersion,
                                    bool allowBackwardSupport);
    // The first two dot-separated numbers of the text, 0 for a missing second one; a text without
    // any piece throws InvalidIndexException (index 0).
    static void GetMajorMinorVersions(const char16_t* version, int& major, int& minor);
    static int GetCompatibilityAction(int code, bool allowBackwardSupport);
    // The code's message, then a blank line and both version texts.
    static void GetCompatibilityMessage(int code, const char16_t* clientVersion, const char16_t* serverVersion,
                                        kestrel::WideString& text);

    // The verdict of a compatibility test once the server has answered: the error text is emptied
    // and, when the answer refuses the client, says why for codes 2, 3 and 5. Answers the action.
    static int EvaluateServerAnswer(int comparison, int compatibility, const char16_t* clientVersion,
                                    const char16_t* serverVersion, bool allowBackwardSupport,
                                    kestrel::WideString& errorText);
};
