// CSaveComponentRules: what OK of the save dialog accepts, and the database path it hands back.
#pragma once

#include "kestrel/BaseString.h"

// The checks run in this order on the name with its leading and trailing blanks removed: a name,
// then (outside folder mode) a name without "\" or "/", then a folder below the database root.
// The folder is the database path the user chose, "/" between its parts.
class CSaveComponentRules {
public:
    // The configuration's mode bit of a destination folder chosen for a move or copy.
    static constexpr unsigned int FlagChooseFolder = 32;

    static const char16_t* const kNoFileName;        // "No file name found"
    static const char16_t* const kInvalidCharacter;  // "Invalid character(s) found in file name.  A ..."
    static const char16_t* const kRootLevel;         // "Unable to save component at the Root level"

    // The name trimmed in place; empty when OK may close the dialog, else the refusal to show.
    static kestrel::WideString CheckOK(kestrel::WideString& name, const kestrel::WideString& folder, unsigned int flags);
    // The folder without its leading delimiters: empty at the database root.
    static kestrel::WideString PathOnly(const kestrel::WideString& folder);
    // The trimmed name alone in folder mode; otherwise the folder, its own delimiter ("\\" when it
    // has none) and the name (the name alone at the root).
    static kestrel::WideString PathName(const kestrel::WideString& folder, const kestrel::WideString& name,
                                        unsigned int flags);
};
