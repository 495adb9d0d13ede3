// DroppedFileTransfer: a server file dropped on the designer is read back through the file service
// (a dropped local file goes up through the server file dialog, ui/DroppedFileUpload).
#pragma once

#include "kestrel/BaseString.h"
#include "shell/model/DownloadFileTask.h"

// Reads and copies the primary server's files through its file service. Each call borrows the
// file client for its own duration, so a call on a download worker is safe.
class ServerFileReader : public iServerFileAdapter {
public:
    void CopyFromServer(const char16_t* source, const char16_t* target, iFileData::iStatus* status) override;
    // The copy goes to the desktop's program for its type either way: no program chooser exists.
    void OpenFile(const char16_t* target, bool associatedProgram) override;
    void ReadFile(const char16_t* path, kestrel::Array<unsigned char>& bytes) override;
};
