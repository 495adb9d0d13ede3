// The rules of the grid's services for the type dialogs that keep apart from widgets: the SQL
// graphics mode that follows an SQL text, the retirement of link options from format settings,
// and the text about missing SOAP parameters.
#pragma once

#include "grids/model/ParameterValueWriter.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
class Value;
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

// The node's error-routing badge that an error-handling row asks for after its value changed: for a
// row captioned exactly "On General Error" (or "On Data Type Error") the general-error (data-type-
// error) badge, 1 when the value sends the record out of the pass or the fail port (A-Z folded),
// else 0. No indicator for any other row.
paramwrite::IndicatorCall ErrorHandlingIndicator(const char16_t* caption, const kestrel::Value& value);

// The SOAP dialog's message for a missing parameter (none named: some are missing).
kestrel::WideString MissingSoapParameterText(const kestrel::WideString& name);

}  // namespace gridservices
