// CKeepPropertiesPreview: which property names a component's data carries: its "KeepProperties"
// list, else the answer of a previewer protocol run on the server.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
namespace kestrel {
struct iComponentInfo;
struct iProtocolInfo;
}  // namespace kestrel

// Local files that a parameter names go to the server only when the user agrees, file by file; the
// local file itself is never touched. The default agrees to nothing.
class iKeepPropertiesFiles {
public:
    virtual ~iKeepPropertiesFiles() = default;
    virtual bool ConfirmCopy(const char16_t* localPath);
};

class CKeepPropertiesPreview {
public:
    static constexpr const char16_t* JoinPreviewerGuid = u"{D24316C3-9D5C-4B5D-ADF3-28F258F11858}";
    static constexpr int Timeout = 10000;
    static constexpr int CompletedStatus = 6;

    static constexpr const char16_t* ServerFolder = u"/KeepPropertiesTemp";

    // Appends each name once (A-Z folded): the "KeepProperties" text split at ",", or the previewer's
    // names when it is missing, empty or a promoted group member. The enclosing protocol (may be
    // null) is the one the component's links resolve against.
    static void GetKeepProperties(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                  kestrel::iProtocolInfo* enclosing, const char16_t* guid,
                                  iKeepPropertiesFiles* files, kestrel::Array<kestrel::WideString>& names);
    // Runs the previewer on a copy of the parameters, its links resolved (at most 5 records, the
    // names as "FileText"), and appends the names of the answer's first line; false for any result
    // but a completed run. Each local file a parameter of the copy names is uploaded, when the user
    // agrees, into the user's "/KeepPropertiesTemp" folder on the server under its own file name,
    // and the copy names it there. The runner goes back to the connection and a job that came back
    // is released, also on failure.
    static bool LoadDataFromFile(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                 kestrel::iProtocolInfo* enclosing, const char16_t* guid,
                                 iKeepPropertiesFiles* files, kestrel::Array<kestrel::WideString>& names);
    // The server path of a local file in the user's folder: the folder, ServerFolder, "/" and the
    // file's name, every "\\" made "/".
    static kestrel::WideString ServerPathOf(const char16_t* userFolder, const char16_t* localPath);
    // The names of the answer: its first line split at tabs, each appended once.
    static void AppendFileTextNames(const char16_t* fileText, kestrel::Array<kestrel::WideString>& names);
};
