// DroppedFileTransfer: the reading of a dropped server file.
#include "shell/model/DroppedFileTransfer.h"

#include "Farwire2/FileSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Reads and copies go through a file client made for that one call on the first connection of the
// server list, and it ends with the call, also when the transfer throws. Opening a finished copy
// needs no server and goes to the shell helper.
constexpr const char16_t* kReaderClass = u"ServerFileReader";

CQNServerConnection& primaryServer() {
    CQNServerList& list = CQNServerList::GetInstance();
    // An empty list and an empty first entry both end in the exception below, so callers get a
    // usable reference.
    CQNServerConnection* primary = list.GetCount() > 0 ? list.GetServerConnection(0).get() : nullptr;
    if (primary == nullptr) {
        throw kestrel::Exception(u"No server is connected.");
    }
    return *primary;
}

}  // namespace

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
        // Without a status object this read has no cancel, unlike CopyFromServer.
        files->DownloadFile(path, bytes, nullptr);
    });
}
