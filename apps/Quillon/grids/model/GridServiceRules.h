// The rules of the grid's services for the type dialogs that keep apart from widgets: the SQL
// graphics mode that follows an SQL text, the retirement of link options from format settings,
// and the text about missing SOAP parameters.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

namespace gridservices {

// For an SQL query parameter: a statement typed by hand leaves the graphical builder
// ("VLT_SQLGraphicsMode" false, declared when missing); an empty one returns to it where the
// setting exists. Other parameters change nothing.
void UpdateSQLGraphicsMode(kestrel::iPropertyCollection& collection, const kestrel::iProperty* property);

// The format settings without their link-options entry at index: the texts at index + 1, index and
// index - 1 go, in that order (those that exist).
void RemoveLinkOptionsEntry(kestrel::Array<kestrel::WideString>& texts, int index);

// What the user is told when link options leave the format parameter: with settings already on the
// link-options parameter, that the format's (shown as shownSettings) are dropped; without, that
// they move there.
kestrel::WideString LinkOptionsRetiredText(const kestrel::WideString& formatName, const kestrel::WideString& linkOptionsName,
                                           bool linkOptionsHadValue, const kestrel::WideString& shownSettings);

// The SOAP dialog's message for a missing parameter (none named: some are missing).
kestrel::WideString MissingSoapParameterText(const kestrel::WideString& name);

}  // namespace gridservices
