// ResultFileCopy: a job's result file copied from the server to a local file, for "Save As..." and
// "Open With..." of the jobs pane.
#pragma once

#include "kestrel/BaseString.h"

class CQNServerConnection;

namespace jobresults {

// The name a copy of the result takes in a folder: the link text after its last "/" or "\"; a text
// that would name no file of its own there (empty, "." or "..") gives "result".
kestrel::WideString LocalCopyName(const kestrel::WideString& linkText);

// Copies the result at the address (a web address only: LinkTarget, IsOpenableLink) to the path,
// with the connection's session only when the address lies on its own server. A refused address
// throws RefusedLinkMessage; a failed copy throws its reason and leaves the path as it was. A copy
// the designer keeps for the user in its own folder (ownerOnly) is readable by its owner alone; a
// file the user saves where they choose gets their umask, or keeps the mode of the file it replaces.
void CopyResultFile(CQNServerConnection* connection, const kestrel::WideString& address,
                    const kestrel::WideString& destination, bool ownerOnly);

}  // namespace jobresults
