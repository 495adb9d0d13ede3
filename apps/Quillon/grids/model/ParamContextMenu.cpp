// The context menus of the parameter grids and the decision which entries a right click keeps.
#include "grids/model/ParamContextMenu.h"

#include "kestrel/Array.h"
#include "kestrel/CText.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace parammenu {

namespace {

namespace ids = ParamMenuIds;

// Builds the context menu of a parameter grid by loading a full template and then taking entries
// away according to the facts of the click. DecideMenu chooses the template through MenuIdOf and
// LoadMenu, applies decideNoRow or decideRow, and finally tidies up the group entries and
// separators. Entries are addressed in two ways: by command, which also searches popups, and by
// text, which sees the top level only. Many steps rely on what earlier ones renamed or removed, so
// their order matters. CopyableValueText and Describe stand apart from this and turn a property
// value and a finished menu into text.
MenuEntry item(int command, const char16_t* text) {
    MenuEntry entry;
    entry.command = command;
    entry.text = text;
    return entry;
}

MenuEntry separator() {
    MenuEntry entry;
    entry.separator = true;
    return entry;
}

// No command is set on a popup, so the rules remove one by its text with RemoveMenuItemByName.
MenuEntry popup(const char16_t* text, std::vector<MenuEntry> children) {
    MenuEntry entry;
    entry.text = text;
    entry.children = std::move(children);
    return entry;
}

bool sameText(const char16_t* a, const char16_t* b) { return kestrel::compareNoCase(a, b) == 0; }

// Covers the "Paste" popup and both flat entries, whichever of them are still there.
void removePastes(Menu& menu) {
    RemoveMenuItemByName(menu, u"Paste");
    RemoveMenuItemByName(menu, u"Paste Parameter");
    RemoveMenuItemByName(menu, u"Paste Value");
}

// Replaces the entry's command as well as its text. From here on it is found under
// facts.interfaceBuilderCommand, no longer under the template's id.
void setEditDefinition(Menu& menu, const MenuFacts& facts) {
    if (MenuEntry* entry = FindCommand(menu, ids::InterfaceBuilderParam)) {
        entry->command = facts.interfaceBuilderCommand;
        entry->text = facts.editMenuText;
    }
}

void decideNoRow(Menu& menu, const MenuFacts& facts) {
    setEditDefinition(menu, facts);
    // Pasting onto empty space needs both a parameter to paste and the shift key; the entry then
    // names the parameter, as in Paste Parameter "Host".
    if (facts.canPasteParameter && facts.shift) {
        if (MenuEntry* paste = FindCommand(menu, ids::PasteParameter)) {
            paste->text.format(u"Paste Parameter \"%ls\"", facts.clipboardParameterName.c_str() != nullptr
                                                               ? facts.clipboardParameterName.c_str()
                                                               : u"");
        }
    } else {
        DeleteCommand(menu, ids::PasteParameter);
    }
    if (!facts.canAutofill) {
        DeleteCommand(menu, ids::AutofillParameters);
    }
}

// Step 15's last rule: a row of an editable view whose protocol does not run.
void decidePastes(Menu& menu, const MenuFacts& facts) {
    // At most one way to paste is left. With shift and a pasteable definition it is the "Paste"
    // popup if a value can be pasted too, else the flat "Paste Parameter". In all other cases it
    // is "Paste Value", provided there is a value to paste.
    if (facts.shift && facts.definitionPaste) {
        RemoveMenuItemByName(menu, facts.valuePaste ? u"Paste Parameter" : u"Paste");
        RemoveMenuItemByName(menu, u"Paste Value");
    } else {
        RemoveMenuItemByName(menu, u"Paste");
        RemoveMenuItemByName(menu, u"Paste Parameter");
        if (!facts.valuePaste) {
            RemoveMenuItemByName(menu, u"Paste Value");
        }
    }
    if (!facts.canClearValue) {
        DeleteCommand(menu, ids::ClearParameterValue);
    }
}

// Runs from general rules to those of the row's type. The choice between flat entries and popups
// has to come before the type rules, because DeleteCommand removes just the first match.
void decideRow(Menu& menu, const MenuFacts& facts) {
    setEditDefinition(menu, facts);
    // A value already initialised from a source keeps the "Initialize Using" popup whatever the
    // other conditions say, except on an internal shortcut.
    const bool initialised = facts.initialisedFromSource && !facts.nodeIsInternalShortcut;
    if (!initialised && (facts.errorHandling || facts.nodeIsInternalShortcut || !facts.legalTypesLoaded ||
                         !facts.typeMayBeInitialised || facts.initializeUsingOptOut)) {
        RemoveMenuItemByName(menu, u"Initialize Using");
    }
    // A row that is already linked to a data property keeps this entry even without a parent
    // component or an input port.
    if (!sameText(facts.type.c_str(), u"LinkDataPropertyType") && (!facts.hasParentComponent || !facts.hasInputPort)) {
        DeleteCommand(menu, ids::InitializeUsingDataProperty);
    }
    // Marks the source in use; when its entry has been removed, nothing is marked.
    if (MenuEntry* checked = FindCommand(menu, facts.initUsingCommand)) {
        checked->checked = true;
    }
    // All conditions must hold; a single one that fails takes "Promote..." out of the menu.
    const bool promote = facts.hasParentComponent && !facts.globalTokenPromoted && !facts.linkType &&
                         !facts.evalOnInitExpression && !facts.customComplexType &&
                         facts.interfaceBuilderCommand != ids::InterfaceBuilderImpl && !facts.errorHandling;
    if (!promote) {
        DeleteCommand(menu, ids::Promote);
    }
    if (!facts.hasParentComponent || !facts.linkPromoted) {
        DeleteCommand(menu, ids::Unpromote);
    }
    if (facts.errorHandling) {
        DeleteCommand(menu, ids::EditParameter);
    }
    if (!facts.hasParentComponent || !facts.hasParentCandidates) {
        DeleteCommand(menu, ids::InitializeUsingParentParameter);
    }
    // The template holds copy and paste both flat and as popups, and one form must go. Shift keeps
    // the "Copy" popup; otherwise the flat "Copy Name" and "Copy Value" stay. With shift, the
    // paste entries are left for the steps below to decide.
    if (facts.shift) {
        RemoveMenuItemByName(menu, u"Copy Name");
        RemoveMenuItemByName(menu, u"Copy Value");
    } else {
        RemoveMenuItemByName(menu, u"Copy");
        RemoveMenuItemByName(menu, u"Paste");
        RemoveMenuItemByName(menu, u"Paste Parameter");
    }
    const char16_t* type = facts.type.c_str();
    if (!sameText(type, u"URLType") && !sameText(type, u"LinkTextURLType") && !facts.origTypeIsURL) {
        DeleteCommand(menu, ids::InitializeUsingProvidedContent);
    }
    if (sameText(type, u"GroupType")) {
        // Only one form of the copy entries is left by now, so one call is enough: with shift it
        // removes "Value" inside the "Copy" popup, without shift the flat "Copy Value".
        DeleteCommand(menu, ids::CopyParameterValue);
        DeleteCommand(menu, ids::ClearParameterValue);
        removePastes(menu);
    } else if (sameText(type, u"PasswordType")) {
        // A password's value cannot be copied or pasted over from the menu, but its name can still
        // be copied.
        DeleteCommand(menu, ids::CopyParameterValue);
        removePastes(menu);
    } else if (facts.running) {
        removePastes(menu);
        RemoveMenuItemByName(menu, u"Initialize Using");
        // The component entry is listed by facts.interfaceBuilderCommand because setEditDefinition
        // has already replaced its id.
        for (int command : {ids::ClearParameterValue, ids::Promote, ids::Unpromote, ids::EditParameter,
                            facts.interfaceBuilderCommand}) {
            DeleteCommand(menu, command);
        }
    } else {
        decidePastes(menu, facts);
    }
}

}  // namespace

// 555 is the menu without a row and 558 the read-only one. Every other id, 557 included, gets the
// full menu of an editable row.
Menu LoadMenu(int id) {
    switch (id) {
    case 555:
        return {item(ids::InterfaceBuilderParam, u"Edit Component..."),
                item(ids::AutofillParameters, u"Autofill Parameters..."), item(ids::PasteParameter, u"Paste Parameter"),
                item(ids::CollapseAll, u"Collapse All"), item(ids::ExpandAll, u"Expand All")};
    case 558:
        return {item(ids::CopyParameterName, u"Copy Name"), item(ids::CopyParameterValue, u"Copy Value"),
                item(ids::CollapseAll, u"Collapse All"), item(ids::ExpandAll, u"Expand All")};
    default:
        return {item(ids::EditParameter, u"Edit Parameter..."),
                item(ids::InterfaceBuilderParam, u"Edit Component..."),
                item(ids::Promote, u"Promote..."),
                item(ids::Unpromote, u"Unpromote"),
                separator(),
                item(ids::CopyParameterName, u"Copy Name"),
                item(ids::CopyParameterValue, u"Copy Value"),
                popup(u"Copy", {item(ids::CopyParameter, u"Parameter"), item(ids::CopyParameterName, u"Name"),
                                item(ids::CopyParameterValue, u"Value")}),
                item(ids::PasteParameter, u"Paste Parameter"),
                item(ids::PasteParameterValue, u"Paste Value"),
                popup(u"Paste", {item(ids::PasteParameter, u"Parameter"), item(ids::PasteParameterValue, u"Value")}),
                item(ids::ClearParameterValue, u"Clear Value"),
                separator(),
                popup(u"Initialize Using",
                      {item(ids::InitializeUsingParameterValue, u"Parameter Value"),
                       item(ids::InitializeUsingGlobalProperty, u"Global Property..."),
                       item(ids::InitializeUsingDataProperty, u"Data Property..."),
                       item(ids::InitializeUsingParentParameter, u"Parent Parameter..."),
                       item(ids::InitializeUsingExpression, u"KestrelScript..."),
                       item(ids::InitializeUsingProvidedContent, u"Provided Content...")}),
                separator(),
                item(ids::CollapseAll, u"Collapse All"),
                item(ids::ExpandAll, u"Expand All")};
    }
}

// Searches depth first in menu order, and command 0 finds nothing. The pointer leads into the
// menu's own vector, so it must not be used after entries are added or removed.
MenuEntry* FindCommand(Menu& menu, int command) {
    for (MenuEntry& entry : menu) {
        if (!entry.separator && entry.command == command && command != 0) {
            return &entry;
        }
        if (entry.IsPopup()) {
            if (MenuEntry* found = FindCommand(entry.children, command)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Removes the first match only, in the order FindCommand uses, and returns at once because the
// erase invalidates the iterator. A command present both flat and in a popup needs a second call
// to disappear entirely.
bool DeleteCommand(Menu& menu, int command) {
    for (auto it = menu.begin(); it != menu.end(); ++it) {
        if (!it->separator && it->command == command && command != 0) {
            menu.erase(it);
            return true;
        }
        if (it->IsPopup() && DeleteCommand(it->children, command)) {
            return true;
        }
    }
    return false;
}

// Compares without regard to case and does not enter popups: "Paste" removes the whole popup,
// while "Value" inside "Copy" cannot be reached this way.
bool RemoveMenuItemByName(Menu& menu, const char16_t* text) {
    for (auto it = menu.begin(); it != menu.end(); ++it) {
        if (!it->separator && sameText(it->text.c_str(), text)) {
            menu.erase(it);
            return true;
        }
    }
    return false;
}

// Looks at the top level only and removes a separator only if it directly adjoins the command's
// entry on the chosen side. If the neighbour is something else, nothing changes.
void RemoveMenuSeparator(Menu& menu, int command, bool before) {
    for (std::size_t i = 0; i < menu.size(); ++i) {
        if (menu[i].separator || menu[i].command != command) {
            continue;
        }
        if (before && i > 0 && menu[i - 1].separator) {
            menu.erase(menu.begin() + static_cast<std::ptrdiff_t>(i - 1));
        } else if (!before && i + 1 < menu.size() && menu[i + 1].separator) {
            menu.erase(menu.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
        // The first entry with the command settles it, whether or not a separator was removed.
        return;
    }
}

// Reduces each run of separators to one: A, -, -, -, B becomes A, -, B. A single separator at the
// start or end of the menu stays.
void RemoveExtraSeparators(Menu& menu) {
    for (std::size_t i = 1; i < menu.size();) {
        if (menu[i].separator && menu[i - 1].separator) {
            // The index stays put after an erase, since the next entry has moved into this place
            // and must be compared too.
            menu.erase(menu.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Without a row, readOnly plays no part.
int MenuIdOf(const MenuFacts& facts) {
    if (!facts.hasRow) {
        return 555;
    }
    return facts.readOnly ? 558 : 557;
}

// The read-only menu 558 passes through without row rules; only the group and separator steps
// below can change it.
Menu DecideMenu(const MenuFacts& facts) {
    const int id = MenuIdOf(facts);
    Menu menu = LoadMenu(id);
    if (id == 555) {
        decideNoRow(menu, facts);
    } else if (id == 557) {
        decideRow(menu, facts);
    }
    if (!facts.hasGroupRows) {
        // The separator is located through "Collapse All", so it has to go before that entry does.
        RemoveMenuSeparator(menu, ids::CollapseAll, true);
        DeleteCommand(menu, ids::CollapseAll);
        DeleteCommand(menu, ids::ExpandAll);
    }
    // Runs last, as the removals above can leave separators side by side.
    RemoveExtraSeparators(menu);
    return menu;
}

namespace {

// A popup takes several lines: "[Copy", then its entries, then "]". A separator is "-", and a
// checked entry ends in "*", as in "Parameter Value*".
void describeInto(const Menu& menu, std::vector<kestrel::WideString>& out) {
    for (const MenuEntry& entry : menu) {
        kestrel::WideString line;
        if (entry.separator) {
            out.push_back(kestrel::WideString(u"-"));
            continue;
        }
        if (entry.IsPopup()) {
            line.format(u"[%ls", entry.text.c_str());
            out.push_back(line);
            describeInto(entry.children, out);
            out.push_back(kestrel::WideString(u"]"));
            continue;
        }
        line.format(u"%ls%ls", entry.text.c_str(), entry.checked ? u"*" : u"");
        out.push_back(line);
    }
}

}  // namespace

// False means there is nothing that may be copied: no property, or a password. An empty or
// unreadable value still gives true, with an empty text.
bool CopyableValueText(const kestrel::iProperty* property, kestrel::WideString& text) {
    text = u"";
    if (property == nullptr) {
        return false;
    }
    const auto* parameter = static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
    if (parameter != nullptr && sameText(parameter->getType(), u"PasswordType")) {
        return false;
    }
    kestrel::Array<kestrel::WideString> items;
    property->getValue().getArray(items);
    // Of several items only the first is copied; with one or none the value is read as a string
    // instead.
    if (items.getSize() > 1) {
        text = items[0];
        return true;
    }
    // Covers a failed read as well as a null string, so the caller gets an empty text in both
    // cases.
    if (!property->getValue().findString(text) || text.c_str() == nullptr) {
        text = u"";
    }
    return true;
}

std::vector<kestrel::WideString> Describe(const Menu& menu) {
    std::vector<kestrel::WideString> out;
    describeInto(menu, out);
    return out;
}

}  // namespace parammenu
