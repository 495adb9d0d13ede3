// xxStatusBarPaneState: defaults, texts, colours and the scroll offsets of one paint.
#include "dialogs/controls/model/StatusPane.h"



ColorValue HalvedColor(ColorValue color) {
    return MakeColor(RedOf(color) >> 1, GreenOf(color) >> 1, BlueOf(color) >> 1);
}

void xxStatusBarPaneState::Reset(const StatusPaneColors& colors) {
    *this = xxStatusBarPaneState();
    disabledTextColor = HalvedColor(colors.buttonFace);
    enabledTextColor = colors.menuText;
    disabledBkColor = colors.buttonFace;
    enabledBkColor = colors.buttonFace;
}

void xxStatusBarPaneState::SetTexts(const char16_t* enabled, const char16_t* disabled) {
    enabledText = enabled != nullptr ? enabled : u"";
    disabledText = disabled != nullptr ? disabled : u"";
}

void xxStatusBarPaneState::SetNumbers(int enabled, int disabled) {
    enabledText.format(u"%d", enabled);
    disabledText.format(u"%d", disabled);
}

void xxStatusBarPaneState::SetTextColors(ColorValue enabled, std::int64_t disabled, const StatusPaneColors& colors) {
    enabledTextColor = enabled;
    disabledTextColor = disabled == -1 ? HalvedColor(colors.menu) : static_cast<ColorValue>(disabled);
}

void xxStatusBarPaneState::SetBkColors(ColorValue enabled, std::int64_t disabled, const StatusPaneColors& colors) {
    enabledBkColor = enabled;
    disabledBkColor = disabled == -1 ? colors.menu : static_cast<ColorValue>(disabled);
}

void xxStatusBarPaneState::SetFont(const char16_t* face, int pointTenths) {
    fontFace = face != nullptr ? face : u"";
    fontPointTenths = pointTenths;
}

kestrel::WideString xxStatusBarPaneState::TextToDraw(bool enabled, const kestrel::WideString& paneText) const {
    const kestrel::WideString& own = GetText(enabled);
    return own.isEmpty() ? paneText : own;
}

std::uint32_t xxStatusBarPaneState::TextFormat() const {
    std::uint32_t format = paneFlags & PaneFormatMask;
    if ((paneFlags & PaneScrollH) != 0) {
        format &= ~static_cast<std::uint32_t>(PaneAlignCenter | PaneAlignRight);
    }
    return format;
}

namespace {

int advanceOffset(int offset, int extent, int paneSize, bool tiled) {
    ++offset;
    if (offset > extent) {
        offset = tiled ? 1 : -paneSize;
    }
    return offset;
}

}  // namespace

void xxStatusBarPaneState::AdvanceOffsets(int contentWidth, int contentHeight, int paneWidth, int paneHeight,
                                          bool tiled) {
    if ((paneFlags & PaneScrollH) != 0) {
        hOffset = advanceOffset(hOffset, contentWidth, paneWidth, tiled);
    }
    if ((paneFlags & PaneScrollV) != 0) {
        vOffset = advanceOffset(vOffset, contentHeight, paneHeight, tiled);
    }
}
