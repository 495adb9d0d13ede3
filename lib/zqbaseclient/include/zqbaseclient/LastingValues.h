// Lasting values: values that many properties hold alike (the texts and lists a designer's node
// declares on every component, what the error-handling display form remembers of each parameter).
// Each different one is made once and shared by the properties that hold it (CProperty::ShareValue)
// rather than copied into each; a property that changes its value takes a copy of its own then.
// Whole metadata lists that many properties hold alike are shared the same way
// (CProperty::ShareMetaData), each made once for the key its maker gives it.
//
// Never freed, so that no sharer outlives one at exit. At most kLastingValues different values are
// kept, and only texts of at most kLongestLastingText units, so that values that differ from
// property to property cannot grow the table without end: past that, a property holds its own copy,
// as it would without the table. Safe to use from several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
class Value;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

namespace zqb {

constexpr std::size_t kLastingValues = 512;
constexpr std::uint32_t kLongestLastingText = 256;

// property's value becomes the text value of text (null stays a null text), as setValue(text) would
// make it: shared when the table holds or takes it and the property is a CProperty, else setValue.
void SetLastingText(kestrel::iProperty& property, const char16_t* text);
// An integer value of number, likewise.
void SetLastingInteger(kestrel::iProperty& property, int number);
// A text array value of texts, likewise.
void SetLastingTexts(kestrel::iProperty& property, const kestrel::Array<kestrel::WideString>& texts);
// property shares lasting, a value the caller made once and never frees; a property of another
// class than CProperty takes a copy.
void ShareLastingValue(kestrel::iProperty& property, const kestrel::Value& lasting);

// The lasting metadata list of key: made on the first asking by make, which fills the new, empty
// list (with lasting values where it can), and the same list for every later asking of the same
// key, whose entries must then be what make would put there. Null when the table holds
// kLastingValues lists already: the caller gives the property a list of its own.
const kestrel::iPropertyCollection* LastingMetaData(const std::u16string& key,
                                                    const std::function<void(kestrel::iPropertyCollection&)>& make);
// property's metadata list becomes lasting (CProperty::ShareMetaData), its flags word left as it
// is; a property of another class than CProperty takes a copy of the list.
void ShareLastingMetaData(kestrel::iProperty& property, const kestrel::iPropertyCollection& lasting);

}  // namespace zqb
