// DroppedFileTransfer: files dropped on the designer reach the server through the file service: a
// local data file is uploaded for a node's file parameter, and a server file is read back.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"
#include "shell/model/DownloadFileTask.h"

class CQNServerConnection;

// The folder a dropped local file is uploaded into, and the upload itself.
class DroppedFileUploader {
public:
    static constexpr const char16_t* kUploadFolder = u"userdata:/";

    // Uploads the local file into the upload folder under its own name; true with the server path
    // made. A server refusal passes on as the file service throws it.
    static bool Upload(CQNServerConnection* server, const kestrel::WideString& localPath,
                       std::vector<kestrel::WideString>& uploaded);
    // The server path a local file is uploaded to.
    static kestrel::WideString ServerPathFor(const kestrel::WideString& localPath);
};

// Reads and copies the primary server's files through its file service. Each call borrows the
// file client for its own duration, so a call on a download worker is safe.
class ServerFileReader : public iServerFileAdapter {
public:
    void CopyFromServer(const char16_t* source, const char16_t* target, iFileData::iStatus* status) override;
    // The copy goes to the desktop's program for its type either way: no program chooser exists.
    void OpenFile(const char16_t* target, bool associatedProgram) override;
    void ReadFile(const char16_t* path, kestrel::Array<unsigned char>& bytes) override;
};
