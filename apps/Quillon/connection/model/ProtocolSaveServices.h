// What a save of a component or protocol into the protocol database asks of the node and its
// document, the database, the packages and the windows, so that tests script each of them.
#pragma once

#include <cstdint>
#include <map>

#include "core/model/ShellUI.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
struct ComponentDefStruct;
namespace kestrel {
class Exception;
}

// What the save dialog is given: the title, the initial name, the flags and the texts by key (0 the
// node's GUID, 2 the purpose, 3 the description).
struct SaveDialogConfig {
    kestrel::WideString title{u""};
    kestrel::WideString initialName{u""};
    unsigned int flags = 0;
    std::map<int, kestrel::WideString> texts;
};

// What the user chose in the save dialog.
struct SaveDialogAnswer {
    kestrel::WideString pathName{u""};  // the path and name of the target
    kestrel::WideString name{u""};
    bool ownerAccessOnly = false;
    bool helpEdited = false;
    kestrel::WideString purpose{u""};
    kestrel::WideString description{u""};
    kestrel::WideString packageDisplayName{u""};
    kestrel::WideString package{u""};  // the package's path; empty for none
    kestrel::WideString comment{u""};
};

// The windows of a save, on the UI thread; the error report and the lost-session message are the
// shell's.
class iSaveWindows : public iShellUI {
public:
    // The explorer's item of a database path, or of a GUID.
    virtual bool FindItemPath(const char16_t* path, ComponentDefStruct& item) = 0;
    virtual bool FindItemPathByGuid(const char16_t* guid, ComponentDefStruct& item) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const char16_t* message) = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const char16_t* message) = 0;
    // "Save confirmation" with "Continue" and "Cancel" and the question icon; a check box with the
    // text when it is not null, whose state comes back in checked. True unless Cancel.
    virtual bool AskContinue(const char16_t* message, const char16_t* checkText, bool& checked) = 0;
    // The modal save dialog; true for OK.
    virtual bool RunSaveDialog(const SaveDialogConfig& config, SaveDialogAnswer& answer) = 0;
    // The explorer pane of the root refreshed for the connection (pane 0 the user's, 1 "Protocols",
    // 2 "Components"), with the favourites.
    virtual void UpdateExplorer(int pane, const char16_t* root, CQNServerConnection* connection) = 0;
};

// The installed packages the user may update.
class iSavePackages {
public:
    virtual ~iSavePackages() = default;
    virtual bool CanUpdatePackages(CQNServerConnection* connection) = 0;
    virtual bool CanUpdatePackage(CQNServerConnection* connection, const char16_t* name, bool isDisplayName) = 0;
    virtual bool OmniPackageUpdate(const char16_t* name, bool isDisplayName) = 0;
    virtual void ChangePermissionState(const char16_t* id, int state) = 0;
    // Empty when unknown.
    virtual kestrel::WideString PathFromDisplayName(const char16_t* displayName) = 0;
    virtual kestrel::WideString DisplayNameFromPath(const char16_t* path) = 0;
};

// The packages of the application (PkgUpdateHelper and the collections).
class CApplicationSavePackages : public iSavePackages {
public:
    bool CanUpdatePackages(CQNServerConnection* connection) override;
    bool CanUpdatePackage(CQNServerConnection* connection, const char16_t* name, bool isDisplayName) override;
    bool OmniPackageUpdate(const char16_t* name, bool isDisplayName) override;
    void ChangePermissionState(const char16_t* id, int state) override;
    kestrel::WideString PathFromDisplayName(const char16_t* displayName) override;
    kestrel::WideString DisplayNameFromPath(const char16_t* path) override;
};

// The primary server's protocol database, through a borrowed client.
class iSaveDatabase {
public:
    virtual ~iSaveDatabase() = default;
    virtual void RegisterComponent(const char16_t* folder, const kestrel::Array<unsigned char>& xml,
                                   kestrel::WideString& guid, int& version) = 0;
    virtual void RegisterPackageComponent(const char16_t* path, const char16_t* package,
                                          const kestrel::Array<unsigned char>& xml, kestrel::WideString& guid,
                                          int& version) = 0;
    virtual void SetComponentVersionsInfo(const char16_t* guid, int version, const char16_t* comments) = 0;
};

// The node being saved and the document that holds it.
class iSaveSubject {
public:
    virtual ~iSaveSubject() = default;

    // ---- The node.
    virtual bool IsProtocolNode() = 0;
    // The document's root protocol node.
    virtual bool IsTopLevel() = 0;
    // Whether the node's builder class is a protocol node with a diagram of its own to prepare.
    virtual bool HasProtocolDocument() = 0;
    virtual kestrel::WideString GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual kestrel::WideString GetDisplayName() = 0;
    virtual void SetDisplayName(const char16_t* name) = 0;
    virtual kestrel::WideString GetGUID() = 0;
    virtual void SetGUID(const char16_t* guid) = 0;
    virtual kestrel::WideString GetRegistrant() = 0;
    virtual void SetAuthor(const char16_t* author) = 0;
    virtual void ClearOriginalPackage() = 0;
    virtual bool GetOwnerAccessOnly() = 0;
    virtual void SetOwnerAccessOnly(bool on) = 0;
    // "ComponentHelp" in its UI form (at least three elements for a save dialog).
    virtual void GetHelp(kestrel::Array<kestrel::WideString>& help) = 0;
    virtual void SetHelp(const kestrel::Array<kestrel::WideString>& help) = 0;
    virtual kestrel::WideString GetComponentPath() = 0;
    virtual void SetComponentPath(const char16_t* path) = 0;
    virtual void SetRegistrationDate(const char16_t* date) = 0;
    // The node's XML (write mode 3, or 4 into a package).
    virtual void WriteXml(int mode, kestrel::Array<unsigned char>& xml) = 0;
    // The validator's answer for a save of the node into the folder: 0 when no rule asks for
    // validation or it passed, 3 when it failed but the rule lets the save go on.
    virtual int ValidateForSave(const char16_t* folder) = 0;
    // After a successful save: the primary connection becomes the node's and its document's, the
    // document loses its modified mark, the parameter pane shows the node again.
    virtual void TakePrimaryConnection() = 0;

    // ---- Protocol nodes.
    virtual bool IsByRef() = 0;
    // A by-reference subprotocol turned into a local copy.
    virtual void ResolveByRefNess() = 0;
    // Back to a link to the database protocol (modified and made-into-copy marks cleared).
    virtual void MakeByRef() = 0;
    virtual bool IsModified() = 0;
    virtual void SetModified(bool on) = 0;
    virtual bool IsInternalShortcut() = 0;
    virtual void RestoreInternalShortcut() = 0;
    // Look-alike shortcuts of its document turned back; whether internal shortcuts remain.
    virtual bool PrepareInternalShortcuts() = 0;
    // The model takes the diagram's state.
    virtual void UpdateProtocol() = 0;
    virtual void SetVersion(int version) = 0;
    // A saved subprotocol: its window closed, the node a link to the saved item.
    virtual void LinkToSaved() = 0;

    // ---- The internal shortcuts of the root document around a save.
    // The root protocol's binary form (compressed by the caller); the shortcuts disconnected.
    virtual void SerializeRootProtocol(kestrel::Array<unsigned char>& bytes) = 0;
    virtual void DisconnectInternalShortcuts() = 0;
    // The root protocol rebuilt from its binary form, its shortcuts connected again.
    virtual void RestoreRootProtocol(const kestrel::Array<unsigned char>& bytes) = 0;
    virtual void RedrawProtocols() = 0;
    virtual void UpdateLinkedLocalShortcuts(const char16_t* oldGuid, const char16_t* newGuid) = 0;

    // ---- The document.
    virtual kestrel::WideString GetTitle() = 0;
    virtual void SetTitle(const char16_t* title) = 0;
    virtual int GetSourceVersion() = 0;
    virtual void SetSourceVersion(int version) = 0;
    virtual bool IsSavedToDatabase() = 0;
    // The version of the document's root protocol node.
    virtual int GetRootVersion() = 0;
    virtual bool IsRunning() = 0;
    // The job row follows the new name when the old one has run.
    virtual void UpdateViewAndJobForNameChange(const char16_t* newName, bool oldNameWasDefault) = 0;
    // After a save: the comparison view closed when the path changed, else refreshed.
    virtual void RefreshProtocolDiff(bool pathChanged) = 0;
};
