// The prompt that overrides a format supplied by the current style: its texts and the remembered
// "don't ask again" choice.
#pragma once

#include "kestrel/BaseString.h"

namespace overrideformat {

// "Override <format> Format".
kestrel::WideString Caption(const kestrel::WideString& format);
// Why a style's format cannot be edited and the question whether to add an own one, with an empty
// line between them (CR LF).
kestrel::WideString Message(const kestrel::WideString& format, const kestrel::WideString& style);

// The remembered choice, "DontAskToOverrideStyleFormat" directly under the designer's per-user key.
// True only for the value 1; a missing value, another value, a key that cannot be opened or a
// failure of the store (logged) mean asking.
bool AlwaysOverrideStyles();
// Writes 1; the key is opened, never created, so a missing key leaves the choice unremembered.
void SetAlwaysOverrideStyles();

}  // namespace overrideformat
