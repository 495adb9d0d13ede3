// ToolTipLayout: trimming, line splitting and the window size of the tooltip.
#include "dialogs/controls/model/ToolTipLayout.h"

#include <algorithm>
#include <string>

namespace {

bool isTipBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' || unit == u'\f'; }

std::u16string tipUnits(const kestrel::WideString& text) {
    return text.isEmpty() ? std::u16string() : std::u16string(text.c_str());
}

}  // namespace

kestrel::WideString ToolTipLayout::TrimText(const kestrel::WideString& text) {
    std::u16string units = tipUnits(text);
    while (!units.empty() && isTipBlank(units.back())) {
        units.pop_back();
    }
    return kestrel::WideString(units.c_str());
}

std::vector<kestrel::WideString> ToolTipLayout::Lines(const kestrel::WideString& text) {
    std::vector<kestrel::WideString> lines;
    const std::u16string units = tipUnits(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = units.find(u'\n', start);
        lines.emplace_back(units.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start).c_str());
        if (end == std::u16string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

ToolTipSize ToolTipLayout::Size(const std::vector<kestrel::WideString>& lines,
                                const std::function<int(const kestrel::WideString&)>& lineWidth, int lineHeight) {
    int widest = 0;
    for (const kestrel::WideString& line : lines) {
        widest = std::max(widest, lineWidth(line));
    }
    return ToolTipSize{widest + 7, static_cast<int>(lines.size()) * lineHeight + 2};
}
