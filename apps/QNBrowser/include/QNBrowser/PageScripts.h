// qnbrowser page scripts: the bridge put into every document and the wrapper of the designer's
// scripts that answer.
#pragma once

#include "kestrel/BaseString.h"

namespace qnbrowser {

// The name under which the designer publishes its bridge object on the page's web channel.
inline constexpr char16_t kBridgeObjectName[] = u"qnBridge";

// The script put into every document of a window before its own scripts: the walker, then
// qnExternal (DoLink, onPageLoaded, enableButton, clickButton, setHelp, each returning 1 at once
// and handing its walked arguments to the bridge object, queued in order until the channel is up),
// dialogArguments (Item, Exists over window.CEF) and ActiveXObject (Scripting.Dictionary only).
const char16_t* BridgeScript();

// A script that evaluates the designer's script at the page's global scope and answers the JSON
// text of [true, walked value] or [false, error text]: what it threw, or why its value was refused.
// One text crosses from the page, however large the value. The designer's script enters only as a
// string literal, never as source of its own.
kestrel::WideString AnswerScript(const kestrel::WideString& script);

}  // namespace qnbrowser
