// The scroll bars of an edit box from its lines' widths and heights.
#include "dialogs/model/ScrollBarNeed.h"

namespace scrolledit {

ScrollBars ScrollBarsFor(std::u16string_view text, const std::function<int(std::u16string_view)>& measure,
                         int lineHeight, int clientWidth, int clientHeight) {
    ScrollBars bars;
    if (!measure) {
        bars.vertical = 0 >= clientHeight;
        return bars;
    }
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        ++lines;
        const std::size_t end = text.find(u'\n', start);
        if (!bars.horizontal) {
            std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? text.npos : end - start);
            if (!line.empty() && line.back() == u'\r') {
                line.remove_suffix(1);
            }
            // Once one line is too wide the others are only counted.
            bars.horizontal = measure(line) >= clientWidth;
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        start = end + 1;
    }
    bars.vertical = lineHeight * lines >= clientHeight;
    return bars;
}

}  // namespace scrolledit
