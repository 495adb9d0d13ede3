// CFileSoap: the client of the server's file service, with iFileData, the file-transfer interface
// through which callers move files without knowing the service.
#pragma once

#include <cstdint>

#include "Farwire2/SoapBase.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class zqFile;
using zqFileInterface = zqFile;

// Moves whole files between this machine and a server.
class iFileData {
public:
    // The caller's view of one transfer; asked on the caller's thread, possibly set by another.
    class iStatus {
    public:
        virtual ~iStatus() = default;
        // True when the caller wants the transfer stopped.
        virtual bool isCancelled() = 0;
    };

    virtual ~iFileData() = default;
    // Sends the local file (an absolute path) to the server path; job names the job whose folder
    // receives it, when the upload endpoint takes one.
    virtual void Upload(const char16_t* sourcePath, const char16_t* destinationPath, const char16_t* job) = 0;
    virtual void DownloadFile(const char16_t* serverPath, const char16_t* localPath, iStatus* status) = 0;
    virtual void DownloadFile(const char16_t* serverPath, kestrel::Array<unsigned char>& bytes, iStatus* status) = 0;
};

class CFileSoap : public CSoapBase, public iFileData {
    KESTREL_CLASS(CFileSoap, kestrel::kNoPool)

public:
    // One entry of a folder listing, as the server sent it (size and time stay text).
    struct CRemoteFile {
        CRemoteFile(const char16_t* entryName = nullptr, bool entryIsFolder = false,
                    const char16_t* entrySize = nullptr, const char16_t* entryLastModified = nullptr)
            : name(entryName), isFolder(entryIsFolder), size(entrySize), lastModified(entryLastModified) {}
        // A slot an array no longer uses gives its texts back.
        friend void resetSlot(CRemoteFile& slot) { slot = CRemoteFile(); }

        kestrel::WideString name;
        bool isFolder;
        kestrel::WideString size;
        kestrel::WideString lastModified;
    };

    // On the process-wide settings, at their file endpoint ("FILEENDPOINT").
    CFileSoap();
    // At the endpoint; the session id is the session text before any "||"; own settings loaded from
    // the locator endpoint.
    CFileSoap(const char16_t* endpoint, const char16_t* sessionText, const char16_t* locatorEndpoint);
    // At the endpoint, on a copy of the settings.
    CFileSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings);
    // Refused: "Unable to clone CFileSoap".
    CFileSoap(const CFileSoap& other);

    void GetRootPath(kestrel::WideString& root) const;
    void GetItems(const char16_t* folder, kestrel::Array<CRemoteFile>& items);
    bool DoesFileExist(const char16_t* path);
    // -2, and nothing sent, when the server does not offer it.
    void GetFileInfo(const char16_t* path, int& type);
    // The path unchanged, and nothing sent, when the server does not offer it.
    const char16_t* SanitizePath(const char16_t* path, kestrel::WideString& sanitized);
    void DeleteFile(const char16_t* path);
    void CreateDirectory(const char16_t* path);
    void CreateFile(const char16_t* path);
    void MoveFile(const char16_t* from, const char16_t* to);
    void CopyFile(const char16_t* from, const char16_t* to);
    void GetShortcuts(kestrel::Array<kestrel::WideString>& shortcuts);
    // False with an empty answer when the server has none or cannot be asked; never throws a call's
    // failure.
    bool FindRelativeDataPath(const char16_t* relative, kestrel::WideString& absolute);
    bool FindAbsoluteDataPath(const char16_t* absolute, kestrel::WideString& relative);
    // Asked once per object; empty, and not kept, when the server cannot be asked.
    void GetHWAddress(kestrel::WideString& address);

    // The CGI upload endpoint when the server names one (over HTTP), else SOAP in chunks of 102400
    // bytes, compressed when the server offers it and the transport does not compress already.
    void Upload(const char16_t* sourcePath, const char16_t* destinationPath, const char16_t* job) override;
    // Into a local file; a local path that cannot be opened throws "failed to open file <path>".
    void DownloadFile(const char16_t* serverPath, const char16_t* localPath, iStatus* status) override;
    void DownloadFile(const char16_t* serverPath, kestrel::Array<unsigned char>& bytes, iStatus* status) override;
    // Into the file, piece by piece on the CGI road.
    virtual void DownloadFile(const char16_t* serverPath, zqFileInterface& file, iStatus* status);
    // The part of a server file from the byte offset on; empty, and nothing sent, when the server
    // does not offer it.
    void DownloadPartialFile(const char16_t* sourcePath, const char16_t* jobId, std::int64_t startPosition,
                             kestrel::Array<unsigned char>& bytes);

protected:
    void ListMethods(MethodMap& methods) const override;
    // The operations every file service offers.
    void GetDefaultMethods(MethodMap& methods) const override;

    // Loads the CGI endpoints once (again while the server names no upload endpoint); a session
    // made with SPNEGO reaches the scripts through the "auth" directory.
    void RetrieveEndpoints() const;
    // The CGI download; pieces go to the file when one is given, else to bytes. A cancelled status
    // ends it quietly: untouched bytes at the start, empty ones after a piece.
    void DownloadViaCGI(const char16_t* serverPath, kestrel::Array<unsigned char>& bytes, zqFileInterface* file,
                        iStatus* status);
    // Always throws: destinations are no longer built on the client.
    void BuildDestination(kestrel::WideString& destination, const char16_t* path);

private:
    void initializeStructure();
    // "Invalid session ID. Probably not logged in." without a session.
    void requireSession() const;
    // A call with path texts and an empty answer.
    template <class Stub>
    void pathCall(const char16_t* method, const char16_t* failure, Stub&& stub);
    // A path translation: an empty answer, after the retries or any other failure, is false.
    template <class Stub>
    bool translatePath(const char16_t* method, const char16_t* path, kestrel::WideString& out, Stub&& stub);
    // Whether the server's Zipped form of the operation is to be used.
    bool useZipped(const char16_t* zippedOperation);
    // Whether whole-file transfers take the CGI endpoint of that kind.
    bool useCgi(const kestrel::WideString& cgiEndpoint) const;
    // The SOAP download of a whole file into bytes.
    void downloadBySoap(const char16_t* serverPath, kestrel::Array<unsigned char>& bytes);

    kestrel::WideString m_hwAddress;
    mutable kestrel::WideString m_uploadEndpoint;
    mutable kestrel::WideString m_downloadEndpoint;
};
