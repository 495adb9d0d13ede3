// Scripted stand-ins of what a save asks of the node, the document, the windows, the packages and
// the database.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolSaveServices.h"
#include "kestrel/Array.h"
#include "kestrelCore/Exception.h"

// Answers the calls of a save from public fields that a test fills in beforehand, and records what
// the save did in lists and counters that the test reads afterwards. The windows, packages,
// database and subject doubles share no state, so a test that needs them to agree, for instance on
// a path or a GUID, sets each one. Queued answers are used in the order of the calls, and an
// exhausted queue falls back to a fixed answer. Nothing is locked, so a save and its checks belong
// on one thread. The small helpers convert between the library's strings and arrays and the
// standard ones, reading a null text as empty.
inline std::u16string u16(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? std::u16string(text.c_str()) : std::u16string();
}

// Each item passes through c_str(), so a text with an embedded null character would be cut there.
inline kestrel::Array<kestrel::WideString> texts(std::vector<std::u16string> items) {
    kestrel::Array<kestrel::WideString> out;
    for (const std::u16string& item : items) {
        out.add(kestrel::WideString(item.c_str()));
    }
    return out;
}

// The reverse of texts(); null entries come back as empty strings, so the number of items is kept.
inline std::vector<std::u16string> items(const kestrel::Array<kestrel::WideString>& in) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < in.getSize(); ++i) {
        out.push_back(u16(in[i]));
    }
    return out;
}

class ScriptedSaveWindows : public iSaveWindows {
public:
    // Keys are compared exactly, including case and backslashes, so an item must be entered under
    // the very path the save will ask for.
    std::map<std::u16string, ComponentDefStruct> itemsByPath;
    std::map<std::u16string, ComponentDefStruct> itemsByGuid;
    std::vector<std::u16string> questions;
    std::vector<bool> answers;  // taken in order; true when they run out
    std::vector<SaveDialogConfig> dialogs;
    std::vector<SaveDialogAnswer> dialogAnswers;  // a dialog beyond them is cancelled
    std::vector<std::u16string> checkTexts;
    std::vector<bool> checkStates;  // the check box as the user leaves it
    std::vector<std::pair<int, std::u16string>> explorerUpdates;
    int errors = 0;
    int lostSessions = 0;

    // On a miss the caller's item is left untouched. The path must not be null, because it is
    // turned into a string key for the lookup; the same holds for the GUID below.
    bool FindItemPath(const char16_t* path, ComponentDefStruct& item) override {
        const auto found = itemsByPath.find(path);
        if (found == itemsByPath.end()) {
            return false;
        }
        item = found->second;
        return true;
    }
    bool FindItemPathByGuid(const char16_t* guid, ComponentDefStruct& item) override {
        const auto found = itemsByGuid.find(guid);
        if (found == itemsByGuid.end()) {
            return false;
        }
        item = found->second;
        return true;
    }
    // Common to the three Ask methods, so one queue serves them in call order whatever their kind.
    // With answers {false}, an AskYesNo gets false and a following AskOkCancel gets true. The
    // question is recorded first, so questions also lists those answered by the fallback.
    bool answer(const char16_t* message) {
        questions.emplace_back(message);
        if (answers.empty()) {
            return true;
        }
        const bool result = answers.front();
        answers.erase(answers.begin());
        return result;
    }
    bool AskYesNo(const char16_t* message) override { return answer(message); }
    bool AskOkCancel(const char16_t* message) override { return answer(message); }
    bool AskContinue(const char16_t* message, const char16_t* checkText, bool& checked) override {
        checkTexts.emplace_back(checkText != nullptr ? checkText : u"<none>");
        if (!checkStates.empty()) {
            checked = checkStates.front();
            checkStates.erase(checkStates.begin());
        }
        return answer(message);
    }
    bool RunSaveDialog(const SaveDialogConfig& config, SaveDialogAnswer& result) override {
        // Recorded before the answer is chosen, so dialogs.size() - 1 is the index of this dialog
        // and cancelled dialogs are listed too.
        dialogs.push_back(config);
        // With one scripted answer, the first dialog has 1 > 1 false and takes dialogAnswers[0];
        // the second has 2 > 1 and is cancelled with result untouched. The answers are indexed
        // rather than removed, so the list stays whole for later checks.
        if (dialogs.size() > dialogAnswers.size()) {
            return false;
        }
        result = dialogAnswers[dialogs.size() - 1];
        return true;
    }
    void UpdateExplorer(int pane, const char16_t* root, CQNServerConnection*) override {
        explorerUpdates.emplace_back(pane, root);
    }
    // Only the number of dialogs is kept, not the exception's text.
    void ShowExceptionDialog(kestrel::Exception&) override { ++errors; }
    void PostLostSession() override { ++lostSessions; }
};

// Paths are the key throughout: display names are translated to a path before a permission is
// looked up. The updatable list and the permission states are independent, so changing a state
// does not alter what CanUpdatePackage answers.
class ScriptedSavePackages : public iSavePackages {
public:
    std::map<std::u16string, std::u16string> displayNames;  // path -> display name
    std::map<std::u16string, int> states;                   // path -> permission state
    // Holds one package from the start; a test in which no package may be updated has to clear it.
    std::vector<std::u16string> updatable{u"pkg/tools"};

    bool CanUpdatePackages(CQNServerConnection*) override { return !updatable.empty(); }
    // A display name that is not in displayNames becomes an empty path, so it is refused unless
    // updatable itself holds an empty entry.
    bool CanUpdatePackage(CQNServerConnection*, const char16_t* name, bool isDisplayName) override {
        const std::u16string path = isDisplayName ? u16(PathFromDisplayName(name)) : std::u16string(name);
        for (const std::u16string& id : updatable) {
            if (id == path) {
                return true;
            }
        }
        return false;
    }
    // True only for a recorded state of exactly 1; a package without a state, or with another one,
    // gives false. A state set through ChangePermissionState is seen by the next call.
    bool OmniPackageUpdate(const char16_t* name, bool) override {
        const auto found = states.find(name);
        return found != states.end() && found->second == 1;
    }
    void ChangePermissionState(const char16_t* id, int state) override { states[id] = state; }
    // Searches the values in the map's path order, so if two packages carry the same display name,
    // the path that sorts first is returned.
    kestrel::WideString PathFromDisplayName(const char16_t* displayName) override {
        for (const auto& [path, name] : displayNames) {
            if (name == displayName) {
                return kestrel::WideString(path.c_str());
            }
        }
        return kestrel::WideString(u"");
    }
    kestrel::WideString DisplayNameFromPath(const char16_t* path) override {
        const auto found = displayNames.find(path);
        return kestrel::WideString(found != displayNames.end() ? found->second.c_str() : u"");
    }
};

// Each call is recorded before it can fail, so a refused registration still appears in calls. The
// exception leaves before guid and version are assigned, and the caller's values stay as they
// were.
class ScriptedSaveDatabase : public iSaveDatabase {
public:
    std::vector<std::u16string> calls;
    // Applies to both registration methods; SetComponentVersionsInfo does not look at it.
    bool fail = false;
    // Not advanced by a registration: two in a row both answer 8. It differs from the subject's
    // starting version of 5, so a version taken over from the database can be told from the old
    // one.
    int nextVersion = 8;

    void RegisterComponent(const char16_t* folder, const kestrel::Array<unsigned char>& xml, kestrel::WideString& guid,
                           int& version) override {
        // The last word is "xml" when the document has bytes and is missing when it is empty,
        // giving "RegisterComponent F xml" or "RegisterComponent F " with the trailing space.
        calls.push_back(u"RegisterComponent " + std::u16string(folder) + u" " + std::u16string(xml.getSize() > 0 ? u"xml" : u""));
        if (fail) {
            throw kestrel::Exception(u"Registration refused");
        }
        guid = u"{NEW-GUID}";
        version = nextVersion;
    }
    // The XML is not noted here, so the entry is the same with an empty document.
    void RegisterPackageComponent(const char16_t* path, const char16_t* package, const kestrel::Array<unsigned char>&,
                                  kestrel::WideString& guid, int& version) override {
        calls.push_back(u"RegisterPackageComponent " + std::u16string(path) + u" " + std::u16string(package));
        if (fail) {
            throw kestrel::Exception(u"Registration refused");
        }
        guid = u"{NEW-GUID}";
        version = nextVersion;
    }
    // The entry ends in "v" if the version equals nextVersion and in "?" otherwise. After a
    // registration that answered 8, passing 8 gives "v" and passing the old 5 gives "?". Changing
    // nextVersion between the two calls would therefore change the mark.
    void SetComponentVersionsInfo(const char16_t* guid, int version, const char16_t* comments) override {
        calls.push_back(u"SetComponentVersionsInfo " + std::u16string(guid) + u" " + std::u16string(comments) + u" " +
                        std::u16string(version == nextVersion ? u"v" : u"?"));
    }
};

// A protocol node and its document, as plain fields.
class ScriptedSaveSubject : public iSaveSubject {
public:
    bool protocolNode = true;
    bool topLevel = true;
    bool hasDocument = true;
    std::u16string name = u"X";
    std::u16string displayName = u"X";
    std::u16string guid = u"{OLD-GUID}";
    std::u16string registrant = u"jsmith";
    bool originalPackageCleared = false;
    bool ownerAccessOnly = false;
    std::vector<std::u16string> help{u"X", u"Purpose", u"Description"};
    std::u16string componentPath = u"Protocols\\Shared\\X";
    std::u16string registrationDate;
    int validation = 0;
    // One mode for each WriteXml call, in order; the XML written is the same for all modes.
    std::vector<int> writeModes;
    int primaryTaken = 0;
    bool byRef = false;
    // Only ResolveByRefNess and MakeByRef add steps, which shows the order of copying and linking
    // where byRef shows just the final state.
    std::vector<std::u16string> byRefSteps;
    bool modified = true;
    bool internalShortcut = false;
    bool keepsInternalShortcuts = false;
    int version = 5;
    int linkedToSaved = 0;
    // One list for all the shortcut operations, so a test can compare their relative order as well
    // as their presence.
    std::vector<std::u16string> shortcutSteps;
    std::u16string title = u"X";
    int sourceVersion = 0;
    bool savedToDatabase = true;
    bool running = false;
    std::vector<bool> diffRefreshes;

    bool IsProtocolNode() override { return protocolNode; }
    bool IsTopLevel() override { return topLevel; }
    bool HasProtocolDocument() override { return hasDocument; }
    kestrel::WideString GetName() override { return kestrel::WideString(name.c_str()); }
    void SetName(const char16_t* text) override { name = text; }
    kestrel::WideString GetDisplayName() override { return kestrel::WideString(displayName.c_str()); }
    void SetDisplayName(const char16_t* text) override { displayName = text; }
    kestrel::WideString GetGUID() override { return kestrel::WideString(guid.c_str()); }
    void SetGUID(const char16_t* text) override { guid = text; }
    kestrel::WideString GetRegistrant() override { return kestrel::WideString(registrant.c_str()); }
    // Writes the field that GetRegistrant reads, so a new author shows up as the registrant.
    void SetAuthor(const char16_t* text) override { registrant = text; }
    void ClearOriginalPackage() override { originalPackageCleared = true; }
    bool GetOwnerAccessOnly() override { return ownerAccessOnly; }
    void SetOwnerAccessOnly(bool on) override { ownerAccessOnly = on; }
    void GetHelp(kestrel::Array<kestrel::WideString>& out) override { out = texts(help); }
    void SetHelp(const kestrel::Array<kestrel::WideString>& in) override { help = items(in); }
    kestrel::WideString GetComponentPath() override { return kestrel::WideString(componentPath.c_str()); }
    void SetComponentPath(const char16_t* path) override { componentPath = path; }
    void SetRegistrationDate(const char16_t* date) override { registrationDate = date; }
    // Appends four bytes without clearing the array first, so a caller that reuses a filled array
    // gets its old bytes followed by the new ones.
    void WriteXml(int mode, kestrel::Array<unsigned char>& xml) override {
        writeModes.push_back(mode);
        xml.append(reinterpret_cast<const unsigned char*>("<p/>"), 4);
    }
    // The scripted result is returned whatever text is passed in, and nothing is recorded.
    int ValidateForSave(const char16_t*) override { return validation; }
    void TakePrimaryConnection() override { ++primaryTaken; }
    bool IsByRef() override { return byRef; }
    void ResolveByRefNess() override {
        byRef = false;
        byRefSteps.push_back(u"copy");
    }
    void MakeByRef() override {
        byRef = true;
        byRefSteps.push_back(u"link");
    }
    bool IsModified() override { return modified; }
    void SetModified(bool on) override { modified = on; }
    bool IsInternalShortcut() override { return internalShortcut; }
    // Records the step only; internalShortcut keeps its value, so IsInternalShortcut answers the
    // same afterwards.
    void RestoreInternalShortcut() override { shortcutSteps.push_back(u"restore shortcut"); }
    bool PrepareInternalShortcuts() override { return keepsInternalShortcuts; }
    void UpdateProtocol() override {}
    void SetVersion(int value) override { version = value; }
    // Sets byRef without adding a "link" step, so linkedToSaved and byRefSteps tell this link from
    // one made by MakeByRef.
    void LinkToSaved() override {
        ++linkedToSaved;
        byRef = true;
    }
    // The 13 bytes are the text without its terminating null. They are recognisable on purpose of
    // comparison: handed back to RestoreRootProtocol unchanged, they produce the step "restore
    // ROOT-PROTOCOL".
    void SerializeRootProtocol(kestrel::Array<unsigned char>& bytes) override {
        bytes.append(reinterpret_cast<const unsigned char*>("ROOT-PROTOCOL"), 13);
    }
    void DisconnectInternalShortcuts() override { shortcutSteps.push_back(u"disconnect"); }
    // Each byte is widened to one character, which is enough for the ASCII text above; altered or
    // missing bytes show in the recorded step.
    void RestoreRootProtocol(const kestrel::Array<unsigned char>& bytes) override {
        std::u16string text;
        for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
            text += static_cast<char16_t>(bytes[i]);
        }
        shortcutSteps.push_back(u"restore " + text);
    }
    void RedrawProtocols() override { shortcutSteps.push_back(u"redraw"); }
    void UpdateLinkedLocalShortcuts(const char16_t* oldGuid, const char16_t* newGuid) override {
        shortcutSteps.push_back(u"relink " + std::u16string(oldGuid) + u" " + std::u16string(newGuid));
    }
    kestrel::WideString GetTitle() override { return kestrel::WideString(title.c_str()); }
    void SetTitle(const char16_t* text) override { title = text; }
    int GetSourceVersion() override { return sourceVersion; }
    void SetSourceVersion(int value) override { sourceVersion = value; }
    bool IsSavedToDatabase() override { return savedToDatabase; }
    // Reads the same field that SetVersion writes, so the root's version follows the node's at
    // once.
    int GetRootVersion() override { return version; }
    bool IsRunning() override { return running; }
    void UpdateViewAndJobForNameChange(const char16_t*, bool) override {}
    // Keeps the flag of each refresh, so both the number of refreshes and whether the path had
    // changed can be checked.
    void RefreshProtocolDiff(bool pathChanged) override { diffRefreshes.push_back(pathChanged); }
};
