// CLayoutRules: the algorithm table, the grid and the pending clear-offsets question.
#include "view/model/LayoutRules.h"

namespace {

// The question is the process's, not a document's: the first protocol laid out with automatic
// layout after any layout without it asks. UI thread only.
bool g_clearOffsetsPending = false;

struct AlgorithmRow {
    const char16_t* name;
    bool legacy;
    int layeringRule;
    bool alternate;
};

constexpr AlgorithmRow kAlgorithms[] = {
    {u"Legacy Layout", true, 0, false},
    {u"Nearest Distance to Start Node", false, 0, false},
    {u"Furthest Distance from Start Node", false, 0, true},
    {u"Minimize Pipes", false, 1, false},
    {u"Minimize Pipes with Extended Rings", false, 1, true},
    {u"New Layout", false, 1, true},
};

}  // namespace

LayoutChoice CLayoutRules::ChooseAlgorithm(const kestrel::WideString& algorithm, bool useOldLayout) {
    LayoutChoice choice;
    for (const AlgorithmRow& row : kAlgorithms) {
        if (algorithm == row.name) {
            choice.legacy = row.legacy;
            choice.setsRule = !row.legacy;
            choice.layeringRule = row.layeringRule;
            choice.alternate = row.alternate;
        }
    }
    if (useOldLayout) {
        choice.legacy = true;
    }
    return choice;
}

void CLayoutRules::GridForLayout(bool automaticLayout, int& width, int& height) {
    width = automaticLayout ? 1 : 24;
    height = automaticLayout ? 1 : 25;
}

int CLayoutRules::LinesOfLinkText(int displayAllLinkText, int displayNumLines) {
    return displayAllLinkText == 1 ? 3 : displayNumLines;
}

void CLayoutRules::MarkClearOffsetsPending() { g_clearOffsetsPending = true; }

bool CLayoutRules::TakeClearOffsetsPending() {
    const bool pending = g_clearOffsetsPending;
    g_clearOffsetsPending = false;
    return pending;
}

bool CLayoutRules::IsClearOffsetsPending() { return g_clearOffsetsPending; }
