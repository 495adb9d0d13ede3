// LogOnTexts: what a failed log-on tells its user: the server's reason out of a service call's error
// text, and the refusal of a session that grants nothing.
#pragma once

#include "kestrel/BaseString.h"

namespace LogOnTexts {

// The error text of a failed log-on call holds, one a line, the server's own lines, then the
// protocol's record of the fault ("SOAP Faultcode: ... Error code: n", "SOAP Faultstring: text") and
// the call that failed ("soap_call_...() failed"). The reason a person reads is every other line and
// the fault's text, each once, in order; the record and the call stay in the error log. A text that
// is nothing but them is answered whole.
kestrel::WideString ServerReason(const kestrel::WideString& errorText);

// A session record without its "permission" list: the user may do nothing on that server.
kestrel::WideString NoPermissionText(const kestrel::WideString& user);

// A password the user asked to save that no secret store took.
const char16_t* PasswordNotSavedText();

}  // namespace LogOnTexts
