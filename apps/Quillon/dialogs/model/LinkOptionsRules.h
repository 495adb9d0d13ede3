// The link options text: "200", the window type, seven "True"/"False" flags, width and height;
// how it is read from its older forms, what a window type's choice sets, and its display text.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace linkoptions {

using Texts = kestrel::Array<kestrel::WideString>;

// The window types, in the order of the dialog's radio buttons.
enum WindowType : int {
    SameWindow,
    NewWindow,
    PopupWindow,
    SameTessaryTab,
    NewTessaryTab,
    LeftTessaryPane,
    InheritFromForm,
    WindowTypeCount,
};

// The flags, in the order they are written after the window type.
enum Flag : int { StatusBar, Toolbar, MenuBar, Resizable, ScrollBars, AddressBar, WindowSize, FlagCount };

struct Options {
    int windowType = SameWindow;
    bool flags[FlagCount] = {true, true, true, true, true, true, false};
    kestrel::WideString width{u""};
    kestrel::WideString height{u""};
};

// What the dialog lets the user change for the options as they stand.
struct EnableStates {
    bool bars = false;        // status bar, toolbar, menu bar, scroll bars, address bar
    bool resizable = false;   // resizable and window size
    bool size = false;        // width and height
};

// The text written for a window type.
const char16_t* WindowTypeText(int windowType);
// The window type of a text, the older names included (letters A to Z folded); -1 for none.
int ReadWindowType(const kestrel::WideString& text);
// The options text split at commas (double quotes group).
Texts Split(const kestrel::WideString& text);
// The options of the elements. The dialog's kind 2 reads missing options as "Inherit from Form".
// Fails with "Unsupported Link Options version: %ls" or "Unsupported window type: %ls".
Options Read(const Texts& elements, int kind);
// What choosing a window type sets.
Options DefaultsFor(int windowType);
// What turning the window size on or off sets.
void SetWindowSize(Options& options, bool on);
EnableStates EnableStatesOf(const Options& options);
// The whole options text; empty width and height are written "0".
kestrel::WideString Write(const Options& options);
// The window type element of an options text: empty, element 0 of one, else element 1.
kestrel::WideString GetWindowTypeText(const kestrel::WideString& text);
// The one-line text of a "LinkOptionsType" value (its element 0 holds the options text); an empty
// value fails with the array's index error.
kestrel::WideString GetDisplayValue(const Texts& value);

}  // namespace linkoptions
