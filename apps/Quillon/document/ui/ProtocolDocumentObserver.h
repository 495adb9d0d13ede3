// iProtocolDocumentObserver: what a protocol document tells the views that show it.
#pragma once

#include <vector>

namespace kestrel {
struct iComponentInfo;
}

// What changed in a protocol document, and what the view does about it.
struct ProtocolDocumentChange {
    enum class Kind {
        // The diagram is to be made again from the root's model (fetchReferences and noRepaint are
        // kept for the callers that pass them).
        Redraw,
        // The root's model was restored with some of the members the nodes hold: those stay, the
        // rest is made again, the nodes of the moved members go to their points.
        RedrawChanged,
        // The model restored is the one shown: the nodes stay as drawn.
        KeepDrawn,
        // The diagram is laid out again.
        Layout,
        // The record counts of the last run changed.
        RecordCounts,
        // The protocol was saved: its comparison is compared again, or closed when its path changed.
        Saved,
        // The document goes: its comparison window closes.
        Closing,
        // A run starts (or resumes): the child frame's run display starts anew (or counts on).
        RunStarted,
        // The protocol was edited: the view's auto-save timer follows the interval set now, so that
        // one changed in Options applies from this edit.
        Edited,
    };
    Kind kind = Kind::Redraw;
    bool fetchReferences = false;
    bool noRepaint = false;
    // RedrawChanged: the members that moved.
    const std::vector<const kestrel::iComponentInfo*>* moved = nullptr;
    // Saved: whether the protocol's database path changed.
    bool pathChanged = false;
    // RunStarted: whether the run resumes.
    bool resume = false;
};

// Implemented by the views of a protocol document and the child frames that hold them; the
// document tells every view that listens, and a run's start the frame of each view. UI thread only.
class iProtocolDocumentObserver {
public:
    virtual ~iProtocolDocumentObserver() = default;
    virtual void ProtocolDocumentChanged(const ProtocolDocumentChange& change) = 0;
};
