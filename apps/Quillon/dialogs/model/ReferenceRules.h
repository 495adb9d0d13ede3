// The select-reference dialog's rules: what each kind shows, the reference texts, and the
// selection remembered from one opening to the next.
#pragma once

#include "kestrel/BaseString.h"

namespace reference {

// The kinds the callers ask for.
constexpr int kParameterHelp = 2;
constexpr int kComponentHelp = 4;
constexpr int kEnableScript = 8;
constexpr int kValidationScript = 16;
constexpr int kLegalValuesScript = 32;
constexpr int kParameter = 64;

// The part of the title "Select %ls Reference" and the label over the views; empty for other kinds.
const char16_t* TitlePart(int kind);
const char16_t* ViewLabel(int kind);
// "Select <part> Reference" (two blanks for a kind without a part).
kestrel::WideString Title(int kind);
// How many views the kind shows: one for 2 to 32, five tabs for 64, none else.
int ViewCount(int kind);
// Whether the kind lists the component's parameters (all but component help).
bool ListsParameters(int kind);

// The last library GUID, component display name and parameter name chosen with OK, for the process.
struct Selection {
    kestrel::WideString library;
    kestrel::WideString component;
    kestrel::WideString parameter;
};
Selection& Remembered();

// The caller's current reference (bare form, "G!C!P") taken into the remembered selection: the first
// part is the library, a second the component, a third the parameter; with fewer than three parts
// the parameter is the caller's default name. An empty reference changes nothing.
void TakeCurrentReference(const kestrel::WideString& current, const kestrel::WideString& defaultName, Selection& into);

// "$(!G!C!P)" (full) or "G!C!P"; kind 4 names the help element: "...!ComponentHelp[2]". Empty when a
// part is missing.
kestrel::WideString ReferenceText(const Selection& chosen, int kind, bool full);

}  // namespace reference
