// editorsettings: the three display switches every editor view starts with, kept per user.
#pragma once

#include "kestrel/BaseString.h"

namespace editorsettings {

constexpr const char16_t* kLineNumbers = u"ShowLineNumbers";
constexpr const char16_t* kFolding = u"ShowFolding";
constexpr const char16_t* kLineWrapping = u"ShowLineWrapping";

// A switch is on exactly when its stored value is 1; nothing stored is off.
struct Switches {
    bool lineNumbers = false;
    bool folding = false;
    bool lineWrapping = false;
};

// The switches under the designer's editor settings key, or under another key (tests).
Switches Load();
Switches Load(const kestrel::WideString& key);
// Stores 1 or 0 under the switch's name.
void Store(const char16_t* name, bool on);
void Store(const kestrel::WideString& key, const char16_t* name, bool on);

// A number under a key (created when missing on writing); false when none is stored.
bool ReadNumber(const kestrel::WideString& key, const char16_t* name, int& value);
void WriteNumber(const kestrel::WideString& key, const char16_t* name, int value);

}  // namespace editorsettings
