// The import of one XML file's component or protocol into a folder of the protocol database: the
// file read, its name checked, a clash with an item of that name resolved with the user, and the
// object registered.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
class iExplorerTree;
namespace kestrel {
class Exception;
struct iComponentInfo;
}  // namespace kestrel

// The import modes, shared by the files of one import.
namespace ImportMode {
constexpr int Stop = 1;  // the user cancelled: every later file is refused
constexpr int Ask = 2;
constexpr int SkipAll = 4;
constexpr int OverwriteAll = 6;
}  // namespace ImportMode

// What the import asks and tells; the dialogs answer in the program.
class iExplorerImportPrompter {
public:
    virtual ~iExplorerImportPrompter() = default;
    virtual void ShowMessage(const kestrel::WideString& text) = 0;
    // The conflict dialog in its import form: false for "Cancel Importing"; else the choice (1421
    // rename with the new name, 1422 skip, 1423 skip all, 1424 overwrite, 1425 overwrite all).
    virtual bool AskConflict(const kestrel::WideString& existingName, const kestrel::WideString& message,
                             bool allowOverwrite, int& choice, kestrel::WideString& newName) = 0;
    // The rename dialog: false when it was cancelled.
    virtual bool AskNewName(const kestrel::WideString& name, const kestrel::WideString& message,
                            kestrel::WideString& newName) = 0;
    virtual void ShowStatus(const kestrel::WideString& text) = 0;
    // A server failure of the registration, for the error report.
    virtual void ReportFailure(kestrel::Exception& failure) = 0;
};

namespace ExplorerImport {

using Bytes = kestrel::Array<unsigned char>;

// Registers the file's object into the folder (empty: the tree's tab) on the server; false stops
// the import of further files. Unreadable XML and objects that are neither components nor
// protocols are told and skipped; a server failure is reported and the import goes on.
bool RegisterXML(iExplorerTree& tree, const Bytes& xml, const kestrel::WideString& folder,
                 const kestrel::WideString& filePath, int& mode, CQNServerConnection* server,
                 iExplorerImportPrompter& prompter);

// Whether the object goes in: its name without "\" and "/", and a clash with an item of the folder
// resolved (rename, skip, overwrite, for all). The bytes are written again when the name changed.
bool ShouldRegisterComponent(iExplorerTree& tree, const kestrel::WideString& folder, kestrel::iComponentInfo& object,
                             Bytes& xml, int& mode, CQNServerConnection* server, iExplorerImportPrompter& prompter);

// A name with "\" or "/" is asked for again; false when the user gave up.
bool VerifyProtocolName(kestrel::iComponentInfo& object, kestrel::WideString& name, Bytes& xml,
                        iExplorerImportPrompter& prompter);

}  // namespace ExplorerImport
