// The program that the desktop opens protocol documents with: the default application of their MIME type.
#pragma once

#include <string>

#include "kestrel/BaseString.h"

// The desktop keeps the default application of a MIME type as a desktop entry, which "xdg-mime
// query default <type>" names; the entry's Exec line starts with the program. Protocol documents
// (".qnxml") have the MIME type ProtocolMimeType, under which the designer's shell extensions
// register it.
namespace RegisteredExecutable {

inline constexpr const char16_t* ProtocolMimeType = u"application/x-qnxml";

// The program of an Exec line: its first word, a quoted one without its quotes and escapes. False
// for a line without one.
bool ProgramOfExec(const std::string& exec, std::string& program);

// The Exec line of the [Desktop Entry] group of a desktop entry file; false when the file cannot be
// read or has none.
bool ExecOfDesktopFile(const std::string& file, std::string& exec);

// Where the desktop entry of that id lies: "applications/<id>" below $XDG_DATA_HOME (else
// ~/.local/share), then below each folder of $XDG_DATA_DIRS (else /usr/local/share:/usr/share).
// False when none exists.
bool FindDesktopFile(const std::string& desktopId, std::string& file);

// True, with the program's path (or name, as the entry gives it), when a default application is
// registered for protocol documents; false when xdg-mime is missing or names none, or its entry has
// no program. Never throws.
bool Get(kestrel::WideString& path);

}  // namespace RegisteredExecutable
