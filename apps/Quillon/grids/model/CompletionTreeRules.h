// The arithmetic of the calculable-property completion tree: the partial word before the caret,
// the categories listed, the match chosen and where the popup opens.
#pragma once

#include <functional>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace completiontree {

// Whether the editor's character may belong to a partial word: a letter, a digit or '_'.
bool IsWordCharacter(int character);

// Where the partial word before the caret starts: back from the caret while the position is
// above the line's start and the character before it is a word character.
int PartialWordStart(int caret, int lineStart, const std::function<int(int position)>& characterAt);

// The index of the first text that begins with the prefix (A-Z folded), -1 when none does.
int FirstMatch(const kestrel::Array<kestrel::WideString>& texts, const char16_t* prefix);

// Rectangles in the editor's client coordinates.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What the placement reads of the editor and the tree.
struct PlacementInput {
    Rect client;            // the editor's client rectangle
    int widestText = 0;     // units of the longest name
    int averageCharWidth = 0;
    int textHeight = 0;     // of one tree line
    int nextLineTop = 0;    // the top of the line below the caret
    int caretLineTop = 0;   // the top of the caret's line
    int caretX = 0;
    bool marginShown = false;  // the editor's first margin has a width
};

// Ten lines high, as wide as the widest name (cut to the client with a margin); below the caret
// line at the left margin, or above it at the caret's x when it would pass the client's bottom.
Rect PopupPlacement(const PlacementInput& input);

}  // namespace completiontree
