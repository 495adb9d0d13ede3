// CProtocolHistory and HistoryStruct: the undo and redo steps of one protocol window tree, each a
// whole snapshot of one document's protocol model; HistoryForm: the written form a step holds;
// HistoryRooms: the memory the forms are written and read in.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QtCore/QTimer>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "document/model/SnapshotMembers.h"
#include "kestrel/HashMap.h"
#include "zqcore/ByteStreamCache.h"

class CFlowStatusData;
class CWyvNetDoc;

// The binary form of one state of a document's protocol model and where its members lie in it.
// Written once, then only read: steps that hold the same state share one form.
//
// A form that outgrows memory is written to its overflow file on a thread of its own: having a new
// file's pages made takes about a quarter of recording a large step, and the room the form was
// written in holds the same bytes meanwhile. Whoever reads the cache, or takes that room back for
// other bytes, settles the form first (Cache and Settle).
class HistoryForm {
public:
    HistoryForm(std::size_t memoryLimit, const char16_t* folder);
    ~HistoryForm();
    HistoryForm(const HistoryForm&) = delete;
    HistoryForm& operator=(const HistoryForm&) = delete;

    // Gives the form its bytes, once. Ones that stay in memory are copied at once; others are
    // written to the file by a thread and must stay in place, unchanged, until Settle.
    void Write(const unsigned char* data, std::size_t count);
    // Waits for the file. When it could not be written, the error is recorded as caught and the
    // bytes, still in place, are kept in memory instead: the step is not lost.
    void Settle();
    // The bytes, settled.
    zqByteStreamCache& Cache() {
        Settle();
        return *m_cache;
    }

    CMemberSpans spans;

private:
    std::optional<zqByteStreamCache> m_cache;
    std::thread m_writer;
    const unsigned char* m_pending = nullptr;
    std::size_t m_pendingCount = 0;
    std::exception_ptr m_failure;
};

// A form of tens of megabytes written into a new block, or read back into one, spends about as long
// having the block's pages made as it spends on the bytes. Two rooms are kept: a form is written
// into the one used least recently, and the form an undo restores and the one it replaces are then
// usually both still in memory (the one recorded before the edit and the one recorded by the undo),
// so that neither is read back from its overflow file. Each room remembers whose bytes it holds; a
// form's own cache stays the one record of its bytes. A form whose file is still being written from
// its room is settled before that room takes other bytes or goes.
class HistoryRooms {
public:
    HistoryRooms() = default;
    ~HistoryRooms();
    HistoryRooms(const HistoryRooms&) = delete;
    HistoryRooms& operator=(const HistoryRooms&) = delete;

    // Plain bytes of one form, valid until the next call that writes or reads a form.
    struct Bytes {
        const unsigned char* data = nullptr;
        std::uint32_t size = 0;
    };

    // The room to write the next form into, emptied; its bytes belong to no form until NoteWritten.
    // A room whose form is gone is taken first, then one that does not hold keep's bytes (the form
    // about to be restored), then the one used least recently.
    kestrel::Array<unsigned char>& RoomToWrite(const HistoryForm* keep);
    // The room just handed out holds the form's bytes.
    void NoteWritten(const std::shared_ptr<HistoryForm>& form);
    // The form's bytes: from the room that holds them, else read from the form's cache into a room
    // that does not hold keep's bytes. Throws when the form is too large to read back at once.
    Bytes BytesOf(const std::shared_ptr<HistoryForm>& form, const HistoryForm* keep);
    // Gives back the memory; the rooms hold nothing.
    void Release();

private:
    struct Room {
        kestrel::Array<unsigned char> bytes;
        std::weak_ptr<HistoryForm> form;
        std::uint64_t lastUse = 0;
    };

    bool holds(const Room& room, const HistoryForm* form) const;
    // The room about to take other bytes, or to go: the form it held, settled first, no longer
    // reads them there.
    static void takeBack(Room& room);
    Room& leastRecent(const HistoryForm* keep);
    static bool unused(const Room& room) { return room.form.expired(); }
    void touch(Room& room) { room.lastUse = ++m_uses; }

    Room m_rooms[2];
    Room* m_writing = nullptr;
    std::uint64_t m_uses = 0;
};

// One step: the binary form of a document's protocol model taken just before an edit, with the
// nodes of every window of the tree open at that moment and the run statistics of the tree's runner. The bytes stay in memory up to 500000 and
// beyond that go to a file of the "undostack" folder, which goes with the last step that holds them.
class HistoryStruct {
public:
    static constexpr std::size_t MemoryLimit = 500000;

    // What a node of an open window was at capture time, by its local id.
    struct NodeState {
        int watchId = 0;
        bool affected = false;
    };
    using NodeStates = kestrel::HashMap<int, NodeState>;

    HistoryStruct(CWyvNetDoc* document, const kestrel::WideString& name, std::shared_ptr<HistoryForm> form);
    ~HistoryStruct();
    HistoryStruct(const HistoryStruct&) = delete;
    HistoryStruct& operator=(const HistoryStruct&) = delete;

    zqByteStreamCache& GetCache() { return m_form->Cache(); }
    // Where each member's bytes lie in the cache's bytes; none when the model was written whole.
    CMemberSpans& GetMemberSpans() { return m_form->spans; }
    const CMemberSpans& GetMemberSpans() const { return m_form->spans; }
    const std::shared_ptr<HistoryForm>& GetForm() const { return m_form; }
    const kestrel::WideString& GetCommandName() const { return m_name; }
    CWyvNetDoc* GetDocument() const { return m_document; }
    // The node states of a window of the tree, made when missing; null when the window was not
    // open at capture time (find only).
    NodeStates& OpenDocStates(CWyvNetDoc* document);
    NodeStates* FindOpenDocStates(CWyvNetDoc* document);
    bool Mentions(const CWyvNetDoc* document) const;
    // A copy of the governing runner's run statistics at capture time; null when the tree had no
    // runner then.
    void SetRunStatistics(const CFlowStatusData& statistics);
    const CFlowStatusData* GetRunStatistics() const { return m_runStatistics.get(); }
    // Which state of the document tree the step holds (CProtocolHistory's numbering).
    std::uint64_t GetState() const { return m_state; }
    void SetState(std::uint64_t state) { m_state = state; }

    // The folder of the steps' overflow files: "<client temporary folder>/<client version>/undostack".
    static kestrel::WideString UndoStackFolder();
    // An empty form, its bytes to stay in memory up to MemoryLimit and beyond it in a file of that
    // folder, which is made when missing.
    static std::shared_ptr<HistoryForm> NewForm();

private:
    std::shared_ptr<HistoryForm> m_form;
    kestrel::WideString m_name;
    CWyvNetDoc* m_document;
    std::map<CWyvNetDoc*, std::unique_ptr<NodeStates>> m_openDocs;
    std::unique_ptr<CFlowStatusData> m_runStatistics;
    std::uint64_t m_state = 0;
};

// At most ten steps on each stack, all of one document of the tree: recording a step for a document
// drops the steps of the tree's other windows. Undo and redo swap the current state for a stored
// one and rebuild the diagram from it. Used on the UI thread only.
//
// Once the designer is idle after a change (no button held, no dialog, menu or label editor open),
// the form of the state shown is written: the next edit's step and an undo's redo step then share
// it, instead of writing the whole model at the moment the user begins an edit or asks for an undo.
class CProtocolHistory {
public:
    static constexpr std::uint32_t MaxSteps = 10;
    // How long a write waits for the designer to be idle before it looks again.
    static constexpr int IdleRetryMilliseconds = 200;

    explicit CProtocolHistory(CWyvNetDoc* owner);
    ~CProtocolHistory();
    CProtocolHistory(const CProtocolHistory&) = delete;
    CProtocolHistory& operator=(const CProtocolHistory&) = delete;

    // Records the document's current state under the name on the undo (toUndo) or redo stack.
    // Never throws: a step that cannot be recorded is logged and left out.
    void AddToHistory(CWyvNetDoc* document, const kestrel::WideString& name, bool toUndo, bool clearRedo);
    // True, changing nothing, on an empty stack. A restore that fails is logged, empties both
    // stacks and answers false.
    bool Undo();
    bool Redo();
    // The newest step's name and document; empty and null on an empty stack. Never throws.
    void GetTopCommand(kestrel::WideString& name, bool redo, CWyvNetDoc*& document);
    void Clear();
    void ClearStack(bool redo);
    // Drops every step recorded for the document, or naming it as an open window, which is going.
    void ForgetDocument(const CWyvNetDoc* document);

    // Each state of the tree that an edit makes has a number of its own, which its step keeps: an
    // undo or redo shows a state again, and the document is unmodified exactly when that state is
    // the one that was saved. A change made outside the steps makes a new state too.
    void NoteChanged();
    // A handler failed: when it was an edit that recorded its step and made no change known since,
    // what it changed before it failed is unknown, so the state shown is taken for a new one (the
    // next step writes the model again instead of sharing the form of the step before the edit).
    void NoteHandlerFailed() {
        if (m_editOpen) {
            NoteChanged();
        }
    }
    void NoteSaved() { m_saved = m_current; }
    bool IsAtSavedState() const { return m_current == m_saved; }

    std::uint32_t GetUndoCount() const { return m_undo.getSize(); }
    std::uint32_t GetRedoCount() const { return m_redo.getSize(); }
    CWyvNetDoc* GetOwner() const { return m_owner; }

private:
    bool step(bool undo);
    HistoryStruct* CreateHistoryStruct(CWyvNetDoc* document, const kestrel::WideString& name);
    // The document's protocol model brought up to date with its diagram and written; null without
    // a model.
    std::shared_ptr<HistoryForm> writeForm(CWyvNetDoc* document);
    // The form of the state shown now, when one is held for the document: the state has not changed
    // since the form was written or read back.
    std::shared_ptr<HistoryForm> currentForm(const CWyvNetDoc* document) const;
    void holdCurrentForm(const std::shared_ptr<HistoryForm>& form, CWyvNetDoc* document, std::uint64_t state);
    // The write of the shown state's form once the designer is idle: when the owner shows a state
    // of its own with no form held, no edit or run under way and no subprotocol window open.
    void writeFormWhenIdle();
    bool formWanted() const;
    static bool designerIdle(CWyvNetDoc* document);
    // windowsWereOpen: the tree showed subprotocol windows when the restore began.
    void holdRestoredForm(const HistoryStruct& entry, bool windowsWereOpen);
    // The run statistics and the open windows' node states of a new step.
    void finishEntry(HistoryStruct& entry);
    void SaveOpenDocStates(HistoryStruct& entry, CWyvNetDoc* doc);
    // current: the step just recorded of the state the restore replaces, or null. True when the
    // tree showed subprotocol windows as the restore began.
    bool RestoreHistory(HistoryStruct& entry, HistoryStruct* current);
    // windowsOpen: the tree may show subprotocol windows below doc; without them its own nodes are
    // all there is to give back.
    void RestoreOpenDocStates(HistoryStruct& entry, CWyvNetDoc* doc, bool designMode, bool windowsOpen);
    // True when the step's run statistics were written back into the tree's runner.
    bool restoreRunStatistics(const HistoryStruct& entry);
    void showRecordCounts();
    void closeWindow(CWyvNetDoc* doc);
    static void collectOpenDocuments(CWyvNetDoc* doc, std::vector<CWyvNetDoc*>& open);
    static void deleteEntry(kestrel::Array<HistoryStruct*>& stack, std::uint32_t index);

    CWyvNetDoc* m_owner;
    kestrel::Array<HistoryStruct*> m_undo;
    kestrel::Array<HistoryStruct*> m_redo;
    std::uint64_t m_current = 0;
    std::uint64_t m_saved = 0;
    std::uint64_t m_lastState = 0;
    // The form of state m_formState of m_formDocument's protocol: a step recorded while that state
    // is shown shares it instead of writing the model again.
    std::shared_ptr<HistoryForm> m_form;
    const CWyvNetDoc* m_formDocument = nullptr;
    // The root model the form was taken of or read into: a model put in place since is another state.
    const void* m_formModel = nullptr;
    std::uint64_t m_formState = 0;
    // A step was recorded for an edit, and no change has been made known since.
    bool m_editOpen = false;
    // Forms are written into, and read back into, memory kept between steps.
    HistoryRooms m_rooms;
    // While an undo or redo records the state it replaces: the form it is about to restore.
    const HistoryForm* m_restoring = nullptr;
    // Started by each change; its time-out writes the form of the state then shown.
    QTimer m_idleWrite;
};
