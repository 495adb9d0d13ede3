// DroppedFileTransfer: the upload of a dropped local file and the reading of a dropped server file.
#include "shell/model/DroppedFileTransfer.h"

#include "Farwire2/FileSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/FileName.h"

namespace {

constexpr const char16_t* kUploaderClass = u"DroppedFileUploader";
constexpr const char16_t* kReaderClass = u"ServerFileReader";

CQNServerConnection& primaryServer() {
    CQNServerList& list = CQNServerList::GetInstance();
    CQNServerConnection* primary = list.GetCount() > 0 ? list.GetServerConnection(0).get() : nullptr;
    if (primary == nullptr) {
        throw kestrel::Exception(u"No server is connected.");
    }
    return *primary;
}

}  // namespace

kestrel::WideString DroppedFileUploader::ServerPathFor(const kestrel::WideString& localPath) {
    kestrel::WideString path(kUploadFolder);
    path += zqFileName(localPath.c_str()).GetLeaf();
    return path;
}

bool DroppedFileUploader::Upload(CQNServerConnection* server, const kestrel::WideString& localPath,
                                 std::vector<kestrel::WideString>& uploaded) {
    return kestrel::guarded(kUploaderClass, u"Upload", [&] {
        if (server == nullptr || localPath.isEmpty()) {
            return false;
        }
        const kestrel::WideString target = ServerPathFor(localPath);
        RemoteFileHolder files(server);
        files->Upload(localPath.c_str(), target.c_str(), nullptr);
        uploaded.push_back(target);
        return true;
    });
}

void ServerFileReader::CopyFromServer(const char16_t* source, const char16_t* target, iFileData::iStatus* status) {
    kestrel::guarded(kReaderClass, u"CopyFromServer", [&] {
        RemoteFileHolder files(&primaryServer());
        files->DownloadFile(source, target, status);
    });
}

void ServerFileReader::OpenFile(const char16_t* target, bool) {
    kestrel::guarded(kReaderClass, u"OpenFile",
                     [&] { CShellOpenHelper::GetInstance().ShellOpenContent(nullptr, target, false, false); });
}

void ServerFileReader::ReadFile(const char16_t* path, kestrel::Array<unsigned char>& bytes) {
    kestrel::guarded(kReaderClass, u"ReadFile", [&] {
        RemoteFileHolder files(&primaryServer());
        files->DownloadFile(path, bytes, nullptr);
    });
}
