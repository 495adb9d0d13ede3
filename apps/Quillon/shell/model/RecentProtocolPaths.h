// The rules of the recent protocols: how a path is stored, which entry it matches and its menu text.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

// Paths of the recent-file list are protocol paths of the server's database, in the server's form
// with "\" between folders; "/" is taken as "\". One entry per path, the letters A-Z folded.
namespace RecentProtocolPaths {

// The path as it is stored and compared: every "/" becomes "\".
kestrel::WideString Stored(const char16_t* path);

// The index of the first of entries[0..count) equal to the stored form of the path, A-Z folded
// (an empty entry equals only an empty path); -1 when none is.
int Find(const kestrel::WideString* entries, std::int32_t count, const char16_t* path);

// The menu text of an entry: what follows its last "\" or "/". False, name unchanged, for an
// empty entry or one without a folder.
bool DisplayName(const kestrel::WideString& entry, kestrel::WideString& name);

// The message shown when an entry is no longer in the database: Unable to find "<path>" in the Database.
kestrel::WideString NotFoundMessage(const char16_t* path);

}  // namespace RecentProtocolPaths
