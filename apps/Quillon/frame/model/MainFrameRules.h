// MainFrameRules: the main window's small rules: its texts, the keys it takes before any window,
// the favourites click gate, the closing waits and the open-document naming rules.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace MainFrameRules {

// ---- Lost session.
// The question after a log-on that did not succeed; the count part only for modified documents.
kestrel::WideString LostSessionQuestion(int modifiedDocuments);
extern const char16_t* const kSessionExpiredNotice;  // "Session has expired.  Please login again"

// ---- Keys taken before any window sees them.
enum class FrameKey {
    None,             // not the frame's: the key goes on
    ToggleBezier,     // Ctrl+Shift+B
    ToggleTrackOpen,  // Ctrl+Shift+O
    DiffLabelColour,  // Ctrl+Shift+S
    DiffNodeMarker,   // Ctrl+Shift+D
    DiffLabelCorner,  // Ctrl+Shift+0..5
    SmartRun,         // F6 without both Ctrl and Shift
};
// key: the character ('A'-'Z', '0'-'9') or KeyF6. The comparison's display switches (Ctrl+Shift+S, D
// and 0 to 5) are taken only while a comparison window is in front: elsewhere those keys are the
// commands' own (Save As, the protocol XML copies).
constexpr int KeyF6 = 0x75;
FrameKey ClassifyKey(int key, bool ctrl, bool shift, bool comparisonInFront);
// The corner of the difference labels that Ctrl+Shift+digit (0-5) chooses; -1 for another digit.
int DiffLabelCornerOfDigit(int digit);
// The message of Ctrl+Shift+O, by the track-open-protocols preference before the key.
kestrel::WideString TrackOpenDocsMessage(bool wasOn);

// ---- The favourites toolbar's buttons: a click less than 500 ms after the one before is ignored.
class FavouriteClickGate {
public:
    static constexpr std::uint32_t MinimumGapMs = 500;
    // Every click counts as the last one, taken or not; true when this one is taken.
    bool Accept(std::uint32_t tickMs);

private:
    bool m_clicked = false;
    std::uint32_t m_lastTick = 0;
};

// ---- Closing: how long the close waits for the explorer pane worker of that place in the order
// (3000 ms for the first, 1000 ms for each later one).
int ExplorerStopWaitMs(int panesWaitedFor);

// ---- Open documents.
// The number after "New Protocol" in a title (0 when none).
int BlankProtocolNumber(const char16_t* title);
// Whether a document is kept for the next start when open protocols are tracked: not an empty one
// whose title begins with "New Protocol" (A-Z folded).
bool KeepsOpenDocument(const char16_t* title, bool hasObjects);
// Job ids compared with the letters A-Z folded only; a null or empty id matches only another one.
bool SameJobId(const char16_t* a, const char16_t* b);
// The new-protocol counter after closing blank new protocols of which the highest had the
// number (unchanged when none was closed).
int NewProtocolCounterAfterClose(int counter, int highestBlankNumber);

}  // namespace MainFrameRules
