// ClientUpdateRules: the client update's decisions and texts, apart from its dialogs.
#pragma once

#include "kestrel/BaseString.h"

class CQNRegistryKeys;

// The texts say what the user is offered; the decisions read the installer's version file and the
// version the user chose to ignore ("IgnoreVersion" under the version key of the settings).
namespace ClientUpdateRules {

// Codes 2 to 5 are the ones the incompatibility messages act on.
bool IsIncompatibilityCode(int code);

// The text of the box that offers "Download" for an incompatible client.
kestrel::WideString InstallNewText(int code, const char16_t* clientVersion, const char16_t* serverVersion,
                                   const char16_t* extraText, bool anotherServer);
// The text of the box that says the server allows no automatic installation.
kestrel::WideString IncompatibleText(int code, const char16_t* clientVersion, const char16_t* serverVersion);
// The update dialog's text, its line ends CR LF for the edit control, the extra text after it.
kestrel::WideString UpdateClientText(const char16_t* currentVersion, const char16_t* availableVersion,
                                     const char16_t* extraText);

// The first line of the installer location's ".version" file, trimmed, when it offers a newer build
// of the current version (the same first three parts, a higher fourth); false when the file cannot
// be read or the line offers nothing.
bool IsNewerVersionAvailable(const char16_t* installerLocation, const char16_t* currentVersion,
                             kestrel::WideString& availableVersion);
// Whether the user chose to ignore this version or a later one.
bool IsVersionIgnored(const CQNRegistryKeys& keys, const char16_t* availableVersion);
// Remembers the version the user chose to ignore.
void IgnoreVersion(const CQNRegistryKeys& keys, const char16_t* availableVersion);

// What the start-up does with a server's installer: there is no automatic installation here (the
// server's installer is a program of another platform), so every installation shows this.
constexpr const char16_t* NotAvailableText = u"Automatic client installation is not available on this platform.";

}  // namespace ClientUpdateRules
