// ifacerules: the component definition editor's rules, free of any window.
#include "definitions/model/InterfaceEditorRules.h"

#include <string>

#include "core/model/ShellText.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"

namespace ifacerules {

namespace {

// Decides what the component definition editor shows and allows, from plain values passed in by
// the caller. Opening goes through ResetEditContext, whose result PageOfContext and
// SelectionPageOfContext understand, while EditorPages picks the tabs. On a builder page,
// BuilderButtons gives the order and IsButtonEnabled, ButtonPicture and ButtonTip answer for one
// id at a time. The remaining functions prepare help lists, titles, warnings and path lists as new
// values. Nothing is kept between calls except the constant button list.
constexpr std::uint32_t kHelpListSize = 9;

bool ifaceIsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\f' || unit == u'\v'; }

// Strips the end first, so text made only of blanks is already empty when the scan from the front
// begins. Inner blanks stay.
std::u16string ifaceTrimmed(std::u16string text) {
    while (!text.empty() && ifaceIsBlank(text.back())) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && ifaceIsBlank(text[start])) {
        ++start;
    }
    return text.substr(start);
}

kestrel::WideString ifaceWide(const std::u16string& text) { return kestrel::WideString(text.c_str()); }

// compareNoCase gives 0 for equal texts, as strcmp does, hence the test against 0.
bool ifaceSameNoCase(const std::u16string& a, const char16_t* b) { return kestrel::compareNoCase(a.c_str(), b) == 0; }

}  // namespace

const char16_t* PageText(int page) {
    switch (page) {
    case kPageHelpText:
        return u"Help Text";
    case kPagePortsAndIcon:
        return u"Ports and Icon";
    case kPageIcon:
        return u"Icon";
    case kPageParameters:
        return u"Parameters";
    case kPageRuntime:
        return u"Runtime";
    case kPageImplementation:
        return u"Implementation";
    case kPageResults:
        return u"Results";
    case kPagePromote:
        return u"Promote";
    // An unknown page gives an empty text, not null. The texts are literals, so the caller must
    // not free them.
    default:
        return u"";
    }
}

std::vector<int> EditorPages(bool inDiagramDocument, bool protocolNodeClass, bool protocolWithComponents) {
    // Exactly one of the two icon pages is kept, so a page's position in the result is not its
    // Page value: Parameters is 3 but sits at position 2. A top-level protocol without inner
    // components gets 0, 2, 3, 4, 5, 6.
    const bool topLevelProtocol = !inDiagramDocument && protocolNodeClass;
    std::vector<int> pages{kPageHelpText};
    if (topLevelProtocol) {
        pages.push_back(kPageIcon);
    } else {
        pages.push_back(kPagePortsAndIcon);
    }
    pages.insert(pages.end(), {kPageParameters, kPageRuntime, kPageImplementation});
    if (topLevelProtocol) {
        pages.push_back(kPageResults);
    }
    if (protocolWithComponents) {
        pages.push_back(kPagePromote);
    }
    return pages;
}

// Contexts and Page values are different numberings: context 3 means Implementation, which is page
// 5, while page 3 is Parameters. The answer depends on the context alone and does not consult
// EditorPages.
int PageOfContext(int context) {
    switch (context) {
    case 2:
        return kPageHelpText;
    case 3:
        return kPageImplementation;
    case 4:
        return kPageResults;
    case 5:
        return kPagePortsAndIcon;
    case 6:
        return kPageRuntime;
    default:
        return kPageParameters;
    }
}

int SelectionPageOfContext(int context) {
    if (context == 3) {
        return kPageImplementation;
    }
    return context == 6 ? kPageRuntime : kPageParameters;
}

int ResetEditContext(int context, bool nameIsParameter, bool nameIsImplementation) {
    // A name found in both collections keeps context 3. The 1 returned otherwise has no case of
    // its own in the two functions above and reaches Parameters through their defaults.
    if (context == 3 && nameIsParameter && !nameIsImplementation) {
        return 1;
    }
    return context;
}

kestrel::WideString EditorTitle(const kestrel::WideString& label) {
    std::u16string text = u"Edit - " + unitsOf(label);
    // Each unit is replaced on its own, so a CR LF pair becomes two blanks and the length is
    // unchanged.
    for (char16_t& unit : text) {
        if (unit == u'\n' || unit == u'\r') {
            unit = u' ';
        }
    }
    return ifaceWide(text);
}

const std::vector<int>& BuilderButtons() {
    // Built on the first call and shared by later ones; the returned reference stays valid until
    // the program's static objects are destroyed.
    static const std::vector<int> buttons{kAdd,      kEdit,     kCopy,        kPaste, kDelete,       kPromote,
                                          kUnpromote, kAddAlias, kRemoveAlias, kMove,  kToggleHidden, kLink};
    return buttons;
}

bool IsButtonEnabled(int id, const BuilderFacts& facts) {
    // The mode and the implementationGrid flag are separate facts: the mode blocks adding,
    // pasting, deleting and aliasing, the flag decides between promotion or adding an alias and
    // removing one.
    const bool runtime = facts.mode == kModeRuntime;
    // The error handling row refuses only Edit, Copy and Delete through this value; Move and Link
    // need just a selected row.
    const bool editableRow = facts.rowSelected && !facts.errorHandlingRow;
    switch (id) {
    case kAdd:
        return !runtime;
    case kEdit:
    case kCopy:
        return editableRow;
    // No row has to be selected, as pasting depends on the clipboard and the mode.
    case kPaste:
        return !runtime && facts.clipboardHasParameters;
    case kDelete:
        return !runtime && editableRow;
    // The runtime mode is not tested here, in line with its help text, which still offers
    // promotion.
    case kPromote:
        return !facts.implementationGrid && facts.rowSelected && facts.canPromote;
    case kUnpromote:
        return !facts.implementationGrid && facts.rowSelected && facts.canUnpromote;
    case kAddAlias:
        return !runtime && !facts.implementationGrid && facts.rowSelected && facts.canAlias;
    case kRemoveAlias:
        return !runtime && facts.implementationGrid && facts.rowSelected && facts.canUnalias;
    case kMove:
    case kLink:
        return facts.rowSelected;
    case kToggleHidden:
        return facts.rowSelected && facts.namesParameter;
    default:
        return false;
    }
}

int ButtonPicture(int id) {
    switch (id) {
    case kAdd:
        return 0;
    case kEdit:
        return 3;
    case kCopy:
        return 10;
    case kPaste:
        return 11;
    case kDelete:
        return 1;
    case kPromote:
        return 6;
    case kUnpromote:
        return 8;
    case kAddAlias:
        return 12;
    case kRemoveAlias:
        return 13;
    case kMove:
        return 14;
    // An id without a picture and an unknown id both end here, so a caller must check for -1
    // before using the index.
    default:
        return -1;
    }
}

kestrel::WideString ButtonTip(int id, int mode, bool runtimeRow, bool canHide) {
    switch (id) {
    case kAdd:
        return kestrel::WideString(u"Add Parameter");
    case kEdit:
        return kestrel::WideString(u"Edit Parameter");
    case kCopy:
        return kestrel::WideString(u"Copy Parameter");
    case kPaste:
        return kestrel::WideString(u"Paste Parameter");
    case kDelete:
        return kestrel::WideString(u"Delete Parameter");
    case kPromote:
        return kestrel::WideString(u"Promote Parameter");
    case kUnpromote:
        return kestrel::WideString(u"Unpromote Parameter");
    case kAddAlias:
        return kestrel::WideString(u"Add Alias");
    case kRemoveAlias:
        return kestrel::WideString(u"Remove Alias");
    case kMove:
        // runtimeRow matters only on the Implementation page, where a row can go back to either of
        // two tabs. From the other pages there is a single destination.
        if (mode == kModeImplementation) {
            return ifaceWide(std::u16string(u"Move to ") + (runtimeRow ? u"Runtime" : u"Parameters") + u" Tab");
        }
        return kestrel::WideString(u"Move to Implementation Tab");
    case kToggleHidden:
        return kestrel::WideString(canHide ? u"Hide parameter in interface" : u"Show parameter in interface");
    // The link button has no case above and so gets an empty tip, like an unknown id.
    default:
        return kestrel::WideString();
    }
}

kestrel::WideString BuilderHelpText(int mode) {
    if (mode == kModeRuntime) {
        return kestrel::WideString(
            u"Customize the interface for the component or protocol.  For existing parameters, select the parameter "
            u"name to change its definition.  Use the toolbar buttons to promote parameters.  Runtime parameters "
            u"cannot be added or deleted.");
    }
    return kestrel::WideString(
        u"Customize the interface for the component or protocol.  For existing parameters, select the parameter "
        u"name to change its definition.  Use the toolbar buttons to add, delete, and promote parameters.");
}

kestrel::WideString BuilderHelpTopic(int mode) {
    if (mode == kModeImplementation) {
        return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_implementation.htm");
    }
    if (mode == kModeRuntime) {
        return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_runtime.htm");
    }
    return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_parameters.htm");
}

Texts HelpListForEditing(const Texts& stored) {
    Texts list;
    // Three stored entries are followed by six empty ones; of eleven, the last two are left out of
    // the edited copy. HelpListForWriting starts from the stored list so that such extra entries
    // survive.
    for (std::uint32_t i = 0; i < kHelpListSize; ++i) {
        list.add(i < stored.getSize() ? stored[i] : kestrel::WideString(u""));
    }
    // Entry 1 exists even for an empty stored list, because the loop above filled all nine. Only
    // its end is trimmed; leading blanks stay.
    std::u16string summary = unitsOf(list[1]);
    while (!summary.empty() && ifaceIsBlank(summary.back())) {
        summary.pop_back();
    }
    list[1] = ifaceWide(summary);
    return list;
}

Texts HelpListForWriting(const Texts& stored) {
    Texts list = stored;
    // Padding comes before the editor's entries go in, so indices 0 to 8 can be assigned whatever
    // length was stored.
    while (list.getSize() < kHelpListSize) {
        list.add(kestrel::WideString(u""));
    }
    return list;
}

kestrel::WideString PromotionScriptWarning(const kestrel::WideString& caption, bool enablingScript,
                                           bool validationScript, bool legalValuesScript, int mode) {
    // Each flag counts as 0 or 1, and the count picks both the sentence form and singular or
    // plural.
    const int count = int(enablingScript) + int(validationScript) + int(legalValuesScript);
    if (count == 0 || caption.isEmpty()) {
        return kestrel::WideString();
    }
    // Used only when one script is named alone or beside the enable script. With validation and
    // legal values both set, the branches below spell out both names. Enabling plus legal values
    // gives "an Enable Script and a Legal Values Script".
    const char16_t* otherScript = validationScript ? u"Validation Script" : u"Legal Values Script";
    kestrel::WideString list;
    if (count == 1) {
        if (enablingScript) {
            list.format(u"an %ls", u"Enable Script");
        } else {
            list.format(u"a %ls", otherScript);
        }
    } else if (count == 2) {
        if (enablingScript) {
            list.format(u"an %ls and a %ls", u"Enable Script", otherScript);
        } else {
            list.format(u"a %ls and a %ls", u"Validation Script", u"Legal Values Script");
        }
    } else {
        list.format(u"an %ls, a %ls and a %ls", u"Enable Script", u"Validation Script", u"Legal Values Script");
    }
    const char16_t* scripts = count > 1 ? u"scripts" : u"script";
    kestrel::WideString consequence;
    // This 2 is a promotion mode, not kModeRuntime, although the values are equal.
    if (mode == 2) {
        consequence.format(u"%ls will be copied to the linked parent parameter", count > 1 ? u"These scripts" : u"This script");
    } else {
        consequence.format(u"The promoted parameter will automatically inherit the %ls", scripts);
    }
    kestrel::WideString message;
    // The five arguments must match the five placeholders in order; scripts is passed twice
    // because the sentence names it twice.
    message.format(u"The selected parameter (\"%ls\") includes %ls. %ls. It is important to review the %ls after "
                   u"promotion in case any errors have been introduced. For example, if you change the name of the "
                   u"parameter when promoting it, you may need to make equivalent changes in the %ls.\n\n",
                   caption.c_str(), list.c_str(), consequence.c_str(), scripts, scripts);
    message += u"Would you like to continue?";
    return message;
}

kestrel::WideString GetIconText(const kestrel::WideString& iconName) {
    const std::u16string name = unitsOf(iconName);
    const std::u16string protocol = VLT_ProtocolNode;
    if (name.size() >= protocol.size() && kestrel::compareNoCase(name.c_str(), protocol.c_str(), static_cast<std::uint32_t>(protocol.size()))) {
        std::u16string text = u"Protocol";
        const std::size_t dot = name.find(u'.');
        // A dot at the very end has no variant behind it and leaves plain "Protocol" without
        // brackets.
        if (dot != std::u16string::npos && dot + 1 < name.size()) {
            const std::u16string variant = name.substr(dot + 1);
            text += u" (";
            // Known variants get a fixed spelling whatever their case, so "webservice" is shown as
            // "Web Service"; others appear as written.
            if (ifaceSameNoCase(variant, u"Tessary")) {
                text += u"Tessary";
            } else if (ifaceSameNoCase(variant, u"WebService")) {
                text += u"Web Service";
            } else {
                text += variant;
            }
            text += u")";
        }
        return ifaceWide(text);
    }
    // The length test keeps the name "node" itself from becoming empty: "FileNode" gives "File",
    // "node" stays.
    if (name.size() > 4 && ifaceSameNoCase(name.substr(name.size() - 4), u"node")) {
        return ifaceWide(name.substr(0, name.size() - 4));
    }
    return ifaceWide(name);
}

Texts SplitResultPaths(const kestrel::WideString& text) {
    Texts paths;
    const std::u16string all = unitsOf(text);
    std::size_t start = 0;
    // A start equal to the size is still a valid position for substr and yields an empty line,
    // which is skipped. Setting start one past the end then stops the loop.
    while (start <= all.size()) {
        std::size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = all.size();
        }
        // Trimming also removes the CR of a CR LF break: "a\r\n\n b" gives "a" and "b".
        const std::u16string line = ifaceTrimmed(all.substr(start, end - start));
        if (!line.empty()) {
            paths.add(ifaceWide(line));
        }
        start = end + 1;
    }
    return paths;
}

}  // namespace ifacerules
