// CProtocolHistory: undo and redo by whole snapshots of a document's protocol model.
#include "document/ui/ProtocolHistory.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "core/model/ClientTempFiles.h"
#include "jobs/model/FlowStatusData.h"
#include "document/model/InternalShortcutPropertyHelper.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/model/RegistryKeys.h"
#include "nodes/ui/WatchWindowGuard.h"
#include "document/ui/WyvNetDoc.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "connection/model/WyvNetUtils.h"
#include "document/ui/ProtocolDocumentObserver.h"
#include "core/ui/DiagramView.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/File.h"
#include "zqcore/MemoryByteStream.h"
#include "diagram/GoGridView.h"
#include "appframe/Document.h"

namespace {

constexpr const char16_t* kClass = u"CProtocolHistory";

// The window open on a node's subprotocol, if any; each undo and redo asks it of every node.
CWyvNetDoc* openSubprotocolOf(CLinkNode& node) {
    const CProtocolNode* sub = CWyvNetUtils::GetProtocolNode(&node);
    return sub != nullptr ? sub->GetOpenSubprotocolDocument() : nullptr;
}

}  // namespace

// ---- HistoryForm

HistoryForm::HistoryForm(std::size_t memoryLimit, const char16_t* folder) {
    m_cache.emplace(memoryLimit, folder);
}

HistoryForm::~HistoryForm() {
    if (m_writer.joinable()) {
        m_writer.join();
    }
}

void HistoryForm::Write(const unsigned char* data, std::size_t count) {
    Settle();
    if (!m_cache->WouldMoveToFile(count)) {
        m_cache->Write(data, count);
        return;
    }
    // The file is made here: it is there as soon as the step is, and a failure to make it is the
    // caller's, as for a form written whole.
    m_cache->MoveToFile();
    m_pending = data;
    m_pendingCount = count;
    m_writer = std::thread([this] {
        try {
            m_cache->Write(m_pending, m_pendingCount);
        } catch (...) {
            m_failure = std::current_exception();
        }
    });
}

void HistoryForm::Settle() {
    if (!m_writer.joinable()) {
        return;
    }
    m_writer.join();
    const std::exception_ptr failure = std::exchange(m_failure, nullptr);
    const unsigned char* const pending = std::exchange(m_pending, nullptr);
    const std::size_t count = std::exchange(m_pendingCount, 0);
    if (failure == nullptr) {
        return;
    }
    kestrel::guardedCatch(u"HistoryForm", u"Settle", [&] { std::rethrow_exception(failure); });
    // A cache without a limit, which never makes a file: the file and whatever part of the bytes
    // reached it go.
    m_cache.emplace(std::numeric_limits<std::size_t>::max(), nullptr);
    m_cache->Write(pending, count);
}

// ---- HistoryRooms

HistoryRooms::~HistoryRooms() {
    for (Room& room : m_rooms) {
        takeBack(room);
    }
}

void HistoryRooms::takeBack(Room& room) {
    if (const std::shared_ptr<HistoryForm> form = room.form.lock()) {
        form->Settle();
    }
    room.form.reset();
}

bool HistoryRooms::holds(const Room& room, const HistoryForm* form) const {
    const std::shared_ptr<HistoryForm> held = room.form.lock();
    return form != nullptr && held.get() == form;
}

HistoryRooms::Room& HistoryRooms::leastRecent(const HistoryForm* keep) {
    Room& first = m_rooms[0];
    Room& second = m_rooms[1];
    if (unused(first) || unused(second)) {
        return unused(first) ? first : second;
    }
    if (holds(first, keep)) {
        return second;
    }
    if (holds(second, keep)) {
        return first;
    }
    return first.lastUse <= second.lastUse ? first : second;
}

kestrel::Array<unsigned char>& HistoryRooms::RoomToWrite(const HistoryForm* keep) {
    Room& room = leastRecent(keep);
    takeBack(room);
    // Emptied, keeping its room: the stream writing into it appends from its start. A new form is
    // about as long as the last one, so a room smaller than that grows once, not by doubling with
    // a copy each time, and every text is coded straight into it.
    const std::uint32_t expected = std::max(m_rooms[0].bytes.getSize(), m_rooms[1].bytes.getSize());
    room.bytes.resize(0);
    if (expected > 0 && room.bytes.getCapacity() < expected) {
        room.bytes.reserve(expected + expected / 16);
    }
    touch(room);
    m_writing = &room;
    return room.bytes;
}

void HistoryRooms::NoteWritten(const std::shared_ptr<HistoryForm>& form) {
    if (m_writing != nullptr) {
        m_writing->form = form;
        m_writing = nullptr;
    }
}

HistoryRooms::Bytes HistoryRooms::BytesOf(const std::shared_ptr<HistoryForm>& form, const HistoryForm* keep) {
    m_writing = nullptr;
    for (Room& room : m_rooms) {
        if (holds(room, form.get())) {
            touch(room);
            return {room.bytes.getSize() == 0 ? nullptr : &room.bytes[0], room.bytes.getSize()};
        }
    }
    const std::uint64_t length = form->Cache().GetLength();
    if (length > UINT32_MAX) {
        kestrel::throwError(u"The undo snapshot is too large to read back.");
    }
    Room& room = leastRecent(keep);
    takeBack(room);
    const auto size = static_cast<std::uint32_t>(length);
    // The slots are read over at once: taken as they are, not cleared first.
    room.bytes.resize(0);
    room.bytes.reserve(size);
    unsigned char* into = size == 0 ? nullptr : room.bytes.appendInPlace(size);
    const std::size_t read = into == nullptr ? 0 : form->Cache().Read(0, into, size);
    room.bytes.resize(static_cast<std::uint32_t>(read));
    room.form = form;
    touch(room);
    return {room.bytes.getSize() == 0 ? nullptr : &room.bytes[0], room.bytes.getSize()};
}

void HistoryRooms::Release() {
    for (Room& room : m_rooms) {
        takeBack(room);
        room.bytes.deallocate();
    }
    m_writing = nullptr;
}

// ---- HistoryStruct

kestrel::WideString HistoryStruct::UndoStackFolder() {
    kestrel::WideString folder;
    CClientTempFiles::GetTemporaryFilePath(folder);
    folder += u"/";
    folder += CQNRegistryKeys::ProductVersion;
    folder += u"/undostack";
    return folder;
}

std::shared_ptr<HistoryForm> HistoryStruct::NewForm() {
    const kestrel::WideString folder = UndoStackFolder();
    // The folder lies in the per-user temporary root; a form that outgrows memory makes its file there.
    zqFile::MakeDirectory(folder.c_str(), 0700);
    return std::make_shared<HistoryForm>(MemoryLimit, folder.c_str());
}

HistoryStruct::HistoryStruct(CWyvNetDoc* document, const kestrel::WideString& name, std::shared_ptr<HistoryForm> form)
    : m_form(std::move(form)), m_name(name), m_document(document) {}

HistoryStruct::~HistoryStruct() = default;

void HistoryStruct::SetRunStatistics(const CFlowStatusData& statistics) {
    m_runStatistics = std::make_unique<CFlowStatusData>(statistics);
}

HistoryStruct::NodeStates& HistoryStruct::OpenDocStates(CWyvNetDoc* document) {
    auto found = m_openDocs.find(document);
    if (found == m_openDocs.end()) {
        found = m_openDocs.emplace(document, std::make_unique<NodeStates>(31)).first;
    }
    return *found->second;
}

HistoryStruct::NodeStates* HistoryStruct::FindOpenDocStates(CWyvNetDoc* document) {
    const auto found = m_openDocs.find(document);
    return found == m_openDocs.end() ? nullptr : found->second.get();
}

bool HistoryStruct::Mentions(const CWyvNetDoc* document) const {
    return m_document == document || m_openDocs.find(const_cast<CWyvNetDoc*>(document)) != m_openDocs.end();
}

// ---- CProtocolHistory

CProtocolHistory::CProtocolHistory(CWyvNetDoc* owner) : m_owner(owner) {
    m_idleWrite.setSingleShot(true);
    QObject::connect(&m_idleWrite, &QTimer::timeout, [this] { writeFormWhenIdle(); });
}

void CProtocolHistory::NoteChanged() {
    m_current = ++m_lastState;
    m_editOpen = false;
    m_idleWrite.start(0);
}

CProtocolHistory::~CProtocolHistory() {
    kestrel::guardedDestructor(kClass, [&] { Clear(); });
}

void CProtocolHistory::deleteEntry(kestrel::Array<HistoryStruct*>& stack, std::uint32_t index) {
    HistoryStruct* entry = stack[index];
    stack.remove(index);
    delete entry;
}

void CProtocolHistory::ClearStack(bool redo) {
    kestrel::Array<HistoryStruct*>& stack = redo ? m_redo : m_undo;
    while (stack.getSize() > 0) {
        deleteEntry(stack, stack.getSize() - 1);
    }
}

void CProtocolHistory::Clear() {
    ClearStack(true);
    ClearStack(false);
    m_form = nullptr;
    m_editOpen = false;
    m_rooms.Release();
}

void CProtocolHistory::ForgetDocument(const CWyvNetDoc* document) {
    if (m_formDocument == document) {
        m_form = nullptr;
    }
    for (kestrel::Array<HistoryStruct*>* stack : {&m_undo, &m_redo}) {
        for (std::uint32_t i = stack->getSize(); i-- > 0;) {
            if ((*stack)[i]->Mentions(document)) {
                deleteEntry(*stack, i);
            }
        }
    }
}

void CProtocolHistory::AddToHistory(CWyvNetDoc* document, const kestrel::WideString& name, bool toUndo, bool clearRedo) {
    kestrel::guardedCatch(kClass, u"AddToHistory", [&] {
        if (document == nullptr) {
            return;
        }
        if (clearRedo) {
            ClearStack(true);
        }
        std::unique_ptr<HistoryStruct> entry(CreateHistoryStruct(document, name));
        if (entry == nullptr) {
            return;
        }
        entry->SetState(m_current);
        for (kestrel::Array<HistoryStruct*>* stack : {&m_undo, &m_redo}) {
            for (std::uint32_t i = stack->getSize(); i-- > 0;) {
                if ((*stack)[i]->GetDocument() != document) {
                    deleteEntry(*stack, i);
                }
            }
        }
        kestrel::Array<HistoryStruct*>& target = toUndo ? m_undo : m_redo;
        if (target.getSize() >= MaxSteps) {
            deleteEntry(target, 0);
        }
        target.add(entry.get());
        entry.release();
        if (clearRedo) {
            // A new edit follows: what it makes is a state of its own. Until it is made, the state
            // shown is still the one just written.
            NoteChanged();
            holdCurrentForm(target[target.getSize() - 1]->GetForm(), document, m_current);
            m_editOpen = true;
        }
    });
}

std::shared_ptr<HistoryForm> CProtocolHistory::currentForm(const CWyvNetDoc* document) const {
    if (m_form == nullptr || m_formDocument != document || m_formState != m_current ||
        document->GetRootNode() == nullptr || document->GetRootNode()->GetComponentInfo() != m_formModel) {
        return nullptr;
    }
    return m_form;
}

void CProtocolHistory::holdCurrentForm(const std::shared_ptr<HistoryForm>& form, CWyvNetDoc* document,
                                       std::uint64_t state) {
    CProtocolNode* root = document != nullptr ? document->GetRootNode() : nullptr;
    m_form = root != nullptr ? form : nullptr;
    m_formDocument = document;
    m_formModel = root != nullptr ? root->GetComponentInfo() : nullptr;
    m_formState = state;
}

bool CProtocolHistory::formWanted() const {
    CProtocolNode* root = m_owner->GetRootNode();
    if (root == nullptr || root->IsInternalShortcut() || m_editOpen || currentForm(m_owner) != nullptr ||
        m_owner->IsDiffDocument() || m_owner->IsDrawingProtocol() || m_owner->IsRunning()) {
        return false;
    }
    // A subprotocol window's edits record steps of its own document, which this form would not serve.
    std::vector<CWyvNetDoc*> open;
    collectOpenDocuments(m_owner, open);
    return open.empty();
}

bool CProtocolHistory::designerIdle(CWyvNetDoc* document) {
    iDiagramView* view = document->GetDiagramView();
    return QGuiApplication::mouseButtons() == Qt::NoButton && QApplication::activeModalWidget() == nullptr &&
           QApplication::activePopupWidget() == nullptr && (view == nullptr || !view->GetGoView()->IsEditingTextControl());
}

void CProtocolHistory::writeFormWhenIdle() {
    // Nothing is lost when the form cannot be written now: the next step writes the model itself.
    kestrel::guardedCatch(kClass, u"writeFormWhenIdle", [&] {
        if (!formWanted()) {
            return;
        }
        if (!designerIdle(m_owner)) {
            m_idleWrite.start(IdleRetryMilliseconds);
            return;
        }
        const std::uint64_t state = m_current;
        std::shared_ptr<HistoryForm> form = writeForm(m_owner);
        if (form != nullptr && state == m_current) {
            holdCurrentForm(form, m_owner, state);
        }
    });
}

std::shared_ptr<HistoryForm> CProtocolHistory::writeForm(CWyvNetDoc* document) {
    document->UpdateProtocol();
    CProtocolNode* root = document->GetRootNode();
    if (root == nullptr || root->GetComponentInfo() == nullptr) {
        return nullptr;
    }
    std::shared_ptr<HistoryForm> form = HistoryStruct::NewForm();
    // Serialised in memory, where the codings write straight into the array, and handed to the
    // cache in one piece: one past the memory limit goes to its file whole.
    zqMemoryByteOutputStream out(m_rooms.RoomToWrite(m_restoring));
    // With the members' places recorded, an undo reads back only the members that changed.
    if (const auto* protocol = dynamic_cast<const kestrel::CProtocolInfo*>(root->GetComponentInfo())) {
        CMemberSpanRecorder marks(out.getBytes(), form->spans);
        protocol->serialize(out, marks);
        form->spans.NoteLocalIds(protocol->getComponents());
    } else {
        root->GetComponentInfo()->serialize(out);
    }
    if (out.getSize() > 0) {
        form->Write(&out.getBytes()[0], out.getSize());
    }
    m_rooms.NoteWritten(form);
    return form;
}

HistoryStruct* CProtocolHistory::CreateHistoryStruct(CWyvNetDoc* document, const kestrel::WideString& name) {
    return kestrel::guarded(kClass, u"CreateHistoryStruct", [&]() -> HistoryStruct* {
        if (document == nullptr) {
            return nullptr;
        }
        // Nothing has changed since a form held was written or read back: the diagram and the model
        // are that state still.
        std::shared_ptr<HistoryForm> form = currentForm(document);
        if (form == nullptr) {
            form = writeForm(document);
        }
        if (form == nullptr) {
            return nullptr;
        }
        auto entry = std::make_unique<HistoryStruct>(document, name, std::move(form));
        finishEntry(*entry);
        return entry.release();
    });
}

void CProtocolHistory::finishEntry(HistoryStruct& entry) {
    // Read without making a runner: a tree that has none has no statistics to keep (and a window
    // without the application could not make one).
    if (const CFlowStatusData* statistics = m_owner->GetRunStatusData()) {
        entry.SetRunStatistics(*statistics);
    }
    SaveOpenDocStates(entry, m_owner);
}

void CProtocolHistory::SaveOpenDocStates(HistoryStruct& entry, CWyvNetDoc* doc) {
    kestrel::guarded(kClass, u"SaveOpenDocStates", [&] {
        if (doc == nullptr) {
            return;
        }
        HistoryStruct::NodeStates& states = entry.OpenDocStates(doc);
        const CWyvNetDoc::NodeMap& map = doc->GetNodeMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            CLinkNode* node = it->getValue();
            if (node == nullptr) {
                continue;
            }
            HistoryStruct::NodeState state;
            state.watchId = node->GetWatchNumber();
            state.affected = node->IsNodeStateAffected();
            states.put(it->getKey(), state);
            CWyvNetDoc* open = openSubprotocolOf(*node);
            if (open != nullptr && open != doc) {
                SaveOpenDocStates(entry, open);
            }
        }
    });
}

bool CProtocolHistory::Undo() { return step(true); }

bool CProtocolHistory::Redo() { return step(false); }

bool CProtocolHistory::step(bool undo) {
    kestrel::Array<HistoryStruct*>& from = undo ? m_undo : m_redo;
    m_editOpen = false;
    try {
        if (from.getSize() == 0) {
            return true;
        }
        HistoryStruct* top = from[from.getSize() - 1];
        kestrel::Array<HistoryStruct*>& to = undo ? m_redo : m_undo;
        const HistoryStruct* before = to.getSize() > 0 ? to[to.getSize() - 1] : nullptr;
        // The current state goes onto the other stack under the same name; only steps of other
        // documents and the other stack change, so top stays the newest entry of its stack.
        m_restoring = top->GetForm().get();
        AddToHistory(top->GetDocument(), top->GetCommandName(), !undo, false);
        m_restoring = nullptr;
        HistoryStruct* current = to.getSize() > 0 ? to[to.getSize() - 1] : nullptr;
        const bool windowsWereOpen = RestoreHistory(*top, current != before ? current : nullptr);
        m_current = top->GetState();
        holdRestoredForm(*top, windowsWereOpen);
        if (from.getSize() > 0 && from[from.getSize() - 1] == top) {
            deleteEntry(from, from.getSize() - 1);
        }
        return true;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, undo ? u"Undo" : u"Redo");
    } catch (...) {
        kestrel::Exception::catchSevereClass(kClass, undo ? u"Undo" : u"Redo");
    }
    kestrel::Exception::warn(undo ? u"CProtocolHistory::Undo()" : u"CProtocolHistory::Redo");
    Clear();
    // What the failed restore left is no state that was saved.
    NoteChanged();
    return false;
}

bool CProtocolHistory::RestoreHistory(HistoryStruct& entry, HistoryStruct* current) {
    return kestrel::guarded(kClass, u"RestoreHistory", [&] {
        CWyvNetDoc* document = entry.GetDocument();
        if (document == nullptr) {
            kestrel::throwNullDereference();
        }
        // The windows open now, gathered before the redraw replaces the nodes that lead to them.
        std::vector<CWyvNetDoc*> openNow;
        collectOpenDocuments(m_owner, openNow);
        // Without subprotocol windows, whose roots are nodes of the diagram, the nodes of unchanged
        // components stay and only the others are read back and drawn again; a step of the state
        // shown now leaves the diagram as it is.
        m_form = nullptr;
        if (current != nullptr && openNow.empty() && document == m_owner) {
            document->RedrawChangedFromSnapshot(entry, *current, m_rooms);
        } else {
            document->ClearAndRedrawProtocolStream(false, entry.GetCache(), false, false, false);
        }
        if (document != m_owner && document->GetRootNode() != nullptr && m_owner->GetRootNode() != nullptr) {
            kestrel::Array<CProtocolNode*> refreshed;
            const kestrel::WideString guid = document->GetRootNode()->GetGUID();
            if (document->GetRootNode()->IsInternalShortcut()) {
                m_owner->UpdateLinkedInternalShortcuts(guid.c_str(), document->GetRootNode(), refreshed);
            }
        }
        // The other members of the restored protocol's groups take its parameters again.
        if (m_owner->GetRootNode() != nullptr) {
            CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(document->GetRootNode(),
                                                                               m_owner->GetRootNode());
        }
        const bool statisticsBack = restoreRunStatistics(entry);
        // The next run covers the whole protocol: what the last one left proves nothing about the
        // restored one. Unforced, a window that has no runner yet is left without one: a new runner
        // starts with the whole protocol anyway.
        m_owner->SetNextRunState(32, nullptr, false);
        // A restore opens no window: with none open before it, the owner's nodes are all there is.
        RestoreOpenDocStates(entry, m_owner, m_owner->IsInDesignMode(), !openNow.empty());
        // The redraw gave each window the new node of its component; one whose component the step
        // lacks has none left to show.
        for (CWyvNetDoc* open : openNow) {
            if (entry.FindOpenDocStates(open) == nullptr || open->GetRootNode() == nullptr) {
                closeWindow(open);
            }
        }
        if (statisticsBack) {
            showRecordCounts();
        }
        for (QWidget* widget = document->GetViewWidget(); widget != nullptr; widget = widget->parentWidget()) {
            if (auto* frame = qobject_cast<QMdiSubWindow*>(widget)) {
                frame->show();
                if (QMdiArea* area = frame->mdiArea()) {
                    area->setActiveSubWindow(frame);
                }
                break;
            }
        }
        return !openNow.empty();
    });
}

// After a restore the model is what the step's form reads back to, unless the restore put the
// parameters of internal shortcuts into it or drew subprotocol windows. A tree that showed no
// subprotocol window before the restore shows none after it.
void CProtocolHistory::holdRestoredForm(const HistoryStruct& entry, bool windowsWereOpen) {
    CWyvNetDoc* document = entry.GetDocument();
    std::vector<CWyvNetDoc*> open;
    if (document != m_owner || document->GetRootNode() == nullptr || document->GetRootNode()->IsInternalShortcut()) {
        return;
    }
    if (windowsWereOpen) {
        collectOpenDocuments(m_owner, open);
    }
    if (open.empty()) {
        holdCurrentForm(entry.GetForm(), document, m_current);
    }
}

// The step's statistics go back into the tree's runner, when both exist; whether a job is being
// followed stays as it is now.
bool CProtocolHistory::restoreRunStatistics(const HistoryStruct& entry) {
    CFlowStatusData* live = m_owner->GetRunStatusData();
    if (entry.GetRunStatistics() == nullptr || live == nullptr) {
        return false;
    }
    live->RestoreSaved(*entry.GetRunStatistics());
    return true;
}

// Every window of the tree shows the record counts of the statistics now held: the nodes of a
// redrawn diagram show none until told.
void CProtocolHistory::showRecordCounts() {
    std::vector<CWyvNetDoc*> windows{m_owner};
    collectOpenDocuments(m_owner, windows);
    ProtocolDocumentChange counts;
    counts.kind = ProtocolDocumentChange::Kind::RecordCounts;
    for (CWyvNetDoc* doc : windows) {
        doc->NotifyViews(counts);
    }
}

void CProtocolHistory::RestoreOpenDocStates(HistoryStruct& entry, CWyvNetDoc* doc, bool designMode,
                                             bool windowsOpen) {
    kestrel::guarded(kClass, u"RestoreOpenDocStates", [&] {
        if (doc == nullptr) {
            return;
        }
        if (entry.FindOpenDocStates(doc) == nullptr) {
            closeWindow(doc);
            return;
        }
        // The rebuilt nodes take back the watches and affected marks they had (in design mode every
        // one is affected, and the owner's nodes that can hold a checkpoint keep their caches); the
        // watch windows follow once.
        CWatchWindowGuard guard(false);
        const bool ownDesignMode = designMode && doc == m_owner;
        HistoryStruct::NodeStates& states = *entry.FindOpenDocStates(doc);
        const CWyvNetDoc::NodeMap& map = doc->GetNodeMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            CLinkNode* node = it->getValue();
            const auto saved = node != nullptr ? states.find(it->getKey()) : states.end();
            if (saved == states.end()) {
                continue;
            }
            const HistoryStruct::NodeState& state = saved->getValue();
            if (designMode || (state.affected && !node->IsNodeStateAffected())) {
                node->SetNodeStateAffected();
            } else if (!state.affected && node->IsNodeStateAffected()) {
                node->ResetNodeState(0x100, false);
            }
            // A node rebuilt from the snapshot holds no cache yet: only a change is made.
            if (ownDesignMode && node->CanHaveCheckpoint()) {
                node->SetDesignModeCache(true, true);
            } else if (node->GetCheckpointState().IsDesignModeCache()) {
                node->SetDesignModeCache(false, false);
            }
            if (state.watchId > 0 && state.watchId != node->GetWatchNumber()) {
                node->SetDataWatch(true, state.watchId, true);
            }
        }
        if (!windowsOpen) {
            return;
        }
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            CWyvNetDoc* open = openSubprotocolOf(*nodes[i]);
            if (open != nullptr && open != doc) {
                RestoreOpenDocStates(entry, open, designMode, true);
            }
        }
    });
}

// A window that was not open when the step was recorded closes; a subprotocol window hides, so the
// steps that name it stay usable.
void CProtocolHistory::closeWindow(CWyvNetDoc* doc) {
    if (doc == m_owner) {
        return;
    }
    doc->OnCloseDocument();
    for (QWidget* widget = doc->GetViewWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(widget)) {
            frame->hide();
            break;
        }
    }
}

void CProtocolHistory::collectOpenDocuments(CWyvNetDoc* doc, std::vector<CWyvNetDoc*>& open) {
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        CWyvNetDoc* inside = openSubprotocolOf(*nodes[i]);
        if (inside != nullptr && inside != doc) {
            open.push_back(inside);
            collectOpenDocuments(inside, open);
        }
    }
}

void CProtocolHistory::GetTopCommand(kestrel::WideString& name, bool redo, CWyvNetDoc*& document) {
    name = kestrel::WideString(u"");
    document = nullptr;
    kestrel::guardedCatch(kClass, u"GetTopCommand", [&] {
        const kestrel::Array<HistoryStruct*>& stack = redo ? m_redo : m_undo;
        if (stack.getSize() > 0) {
            name = stack[stack.getSize() - 1]->GetCommandName();
            document = stack[stack.getSize() - 1]->GetDocument();
        }
    });
}
