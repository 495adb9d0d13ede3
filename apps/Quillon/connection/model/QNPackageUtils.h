// QNPackageUtils: package paths, display names and namespaces of the application's collections.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// Stateless look-ups over CQNCollections, letters A-Z compared without case. Failures pass on
// with the class "CWyvNetUtils" and the function's name.
namespace QNPackageUtils {

// Whether a collection has the identifier; false for null or empty.
bool IsValidPackageID(const char16_t* id);
// The identifier of the collection with the display name; null for an empty text or no match. The
// text belongs to the collection.
const char16_t* GetPkgPathFromDisplayName(const char16_t* displayName);
// The display name of the collection with the identifier; null for an empty text or no match.
const char16_t* GetPkgDisplayNameFromPath(const char16_t* id);
// ids receives, in list order, the identifier of every collection of the namespace (a collection
// without one never matches); true when there was at least one.
bool GetPkgIDsFromNamespace(const char16_t* space, kestrel::Array<kestrel::WideString>& ids);

}  // namespace QNPackageUtils
