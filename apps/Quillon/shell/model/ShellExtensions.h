// ShellExtensions: the designer registered with the desktop as the program of protocol documents.
#pragma once

#include <string>

#include "kestrel/BaseString.h"

// The desktop knows a program by its desktop entry and a file type by its MIME type. Registering
// fills the installation's template "Quillon_Extensions.desktop" (in "share/veltrane/install" of the
// folder that holds the program's "bin": %VERSION_NUMBER% the client version, %QUILLON_PATH% the program's
// path), installs it as the user's desktop entry with a MIME package that gives ".qnxml" its type,
// and makes the entry the type's default with "xdg-mime"; unregistering removes both files. The
// user's data folder is $XDG_DATA_HOME, else ~/.local/share.
namespace ShellExtensions {

enum Choice { Register = 0, Unregister = 1, Neither = 2 };

inline constexpr const char* DesktopEntryName = "Quillon_Extensions.desktop";

// The filled template written to the client temporary folder; its path.
std::string WriteShellExtensionsFile(bool doRegister, const kestrel::WideString& clientVersion,
                                     const std::string& programPath);
// Registers or unregisters; a failure of xdg-mime throws "Failed to %lsregister extensions with the
// Shell:\nError code: %i - %ls %ls\n..." and a missing template "Unable to open file ...".
void RegisterShellExtensions(bool doRegister, const kestrel::WideString& clientVersion, const std::string& programPath);
// Register: always. Unregister: only when this program is the one registered. Neither: register
// when no program is registered and the desktop has xdg-mime at all. Failures pass on.
void RegisterExtensions(int choice, const kestrel::WideString& clientVersion, const std::string& programPath);

}  // namespace ShellExtensions
