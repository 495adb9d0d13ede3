// DroppedFileUpload: a local data file dropped on a node's file parameter goes up to the server
// through the uploading server file dialog, so the user sees where it goes and may choose another
// folder or cancel; the dialog starts in the user's own folder on that server.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class CQNServerConnection;
class QWidget;

namespace droppedfileupload {

// True with the uploaded server paths when the user confirmed and the upload went through; false
// when cancelled. A failure the dialog cannot show passes on as thrown.
bool Upload(CQNServerConnection* server, const kestrel::WideString& localPath,
            std::vector<kestrel::WideString>& uploaded, QWidget* parent);

}  // namespace droppedfileupload
