#include "shell/ui/DroppedFileUpload.h"

#include <string>

#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/ui/SFDEntryPoints.h"

namespace droppedfileupload {

bool Upload(CQNServerConnection* server, const kestrel::WideString& localPath,
            std::vector<kestrel::WideString>& uploaded, QWidget* parent) {
    if (server == nullptr || localPath.isEmpty()) {
        return false;
    }
    const std::u16string startFolder = CSFDAdapter(server).GetUserDataFolder();
    std::vector<std::u16string> paths;
    if (!SFD::UploadFiles(server, startFolder, {std::u16string(localPath.c_str())}, paths, parent) || paths.empty()) {
        return false;
    }
    for (const std::u16string& path : paths) {
        uploaded.emplace_back(path.c_str());
    }
    return true;
}

}  // namespace droppedfileupload
