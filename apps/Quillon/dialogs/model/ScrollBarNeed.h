// The scroll bars that an edit box needs for its text: a bar only while the text does not fit.
#pragma once

#include <functional>
#include <string_view>

namespace scrolledit {

struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
};

// The text's lines are split at line feeds, every line counted (an empty text is one line, a final
// line feed adds an empty one), each measured without one trailing carriage return. The horizontal
// bar is needed once a line is at least as wide as the client; the vertical one when the lines,
// each lineHeight high, are at least as high as the client. Without a font (measure empty) no line
// has a width or a height.
ScrollBars ScrollBarsFor(std::u16string_view text, const std::function<int(std::u16string_view)>& measure,
                         int lineHeight, int clientWidth, int clientHeight);

}  // namespace scrolledit
