// InstallFolders: the installation's folders that the designer finds from its own program path.
#pragma once

#include "kestrel/BaseString.h"

namespace installfolders {

// The installation's folder of public files (the help pages, and the designer's current directory
// once its main window is up), among the installation's data as the file system's layout puts it:
// the program path with every "/bin/quillon" (A-Z folded) replaced by "/share/veltrane/public",
// then one trailing "/" or "\" removed. "/bin/quillon" counts only as whole path parts,
// so that "/opt/v/bin/quillon-beta" keeps its name; a program elsewhere gives its own path.
kestrel::WideString PublicFolderOf(const char16_t* programPath);

}  // namespace installfolders
