// ToolTipLayout: the multi-line tooltip's text, its lines and the size of its window.
#pragma once

#include <functional>
#include <vector>

#include "kestrel/BaseString.h"

struct ToolTipSize {
    int width = 0;
    int height = 0;
};

class ToolTipLayout {
public:
    static constexpr int TextLeft = 3;
    static constexpr int TextTop = 1;

    // The stored text: trailing white space removed, so no empty last line is shown.
    static kestrel::WideString TrimText(const kestrel::WideString& text);
    // The lines, split at line feeds.
    static std::vector<kestrel::WideString> Lines(const kestrel::WideString& text);
    // The window's size: the widest line plus 7, the lines' heights plus 2.
    static ToolTipSize Size(const std::vector<kestrel::WideString>& lines,
                            const std::function<int(const kestrel::WideString&)>& lineWidth, int lineHeight);
};
