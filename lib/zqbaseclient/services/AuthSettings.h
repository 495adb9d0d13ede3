// The key texts of password texts and credentials strings, read from the settings store.
#pragma once

#include "kestrel/BaseString.h"

// Where the authentication key texts are set.
inline constexpr const char16_t* kAuthSettingsPath = u"Software\\Veltrane\\Authentication";

// key: the text setting `name` of kAuthSettingsPath as UTF-8, or fallback when it is missing, empty
// or not text. The built-in key texts are only the settings' defaults, so that a site can change
// them without a new build.
void authKeySetting(const char16_t* name, const char* fallback, kestrel::NarrowString& key);
