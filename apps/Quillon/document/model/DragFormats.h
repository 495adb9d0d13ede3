// The designer's own drag formats as MIME types, and the local-file type, for the drop targets and
// drag sources of every window.
#pragma once

#include "kestrel/BaseString.h"

namespace dragformats {

// Local files, one URL a line.
inline constexpr const char16_t* kUriList = u"text/uri-list";

// A GUID made once per process: the designer's own formats carry it, so a drag made by another
// process (whose tree elements point into its own memory) never reads as ours.
const kestrel::WideString& StartupGuid();
// "application/x-" followed by the format's name with the process's GUID.
kestrel::WideString TreeElementType();
kestrel::WideString TreeElementsType();
kestrel::WideString ServerFileListType();

}  // namespace dragformats
