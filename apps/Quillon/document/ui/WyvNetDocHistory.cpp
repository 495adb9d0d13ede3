// CWyvNetDoc: its undo history on the governing document, snapshots redrawn, and the autosave of
// its recoverable state.
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "document/ui/ClientStateDocuments.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "core/model/ShellUI.h"
#include "document/ui/ProtocolHistory.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/model/ClientState.h"
#include "document/model/ClientStateUtils.h"
#include "document/model/SnapshotMembers.h"
#include "core/model/UserPreferences.h"
#include "document/ui/ProtocolDocumentObserver.h"
#include "core/ui/DiagramView.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/ByteStreamCache.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetDoc";

// Every live history of the process: a document that goes is forgotten by all of them, also when
// it no longer knows its governing document (a subprotocol window whose node was deleted).
std::set<CProtocolHistory*>& liveHistories() {
    static std::set<CProtocolHistory*> histories;
    return histories;
}

// A snapshot's bytes in one block, for a memory stream that hands them to the readers directly: read
// through a virtual call per piece, a large model spends most of its reading in the stream itself.
std::vector<unsigned char> snapshotBytes(const zqByteStreamCache& cache) {
    if (cache.GetLength() > UINT32_MAX) {
        kestrel::throwError(u"The undo snapshot is too large to read back.");
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(cache.GetLength()));
    bytes.resize(cache.Read(0, bytes.data(), bytes.size()));
    return bytes;
}

// A window handler that failed may have left an edit made part-way.
void noteHandlerFailed() {
    for (CProtocolHistory* history : liveHistories()) {
        history->NoteHandlerFailed();
    }
}

bool sameBytes(const HistoryRooms::Bytes& a, const HistoryRooms::Bytes& b) {
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data, b.data, a.size) == 0);
}

}  // namespace

CWyvNetDoc::HistoryHolder::~HistoryHolder() {
    if (history != nullptr) {
        liveHistories().erase(history);
        delete history;
    }
}

CProtocolHistory* CWyvNetDoc::GetProtocolHistory() {
    CWyvNetDoc* governing = GetGoverningDocument();
    if (governing->d->m_history.history == nullptr) {
        governing->d->m_history.history = new CProtocolHistory(governing);
        liveHistories().insert(governing->d->m_history.history);
        shellui::SetFailureHook(&noteHandlerFailed);
    }
    return governing->d->m_history.history;
}

void CWyvNetDoc::ClearHistory() {
    if (d->m_history.history != nullptr) {
        d->m_history.history->Clear();
    }
}

void CWyvNetDoc::GetTopCommand(kestrel::WideString& name, bool redo, CWyvNetDoc*& document) {
    name = kestrel::WideString(u"");
    document = nullptr;
    try {
        CWyvNetDoc* top = this;
        if (IsSubprotocolDocument() && d->m_root != nullptr && d->m_root->GetTopLevelDocument() != nullptr) {
            top = d->m_root->GetTopLevelDocument();
        }
        top->GetProtocolHistory()->GetTopCommand(name, redo, document);
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"GetTopCommand");
        name = kestrel::WideString(u"");
        document = nullptr;
    }
}

// A step of a subprotocol window is named after the window: "<title> <name>".
void CWyvNetDoc::recordHistoryStep(const char16_t* description) {
    kestrel::WideString name;
    if (IsSubprotocolDocument()) {
        name = d->m_plainTitle;
        name += u" ";
    }
    name += description != nullptr ? description : u"";
    GetProtocolHistory()->AddToHistory(this, name, true, true);
}

void CWyvNetDoc::ClearAndRedrawProtocolStream(bool clearFloating, zqByteStreamCache& stream, bool a, bool b,
                                              bool restoreWatches) {
    kestrel::guarded(kClass, u"ClearAndRedrawProtocolStream", [&] {
        if (d->m_root == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::Ptr<kestrel::CProtocolInfo> model(kestrel::CProtocolInfo::newInstance());
        const std::vector<unsigned char> bytes = snapshotBytes(stream);
        zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        model->deserialize(in);
        d->m_root->Reset(static_cast<kestrel::iComponentInfo*>(model.get()));
        ClearAndRedrawProtocol(clearFloating, nullptr, a, b, restoreWatches);
        if (GetDiagramView() == nullptr) {
            RefreshNodeMap(false);
        }
    });
}

void CWyvNetDoc::RedrawChangedFromSnapshot(HistoryStruct& snapshot, HistoryStruct& current, HistoryRooms& rooms) {
    kestrel::guarded(kClass, u"RedrawChangedFromSnapshot", [&] {
        if (d->m_root == nullptr) {
            kestrel::throwNullDereference();
        }
        auto* now = dynamic_cast<kestrel::CProtocolInfo*>(d->m_root->GetComponentInfo());
        const bool shown = GetDiagramView() != nullptr;
        ProtocolDocumentChange keep;
        keep.kind = ProtocolDocumentChange::Kind::KeepDrawn;
        // A node drawn fresh shows none of the last run's marks; one that stays would keep them.
        if (now == nullptr || !shown || GetRunStatusData() != nullptr ||
            snapshot.GetMemberSpans().starts.empty() ||
            current.GetMemberSpans().Count() != now->getComponents().getSize()) {
            ClearAndRedrawProtocolStream(false, snapshot.GetCache(), false, false, false);
            return;
        }
        // A step of the state shown now changes nothing: the model and its nodes stay.
        if (snapshot.GetForm() == current.GetForm()) {
            NotifyViews(keep);
            return;
        }
        // Both forms at once: the second is never read into the room of the first.
        const HistoryRooms::Bytes bytes = rooms.BytesOf(snapshot.GetForm(), current.GetForm().get());
        const HistoryRooms::Bytes currentBytes = rooms.BytesOf(current.GetForm(), snapshot.GetForm().get());
        if (sameBytes(bytes, currentBytes) && snapshot.GetMemberSpans().starts == current.GetMemberSpans().starts) {
            NotifyViews(keep);
            return;
        }
        CSnapshotMembers same(bytes.data, snapshot.GetMemberSpans(), currentBytes.data, current.GetMemberSpans(),
                              now->getComponents());
        kestrel::Ptr<kestrel::CProtocolInfo> model(kestrel::CProtocolInfo::newInstance());
        zqMemoryByteInputStream in(bytes.data, bytes.size);
        model->deserializeReusing(in, same);
        const std::vector<const kestrel::iComponentInfo*> moved = same.PlaceMovedMembers();
        d->m_root->Reset(static_cast<kestrel::iComponentInfo*>(model.get()));
        // The old model let go of the members it shared with the new one, their neighbours too.
        model->reconnectMembers();
        ProtocolDocumentChange redraw;
        redraw.kind = ProtocolDocumentChange::Kind::RedrawChanged;
        redraw.moved = &moved;
        NotifyViews(redraw);
    });
}

void CWyvNetDoc::forgetRecoverableState() {
    for (CProtocolHistory* history : liveHistories()) {
        if (history->GetOwner() != this) {
            history->ForgetDocument(this);
        }
    }
    ClearHistory();
    if (!IsSubprotocolDocument() && d->m_root != nullptr) {
        if (QNClientState* state = QNClientState::Find()) {
            state->RemoveAutoSave(GetStateID());
        }
    }
}

kestrel::WideString CWyvNetDoc::GetStateID() const {
    if (d->m_root == nullptr) {
        return kestrel::WideString();
    }
    return CQNClientStateUtils::StateID(d->m_stateNumber, d->m_root->GetName().c_str());
}

void CWyvNetDoc::AutoSave() {
    kestrel::guarded(kClass, u"AutoSave", [&] {
        if (CQNUserPreferences::GetInstance().autoSaveMinutes <= 0 || d->m_root == nullptr || IsSubprotocolDocument() ||
            IsDiffDocument() || IsEmptyDocument()) {
            return;
        }
        CDocumentStateSource source(this);
        QNClientState::GetInstance().AutoSave(source, false);
    });
}
