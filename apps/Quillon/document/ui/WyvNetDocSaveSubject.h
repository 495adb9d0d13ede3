// CDocumentSaveSubject: the node being saved and its document as the save flow sees them.
#pragma once

#include "connection/model/ProtocolSaveServices.h"

class CLinkNode;
class CProtocolNode;
class CQNServerConnection;
class CWyvNetDoc;

// Made by the document for one save of one of its nodes (its root or a node of its diagram), on the
// UI thread. The node's settings are its component's parameters; a protocol node's diagram is the
// document that shows its inside (its owner), and the shortcuts around a save are those of the
// save document's top-level document.
class CDocumentSaveSubject : public iSaveSubject {
public:
    CDocumentSaveSubject(CLinkNode* node, CWyvNetDoc* document, CQNServerConnection* primary);

    bool IsProtocolNode() override;
    bool IsTopLevel() override;
    bool HasProtocolDocument() override;
    kestrel::WideString GetName() override;
    void SetName(const char16_t* name) override;
    kestrel::WideString GetDisplayName() override;
    void SetDisplayName(const char16_t* name) override;
    kestrel::WideString GetGUID() override;
    void SetGUID(const char16_t* guid) override;
    kestrel::WideString GetRegistrant() override;
    void SetAuthor(const char16_t* author) override;
    void ClearOriginalPackage() override;
    bool GetOwnerAccessOnly() override;
    void SetOwnerAccessOnly(bool on) override;
    void GetHelp(kestrel::Array<kestrel::WideString>& help) override;
    void SetHelp(const kestrel::Array<kestrel::WideString>& help) override;
    kestrel::WideString GetComponentPath() override;
    void SetComponentPath(const char16_t* path) override;
    void SetRegistrationDate(const char16_t* date) override;
    void WriteXml(int mode, kestrel::Array<unsigned char>& xml) override;
    int ValidateForSave(const char16_t* folder) override;
    void TakePrimaryConnection() override;

    bool IsByRef() override;
    void ResolveByRefNess() override;
    void MakeByRef() override;
    bool IsModified() override;
    void SetModified(bool on) override;
    bool IsInternalShortcut() override;
    void RestoreInternalShortcut() override;
    bool PrepareInternalShortcuts() override;
    void UpdateProtocol() override;
    void SetVersion(int version) override;
    void LinkToSaved() override;

    void SerializeRootProtocol(kestrel::Array<unsigned char>& bytes) override;
    void DisconnectInternalShortcuts() override;
    void RestoreRootProtocol(const kestrel::Array<unsigned char>& bytes) override;
    void RedrawProtocols() override;
    void UpdateLinkedLocalShortcuts(const char16_t* oldGuid, const char16_t* newGuid) override;

    kestrel::WideString GetTitle() override;
    void SetTitle(const char16_t* title) override;
    int GetSourceVersion() override;
    void SetSourceVersion(int version) override;
    bool IsSavedToDatabase() override;
    int GetRootVersion() override;
    bool IsRunning() override;
    void UpdateViewAndJobForNameChange(const char16_t* newName, bool oldNameWasDefault) override;
    void RefreshProtocolDiff(bool pathChanged) override;

private:
    // The protocol node, or null for a component node.
    CProtocolNode* protocolNode() const;
    // The document that shows the protocol node's inside, or null.
    CWyvNetDoc* protocolDocument() const;
    // The top-level document above the save's document.
    CWyvNetDoc* rootDocument() const;
    void setParameterText(const char16_t* name, const char16_t* text);

    CLinkNode* m_node;
    CWyvNetDoc* m_document;
    CQNServerConnection* m_primary;  // not owned: the save helper holds it
};
