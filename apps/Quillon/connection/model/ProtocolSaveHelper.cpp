// CProtocolSaveHelper's save flow: preparing protocol nodes, choosing the target, registering the
// XML, applying a new name, and the rollback of what the save changed when it failed.
#include "connection/model/ProtocolSaveHelper.h"

#include "connection/model/ComponentDefStruct.h"
#include "Farwire2/SoapExceptions.h"
#include "connection/model/PkgUpdateHelper.h"
#include "connection/model/QNPackageUtils.h"
#include "connection/model/ServerConnection.h"
#include "core/model/ShellUI.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Compress.h"

namespace {

// Runs one save from start to end. SaveObject clears the state and calls saveObject, which checks
// the rules, prepares a protocol node, picks the target, applies the choices to the subject and
// writes the XML to the database. Old names, path, author, help and similar values go into
// m_remembered on the way, and RollbackChanges sets them back when SaveObjectToDB returns false.
// After a stored save, afterSave brings the subject, the explorers and the linked shortcuts in
// line with the new item. The steps share their state through members, so their order matters.
constexpr const char16_t* kSaveClass = u"CProtocolSaveHelper";
constexpr const char16_t* kNameKey = u"ComponentName";
constexpr const char16_t* kTitleKey = u"DocumentTitle";

const char16_t* orEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

// The target cut at its last "/" or "\"; unchanged without one.
kestrel::WideString folderOf(const kestrel::WideString& target) {
    // The later of the two separators wins, so mixed paths work: "a/b\c" has "/" at 1 and "\" at
    // 3, and gives "a/b".
    const std::uint32_t slash = target.findLast(u"/");
    const std::uint32_t backslash = target.findLast(u"\\");
    std::uint32_t last = kestrel::WideString::npos;
    if (slash != kestrel::WideString::npos) {
        last = slash;
    }
    if (backslash != kestrel::WideString::npos && (last == kestrel::WideString::npos || backslash > last)) {
        last = backslash;
    }
    if (last == kestrel::WideString::npos) {
        return target;
    }
    kestrel::WideString folder;
    target.mid(0, last, folder);
    return folder;
}

bool startsWithNoCase(const kestrel::WideString& text, const char16_t* prefix) {
    const kestrel::WideString start(prefix);
    if (text.getLength() < start.getLength()) {
        return false;
    }
    kestrel::WideString head;
    text.mid(0, start.getLength(), head);
    return head.equalsNoCase(start);
}

bool startsWith(const kestrel::WideString& text, const char16_t* prefix) {
    const kestrel::WideString start(prefix);
    // An empty prefix is turned down, since it would otherwise match every text.
    if (start.isEmpty() || text.getLength() < start.getLength()) {
        return false;
    }
    kestrel::WideString head;
    text.mid(0, start.getLength(), head);
    return head == start;
}

}  // namespace

// ---- CApplicationSavePackages

bool CApplicationSavePackages::CanUpdatePackages(CQNServerConnection* connection) {
    return PkgUpdateHelper::GetInstance().CanUpdatePackages(connection);
}

bool CApplicationSavePackages::CanUpdatePackage(CQNServerConnection* connection, const char16_t* name,
                                                bool isDisplayName) {
    return PkgUpdateHelper::GetInstance().CanUpdatePackage(connection, name, isDisplayName);
}

bool CApplicationSavePackages::OmniPackageUpdate(const char16_t* name, bool isDisplayName) {
    return PkgUpdateHelper::GetInstance().OmniPackageUpdate(name, isDisplayName);
}

void CApplicationSavePackages::ChangePermissionState(const char16_t* id, int state) {
    PkgUpdateHelper::GetInstance().ChangePermissionState(id, state);
}

kestrel::WideString CApplicationSavePackages::PathFromDisplayName(const char16_t* displayName) {
    // A null result becomes empty text, so callers can compare and print it without a check of
    // their own.
    return kestrel::WideString(orEmpty(QNPackageUtils::GetPkgPathFromDisplayName(displayName)));
}

kestrel::WideString CApplicationSavePackages::DisplayNameFromPath(const char16_t* path) {
    return kestrel::WideString(orEmpty(QNPackageUtils::GetPkgDisplayNameFromPath(path)));
}

// ---- CProtocolSaveHelper

CProtocolSaveHelper::CProtocolSaveHelper(iSaveWindows& windows, iSavePackages& packages, iSaveDatabase& database,
                                         CQNServerConnection* primary, const char16_t* userName)
    : m_windows(windows), m_packages(packages), m_database(database), m_primary(primary), m_userName(orEmpty(userName)) {}

// Reset clears members without calling the subject, so nothing here needs the subject to be still
// alive.
CProtocolSaveHelper::~CProtocolSaveHelper() {
    kestrel::guardedDestructor(kSaveClass, [this] { Reset(nullptr); });
}

// Puts everything that one save gathers back to its start value, so that a second save does not
// see the first one's answers, remembered values or package. The services, the primary connection
// and the user name come from the constructor and stay.
void CProtocolSaveHelper::Reset(iSaveSubject* subject) {
    m_saveValues.clear();
    m_saveHelp.resize(0);
    m_hasSaveHelp = false;
    m_saveOwnerAccessOnly = false;
    m_hasSaveOwnerAccessOnly = false;
    m_remembered.clear();
    m_subject = subject;
    m_isTopLevel = false;
    m_protocolPrepared = false;
    m_previousOwnerAccessOnly = false;
    m_madeLocalCopy = false;
    m_saveAsTemplate = false;
    m_cachedRootProtocol.resize(0);
    m_newGuid = u"";
    m_oldGuid = u"";
    m_package = u"";
    m_packageDontAsk = false;
    m_oldDisplayName = u"";
}

// A missing key gives empty text, so callers that must tell a missing value from an empty one ask
// HasSaveValue first.
kestrel::WideString CProtocolSaveHelper::GetSaveValue(const char16_t* name) const {
    const auto found = m_saveValues.find(name);
    return found != m_saveValues.end() ? found->second : kestrel::WideString(u"");
}

// A second value under the same key replaces the first, so a key must be remembered once per save,
// before its setter runs, or the original is lost.
void CProtocolSaveHelper::remember(const char16_t* name, const Remembered& value) { m_remembered[name] = value; }

bool CProtocolSaveHelper::SaveObject(const char16_t* name, iSaveSubject* subject, int mode) {
    if (subject == nullptr) {
        return false;
    }
    bool saved = false;
    shellui::catchForUI(m_windows, kSaveClass, u"SaveObject", [&] {
        Reset(subject);
        // Assigned only when saveObject returns, so a failure caught on the way leaves the result
        // false.
        saved = saveObject(name, mode);
    });
    return saved;
}

bool CProtocolSaveHelper::saveObject(const char16_t* name, int mode) {
    m_saveAsTemplate = mode == 2;
    // Needed before the rules run: FindAndConfirmSaveFormat and the wording of its question depend
    // on it.
    m_isTopLevel = m_subject->IsTopLevel();
    bool needDialog = mode != 0;
    if (!FindAndConfirmSaveFormat(name, mode, needDialog)) {
        return false;
    }
    // Preparing changes the subject, so it waits until the rules have agreed; the return above
    // then has nothing to undo.
    if (m_subject->IsProtocolNode()) {
        PreSaveProtocol();
    }
    // Taken before applyChoices can rename the subject, because afterSave gives this name back to
    // a running one.
    const kestrel::WideString previousName = m_subject->GetName();
    bool dialogShown = false;
    kestrel::WideString target;
    kestrel::WideString newName;
    kestrel::WideString comments(u"");
    if (!chooseTarget(name, needDialog, dialogShown, target, newName, comments)) {
        return false;
    }
    const kestrel::WideString folder = folderOf(target);
    bool pathChanged = false;
    applyChoices(target, dialogShown, newName, pathChanged);
    // A changed subprotocol is marked unmodified before its XML is written. The local keeps the
    // earlier state for RollbackChanges.
    const bool subprotocolWasModified = m_subject->IsProtocolNode() && !m_isTopLevel && m_subject->IsModified();
    if (subprotocolWasModified) {
        m_subject->SetModified(false);
    }
    kestrel::WideString guid;
    int version = 0;
    if (!SaveObjectToDB(target.c_str(), guid, version, comments)) {
        RollbackChanges(subprotocolWasModified);
        UpdateExplorers(folder.c_str(), m_primary.get());
        return false;
    }
    afterSave(guid, version, pathChanged, previousName, folder);
    return true;
}

// Loops at most twice. When no dialog was asked for and the windows know no item by path or GUID,
// needDialog is set and the second pass shows the dialog, after which it returns either way.
bool CProtocolSaveHelper::chooseTarget(const char16_t* name, bool& needDialog, bool& dialogShown,
                                       kestrel::WideString& target, kestrel::WideString& newName,
                                       kestrel::WideString& comments) {
    const kestrel::WideString previousName = m_subject->GetName();
    for (;;) {
        if (needDialog) {
            // The bits add up: a top-level, prepared protocol saved as a template gives 1 + 2 + 8
            // + 0x2000 = 0x200B when the other two do not apply.
            unsigned int flags = FlagAlways;
            flags |= m_saveAsTemplate ? FlagTemplate : 0;
            flags |= m_isTopLevel ? FlagTopLevel : 0;
            flags |= m_protocolPrepared ? FlagProtocolPrepared : 0;
            flags |= m_previousOwnerAccessOnly ? FlagOwnerAccessOnly : 0;
            flags |= m_packages.CanUpdatePackages(m_primary.get()) ? FlagCanUpdatePackages : 0;
            if (!ConfirmSaveComponent(name, m_subject->GetGUID().c_str(), flags, comments)) {
                // A cancelled dialog has to undo PreSaveProtocol. The two cases exclude each
                // other, because a by-reference node returns there before anything is cached.
                if (m_madeLocalCopy) {
                    m_subject->MakeByRef();
                } else if (m_cachedRootProtocol.getSize() != 0) {
                    RestoreLocalShortcutInfo();
                }
                return false;
            }
            dialogShown = true;
        }
        // Only ConfirmSaveComponent stores these values, so a save without a dialog falls back to
        // the current name, which then also serves as the path to look up.
        newName = HasSaveValue(kNameKey) ? GetSaveValue(kNameKey) : previousName;
        const kestrel::WideString path = HasSaveValue(VLT_ComponentPath) ? GetSaveValue(VLT_ComponentPath) : newName;
        // A path confirmed in the dialog is used whether or not an item exists there.
        if (dialogShown) {
            target = path;
            return true;
        }
        ComponentDefStruct item;
        // A hit by either lookup saves over that item's own path, which may differ from the name
        // asked for.
        if (m_windows.FindItemPath(path.c_str(), item) || m_windows.FindItemPathByGuid(m_subject->GetGUID().c_str(), item)) {
            target = item.path;
            return true;
        }
        needDialog = true;
    }
}

// Puts the user's choices on the subject. Each old value is remembered before its setter is
// called, since afterwards the subject no longer has it for the rollback.
void CProtocolSaveHelper::applyChoices(const kestrel::WideString& target, bool dialogShown,
                                       const kestrel::WideString& newName, bool& pathChanged) {
    if (dialogShown) {
        UpdateForNameChange(newName.c_str());
    }
    if (m_subject->IsProtocolNode()) {
        m_subject->UpdateProtocol();
        // m_saveOwnerAccessOnly counts only when the dialog's answer differed from the earlier
        // state; m_hasSaveOwnerAccessOnly tells such an answer from the default false.
        if (m_protocolPrepared && m_hasSaveOwnerAccessOnly && m_saveOwnerAccessOnly != m_subject->GetOwnerAccessOnly()) {
            Remembered old;
            old.flag = m_subject->GetOwnerAccessOnly();
            remember(VLT_ProtocolOptionOwnerAccessOnly, old);
            m_subject->SetOwnerAccessOnly(m_saveOwnerAccessOnly);
        }
    }
    if (m_hasSaveHelp) {
        Remembered old;
        m_subject->GetHelp(old.texts);
        remember(VLT_ComponentHelp, old);
        m_subject->SetHelp(m_saveHelp);
    }
    Remembered registrant;
    registrant.text = m_subject->GetRegistrant();
    // A chosen package becomes the author; otherwise the user does. If the user is the registrant
    // already, ignoring case, nothing is remembered and a rollback leaves the author alone.
    if (!m_package.isEmpty()) {
        remember(VLT_Registrant, registrant);
        m_subject->SetAuthor(m_package.c_str());
    } else if (!registrant.text.equalsNoCase(m_userName)) {
        remember(VLT_Registrant, registrant);
        m_subject->SetAuthor(m_userName.c_str());
    }
    Remembered oldPath;
    oldPath.text = m_subject->GetComponentPath();
    remember(VLT_ComponentPath, oldPath);
    m_subject->SetComponentPath(target.c_str());
    // Case is ignored, so going from "Lib/Abc" to "lib/abc" does not count as a new path and does
    // not by itself reset the source version in afterSave.
    pathChanged = !oldPath.text.equalsNoCase(target);
}

void CProtocolSaveHelper::afterSave(const kestrel::WideString& guid, int version, bool pathChanged,
                                    const kestrel::WideString& previousName, const kestrel::WideString& folder) {
    // Must be set before UpdateLinkedLocalShortcuts, which does nothing unless both GUIDs are
    // there.
    m_newGuid = guid;
    m_subject->TakePrimaryConnection();
    if (m_subject->IsProtocolNode()) {
        PostSaveProtocol(version);
    }
    const bool running = m_subject->IsRunning();
    // A running subject gets its earlier name back and keeps its GUID, although the item was
    // stored under the new name.
    if (running) {
        m_subject->SetName(previousName.c_str());
    }
    UpdateExplorers(folder.c_str(), m_primary.get());
    if (!running) {
        m_subject->SetGUID(guid.c_str());
        ComponentDefStruct item;
        // When the windows do not know the new GUID, the subject keeps the registration date it
        // had.
        if (m_windows.FindItemPathByGuid(guid.c_str(), item)) {
            m_subject->SetRegistrationDate(item.registrationDate.c_str());
        }
    }
    if (!m_oldGuid.isEmpty()) {
        UpdateLinkedLocalShortcuts();
    }
    // Has to follow the relinking above, because clearing the cache also empties both GUIDs.
    if (m_cachedRootProtocol.getSize() != 0) {
        ClearLocalShortcutInfo(true);
    }
    // A source version below -1 takes the stored version; others change only with the path. With
    // source version 3 and stored version 7, the same path keeps 3 and a new path gives 7.
    if (m_subject->GetSourceVersion() < -1) {
        m_subject->SetSourceVersion(version);
    }
    if (pathChanged) {
        m_subject->SetSourceVersion(version);
    }
    m_subject->RefreshProtocolDiff(pathChanged);
}

// The result turns true only after the last database call, so a validation that says no and a
// failure caught on the way both return false and make saveObject roll back.
bool CProtocolSaveHelper::SaveObjectToDB(const char16_t* target, kestrel::WideString& guid, int& version,
                                         const kestrel::WideString& comments) {
    bool stored = false;
    shellui::catchForUI(m_windows, kSaveClass, u"SaveObjectToDB", [&] {
        const int writeMode = m_package.isEmpty() ? 3 : 4;
        const kestrel::WideString folder = folderOf(kestrel::WideString(orEmpty(target)));
        const int validation = m_subject->ValidateForSave(folder.c_str());
        // Results 0 and 3 let the save go on; with any other, nothing is written.
        if (validation != 0 && validation != 3) {
            return;
        }
        kestrel::Array<unsigned char> xml;
        m_subject->WriteXml(writeMode, xml);
        if (!m_package.isEmpty()) {
            // A package item is registered under its full path, a plain one under its folder: for
            // "A/B/C" the package call gets "A/B/C" plus the extension, and RegisterComponent gets
            // "A/B".
            kestrel::WideString path(orEmpty(target));
            path += VLT_New_Ext_XML;
            m_database.RegisterPackageComponent(path.c_str(), m_package.c_str(), xml, guid, version);
        } else {
            m_database.RegisterComponent(folder.c_str(), xml, guid, version);
            // Follows the registration because it needs the GUID and version filled in there. An
            // empty comment makes no call.
            if (!comments.isEmpty()) {
                m_database.SetComponentVersionsInfo(guid.c_str(), version, comments.c_str());
            }
        }
        stored = true;
    });
    return stored;
}

// Readies a protocol node and records what must be undone. The prepared flag lets applyChoices
// change the owner-only option and keeps UpdateForNameChange off the title; without a protocol
// document it stays false.
void CProtocolSaveHelper::PreSaveProtocol() {
    if (!m_subject->HasProtocolDocument()) {
        return;
    }
    m_protocolPrepared = true;
    m_previousOwnerAccessOnly = m_subject->GetOwnerAccessOnly();
    if (m_subject->IsByRef()) {
        // The by-reference node is resolved for the time of the save. This flag makes a cancel or
        // a rollback turn it back with MakeByRef.
        m_madeLocalCopy = true;
        m_subject->ResolveByRefNess();
        return;
    }
    if (m_subject->PrepareInternalShortcuts()) {
        CacheLocalShortcutInfo();
    }
    if (m_subject->IsInternalShortcut()) {
        // Read after CacheLocalShortcutInfo, which empties m_oldGuid, and before the shortcut is
        // restored. A value here later triggers the relinking in afterSave.
        m_oldGuid = m_subject->GetGUID();
        m_subject->RestoreInternalShortcut();
    }
}

void CProtocolSaveHelper::PostSaveProtocol(int version) {
    m_subject->SetVersion(version);
    // Both kinds get the version, but only a subprotocol is marked unmodified here and linked to
    // the stored item.
    if (m_isTopLevel) {
        return;
    }
    m_subject->SetModified(false);
    m_subject->LinkToSaved();
}

void CProtocolSaveHelper::UpdateForNameChange(const char16_t* newName) {
    const kestrel::WideString oldDisplay = m_subject->GetDisplayName();
    m_oldDisplayName = oldDisplay;
    // Only a default display name gives way to the new name: "New Protocol 2" is replaced, while
    // "Wash" stays. The name itself is set below in both cases.
    if (oldDisplay.equalsNoCase(u"EmptyProtocol") || startsWithNoCase(oldDisplay, u"New Protocol") ||
        startsWithNoCase(oldDisplay, u"SubProtocol")) {
        Remembered old;
        old.text = oldDisplay;
        remember(VLT_ComponentDisplayName, old);
        m_subject->SetDisplayName(newName);
    }
    Remembered oldName;
    oldName.text = m_subject->GetName();
    remember(kNameKey, oldName);
    m_subject->SetName(newName);
    // Components and running nodes stop here, so the view, job and title of a running protocol are
    // not touched.
    if (!m_subject->IsProtocolNode() || m_subject->IsRunning()) {
        return;
    }
    // "SubProtocol" does not count as a default here, although its display name was replaced
    // above.
    const bool defaultName = oldDisplay.equalsNoCase(u"EmptyProtocol") || startsWithNoCase(oldDisplay, u"New Protocol");
    m_subject->UpdateViewAndJobForNameChange(newName, defaultName);
    if (!m_protocolPrepared) {
        Remembered title;
        title.text = m_subject->GetTitle();
        remember(kTitleKey, title);
        // The title shows the whole path chosen in the dialog, or the bare name when no path was
        // stored.
        const kestrel::WideString path = HasSaveValue(VLT_ComponentPath) ? GetSaveValue(VLT_ComponentPath)
                                                                         : kestrel::WideString(orEmpty(newName));
        m_subject->SetTitle(path.c_str());
    }
}

void CProtocolSaveHelper::RollbackChanges(bool subprotocolWasModified) {
    kestrel::guardedCatch(kSaveClass, u"RollbackChanges", [&] {
        // The cached root protocol goes back before the remembered values, so those are set on the
        // restored state. Without a cache this does nothing.
        RestoreLocalShortcutInfo();
        // The map holds only what this save replaced, so other values get no setter call. It runs
        // in key order, not in the order of the changes, so the setters must not depend on one
        // another.
        for (const auto& [name, value] : m_remembered) {
            const kestrel::WideString key(name.c_str());
            if (key.equalsNoCase(VLT_ComponentDisplayName)) {
                m_subject->SetDisplayName(value.text.c_str());
            } else if (key.equalsNoCase(kNameKey)) {
                m_subject->SetName(value.text.c_str());
            } else if (key.equalsNoCase(VLT_Registrant)) {
                m_subject->SetAuthor(value.text.c_str());
                m_subject->ClearOriginalPackage();
            } else if (key.equalsNoCase(VLT_ProtocolOptionOwnerAccessOnly)) {
                m_subject->SetOwnerAccessOnly(value.flag);
            } else if (key.equalsNoCase(kTitleKey)) {
                m_subject->SetTitle(value.text.c_str());
            } else if (key.equalsNoCase(VLT_ComponentPath)) {
                m_subject->SetComponentPath(value.text.c_str());
            } else if (key.equalsNoCase(VLT_ComponentHelp)) {
                m_subject->SetHelp(value.texts);
            }
        }
        // Set after the loop, so whatever the setters did to the modified mark is overwritten with
        // the state from before the save.
        if (m_subject->IsProtocolNode() && !m_isTopLevel) {
            m_subject->SetModified(subprotocolWasModified);
        }
        if (m_madeLocalCopy) {
            m_subject->MakeByRef();
        }
    });
}

// Refreshes one explorer at most, chosen by the start of the folder with case respected, the
// user's own first. For the user "ann", the folder "ann/Lib" updates explorer 0. A folder that
// fits none, an empty one or a null connection updates nothing.
void CProtocolSaveHelper::UpdateExplorers(const char16_t* folder, CQNServerConnection* connection) {
    const kestrel::WideString text(orEmpty(folder));
    if (text.isEmpty() || connection == nullptr || m_userName.isEmpty()) {
        return;
    }
    if (startsWith(text, m_userName.c_str())) {
        m_windows.UpdateExplorer(0, m_userName.c_str(), connection);
    } else if (startsWith(text, VLT_Protocols)) {
        m_windows.UpdateExplorer(1, VLT_Protocols, connection);
    } else if (startsWith(text, VLT_Components)) {
        m_windows.UpdateExplorer(2, VLT_Components, connection);
    }
}

void CProtocolSaveHelper::CacheLocalShortcutInfo() {
    ClearLocalShortcutInfo(false);
    kestrel::Array<unsigned char> bytes;
    // The copy must be taken before the shortcuts are disconnected below, or a restore would bring
    // back the disconnected state.
    m_subject->SerializeRootProtocol(bytes);
    // RestoreLocalShortcutInfo builds its decompressor with the same arguments; change both
    // together.
    zqCompress compressor(1, true, false);
    compressor.Compress(m_cachedRootProtocol, bytes);
    m_subject->DisconnectInternalShortcuts();
}

// An empty m_cachedRootProtocol means that there is no cache, so after this call a restore does
// nothing. The GUIDs go with it, so steps that need them must run earlier.
void CProtocolSaveHelper::ClearLocalShortcutInfo(bool redraw) {
    m_cachedRootProtocol.resize(0);
    if (redraw) {
        m_subject->RedrawProtocols();
    }
    m_oldGuid = u"";
    m_newGuid = u"";
}

void CProtocolSaveHelper::RestoreLocalShortcutInfo() {
    if (m_cachedRootProtocol.getSize() == 0 || !m_subject->IsProtocolNode()) {
        return;
    }
    kestrel::Array<unsigned char> bytes;
    zqCompress decompressor(1, true, false);
    decompressor.Decompress(bytes, m_cachedRootProtocol, -1);
    m_subject->RestoreRootProtocol(bytes);
    // Emptying the cache at the end means that a second restore in the same save has no effect.
    ClearLocalShortcutInfo(false);
}

// Needs both GUIDs: the old one comes from PreSaveProtocol for an internal shortcut, the new one
// from a stored save. Both are emptied afterwards, so one save relinks only once.
void CProtocolSaveHelper::UpdateLinkedLocalShortcuts() {
    if (m_oldGuid.isEmpty() || m_newGuid.isEmpty()) {
        return;
    }
    m_subject->UpdateLinkedLocalShortcuts(m_oldGuid.c_str(), m_newGuid.c_str());
    m_oldGuid = u"";
    m_newGuid = u"";
}
