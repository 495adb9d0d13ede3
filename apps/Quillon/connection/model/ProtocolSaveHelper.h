// CProtocolSaveHelper: one save of a component or protocol of an open document into the protocol
// database of the primary server: where it goes, what the user must confirm, and the rollback of
// what the save changed when the database refuses it.
#pragma once

#include <map>
#include <memory>

#include "connection/model/ProtocolSaveServices.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
struct ComponentDefStruct;

// Made for one save and dropped after it; used on the UI thread. The node and document are reached
// through the subject, the windows, packages and database through their interfaces. Save modes:
// 0 save (the dialog only when the rules ask for it), 1 save as, 2 save as template.
class CProtocolSaveHelper {
public:
    // Bits of the save dialog's flags.
    static constexpr unsigned int FlagAlways = 1;
    static constexpr unsigned int FlagProtocolPrepared = 2;
    static constexpr unsigned int FlagOwnerAccessOnly = 4;
    static constexpr unsigned int FlagTopLevel = 8;
    static constexpr unsigned int FlagCanUpdatePackages = 0x200;
    static constexpr unsigned int FlagTemplate = 0x2000;

    CProtocolSaveHelper(iSaveWindows& windows, iSavePackages& packages, iSaveDatabase& database,
                        CQNServerConnection* primary, const char16_t* userName);
    CProtocolSaveHelper(const CProtocolSaveHelper&) = delete;
    CProtocolSaveHelper& operator=(const CProtocolSaveHelper&) = delete;
    ~CProtocolSaveHelper();

    void Reset(iSaveSubject* subject);
    // True when the item was stored. No failure passes on: it is shown and false is returned.
    bool SaveObject(const char16_t* name, iSaveSubject* subject, int mode);

    // ---- The rules of the target and the confirmations.
    bool FindAndConfirmSaveFormat(const char16_t* name, int mode, bool& needDialog);
    bool ConfirmSaveComponent(const char16_t* name, const char16_t* guid, unsigned int flags,
                              kestrel::WideString& comments);
    // True when a default help text was cleared.
    bool GetSaveDialogConfig(const char16_t* name, const char16_t* guid, unsigned int flags, bool isTopLevel,
                             SaveDialogConfig& config);
    bool PromoteUser(const char16_t* path, const char16_t* package, const char16_t* packageDisplayName,
                     bool& tryAgain);
    bool PromoteUserTryAgain(const kestrel::WideString& refusal);
    bool PromptUserForOverwritePackage(const char16_t* package, const char16_t* packageDisplayName,
                                       const kestrel::WideString& message, const ComponentDefStruct& item);
    // The target check; item receives the explorer's item when there is one (found is then true).
    bool CanOverwrite(const char16_t* path, const char16_t* package, kestrel::WideString& refusal,
                      kestrel::WideString& warning, ComponentDefStruct& item, bool& found);
    // The item check.
    bool CanOverwrite(const ComponentDefStruct& item, const char16_t* package, kestrel::WideString& refusal,
                      kestrel::WideString& warning);
    int GetCurrVersion(const ComponentDefStruct* item);

    // ---- What the save keeps (tests read them).
    const kestrel::WideString& GetPackage() const { return m_package; }
    bool GetPackageDontAsk() const { return m_packageDontAsk; }
    void SetSaveAsTemplate(bool on) { m_saveAsTemplate = on; }
    bool HasSaveValue(const char16_t* name) const { return m_saveValues.count(name) != 0; }
    kestrel::WideString GetSaveValue(const char16_t* name) const;

private:
    struct Remembered {
        kestrel::WideString text{u""};
        bool flag = false;
        kestrel::Array<kestrel::WideString> texts;
    };

    const char16_t* kindWord() const { return m_isTopLevel ? u"protocol" : u"component"; }
    static bool itemInPackage(const ComponentDefStruct& item);
    void PreSaveProtocol();
    void PostSaveProtocol(int version);
    bool SaveObjectToDB(const char16_t* target, kestrel::WideString& guid, int& version,
                        const kestrel::WideString& comments);
    void UpdateForNameChange(const char16_t* newName);
    void RollbackChanges(bool subprotocolWasModified);
    void UpdateExplorers(const char16_t* folder, CQNServerConnection* connection);
    void CacheLocalShortcutInfo();
    void ClearLocalShortcutInfo(bool redraw);
    void RestoreLocalShortcutInfo();
    void UpdateLinkedLocalShortcuts();
    bool chooseTarget(const char16_t* name, bool& needDialog, bool& dialogShown, kestrel::WideString& target,
                      kestrel::WideString& newName, kestrel::WideString& comments);
    void applyChoices(const kestrel::WideString& target, bool dialogShown, const kestrel::WideString& newName,
                      bool& pathChanged);
    void afterSave(const kestrel::WideString& guid, int version, bool pathChanged, const kestrel::WideString& previousName,
                   const kestrel::WideString& folder);
    void remember(const char16_t* name, const Remembered& value);
    bool saveObject(const char16_t* name, int mode);

    iSaveWindows& m_windows;
    iSavePackages& m_packages;
    iSaveDatabase& m_database;
    kestrel::Ptr<CQNServerConnection> m_primary;
    kestrel::WideString m_userName;

    std::map<std::u16string, kestrel::WideString> m_saveValues;
    kestrel::Array<kestrel::WideString> m_saveHelp;
    bool m_hasSaveHelp = false;
    bool m_saveOwnerAccessOnly = false;
    bool m_hasSaveOwnerAccessOnly = false;
    std::map<std::u16string, Remembered> m_remembered;

    iSaveSubject* m_subject = nullptr;
    bool m_isTopLevel = false;
    bool m_protocolPrepared = false;
    bool m_previousOwnerAccessOnly = false;
    bool m_madeLocalCopy = false;
    bool m_saveAsTemplate = false;
    kestrel::Array<unsigned char> m_cachedRootProtocol;
    kestrel::WideString m_newGuid{u""};
    kestrel::WideString m_oldGuid{u""};
    kestrel::WideString m_package{u""};
    bool m_packageDontAsk = false;
    kestrel::WideString m_oldDisplayName{u""};
};
