// QNClientState: the recovery root, the session folders and their locks, reconstruction at start-up.
#include "document/model/ClientState.h"

#include <ctime>

#include "core/model/ClientTempFiles.h"
#include "core/model/RegistryKeys.h"
#include "core/model/UserPreferences.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/DirectoryIterator.h"
#include "zqcore/File.h"

KESTREL_DEFINE_CLASS(QNClientState::Session, "Veltrane.data.CQNClientState.Session", kestrel::CountedObject)

namespace {

constexpr const char16_t* kClass = u"QNClientState";
constexpr const char16_t* kSessionClass = u"QNClientState::Session";
constexpr int kSessionNumbers = 1000;
const char16_t* const kStateFolders[] = {u"", u"sessions", u"delayedrecovery", u"failedreconstruction",
                                         u"deletedprotocols"};

kestrel::WideString sessionJoined(const kestrel::WideString& folder, const char16_t* name) {
    kestrel::WideString path(folder);
    path += u"/";
    path += name;
    return path;
}

kestrel::WideString sessionNumbered(const kestrel::WideString& folder, int n) {
    kestrel::WideString name;
    name.format(u"session.%u", static_cast<unsigned>(n));
    return sessionJoined(folder, name.c_str());
}

// The first root/<folder>/session.N that does not exist, made; the last number when all are taken.
kestrel::WideString sessionFirstFree(const kestrel::WideString& base, bool& made) {
    made = false;
    for (int n = 0; n < kSessionNumbers; ++n) {
        const kestrel::WideString candidate = sessionNumbered(base, n);
        if (!zqFile::DoesPathExist(candidate.c_str())) {
            made = zqFile::MakeDirectory(candidate.c_str(), 0700);
            return candidate;
        }
    }
    return sessionNumbered(base, kSessionNumbers - 1);
}

kestrel::WideString sessionStatsPath(const kestrel::WideString& xmlPath) {
    kestrel::WideString stats(xmlPath);
    const std::uint32_t at = stats.findLast(u".xml");
    if (at != kestrel::WideString::npos && at + 4 == stats.getLength()) {
        stats.remove(at, 4);
        stats += u".stats";
    }
    return stats;
}

kestrel::WideString sessionLeaf(const kestrel::WideString& path) {
    const int slash = zqFile::FindLastPathDelimiter(path.c_str());
    kestrel::WideString leaf;
    path.mid(static_cast<std::uint32_t>(slash + 1), path.getLength() - static_cast<std::uint32_t>(slash + 1), leaf);
    return leaf;
}

}  // namespace

// ---- Session

QNClientState::Session::Session() = default;

QNClientState::Session::Session(const Session& other)
    : kestrel::CountedObject(other),
      m_folder(other.m_folder),
      m_removalMode(other.m_removalMode),
      m_autoSaved(other.m_autoSaved),
      m_inProgress(other.m_inProgress),
      m_state(other.m_state) {}

QNClientState::Session::~Session() {
    kestrel::guardedDestructor(kSessionClass, [&] { RemoveFolders(); });
}

void QNClientState::Session::RemoveFolders() {
    if (m_folder.isEmpty()) {
        return;
    }
    if (m_lock != nullptr) {
        m_lock->Close();
        m_lock.reset();
    }
    if (m_removalMode == 0) {
        zqFile::RemoveDirectoryRecursive(m_folder.c_str());
    } else if (m_removalMode == 1) {
        const kestrel::WideString autosave = GetFolderPath(KindAutoSave, nullptr, nullptr);
        if (zqFile::IsDirectory(autosave.c_str())) {
            zqFile::RemoveDirectoryRecursive(autosave.c_str());
        }
    }
    m_folder = kestrel::WideString();
    m_autoSaved.resize(0);
    m_inProgress.resize(0);
}

bool QNClientState::Session::AcquireLock(const kestrel::WideString& folder, int removalMode) {
    return kestrel::guarded(kSessionClass, u"AcquireLock", [&] {
        const kestrel::WideString path = sessionJoined(folder, u"lock.txt");
        auto lock = std::make_unique<zqFile>();
        // Held exclusively for the session's life: another instance cannot open it while it lives.
        if (!lock->Open(path.c_str(), zqFile::ModeWrite | zqFile::ModeAppend | zqFile::ModeExclusive | zqFile::ModeOwnerOnly,
                        zqFile::EncodingUTF8, false)) {
            return false;
        }
        m_lock = std::move(lock);
        m_folder = folder;
        m_removalMode = removalMode;
        return true;
    });
}

kestrel::WideString QNClientState::Session::GetFolderPath(int kind, const char16_t* name, const char16_t* extension) const {
    kestrel::WideString path(m_folder);
    if (kind == KindAutoSave) {
        path = sessionJoined(path, u"autosave");
    } else if (kind == KindInProgress) {
        path = sessionJoined(path, u"inprogress");
    }
    if (name != nullptr) {
        path = sessionJoined(path, name);
    }
    if (extension != nullptr) {
        path += extension;
    }
    return path;
}

void QNClientState::Session::FindProtocolFiles(int kind, kestrel::Array<kestrel::WideString>& files) const {
    kestrel::guarded(kSessionClass, u"FindProtocolFiles", [&] {
        const kestrel::WideString pattern = GetFolderPath(kind, u"*.xml", nullptr);
        std::vector<kestrel::WideString> paths;
        zqDirectoryIterator::GetWildCardFiles(pattern.c_str(), paths);
        for (const kestrel::WideString& path : paths) {
            files.add(path);
        }
    });
}

bool QNClientState::Session::MarkReconstructing(bool create) {
    const kestrel::WideString marker = GetFolderPath(KindFolder, u"reconstructing.txt", nullptr);
    const bool existed = zqFile::DoesPathExist(marker.c_str());
    if (!existed && create) {
        zqFile file;
        if (!file.Open(marker.c_str(), zqFile::ModeWrite | zqFile::ModeOwnerOnly, zqFile::EncodingUTF8, false)) {
            kestrel::Exception::warn(u"Failed to create the reconstruction file %ls.", marker.c_str());
        }
    }
    return existed;
}

void QNClientState::Session::LeaveForLater() {
    zqFile::Delete(GetFolderPath(KindFolder, u"reconstructing.txt", nullptr).c_str());
    m_removalMode = 2;
}

bool QNClientState::Session::Analyze(bool includeInProgress, const kestrel::WideString& folder, QNClientState* state,
                                     kestrel::WideString& messages) {
    return kestrel::guarded(kSessionClass, u"Analyze", [&] {
        m_state = state;
        if (!AcquireLock(folder, 0)) {
            return false;  // a running instance's folder
        }
        FindProtocolFiles(KindAutoSave, m_autoSaved);
        if (includeInProgress) {
            FindProtocolFiles(KindInProgress, m_inProgress);
        }
        const bool found = m_autoSaved.getSize() + m_inProgress.getSize() > 0;
        if (!MarkReconstructing(true)) {
            return found;
        }
        if (found) {
            kestrel::WideString base;
            state->GetStatePath(FolderFailedReconstruction, nullptr, nullptr, base);
            bool made = false;
            const kestrel::WideString target = sessionFirstFree(base, made);
            MoveFilesAside(target, messages);
        }
        return false;
    });
}

void QNClientState::Session::MoveFilesAside(const kestrel::WideString& target, kestrel::WideString& messages) {
    kestrel::guarded(kSessionClass, u"MoveFilesAside", [&] {
        for (const kestrel::Array<kestrel::WideString>* list : {&m_autoSaved, &m_inProgress}) {
            for (std::uint32_t i = 0; i < list->getSize(); ++i) {
                const kestrel::WideString& xml = (*list)[i];
                for (const kestrel::WideString& from : {xml, sessionStatsPath(xml)}) {
                    if (!zqFile::DoesPathExist(from.c_str())) {
                        continue;
                    }
                    const kestrel::WideString to = sessionJoined(target, sessionLeaf(from).c_str());
                    if (!zqFile::Rename(from.c_str(), to.c_str())) {
                        kestrel::Exception::warn(u"Failed to move file %ls to %ls", from.c_str(), target.c_str());
                    }
                }
            }
        }
        kestrel::WideString text;
        text.format(u"A previous attempt to reconstruct a session failed. The files from that session have been moved "
                    u"to folder %ls.\n\nThe failure in the reconstruction may be caused by a corrupted protocol. To "
                    u"reconstruct any uncorrupted protocols, please go to the folder and manually open the protocols "
                    u"one at a time.\n\n",
                    target.c_str());
        messages += text;
    });
}

int QNClientState::Session::Recover(kestrel::WideString& messages) { return ReconstructProtocols(m_autoSaved, false, messages); }

int QNClientState::Session::Restore(kestrel::WideString& messages) { return ReconstructProtocols(m_inProgress, true, messages); }

int QNClientState::Session::ReconstructProtocols(const kestrel::Array<kestrel::WideString>& files, bool restoring,
                                                 kestrel::WideString& messages) {
    int count = 0;
    for (std::uint32_t i = 0; i < files.getSize(); ++i) {
        if (!files[i].isEmpty() && ReconstructProtocol(files[i], sessionStatsPath(files[i]), restoring, messages)) {
            ++count;
        }
    }
    return count;
}

bool QNClientState::Session::ReconstructProtocol(const kestrel::WideString& xmlPath, const kestrel::WideString& statsPath,
                                                 bool restoring, kestrel::WideString& messages) {
    const char16_t* const word = restoring ? u"restore" : u"recover";
    if (!zqFile::DoesPathExist(xmlPath.c_str())) {
        return false;
    }
    std::unique_ptr<iClientStateDocument> document;
    kestrel::WideString reason;
    try {
        CQNStatsRecord stats;
        bool statsRead = false;
        zqFile file;
        if (zqFile::DoesPathExist(statsPath.c_str()) &&
            file.Open(statsPath.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, false)) {
            CQNClientStateUtils::ReadStats(file, stats);
            statsRead = true;
        }
        iClientStateHost* host = m_state != nullptr ? m_state->GetHost() : nullptr;
        if (host == nullptr) {
            kestrel::throwNullDereference();
        }
        document = host->ReopenProtocol(xmlPath, statsRead ? &stats : nullptr);
    } catch (kestrel::Exception& e) {
        reason = kestrel::WideString(e.what() != nullptr ? e.what() : u"");
        e.catchClass(kSessionClass, u"ReconstructProtocol");
        if (reason.isEmpty()) {
            reason = kestrel::WideString(u"Reason unknown");
        }
        kestrel::WideString text;
        text.format(u"Failed to %ls protocol from file %ls: %ls", word, xmlPath.c_str(), reason.c_str());
        kestrel::Exception::warn(u"%ls", text.c_str());
        messages += u"\n";
        messages += text;
        return false;
    }
    if (document != nullptr && !restoring && m_state != nullptr) {
        m_state->AutoSave(*document, true);
    }
    return document != nullptr;
}

void QNClientState::Session::Save(iClientStateDocument& document) {
    kestrel::guardedCatch(kSessionClass, u"Save", [&] {
        CQNProtocolState state;
        if (document.ConstructProtocolState(state)) {
            CQNClientStateUtils::WriteOutProtocolState(m_folder.isEmpty() ? m_folder : GetFolderPath(KindInProgress, nullptr, nullptr),
                                                       state, false);
        }
    });
}

// ---- QNClientState: root and sessions

kestrel::WideString QNClientState::DefaultRoot() {
    kestrel::WideString root;
    CClientTempFiles::GetTemporaryFilePath(root);
    root = sessionJoined(root, CQNRegistryKeys::ProductVersion);
    return sessionJoined(root, u"recovery");
}

namespace {
QNClientState* g_installedClientState = nullptr;
QNClientState* g_madeClientState = nullptr;
int g_minuteSeconds = 60;
}  // namespace

void QNClientState::Install(QNClientState* state) { g_installedClientState = state; }

QNClientState* QNClientState::Find() {
    return g_installedClientState != nullptr ? g_installedClientState : g_madeClientState;
}

void QNClientState::SetMinuteSeconds(int seconds) { g_minuteSeconds = seconds > 0 ? seconds : 60; }

QNClientState& QNClientState::GetInstance() {
    if (g_installedClientState != nullptr) {
        return *g_installedClientState;
    }
    static QNClientState instance([] {
        Settings settings;
        settings.root = DefaultRoot();
        settings.autoSaveMinutes = [] { return CQNUserPreferences::GetInstance().autoSaveMinutes; };
        settings.minuteSeconds = g_minuteSeconds;
        return settings;
    }());
    g_madeClientState = &instance;
    return instance;
}

QNClientState::QNClientState(Settings settings) : m_settings(std::move(settings)), m_root(m_settings.root) {
    kestrel::guarded(kClass, u"QNClientState", [&] {
        zqFile::MakeDirectory(m_root.c_str(), 0700);
        m_session = kestrel::Ptr<Session>(Session::newInstance());
    });
}

QNClientState::~QNClientState() {
    kestrel::guardedDestructor(kClass, [&] {
        stopWriter();
        m_session = kestrel::Ptr<Session>();
    });
}

QNClientState::Session& QNClientState::GetSession() {
    if (m_session.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    return *m_session;
}

void QNClientState::GetStatePath(int index, const char16_t* name, const char16_t* extension, kestrel::WideString& path) const {
    path = m_root;
    if (index > 0 && index < static_cast<int>(sizeof kStateFolders / sizeof kStateFolders[0])) {
        path = sessionJoined(path, kStateFolders[index]);
    }
    if (name != nullptr) {
        path = sessionJoined(path, name);
    }
    if (extension != nullptr) {
        path += extension;
    }
}

void QNClientState::CreateSessionDirectory() {
    m_sessionTried = true;
    kestrel::guardedCatch(kClass, u"CreateSessionDirectory", [&] {
        kestrel::WideString base;
        GetStatePath(FolderSessions, nullptr, nullptr, base);
        zqFile::MakeDirectory(base.c_str(), 0700);
        // Two instances starting together may pick the same free number: the one that cannot take
        // its lock moves on to the next free number instead of sharing the folder.
        kestrel::WideString folder;
        for (int n = 0; n < kSessionNumbers; ++n) {
            const kestrel::WideString candidate = sessionNumbered(base, n);
            if (zqFile::DoesPathExist(candidate.c_str())) {
                continue;
            }
            if (zqFile::MakeDirectory(candidate.c_str(), 0700) && GetSession().AcquireLock(candidate, 1)) {
                return;
            }
            folder = candidate;
        }
        if (folder.isEmpty()) {
            folder = sessionNumbered(base, kSessionNumbers - 1);
            if (GetSession().AcquireLock(folder, 1)) {
                return;
            }
        }
        kestrel::Exception::warn(u"Failed to create and acquire lock in session directory %ls.", folder.c_str());
    });
}

int QNClientState::Reconstruct(bool includeInProgress, kestrel::WideString& messages) {
    int count = 0;
    std::vector<kestrel::Ptr<Session>> kept;
    std::vector<kestrel::Ptr<Session>> marked;  // the ones this start marked as being reconstructed
    try {
        kestrel::WideString base;
        GetStatePath(FolderSessions, nullptr, nullptr, base);
        const kestrel::WideString own = m_session.get() != nullptr ? m_session->GetFolder() : kestrel::WideString();
        std::uint32_t autoSaved = 0;
        zqDirectoryIterator folders;
        zqDirectoryItem item;
        std::vector<kestrel::WideString> candidates;
        if (folders.Open(sessionJoined(base, u"*").c_str())) {
            while (folders.Next(item)) {
                if (item.isDirectory && item.name.find(u"session.") == 0) {
                    candidates.push_back(sessionJoined(base, item.name.c_str()));
                }
            }
            folders.Close();
        }
        for (const kestrel::WideString& folder : candidates) {
            if (folder.equalsNoCase(own)) {
                continue;
            }
            kestrel::Ptr<Session> session(Session::newInstance());
            if (session->Analyze(includeInProgress, folder, this, messages)) {
                autoSaved += session->GetAutoSavedFiles().getSize();
                kept.push_back(session);
                marked.push_back(session);
            } else if (!session->GetFolder().isEmpty()) {
                kept.push_back(session);  // an empty or set-aside folder goes with the others
            }
        }
        const iClientStateHost::RecoveryAnswer answer = autoSaved != 0 && m_host != nullptr
                                                            ? m_host->AskToRecover(static_cast<int>(autoSaved))
                                                            : iClientStateHost::RecoveryAnswer::Discard;
        // A question left unanswered (the program ends) neither reopens nor discards anything.
        if (answer == iClientStateHost::RecoveryAnswer::Unanswered) {
            for (const kestrel::Ptr<Session>& session : marked) {
                session->LeaveForLater();
            }
            return 0;
        }
        const bool recover = answer == iClientStateHost::RecoveryAnswer::Recover;
        for (const kestrel::Ptr<Session>& session : kept) {
            if (session->GetFolder().isEmpty()) {
                continue;
            }
            if (recover && session->GetAutoSavedFiles().getSize() > 0) {
                count += session->Recover(messages);
            }
            if (session->GetInProgressFiles().getSize() > 0) {
                count += session->Restore(messages);
            }
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"Reconstruct");
    }
    kept.clear();  // each folder is deleted with its session (removal mode 0)
    return count;
}
