// CClientComponentDispatcher: serves a running job's request for a client-side component (status 3):
// client temporary files, files copied between server and client, or a program run on the client,
// answered through the job's transfer files.
#pragma once

#include <string>
#include <vector>

#include "connection/model/ServerOrigin.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}
class iJobDataChannel;
class iFileData;

class CClientComponentDispatcher {
public:
    CClientComponentDispatcher() = default;
    CClientComponentDispatcher(const CClientComponentDispatcher&) = delete;
    CClientComponentDispatcher& operator=(const CClientComponentDispatcher&) = delete;
    virtual ~CClientComponentDispatcher() = default;

    // The server session, and any address of the job's own server (its scheme, host and port are
    // kept). Downloads from an address of that origin carry the session header; downloads from
    // anywhere else go without it, so the session never leaves for another host.
    void SetSession(const char16_t* sessionId, const char16_t* serverAddress);
    const kestrel::WideString& GetSessionID() const { return m_sessionId; }

    // Serves one request of the job (the channel's job id): reads "Component", does what it asks
    // and writes the answer back. What internalRunClientComponent answered, or 0 after a failure,
    // which went to the job as "Errors". The user name and the job id name the folder of the job's
    // temporary files under the client temporary root. Never throws.
    int RunClientComponent(iJobDataChannel& job, iFileData& files, const char16_t* userName);

    // "Command Line" split into its first element (unquoted) and the rest, trimmed.
    static void IsolateFirstElement(const char16_t* text, kestrel::WideString& first, kestrel::WideString& rest);
    // The words of a text split at blanks; a double quotation mark groups blanks into a word and is
    // removed. Nothing else is read: no variables, patterns or escapes.
    static std::vector<std::u16string> SplitWords(const char16_t* text);

protected:
    // Temporary files, downloads, uploads and programs; false for any other request.
    virtual bool internalRunClientComponent(iJobDataChannel& job, iFileData& files, const char16_t* userName,
                                            kestrel::iPropertyCollection& component);

    // "ClientRunDirectory" made as a folder; a component without it is refused.
    void CreateClientRunDirectory(const kestrel::iPropertyCollection& component);
    // Reads property-list XML into a new collection.
    static kestrel::Ptr<kestrel::iPropertyCollection> ConvertXMLToPropertyList(const kestrel::Array<unsigned char>& bytes);
    // Writes the collection as property-list XML into the transfer buffer.
    void ConvertPropertyListToXML(const kestrel::iPropertyCollection& collection);
    // count new empty files ending in the ending, in <client temporary root>/<user>/<job id>.
    static void GenerateTemporaryFilenames(int count, const char16_t* userName, const char16_t* jobId,
                                           const char16_t* ending, kestrel::Array<kestrel::WideString>& paths);
    // The collection written into the job as the named transfer file; nothing is sent when it
    // gives no bytes.
    void SendProperties(const char16_t* fileName, const kestrel::iPropertyCollection& collection,
                        iJobDataChannel& job);
    // The text sent as "Errors"; a failure to send it is only logged.
    void ReportErrors(const char16_t* text, iJobDataChannel& job);
    // The component written back as "Component"; a failure is logged and ignored.
    void WriteBackComponent(const kestrel::iPropertyCollection& component, iJobDataChannel& job);

    // Runs "CommandLine"; true when the component carries results to write back.
    bool RunProgram(kestrel::iPropertyCollection& component);
    // The command line with its first element replaced by a registered program's path, when it
    // names one.
    static void InitializeCommandLine(kestrel::WideString& commandLine);
    // The program path registered for a class name; empty when none is.
    static kestrel::WideString DoRegistryLookup(const char16_t* progId);

    // File transfers (ClientFileTransfers.cpp).
    void DownloadToClient(const kestrel::iPropertyCollection& component);
    void UploadToServer(const kestrel::iPropertyCollection& component, iJobDataChannel& job, iFileData& files);
    static void ExpandDestinations(const kestrel::Array<kestrel::WideString>& sources,
                                   kestrel::Array<kestrel::WideString>& destinations, const kestrel::Array<int>& expanded);
    static bool ExpandWildcards(const kestrel::Array<kestrel::WideString>& sources,
                                kestrel::Array<kestrel::WideString>& expanded, kestrel::Array<int>& flags);
    // Whether the path is a folder; exists tells whether anything is there.
    static bool isDir(const char16_t* path, bool& exists);

    // Reused for every transfer file read from or written to the job.
    kestrel::Array<unsigned char> m_transferBuffer;

private:
    kestrel::WideString m_sessionId;
    CServerOrigin m_serverOrigin;
};

// The text of a message that names a property the server should have sent.
void ThrowClientIncompatible(const char16_t* what);
