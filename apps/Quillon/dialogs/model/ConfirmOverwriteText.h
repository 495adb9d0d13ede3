// The texts of the overwrite question: the headline and each item's details line.
#pragma once

#include "kestrel/BaseString.h"

struct ComponentDefStruct;

namespace ConfirmOverwriteText {

// "component" for an item used as a component (subprotocols among them), else "protocol".
const char16_t* KindWord(const ComponentDefStruct& item);
// "This folder already contains a <kind> named "<name>"."
kestrel::WideString Headline(const ComponentDefStruct& existing);
// ", Status: Owner Access Only", then (after " | " or ", Status: ") "Private versions owned by <holder>"
// while the item has private versions; empty when neither.
kestrel::WideString GetStatusDisplay(const ComponentDefStruct& item);
// The registration date as "<month>-<day>-<year>, hh:mm:ss", the month by its short name.
kestrel::WideString GetDTDisplay(const kestrel::WideString& dateText);
// "Author: <owner><status>\nVersion: <n>, Modified: <date>"
kestrel::WideString Details(const ComponentDefStruct& item);

}  // namespace ConfirmOverwriteText
