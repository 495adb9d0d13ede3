// ServerLoginRules: the texts of the server login dialog and of the about box's server facts.
#pragma once

#include "kestrel/BaseString.h"

// The login dialog shows "domain\user" in one box and hands the two parts back apart; the about box
// shows where the primary server lives and, on request, its four service endpoints.
namespace ServerLoginRules {

// The name box's first text: the domain and "\" when the domain is not empty, then the user.
kestrel::WideString JoinUserName(const kestrel::WideString& domain, const kestrel::WideString& user);
// The text with "/" turned into "\" and everything up to and including the first delimiter removed;
// the whole text when there is none.
kestrel::WideString GetUserPart(const kestrel::WideString& name);
// The text before the first delimiter; empty when there is none.
kestrel::WideString GetDomainPart(const kestrel::WideString& name);
// The dialog's heading: the title when not empty, else the all-servers text, else "Login to server "
// and the server's name.
kestrel::WideString HeaderText(const kestrel::WideString& title, bool allServers,
                               const kestrel::WideString& serverName);
// The refusal of an empty user name box; empty when the name is accepted (a password may be empty).
kestrel::WideString CheckUserName(const kestrel::WideString& name);

// The about box's location: "Standalone configuration" without HTTP; else the root setting, with
// "Undefined" for fewer than two characters, "http://localhost:" and the default HTTP port for a
// root without "http:" or "https:", and a trailing "/".
kestrel::WideString AboutLocationText(bool useHttp, const kestrel::WideString& root);
// The message of an Alt+click on the location: the four endpoints, one to a line.
kestrel::WideString EndPointDataText(const kestrel::WideString& locator, const kestrel::WideString& runner,
                                     const kestrel::WideString& xmldb, const kestrel::WideString& file);

}  // namespace ServerLoginRules
