// QNClientState: the designer's process-wide recoverable state: the recovery root, this instance's
// session folder under its lock, the reconstruction of other sessions at start-up and the autosave
// of open protocols by a writer thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "document/model/AutoSaveSchedule.h"
#include "document/model/ClientStateUtils.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"

class zqFile;

// An open protocol as the client state sees it (the designer's document behind it).
class iClientStateDocument {
public:
    virtual ~iClientStateDocument() = default;
    // "<number>_<root name>"; empty when the document has no root.
    virtual kestrel::WideString GetStateID() = 0;
    // Builds the protocol's state in memory; false, logged, when it cannot.
    virtual bool ConstructProtocolState(CQNProtocolState& state) = 0;
};

// What reconstruction asks of the designer's windows (UI thread).
class iClientStateHost {
public:
    // Yes, No, or no answer at all: the question ended because the program is to end.
    enum class RecoveryAnswer { Recover, Discard, Unanswered };

    virtual ~iClientStateHost() = default;
    // The recovery question for count auto-saved protocols.
    virtual RecoveryAnswer AskToRecover(int count) = 0;
    // Opens the protocol file the way a dropped file opens. With stats (null when none were read) a
    // top-level document takes its title, modified flag, design mode and version from them. Null
    // when no document was obtained; a failure throws with its reason.
    virtual std::unique_ptr<iClientStateDocument> ReopenProtocol(const kestrel::WideString& xmlPath,
                                                                 const CQNStatsRecord* stats) = 0;
};

class QNClientState {
public:
    // The state folders below the root, by index (0 the root itself).
    static constexpr int FolderRoot = 0;
    static constexpr int FolderSessions = 1;
    static constexpr int FolderDelayedRecovery = 2;
    static constexpr int FolderFailedReconstruction = 3;
    static constexpr int FolderDeletedProtocols = 4;

    struct Settings {
        // The recovery root, made when the state is constructed.
        kestrel::WideString root;
        // AutoSaveMinutes, asked at every AutoSave.
        std::function<int()> autoSaveMinutes;
        // The seconds that one of those minutes lasts.
        int minuteSeconds = 60;
        // Seconds of the wall clock.
        std::function<std::int64_t()> clock;
        // The writer's round and the longest wait for it at the end.
        int pollMilliseconds = 1000;
        int stopMilliseconds = 3000;
    };

    using ProtocolState = CQNProtocolState;

    // What the writer takes over in one step: the timer's one pending state, or the states of
    // forced saves (one per id), which are never dropped.
    struct QueueInfo {
        bool stop = false;
        std::vector<std::unique_ptr<ProtocolState>> pending;
        kestrel::Array<kestrel::WideString> removals;
    };

    // One instance's session folder. Releasing its last reference deletes what its removal mode
    // says: 0 the whole folder, 1 its autosave folder, 2 nothing (the initial mode).
    class Session : public kestrel::CountedObject {
        KESTREL_CLASS(Session, kestrel::kNoPool)

    public:
        static constexpr int KindFolder = 0;
        static constexpr int KindAutoSave = 1;
        static constexpr int KindInProgress = 2;

        Session();
        // A clone copies the folder, removal mode and file lists, and holds no lock.
        Session(const Session& other);
        ~Session() override;
        Session& operator=(const Session&) = delete;

        // Takes the folder's "lock.txt"; false, with nothing stored, when another holder has it.
        bool AcquireLock(const kestrel::WideString& folder, int removalMode);
        // Whether another session's folder is to be reconstructed (see the implementation).
        bool Analyze(bool includeInProgress, const kestrel::WideString& folder, QNClientState* state,
                     kestrel::WideString& messages);
        int Recover(kestrel::WideString& messages);
        int Restore(kestrel::WideString& messages);
        int ReconstructProtocols(const kestrel::Array<kestrel::WideString>& files, bool restoring,
                                 kestrel::WideString& messages);
        bool ReconstructProtocol(const kestrel::WideString& xmlPath, const kestrel::WideString& statsPath, bool restoring,
                                 kestrel::WideString& messages);
        // The "*.xml" files of the autosave (1) or inprogress (2) folder.
        void FindProtocolFiles(int kind, kestrel::Array<kestrel::WideString>& files) const;
        // Whether "reconstructing.txt" existed; with create it exists afterwards.
        bool MarkReconstructing(bool create);
        // A reconstruction that did not begin after all: the marker goes and the folder stays as
        // it was found, for the next start to ask again.
        void LeaveForLater();
        void MoveFilesAside(const kestrel::WideString& target, kestrel::WideString& messages);
        // The folder (0), its autosave (1) or inprogress (2) folder, then "/name" and the extension
        // when given.
        kestrel::WideString GetFolderPath(int kind, const char16_t* name, const char16_t* extension) const;
        // Writes the document's state into the inprogress folder. Never throws.
        void Save(iClientStateDocument& document);
        void RemoveFolders();

        const kestrel::WideString& GetFolder() const { return m_folder; }
        int GetRemovalMode() const { return m_removalMode; }
        void SetRemovalMode(int mode) { m_removalMode = mode; }
        const kestrel::Array<kestrel::WideString>& GetAutoSavedFiles() const { return m_autoSaved; }
        const kestrel::Array<kestrel::WideString>& GetInProgressFiles() const { return m_inProgress; }

    private:
        kestrel::WideString m_folder;
        std::unique_ptr<zqFile> m_lock;
        int m_removalMode = 2;
        kestrel::Array<kestrel::WideString> m_autoSaved;
        kestrel::Array<kestrel::WideString> m_inProgress;
        QNClientState* m_state = nullptr;
    };

    // The designer's instance, made on first use with the per-user root and the user's preferences;
    // an installed state (a test's) instead while there is one.
    static QNClientState& GetInstance();
    // The instance when one was made or installed, else null: what goes with a document has
    // nothing to do before then.
    static QNClientState* Find();
    static void Install(QNClientState* state);
    // How many seconds a minute of AutoSaveMinutes lasts for the designer's instance; set before
    // it is made. The program's test hook makes it seconds, so that a test sees auto-saves without
    // waiting minutes.
    static void SetMinuteSeconds(int seconds);
    // "<client temporary folder>/<client version>/recovery".
    static kestrel::WideString DefaultRoot();

    explicit QNClientState(Settings settings);
    // Stops the writer (a pending state is still written), then releases the current session.
    ~QNClientState();
    QNClientState(const QNClientState&) = delete;
    QNClientState& operator=(const QNClientState&) = delete;

    void SetHost(iClientStateHost* host) { m_host = host; }
    iClientStateHost* GetHost() const { return m_host; }
    const kestrel::WideString& GetRoot() const { return m_root; }

    // Gives this instance its session folder, the first free "session.N" that it can lock.
    void CreateSessionDirectory();
    // Reconstructs the sessions of instances no longer running; the number of protocols reopened.
    int Reconstruct(bool includeInProgress, kestrel::WideString& messages);
    // Throws "Cannot dereference a NULL pointer" when there is none.
    Session& GetSession();
    void GetStatePath(int index, const char16_t* name, const char16_t* extension, kestrel::WideString& path) const;

    // The timer's auto-save (force false) and the one right after a recovery (force true). Never throws.
    void AutoSave(iClientStateDocument& document, bool force);
    // The document goes: its auto-saved files are deleted in the writer's next round. Never throws.
    void RemoveAutoSave(const kestrel::WideString& id);
    void HandoverQueueInfo(QueueInfo& info);
    bool HasWriter() const { return m_writer != nullptr; }

private:
    struct Writer;
    static void AutoSaveProtocol(std::shared_ptr<Writer> writer);
    static void takeQueue(Writer& writer, QueueInfo& info);
    // Keeps the written state's XML array as the writer's spare when it has more room.
    static void keepRoom(Writer& writer, kestrel::Array<unsigned char>& xml);
    void startWriter();
    void stopWriter();
    bool hasPending() const;
    std::int64_t now() const;

    Settings m_settings;
    kestrel::WideString m_root;
    kestrel::Ptr<Session> m_session;
    iClientStateHost* m_host = nullptr;
    CAutoSaveSchedule m_schedule;
    bool m_sessionTried = false;
    bool m_warnedNoFolder = false;
    std::shared_ptr<Writer> m_writer;
    std::thread m_thread;
};
