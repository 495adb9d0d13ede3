// CPasteRules: paste placement, the missing parent parameter warning and the dump commands.
#include "view/model/PasteRules.h"

namespace {

constexpr CPasteRules::DumpCommand dumpTable[] = {
    {33691, 3, 1, u"Save: Standard Format"},
    {33692, 2, 1, u"Export To Package: Standard Format"},
    {33693, 1, 1, u"Export To Wild: Standard Format"},
    {33694, 5, 1, u"Run Job: Standard Format"},
    {33695, 2, 2, u"Export: Pre-8.0 Format"},
    {33696, 1, 3, u"Export To Wild: Validation Format"},
    {33697, 3, 3, u"Save: Validation Format"},
    {33698, 7, 3, u"Other: Validation Format"},
    {33699, 7, 1, u"Other: Standard Format"},
};

int absolute(int value) { return value < 0 ? -value : value; }

void appendQuoted(kestrel::WideString& text, const kestrel::WideString& name) {
    text += u"\"";
    text += name;
    text += u"\"";
}

}  // namespace

CPasteRules::Point CPasteRules::PasteOrigin(int lowestLayoutY) { return {OriginX, lowestLayoutY < OriginY ? lowestLayoutY : OriginY}; }

CPasteRules::Point CPasteRules::AnchorTarget(int anchorLeft, int anchorTop) { return {anchorLeft + AnchorGap, anchorTop}; }

CPasteRules::Point CPasteRules::ClampContextPoint(Point point) {
    return {point.x > OriginX ? point.x : OriginX, point.y < OriginY ? point.y : OriginY};
}

bool CPasteRules::CascadesGroup(bool atSelection, int selectionCount, bool hasContextPoint) {
    return atSelection && selectionCount != 1 && !hasContextPoint;
}

CPasteRules::Point CPasteRules::GroupOffset(bool cascade, Point target, int groupLeft, int groupTop) {
    if (cascade) {
        return {CascadeX, CascadeY};
    }
    return {target.x - groupLeft, target.y - groupTop};
}

CPasteRules::Point CPasteRules::PipeInsertLocation(bool allFromOneNode, Point fromNodeLocation, Point firstToNodeLocation) {
    if (allFromOneNode) {
        return {fromNodeLocation.x + PipeInsertGap, fromNodeLocation.y};
    }
    return firstToNodeLocation;
}

int CPasteRules::PipeInsertShift(bool allIntoOneNode, int distanceToFirstToNode, int width) {
    if (allIntoOneNode) {
        return width + width / 2;
    }
    return distanceToFirstToNode < width ? width : 0;
}

int CPasteRules::PipeInsertCentredLeft(int copyRight, int firstToNodeLeft, int width) {
    const int gap = absolute(copyRight - firstToNodeLeft);
    return copyRight + gap / 2 - width / 2;
}

void CPasteRules::AddMissingName(std::vector<kestrel::WideString>& names, const kestrel::WideString& name) {
    for (const kestrel::WideString& listed : names) {
        if (listed.equalsNoCase(name)) {
            return;
        }
    }
    names.push_back(name);
}

kestrel::WideString CPasteRules::MissingParentParametersWarning(int countedNodes, const std::vector<kestrel::WideString>& names) {
    kestrel::WideString text(u"");
    if (names.empty()) {
        return text;
    }
    text += u"Warning: the pasted component";
    text += countedNodes <= 1 ? u" contains " : u"s contain ";
    if (names.size() == 1) {
        text += u"a link to the parent parameter ";
        appendQuoted(text, names.front());
        text += u" that is not defined. You will need to add that parameter to the protocol before it can be run.";
        return text;
    }
    text += u"a link to parent parameters: ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += u", ";
        }
        appendQuoted(text, names[i]);
    }
    text += u" that are not defined. You will need to add those parameters to the protocol before it can be run.";
    return text;
}

std::span<const CPasteRules::DumpCommand> CPasteRules::DumpCommands() { return dumpTable; }

const CPasteRules::DumpCommand* CPasteRules::FindDumpCommand(int id) {
    for (const DumpCommand& command : dumpTable) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

kestrel::WideString CPasteRules::DumpStatusText(const char16_t* title) {
    kestrel::WideString text(u"Protocol XML written to clipboard ( ");
    text += title;
    text += u" )";
    return text;
}
