// CCollapseRules: whether a selection can become one subprotocol (every pipe across its border
// can become one port), and the icon of the subprotocol node a collapse makes.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

// A node of the diagram for the collapse check. ports: input, pass, fail.
struct CollapseNode {
    bool selected = false;
    bool drainTopDown = false;
    bool hasPort[3] = {false, false, false};
    // The node indexes linked at each port.
    std::vector<int> linked[3];
};

// A node of the collapsed set for the icon choice.
struct CollapseIconNode {
    kestrel::WideString icon;
    bool isStart = false;
    bool isEnd = false;
    bool hasInput = false;
    bool hasOutput = false;
    // Top-left y; y grows upwards, so the highest node has the greatest y.
    int y = 0;
};

class CCollapseRules {
public:
    // selection: node indexes in selection order.
    static bool IsOKToCollapse(const std::vector<CollapseNode>& nodes, const std::vector<int>& selection);
    // The refusal of a component whose parameter is promoted into a group of another name.
    static kestrel::WideString RenamedGroupMessage(const kestrel::WideString& parameter, const kestrel::WideString& group);
    // The display name of the n-th subprotocol that collapses in a view make: the name, " " and n.
    static kestrel::WideString CollapsedDisplayName(const kestrel::WideString& name, int count);
    static constexpr const char16_t* CollapseStep = u"Collapse Into Subprotocol";
    static constexpr int SubprotocolWidth = 175;
    static constexpr int SubprotocolHeight = 150;
    // The components a collapse puts inside the new subprotocol: one joins several pass outputs,
    // one several fail outputs, one ("Branch") feeds several start nodes.
    static constexpr const char16_t* PassJoinGuid = u"{AD647A8B-23EB-4501-9F24-A8B3344FF161}";
    static constexpr const char16_t* FailJoinGuid = u"{162DB095-6ED7-4a4f-9407-8A684AEF2DB4}";
    static constexpr const char16_t* BranchGuid = u"{6E468A38-A6F7-4371-B65B-501A3ED4C0D9}";
    static constexpr const char16_t* BranchName = u"Branch";
    // With automatic layout off: the branch stands at the margin, the rest one step to the right.
    static constexpr int BranchShift = 350;
    static constexpr int Margin = 50;
    // report: whether a report component is among them.
    static kestrel::WideString GetBestIconForCollapsedSet(const std::vector<CollapseIconNode>& nodes, bool& report);
};
