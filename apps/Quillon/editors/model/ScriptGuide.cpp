// scriptguide: the guide's choice of page and the arithmetic of its layout.
#include "editors/model/ScriptGuide.h"

#include <cmath>

#include "kestrel/BaseString.h"
#include "kestrel/CText.h"

namespace scriptguide {

namespace {

// Decides which page the scripting guide shows for a selected word, and computes where script,
// guide and splitter lie. ChooseContent trims the selection, compares it with the word shown last,
// then tries functions before keywords. The layout functions keep no state: they work from the
// tabs' box and the bottom of the area, and ScriptProportion and ExpandedTabBottom are inverses of
// each other.
std::u16string guideTrimmed(const std::u16string& text) {
    kestrel::WideString trimmed(text.c_str());
    trimmed.trimLeft();
    trimmed.trimRight();
    return trimmed.isEmpty() ? std::u16string() : std::u16string(trimmed.c_str());
}

bool hasBlank(const std::u16string& text) {
    for (const char16_t unit : text) {
        if (kestrel::isWhiteSpace(unit)) {
            return true;
        }
    }
    return false;
}

// Keywords are ASCII; a word with any other letter is none of them.
bool asciiLower(const std::u16string& word, std::string& lower) {
    // On a false result this may hold the letters before the non-ASCII one, so it is only usable
    // after true.
    lower.clear();
    for (const char16_t unit : word) {
        if (unit >= 0x80) {
            return false;
        }
        lower += kestrel::foldAscii(static_cast<char>(unit));
    }
    return true;
}

}  // namespace

bool IsKeyword(const std::string& keywords, const std::u16string& word) {
    std::string lower;
    if (word.empty() || !asciiLower(word, lower)) {
        return false;
    }
    std::size_t start = 0;
    // For "if\nfor" the entries start at 0 and 3; the last one ends at the size, 6, so start
    // becomes 7 and the loop stops. Empty entries cannot match, as an empty word was refused
    // above.
    while (start <= keywords.size()) {
        std::size_t end = keywords.find('\n', start);
        end = end == std::string::npos ? keywords.size() : end;
        std::string entry = keywords.substr(start, end - start);
        // Lists with "\r\n" line ends match too.
        if (!entry.empty() && entry.back() == '\r') {
            entry.pop_back();
        }
        if (entry == lower) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

Choice ChooseContent(const std::u16string& selection, const std::u16string& lastShown,
                     const std::function<bool(const std::u16string&)>& isFunction, const std::string& keywords) {
    Choice choice;
    const std::u16string word = guideTrimmed(selection);
    if (word.empty()) {
        choice.show = lastShown.empty() ? Show::Home : Show::Nothing;
        return choice;
    }
    if (word == lastShown || hasBlank(word)) {
        // The choice still has its default here, Show::Nothing.
        return choice;
    }
    // An empty isFunction is skipped, as calling it would throw. A word that is both function and
    // keyword counts as a function.
    if (isFunction && isFunction(word)) {
        choice.show = Show::Function;
    } else if (IsKeyword(keywords, word)) {
        choice.show = Show::Keyword;
    } else {
        return choice;
    }
    choice.word = word;
    return choice;
}

float ScriptProportion(const Box& tabs, int areaBottom) {
    const int whole = areaBottom - tabs.top;
    // With top 10, bottom 140 and area bottom 210 the share is 130 / 200 = 0.65. An area without
    // height gives the start share instead of a division by zero.
    return whole > 0 ? static_cast<float>(tabs.bottom - tabs.top) / static_cast<float>(whole) : kStartProportion;
}

int ExpandedTabBottom(const Box& tabs, int areaBottom, float proportion) {
    // Rounded, so that a product just below 130 does not cost a pixel. The minimum heights are not
    // applied here.
    return tabs.top + static_cast<int>(std::lround(static_cast<float>(areaBottom - tabs.top) * proportion));
}

Box GuideBox(const Box& tabs, int halfButton, int areaBottom) {
    return Box{tabs.left, tabs.bottom + halfButton, tabs.right, areaBottom};
}

Box SplitterBox(const Box& tabs, int halfButton) {
    const int width = tabs.right - tabs.left;
    const int margin = static_cast<int>(static_cast<float>(width) * 0.191F);
    // With a half button of 12 the bar runs from 4 to 10 below the tabs, the middle of the gap
    // being at 6. A width of 400 gives a margin of 76.
    const int top = tabs.bottom + halfButton - halfButton / 2 - 2;
    return Box{tabs.left + margin, top, tabs.right - margin, top + 6};
}

}  // namespace scriptguide
