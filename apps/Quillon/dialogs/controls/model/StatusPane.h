// xxStatusBarPaneState: one pane of the protocol window's status bar: colours, texts, font, flags and scroll offsets.
#pragma once

#include <cstdint>

#include "dialogs/controls/model/GradientProgress.h"
#include "kestrel/BaseString.h"

// Pane flags: the low 20 bits are the text format (for bitmaps only the alignment bits count); the
// content kind; scrolling, tiling and stretching; a smooth progress bar.
enum StatusPaneFlags : std::uint32_t {
    PaneFormatMask = 0xFFFFF,
    PaneAlignCenter = 0x1,
    PaneAlignRight = 0x2,
    PaneAlignVCenter = 0x4,
    PaneAlignBottom = 0x8,
    PaneKindMask = 0xF00000,
    PaneText = 0x100000,
    PaneText2 = 0x200000,
    PaneBitmap = 0x400000,
    PaneProgress = 0x800000,
    PaneScrollH = 0x1000000,
    PaneScrollV = 0x2000000,
    PaneAnimationMask = 0xF000000,
    PaneTile = 0x10000000,
    PaneStretch = 0x20000000,
    PaneSmooth = 0x40000000,
};

// The system colours the pane's defaults come from, given by the bar (the palette of the widgets).
struct StatusPaneColors {
    ColorValue buttonFace = 0xF0F0F0;
    ColorValue menuText = 0;
    ColorValue menu = 0xF0F0F0;
};

// The model of one pane. A copy carries colours, texts, font, flags and offsets, never the progress
// bar that the widget side keeps beside it.
struct xxStatusBarPaneState {
    ColorValue disabledTextColor = 0;
    ColorValue enabledTextColor = 0;
    ColorValue disabledBkColor = 0;
    ColorValue enabledBkColor = 0;
    kestrel::WideString disabledText;
    kestrel::WideString enabledText;
    kestrel::WideString fontFace;
    int fontPointTenths = 0;  // 0: the bar's own font
    std::uint32_t paneFlags = PaneText;
    int hOffset = 0;
    int vOffset = 0;

    // The defaults for the bar's colours.
    void Reset(const StatusPaneColors& colors);

    void SetTexts(const char16_t* enabled, const char16_t* disabled);
    void SetNumbers(int enabled, int disabled);
    const kestrel::WideString& GetText(bool enabled) const { return enabled ? enabledText : disabledText; }
    // A disabled colour of -1 is the menu colour (halved for the text).
    void SetTextColors(ColorValue enabled, std::int64_t disabled, const StatusPaneColors& colors);
    void SetBkColors(ColorValue enabled, std::int64_t disabled, const StatusPaneColors& colors);
    void SetFont(const char16_t* face, int pointTenths);

    bool IsAnimated() const { return (paneFlags & PaneAnimationMask) != 0; }
    std::uint32_t Kind() const { return paneFlags & PaneKindMask; }
    // The text drawn: the enabled or disabled text, else the bar's own pane text.
    kestrel::WideString TextToDraw(bool enabled, const kestrel::WideString& paneText) const;
    // The text format of one paint: scrolling horizontally clears the horizontal alignment.
    std::uint32_t TextFormat() const;

    // One paint's offsets, for content of the given extent in a pane of the given size: a tiled
    // content wraps to 1 past its extent; a plain one comes back from the far edge (minus the pane's
    // size). Only the scrolling directions move.
    void AdvanceOffsets(int contentWidth, int contentHeight, int paneWidth, int paneHeight, bool tiled);
};

// Halves each channel of a colour: the disabled text colour's default.
ColorValue HalvedColor(ColorValue color);
