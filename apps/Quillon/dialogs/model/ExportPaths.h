// Where an exported database item is written below the folder the user chose.
#pragma once

#include "kestrel/BaseString.h"

namespace ExportPaths {

// The file of the database item below the target folder: the item's path without the folder part
// of the base path (up to and with its last "\" or "/"), the characters that file systems refuse
// written as %xx, its "\" and "/" as folders, and ".qnxml". An empty base path keeps the whole
// database path. Empty when the file would not lie below the target folder once links are followed
// (a link inside the folder that leads out of it).
kestrel::WideString ItemFile(const kestrel::WideString& targetFolder, const kestrel::WideString& basePath,
                             const kestrel::WideString& databasePath);

}  // namespace ExportPaths
