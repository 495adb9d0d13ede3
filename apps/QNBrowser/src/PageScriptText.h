// The texts of the page scripts (scripts/Walker.js, scripts/PageBridge.js), made by the build.
#pragma once

namespace qnbrowser {

extern const char16_t* const kWalkerScript;
extern const char16_t* const kPageBridgeScript;

}  // namespace qnbrowser
