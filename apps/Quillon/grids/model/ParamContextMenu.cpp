// The context menus of the parameter grids and the decision which entries a right click keeps.
#include "grids/model/ParamContextMenu.h"

#include "kestrel/Array.h"
#include "kestrel/CText.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace parammenu {

namespace {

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

MenuEntry popup(const char16_t* text, std::vector<MenuEntry> children) {
    MenuEntry entry;
    entry.text = text;
    entry.children = std::move(children);
    return entry;
}

bool sameText(const char16_t* a, const char16_t* b) { return kestrel::compareNoCase(a, b) == 0; }

void removePastes(Menu& menu) {
    RemoveMenuItemByName(menu, u"Paste");
    RemoveMenuItemByName(menu, u"Paste Parameter");
    RemoveMenuItemByName(menu, u"Paste Value");
}

void setEditDefinition(Menu& menu, const MenuFacts& facts) {
    if (MenuEntry* entry = FindCommand(menu, 33733)) {
        entry->command = facts.interfaceBuilderCommand;
        entry->text = facts.editMenuText;
    }
}

void decideNoRow(Menu& menu, const MenuFacts& facts) {
    setEditDefinition(menu, facts);
    if (facts.canPasteParameter && facts.shift) {
        if (MenuEntry* paste = FindCommand(menu, 33741)) {
            paste->text.format(u"Paste Parameter \"%ls\"", facts.clipboardParameterName.c_str() != nullptr
                                                               ? facts.clipboardParameterName.c_str()
                                                               : u"");
        }
    } else {
        DeleteCommand(menu, 33741);
    }
    if (!facts.canAutofill) {
        DeleteCommand(menu, 33981);
    }
}

// Step 15's last rule: a row of an editable view whose protocol does not run.
void decidePastes(Menu& menu, const MenuFacts& facts) {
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
        DeleteCommand(menu, 33881);
    }
}

void decideRow(Menu& menu, const MenuFacts& facts) {
    setEditDefinition(menu, facts);
    const bool initialised = facts.initialisedFromSource && !facts.nodeIsInternalShortcut;
    if (!initialised && (facts.errorHandling || facts.nodeIsInternalShortcut || !facts.legalTypesLoaded ||
                         !facts.typeMayBeInitialised || facts.initializeUsingOptOut)) {
        RemoveMenuItemByName(menu, u"Initialize Using");
    }
    if (!sameText(facts.type.c_str(), u"LinkDataPropertyType") && (!facts.hasParentComponent || !facts.hasInputPort)) {
        DeleteCommand(menu, 33747);
    }
    if (MenuEntry* checked = FindCommand(menu, facts.initUsingCommand)) {
        checked->checked = true;
    }
    const bool promote = facts.hasParentComponent && !facts.globalTokenPromoted && !facts.linkType &&
                         !facts.evalOnInitExpression && !facts.customComplexType &&
                         facts.interfaceBuilderCommand != 33734 && !facts.errorHandling;
    if (!promote) {
        DeleteCommand(menu, 33758);
    }
    if (!facts.hasParentComponent || !facts.linkPromoted) {
        DeleteCommand(menu, 33760);
    }
    if (facts.errorHandling) {
        DeleteCommand(menu, 33731);
    }
    if (!facts.hasParentComponent || !facts.hasParentCandidates) {
        DeleteCommand(menu, 33754);
    }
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
        DeleteCommand(menu, 33765);
    }
    if (sameText(type, u"GroupType")) {
        DeleteCommand(menu, 33750);
        DeleteCommand(menu, 33881);
        removePastes(menu);
    } else if (sameText(type, u"PasswordType")) {
        DeleteCommand(menu, 33750);
        removePastes(menu);
    } else if (facts.running) {
        removePastes(menu);
        RemoveMenuItemByName(menu, u"Initialize Using");
        for (int command : {33881, 33758, 33760, 33731, facts.interfaceBuilderCommand}) {
            DeleteCommand(menu, command);
        }
    } else {
        decidePastes(menu, facts);
    }
}

}  // namespace

Menu LoadMenu(int id) {
    switch (id) {
    case 555:
        return {item(33733, u"Edit Component..."), item(33981, u"Autofill Parameters..."), item(33741, u"Paste Parameter"),
                item(33736, u"Collapse All"), item(33737, u"Expand All")};
    case 558:
        return {item(33756, u"Copy Name"), item(33750, u"Copy Value"), item(33736, u"Collapse All"),
                item(33737, u"Expand All")};
    default:
        return {item(33731, u"Edit Parameter..."),
                item(33733, u"Edit Component..."),
                item(33758, u"Promote..."),
                item(33760, u"Unpromote"),
                separator(),
                item(33756, u"Copy Name"),
                item(33750, u"Copy Value"),
                popup(u"Copy", {item(33774, u"Parameter"), item(33756, u"Name"), item(33750, u"Value")}),
                item(33741, u"Paste Parameter"),
                item(33749, u"Paste Value"),
                popup(u"Paste", {item(33741, u"Parameter"), item(33749, u"Value")}),
                item(33881, u"Clear Value"),
                separator(),
                popup(u"Initialize Using",
                      {item(33775, u"Parameter Value"), item(33773, u"Global Property..."),
                       item(33747, u"Data Property..."), item(33754, u"Parent Parameter..."),
                       item(33755, u"KestrelScript..."), item(33765, u"Provided Content...")}),
                separator(),
                item(33736, u"Collapse All"),
                item(33737, u"Expand All")};
    }
}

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

bool RemoveMenuItemByName(Menu& menu, const char16_t* text) {
    for (auto it = menu.begin(); it != menu.end(); ++it) {
        if (!it->separator && sameText(it->text.c_str(), text)) {
            menu.erase(it);
            return true;
        }
    }
    return false;
}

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
        return;
    }
}

void RemoveExtraSeparators(Menu& menu) {
    for (std::size_t i = 1; i < menu.size();) {
        if (menu[i].separator && menu[i - 1].separator) {
            menu.erase(menu.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

int MenuIdOf(const MenuFacts& facts) {
    if (!facts.hasRow) {
        return 555;
    }
    return facts.readOnly ? 558 : 557;
}

Menu DecideMenu(const MenuFacts& facts) {
    const int id = MenuIdOf(facts);
    Menu menu = LoadMenu(id);
    if (id == 555) {
        decideNoRow(menu, facts);
    } else if (id == 557) {
        decideRow(menu, facts);
    }
    if (!facts.hasGroupRows) {
        RemoveMenuSeparator(menu, 33736, true);
        DeleteCommand(menu, 33736);
        DeleteCommand(menu, 33737);
    }
    RemoveExtraSeparators(menu);
    return menu;
}

namespace {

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
    if (items.getSize() > 1) {
        text = items[0];
        return true;
    }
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
