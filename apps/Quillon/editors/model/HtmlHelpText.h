// The texts the HTML help editor inserts: the tags it wraps a selection in, its list and table
// skeletons, and links that call the page's DoLink.
#pragma once

#include "kestrel/BaseString.h"

namespace htmlhelp {

// The commands of the help editor's menu.
enum Command : int {
    CmdUndo = 33793,
    CmdRedo = 33794,
    CmdCut = 33795,
    CmdCopy = 33796,
    CmdPaste = 33797,
    CmdHttpLink = 33042,
    CmdComponentLink = 33043,
    CmdParagraph = 33782,
    CmdBold = 33783,
    CmdItalics = 33784,
    CmdUnderline = 33785,
    CmdCode = 33786,
    CmdPre = 33787,
    CmdBulletedList = 33789,
    CmdNumberedList = 33790,
    CmdTable = 33791,
    CmdParameterHelpReference = 33792,
    CmdComponentHelpReference = 33931,
};

struct Wrap {
    const char16_t* open;
    const char16_t* close;
};

// The opening and closing texts of a wrapping command; null texts for any other command.
Wrap WrapOf(int command);
// The selection wrapped by the command's texts (nothing selected: the two texts alone).
kestrel::WideString Wrapped(int command, const kestrel::WideString& selection);

// An address made safe to stand inside the link's quoted script call: backslashes doubled, an
// apostrophe written as %5C%27, a %27 not already after %5C given it, a double quote as %22.
kestrel::WideString EscapeLinkAddress(const kestrel::WideString& address);
// <a href="javascript:DoLink('value')">text</a>; value is taken as given (escape it first).
kestrel::WideString LinkText(const kestrel::WideString& text, const kestrel::WideString& value);

}  // namespace htmlhelp
