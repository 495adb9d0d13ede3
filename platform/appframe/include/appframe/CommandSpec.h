// appframe::CommandSpec: the facts of one command written once: its id, stable name, menu text,
// keys and tooltip, which the command table, the menus, the toolbars and the context menus all take.
#pragma once

#include <cstdint>

namespace appframe {

using CommandId = std::uint32_t;

// One command as the user meets it. A command that menus show in different words has a spec for
// each wording (same id, its own name); only one of them may carry keys.
//
// Specs are constants of the area that owns the command, written as
//   inline constexpr appframe::CommandSpec FileOpen{57601, u"file.open", u"&Open Protocol...", u"Ctrl+O",
//                                                   u"Open an existing protocol\nOpen"};
// and live as long as the program.
struct CommandSpec {
    CommandId id = 0;
    // Unique among the program's specs: "file.open", "view.canvas.save".
    const char16_t* name = nullptr;
    // The menu text with its "&" before the mnemonic, without keys ("&Open Protocol...").
    const char16_t* text = nullptr;
    // The keys that run the command, in the portable form ("Ctrl+O", "Shift+F5"); several are
    // separated by "|" ("Ctrl+Z|Alt+Backspace") and the first is the one menus show. Null: none.
    const char16_t* keys = nullptr;
    // The status-bar prompt and, after a "\n", the tooltip title ("Create a new Protocol\nNew"); a text
    // without "\n" is both. Null: the menu text without its "&" and "...".
    const char16_t* tooltip = nullptr;
    // A mouse gesture that menus show beside the text and that is no key ("Shift+DblClick"). Null: none.
    const char16_t* gesture = nullptr;
};

}  // namespace appframe
