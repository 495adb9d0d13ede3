// CWyvNetDoc: its undo history on the governing document, snapshots redrawn, and the autosave of
// its recoverable state.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "ClientStateDocuments.h"
#include "ProtocolHistory.h"
#include "ProtocolNode.h"
#include "QNClientState.h"
#include "QNClientStateUtils.h"
#include "UserPreferences.h"
#include "WyvNetDoc.h"
#include "WyvNetView.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/ByteStreamCache.h"
#include "zqcore/StreamVersion.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetDoc";

// Every live history of the process: a document that goes is forgotten by all of them, also when
// it no longer knows its governing document (a subprotocol window whose node was deleted).
std::set<CProtocolHistory*>& liveHistories() {
    static std::set<CProtocolHistory*> histories;
    return histories;
}

// A snapshot read back from the start of its cache, in blocks.
class HistoryCacheInput : public kestrel::iByteInputStream {
public:
    explicit HistoryCacheInput(const zqByteStreamCache& cache) : m_cache(cache) { m_version = zqCurrentStreamVersion; }
    std::uint32_t read(void* buffer, std::uint32_t count) override {
        auto* target = static_cast<unsigned char*>(buffer);
        std::uint32_t done = 0;
        while (done < count) {
            if (m_next == m_block.size() && !fill()) {
                break;
            }
            const std::size_t n = std::min<std::size_t>(count - done, m_block.size() - m_next);
            std::memcpy(target + done, m_block.data() + m_next, n);
            m_next += n;
            done += static_cast<std::uint32_t>(n);
        }
        return done;
    }
    int readByte(unsigned char& byte) override { return static_cast<int>(read(&byte, 1)); }
    std::int64_t bytesRemaining() const override {
        return static_cast<std::int64_t>(m_cache.GetLength() - m_position + (m_block.size() - m_next));
    }

private:
    bool fill() {
        m_block.resize(65536);
        const std::size_t n = m_cache.Read(m_position, m_block.data(), m_block.size());
        m_block.resize(n);
        m_position += n;
        m_next = 0;
        return n > 0;
    }

    const zqByteStreamCache& m_cache;
    std::uint64_t m_position = 0;
    std::vector<unsigned char> m_block;
    std::size_t m_next = 0;
};

}  // namespace

CWyvNetDoc::HistoryHolder::~HistoryHolder() {
    if (history != nullptr) {
        liveHistories().erase(history);
        delete history;
    }
}

CProtocolHistory* CWyvNetDoc::GetProtocolHistory() {
    CWyvNetDoc* governing = GetGoverningDocument();
    if (governing->m_history.history == nullptr) {
        governing->m_history.history = new CProtocolHistory(governing);
        liveHistories().insert(governing->m_history.history);
    }
    return governing->m_history.history;
}

void CWyvNetDoc::ClearHistory() {
    if (m_history.history != nullptr) {
        m_history.history->Clear();
    }
}

void CWyvNetDoc::GetTopCommand(kestrel::WideString& name, bool redo, CWyvNetDoc*& document) {
    name = kestrel::WideString(u"");
    document = nullptr;
    try {
        CWyvNetDoc* top = this;
        if (IsSubprotocolDocument() && m_root != nullptr && m_root->GetTopLevelDocument() != nullptr) {
            top = m_root->GetTopLevelDocument();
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
        name = m_plainTitle;
        name += u" ";
    }
    name += description != nullptr ? description : u"";
    GetProtocolHistory()->AddToHistory(this, name, true, true);
}

void CWyvNetDoc::ClearAndRedrawProtocolStream(bool clearFloating, zqByteStreamCache& stream, bool a, bool b,
                                              bool restoreWatches) {
    kestrel::guarded(kClass, u"ClearAndRedrawProtocolStream", [&] {
        if (m_root == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::Ptr<kestrel::CProtocolInfo> model(kestrel::CProtocolInfo::newInstance());
        HistoryCacheInput in(stream);
        model->deserialize(in);
        m_root->Reset(static_cast<kestrel::iComponentInfo*>(model.get()));
        ClearAndRedrawProtocol(clearFloating, nullptr, a, b, restoreWatches);
        if (GetView() == nullptr) {
            RefreshNodeMap(false);
        }
    });
}

void CWyvNetDoc::forgetRecoverableState() {
    for (CProtocolHistory* history : liveHistories()) {
        if (history->GetOwner() != this) {
            history->ForgetDocument(this);
        }
    }
    ClearHistory();
    if (!IsSubprotocolDocument() && m_root != nullptr) {
        if (QNClientState* state = QNClientState::Find()) {
            state->RemoveAutoSave(GetStateID());
        }
    }
}

kestrel::WideString CWyvNetDoc::GetStateID() const {
    if (m_root == nullptr) {
        return kestrel::WideString();
    }
    return CQNClientStateUtils::StateID(m_stateNumber, m_root->GetName().c_str());
}

void CWyvNetDoc::AutoSave() {
    kestrel::guarded(kClass, u"AutoSave", [&] {
        if (CQNUserPreferences::GetInstance().autoSaveMinutes <= 0 || m_root == nullptr || IsSubprotocolDocument() ||
            IsDiffDocument() || IsEmptyDocument()) {
            return;
        }
        CDocumentStateSource source(this);
        QNClientState::GetInstance().AutoSave(source, false);
    });
}
