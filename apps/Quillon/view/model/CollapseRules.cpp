// CCollapseRules: the border check of a collapse and the collapsed set's icon.
#include "view/model/CollapseRules.h"

#include <algorithm>

namespace {

using TargetLists = std::vector<std::vector<int>>;

// Decides whether a selection can be folded into one subprotocol node and which icon that node
// gets. IsOKToCollapse walks the selected nodes port by port; collapseAddPort refuses a mixed port
// or appends the port's outside neighbours to the list set of its port number, and collapseAllSame
// then demands that each set agrees. The caller must keep the selected flags in step with the
// selection indexes, because the flags tell inside from outside. The icon choice is a separate
// single pass that also reports whether a report component is present.
bool collapseContains(const kestrel::WideString& text, const char16_t* part) {
    return text.find(part) != static_cast<std::uint32_t>(-1);
}

// Folds only a to z, by subtracting 32: 'r' (114) becomes 'R' (82). Other characters are compared
// as they stand.
char16_t collapseFold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool collapseStartsNoCase(const kestrel::WideString& text, const char16_t* prefix) {
    const char16_t* t = text.c_str();
    for (std::uint32_t i = 0; prefix[i] != 0; ++i) {
        // The null and end tests come before the comparison, so a text shorter than the prefix
        // gives false and is not read past its end.
        if (t == nullptr || t[i] == 0 || collapseFold(t[i]) != collapseFold(prefix[i])) {
            return false;
        }
    }
    return true;
}

// Every list holds the same nodes as the first: same length, every entry of the first in each.
bool collapseAllSame(const TargetLists& lists) {
    // Starts at the second list, so a set of no lists or one list agrees by itself.
    for (std::size_t i = 1; i < lists.size(); ++i) {
        if (lists[i].size() != lists[0].size()) {
            return false;
        }
        for (int entry : lists[0]) {
            if (std::find(lists[i].begin(), lists[i].end(), entry) == lists[i].end()) {
                return false;
            }
        }
    }
    return true;
}

// Adds the port's outside targets; false when the port cannot become one port of the subprotocol.
bool collapseAddPort(const std::vector<CollapseNode>& nodes, const CollapseNode& node, int port, TargetLists& lists) {
    const std::vector<int>& linked = node.linked[port];
    if (linked.empty()) {
        // An unlinked port is recorded as -1, which is no node index, so it agrees only with other
        // unlinked ports. Lists {-1} and {7} for the same port number refuse the collapse.
        lists.push_back(std::vector<int>{-1});
        return true;
    }
    std::vector<int> outside;
    bool inside = false;
    bool drain = false;
    bool notDrain = false;
    for (int other : linked) {
        if (nodes[other].selected) {
            inside = true;
        } else {
            outside.push_back(other);
        }
        if (nodes[other].drainTopDown) {
            drain = true;
        } else {
            notDrain = true;
        }
    }
    // One port cannot lead both to a node that moves inside and to one that stays outside.
    if (inside && !outside.empty()) {
        return false;
    }
    // Applies to the pass and fail ports only. A port with inside links has already been refused
    // if it had outside ones, so here both flags describe outside nodes alone.
    if (port > 0 && !outside.empty() && drain && notDrain) {
        return false;
    }
    // A port linked only to selected nodes adds no list: its pipes stay within the subprotocol and
    // put no demand on the border.
    if (!outside.empty()) {
        lists.push_back(outside);
    }
    return true;
}

}  // namespace

bool CCollapseRules::IsOKToCollapse(const std::vector<CollapseNode>& nodes, const std::vector<int>& selection) {
    // One set per port number. For a chain 1 to 2 to 3 to 7 with 2 and 3 selected, the input set
    // is {{1}} and the pass set {{7}}, as the pipe between 2 and 3 adds nothing, and the collapse
    // is allowed.
    TargetLists lists[3];
    for (int index : selection) {
        const CollapseNode& node = nodes[index];
        for (int port = 0; port < 3; ++port) {
            if (node.hasPort[port] && !collapseAddPort(nodes, node, port, lists[port])) {
                return false;
            }
        }
    }
    return collapseAllSame(lists[0]) && collapseAllSame(lists[1]) && collapseAllSame(lists[2]);
}

kestrel::WideString CCollapseRules::GetBestIconForCollapsedSet(const std::vector<CollapseIconNode>& nodes,
                                                               bool& report) {
    report = false;
    const CollapseIconNode* reader = nullptr;
    const CollapseIconNode* writer = nullptr;
    bool startHasInput = false;
    bool openAtEnd = false;
    for (const CollapseIconNode& node : nodes) {
        // ReportTable would set the flag, ReportViewer and ReportWriter would not. The flag is set
        // for the caller even when the icon returned below comes from a reader or writer.
        if (collapseStartsNoCase(node.icon, u"Report") && !collapseContains(node.icon, u"Viewer") &&
            !collapseContains(node.icon, u"Writer")) {
            report = true;
        }
        if (node.isStart) {
            startHasInput = startHasInput || node.hasInput;
            // The strict comparison keeps the first of several start nodes at the same height; the
            // writer below is likewise the first of the lowest end nodes.
            if (reader == nullptr || node.y > reader->y) {
                reader = &node;
            }
        }
        if (node.isEnd) {
            openAtEnd = openAtEnd || node.hasOutput;
            if (writer == nullptr || node.y < writer->y) {
                writer = &node;
            }
        }
    }
    // A set that reads from outside takes its reader's icon only when it continues out; a set fed
    // from outside takes its writer's icon only when it ends there.
    if (!startHasInput) {
        // Reader is null when no node is marked as a start; the choice then falls through to the
        // standard icons.
        if (reader != nullptr && openAtEnd &&
            (collapseContains(reader->icon, u"Document") || collapseContains(reader->icon, u"Database"))) {
            return reader->icon;
        }
    } else if (writer != nullptr && !openAtEnd &&
               (collapseContains(writer->icon, u"Viewer") || collapseContains(writer->icon, u"Writer"))) {
        return writer->icon;
    }
    return kestrel::WideString(report ? u"ReportSubProtocolNode" : u"SubProtocolNode");
}

kestrel::WideString CCollapseRules::RenamedGroupMessage(const kestrel::WideString& parameter, const kestrel::WideString& group) {
    kestrel::WideString text(u"Collapsing a component with a promoted and renamed group is not supported. ");
    text += u"The parameter \"";
    text += parameter;
    text += u"\" is promoted to the parameter group \"";
    text += group;
    text += u"\". ";
    text += u" You will need to unpromote this parameter before you can collapse. ";
    text += u" (You can re-promote this later after doing the collapse.)";
    return text;
}

kestrel::WideString CCollapseRules::CollapsedDisplayName(const kestrel::WideString& name, int count) {
    kestrel::WideString text;
    text.format(u"%ls %d", name.c_str(), count);
    return text;
}
