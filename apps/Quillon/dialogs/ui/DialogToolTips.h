// The tips of a dialog's controls: shown for 30 seconds and wrapped at 500 pixels, so that a long
// tip can be read whole.
#pragma once

class QWidget;

namespace dialogtips {

constexpr int kTipWidth = 500;        // pixels
constexpr int kTipShownMs = 30000;    // milliseconds

// Switches the tips of the dialog's controls on: every control under the dialog shows its own tip
// (read when the pointer rests, so a tip set later counts) with these settings; a control without
// a tip shows none. Call once its controls are made.
void Enable(QWidget& dialog);

}  // namespace dialogtips
