// CLinkNode: the node's run marks: the reset at a run or a working-mode switch, the record-count
// labels and the process-time text shown and cleared, and the checkpoint's design-mode cache mark.
#include "nodes/ui/LinkNode.h"

#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNodeProcessData.h"
#include "nodes/ui/NodeDocument.h"
#include "diagram/GoText.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Keeps the marks a run leaves on a node in step with the run and the working mode. ResetNodeState
// reads a set of flag bits and passes parts of the work to ClearStatsDisplay and
// SetDesignModeCache. ShowOpenPortCounts and UpdateProcessTimeDisplay fill the labels that
// ClearStatsDisplay later hides. They share the checkpoint, the affected mark, the count labels
// and the process-time text.
constexpr const char16_t* kRunStateClass = u"CLinkNode";
constexpr std::uint32_t kIntoDesignMode = 0x04;
constexpr std::uint32_t kOutOfDesignMode = 0x08;
constexpr std::uint32_t kCacheDisplay = 0x10;
// Two bits, 0x60 together; the tests compare with 0, so either one alone is enough.
constexpr std::uint32_t kNewRun = 0x20 | 0x40;
constexpr std::uint32_t kDropData = 0x02;
constexpr std::uint32_t kClearState = 0x01;
constexpr std::uint32_t kClearAffected = 0x100;
constexpr int kSetWithoutData = 3;

}  // namespace

void CLinkNode::ResetNodeState(std::uint32_t flags, bool) {
    kestrel::guarded(kRunStateClass, u"ResetNodeState", [&] {
        if ((flags & kNewRun) != 0) {
            m_affected = 0;
            ClearStatsDisplay(true, true);
            // A mode switch handles the checkpoint further down, so it is left alone here. Flags
            // 0x20 turn a set checkpoint to kSetWithoutData at once; 0x24 leave that to
            // SetDesignModeCache.
            if ((flags & (kIntoDesignMode | kOutOfDesignMode)) == 0 && m_checkpoint.IsSet()) {
                m_checkpoint.SetState(kSetWithoutData);
            }
        }
        if ((flags & kCacheDisplay) != 0 && m_rare != nullptr) {
            GetDisplayAttr() = CCacheDisplayAttr();
        }
        if ((flags & kDropData) != 0 && m_checkpoint.IsSet()) {
            m_checkpoint.SetState(kSetWithoutData);
        }
        // Comes after the data is dropped, so clearing wins when both are asked: flags 0x03 set
        // the state to kSetWithoutData and then to 0.
        if ((flags & kClearState) != 0) {
            m_checkpoint.SetState(0);
        }
        // If both mode bits are given, going into design mode wins.
        if ((flags & kIntoDesignMode) != 0) {
            SetDesignModeCache(true, false);
        } else if ((flags & kOutOfDesignMode) != 0) {
            SetDesignModeCache(false, false);
        }
        if ((flags & kClearAffected) != 0) {
            m_affected = 0;
        }
        // The mode bits are missing from this mask because SetDesignModeCache, called with
        // keepData false, asks for the update itself.
        if ((flags & (kClearAffected | kClearState | kDropData | kCacheDisplay | kNewRun)) != 0) {
            SetUpdateNeeded(true);
        }
    });
}

void CLinkNode::ShowOpenPortCounts(bool statistics, int passCount, int failCount) {
    kestrel::guardedCatch(kRunStateClass, u"ShowOpenPortCounts", [&] {
        // An affected node goes on even without statistics; its counts then come out as 0 below,
        // which hides the labels.
        if (!statistics && !IsNodeStateAffected()) {
            return;
        }
        for (int type = CPort::PassPort; type <= CPort::FailPort; ++type) {
            CGoText* label = m_countLabels[type];
            CPort* port = m_ports[type];
            const bool open = port != nullptr && port->GetNumLinks() == 0 && (m_disabled & 4) == 0;
            // A linked, missing or disabled port counts as 0. With 120 passed and 0 failed on two
            // open ports, the pass label shows 120 and the fail label is hidden.
            const int count = statistics && open ? (type == CPort::PassPort ? passCount : failCount) : 0;
            // The label is made at its first count above 0, so nodes that never show one carry no
            // label.
            if (count > 0 && label == nullptr) {
                label = countLabel(type);
            }
            if (label == nullptr) {
                continue;
            }
            if (count > 0) {
                label->SetString(QString::number(count));
                label->SetVisible(true);
                // A count above 0 means the port is open and therefore not null, so it can be
                // dereferenced here.
                label->SetSpotLocationOffset(GoSpotBottomLeft, *port, GoSpotBottomRight, 5,
                                             type == CPort::PassPort ? -2 : -4);
            } else if (label->IsVisible()) {
                label->SetVisible(false);
                // A hidden label is put back on the icon, and is moved only if it is not there
                // already.
                if (m_icon != nullptr && label->GetSpotLocation(GoSpotTopLeft) != m_icon->GetSpotLocation(GoSpotLeftMiddle)) {
                    label->SetSpotLocation(GoSpotTopLeft, m_icon->GetSpotLocation(GoSpotLeftMiddle));
                }
            }
            if (label->IsVisible()) {
                label->SetItalic(IsNodeStateAffected());
            }
        }
    });
}

void CLinkNode::UpdateProcessTimeDisplay() {
    kestrel::guardedCatch(kRunStateClass, u"UpdateProcessTimeDisplay", [&] {
        iNodeRunDocument* doc = NodeRunDocumentOf(GetProtocolDoc());
        if (doc == nullptr) {
            return;
        }
        const int mode = doc->GetProcessTimeDisplay();
        if (mode == 0) {
            if (m_processData != nullptr) {
                CLinkNodeProcessData* text = m_processData;
                // The member is cleared before the text is removed and deleted, so code reached
                // from RemoveChild finds no pointer to an object about to go.
                m_processData = nullptr;
                RemoveChild(text);
                delete text;
            }
            return;
        }
        if (m_processData == nullptr) {
            m_processData = new CLinkNodeProcessData(this, doc->GetRunStatusData(), 0x00FFFFFF);
            AddChildAtTail(m_processData);
        }
        m_processData->SetStatusData(doc->GetRunStatusData());
        // Starts at -1, the text's value for no time yet, which stays if the document writes none.
        // The text is then shown only if both the document and the text itself agree.
        std::int64_t time = -1;
        const bool shown = doc->GetProcessTime(this, time);
        m_processData->SetProcessTime(time, mode);
        m_processData->SetVisible(shown && m_processData->DisplayProcessTime());
    });
}

void CLinkNode::ClearStatsDisplay(bool inputs, bool outputs) {
    kestrel::guarded(kRunStateClass, u"ClearStatsDisplay", [&] {
        bool hidden = false;
        for (int type = 0; type < 3; ++type) {
            CGoText* label = m_countLabels[type];
            // Label 0 follows inputs, while 1 and 2 follow outputs.
            const bool wanted = type == 0 ? inputs : outputs;
            if (label != nullptr && wanted && label->IsVisible()) {
                label->SetString(QStringLiteral("0"));
                label->SetVisible(false);
                hidden = true;
            }
        }
        if (m_processData != nullptr && m_processData->IsVisible()) {
            m_processData->SetVisible(false);
            hidden = true;
        }
        // An update is asked for only if something was visible, so clearing a node with nothing
        // shown costs no redraw.
        if (hidden) {
            SetUpdateNeeded(true);
        }
    });
}

void CLinkNode::SetDesignModeCache(bool on, bool keepData) {
    kestrel::guarded(kRunStateClass, u"SetDesignModeCache", [&] {
        const iProtocolDocument* doc = GetProtocolDoc();
        // A subprotocol's own diagram keeps no caches: they belong to the protocol's top level.
        const bool allowed =
            on && CanHaveCheckpoint() && (doc == nullptr || doc->GetKind() != ProtocolDocumentKind::Subprotocol);
        // An unchanged mode ends the call only if the data is to be kept. With keepData false the
        // checkpoint is told again even in the same mode, which ResetNodeState relies on.
        if (allowed == m_checkpoint.IsDesignModeCache() && keepData) {
            return;
        }
        m_checkpoint.SetDesignModeCache(allowed, keepData);
        UpdateAddOnImages();
        SetUpdateNeeded(true);
    });
}
