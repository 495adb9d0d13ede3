// The context menus of the parameter grids (555 no row, 557 a row of an editable view, 558 a row of
// a read-only view) and the decision which of their entries a right click keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "grids/model/ParamMenuIds.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
}

namespace parammenu {

// One entry: a command with its text, a popup with its entries, or a separator.
struct MenuEntry {
    int command = 0;  // 0 for a popup or a separator
    kestrel::WideString text;
    bool separator = false;
    bool checked = false;
    std::vector<MenuEntry> children;  // a popup's entries
    bool IsPopup() const { return !separator && command == 0; }
};
using Menu = std::vector<MenuEntry>;

Menu LoadMenu(int id);

// The menu helpers. Deleting by command takes the first entry with that id, searching into popups
// in order; by name only top-level entries count (A-Z folded).
bool DeleteCommand(Menu& menu, int command);
bool RemoveMenuItemByName(Menu& menu, const char16_t* text);
void RemoveMenuSeparator(Menu& menu, int command, bool before);
// A separator that directly follows another one goes.
void RemoveExtraSeparators(Menu& menu);
MenuEntry* FindCommand(Menu& menu, int command);

// What the right click knows of the grid, the row, the parameter and the view.
struct MenuFacts {
    bool hasRow = false;
    bool readOnly = false;  // no edit-definition command, or a comparison view
    bool shift = false;
    int interfaceBuilderCommand = ParamMenuIds::InterfaceBuilderParam;
    kestrel::WideString editMenuText = kestrel::WideString(u"Edit Component...");
    // No row: a parameter on the clipboard may be pasted, its name, and whether autofill applies.
    bool canPasteParameter = false;
    kestrel::WideString clipboardParameterName;
    bool canAutofill = false;
    // The row's parameter.
    kestrel::WideString type;
    bool initialisedFromSource = false;  // metadata and type say so (before the shortcut rule)
    bool nodeIsInternalShortcut = false;
    bool errorHandling = false;
    bool legalTypesLoaded = false;
    bool typeMayBeInitialised = false;  // the legal-types cache defines the type
    bool initializeUsingOptOut = false;
    bool hasParentComponent = false;
    bool hasInputPort = false;
    int initUsingCommand = ParamMenuIds::InitializeUsingParameterValue;
    bool globalTokenPromoted = false;
    bool linkPromoted = false;
    bool linkType = false;
    bool evalOnInitExpression = false;
    bool customComplexType = false;
    bool hasParentCandidates = false;
    bool origTypeIsURL = false;
    bool running = false;
    bool definitionPaste = false;  // D: a definition paste onto this row is allowed
    bool valuePaste = false;       // V: a value paste is allowed
    bool canClearValue = true;
    // Whether some row directly below the first category row has child rows.
    bool hasGroupRows = false;
};

// The menu id the click shows: 555 without a row, 558 read-only, else 557.
int MenuIdOf(const MenuFacts& facts);
// The trimmed menu.
Menu DecideMenu(const MenuFacts& facts);

// The text that "Copy Value" (33750) puts on the clipboard: the value's text, a list's first item;
// false, with nothing, for a "PasswordType" parameter, whatever the menu offered.
bool CopyableValueText(const kestrel::iProperty* property, kestrel::WideString& text);

// Flattened for tests and logs: "text" per command entry, "[text]" opening a popup, "]" closing it,
// "-" for a separator; a checked entry ends with "*".
std::vector<kestrel::WideString> Describe(const Menu& menu);

}  // namespace parammenu
