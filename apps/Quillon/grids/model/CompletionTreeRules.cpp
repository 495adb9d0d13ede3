// The arithmetic of the calculable-property completion tree: the partial word before the caret,
// the categories listed, the match chosen and where the popup opens.
#include "grids/model/CompletionTreeRules.h"

#include "kestrel/CText.h"

namespace completiontree {

namespace {
constexpr int kVisibleLines = 10;
constexpr int kNarrowMargin = 5;
constexpr int kMarginWithGutter = 30;
}  // namespace

bool IsWordCharacter(int character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '_';
}

int PartialWordStart(int caret, int lineStart, const std::function<int(int position)>& characterAt) {
    int start = caret;
    while (start >= 1 && start > lineStart && IsWordCharacter(characterAt(start - 1))) {
        --start;
    }
    return start;
}

int FirstMatch(const kestrel::Array<kestrel::WideString>& texts, const char16_t* prefix) {
    const std::uint32_t length = kestrel::textLength(prefix);
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (length == 0 || kestrel::compareNoCase(texts[i].c_str(), prefix, length)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Rect PopupPlacement(const PlacementInput& input) {
    int width = input.widestText * input.averageCharWidth;
    int margin = kNarrowMargin;
    const int clientWidth = input.client.right - input.client.left;
    if (width > clientWidth) {
        margin = input.marginShown ? kMarginWithGutter : kNarrowMargin;
        width = clientWidth - margin;
    }
    const int height = kVisibleLines * input.textHeight;
    Rect popup;
    popup.left = input.client.left + margin;
    popup.right = popup.left + width;
    popup.top = input.nextLineTop;
    popup.bottom = popup.top + height;
    if (popup.bottom > input.client.bottom) {
        popup.left = input.caretX;
        popup.right = popup.left + width;
        popup.top = input.caretLineTop - height;
        popup.bottom = input.caretLineTop;
    }
    return popup;
}

}  // namespace completiontree
