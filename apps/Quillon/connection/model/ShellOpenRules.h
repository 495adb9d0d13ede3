// The rules of opening content: web-content kinds, the host of an address, the re-authenticating
// address, the origins the session may go to, and the texts of the desktop's open failures.
#pragma once

#include "kestrel/BaseString.h"

// How a target is opened.
enum WebContentKind {
    WebContentNone = 0,            // not web content: the desktop opens it
    WebContentIE = 1,              // an HTML file type only one browser opens (no form here)
    WebContentOtherProgram = 2,    // an HTML file type with a program of its own
    WebContentDefaultBrowser = 3,  // an "http:" or "https:" address, or an HTML file type
};

namespace shellopen {

// Results of the open operations: 0 also for a failure that was not to be reported.
constexpr int kOpenFailed = static_cast<int>(0x80004005u);

// The re-authentication path and its two parameters.
constexpr const char16_t* kReauthEndpoint = u"/veltrane/recookie";
constexpr const char16_t* kSessionParameter = u"$session";
constexpr const char16_t* kRedirectParameter = u"redir";

// The desktop's failures: the file is missing, no program takes the type, anything else.
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;
constexpr int kOtherFailure = 1;
constexpr const char16_t* kUnableToOpenLink = u"Unable to open support link.";

// Whether the target begins with "http:" or "https:" (A-Z folded).
bool IsHttpAddress(const char16_t* target);
// The extension web content is judged by: the target cut before a "?" past its first position,
// then what follows the last "."; empty when there is no dot, the dot comes first or ends it.
kestrel::WideString ContentExtension(const char16_t* target);
// The host of an "http:" or "https:" address, with ":" and the port when it names one (lower case
// as written); true for "https:". Any other address: false, the host empty.
bool ExtractTargetUrlHost(const char16_t* address, kestrel::WideString& host);
// "https://" or "http://", the host, the re-authentication path and the session and the address
// percent-encoded as parameters. False only for an empty address.
bool GetRecookiedTargetEndpoint(const char16_t* sessionId, const char16_t* address, kestrel::WideString& result);
// Whether two addresses share scheme, host and port (A-Z folded; the scheme's default port when
// none is named). Addresses that are not http or https never do.
bool SameOrigin(const char16_t* first, const char16_t* second);
// The text of a desktop result code.
kestrel::WideString ShellErrorText(int code);
// The message shown for a failure: the target, a line break and the text; code 0 the text alone.
kestrel::WideString ShellErrorMessage(int code, const char16_t* target);

}  // namespace shellopen
