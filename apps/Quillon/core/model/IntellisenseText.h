// The list rules that every editor word list shares: sorting, one entry per line, lower case,
// narrow text, the name of a signature, and the prefix match of object names.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace intellisense {

using Texts = kestrel::Array<kestrel::WideString>;

// The class that the lists' error lines name: the application object, whose members they are.
inline constexpr const char16_t* kAppClass = u"CWyvNetApp";

// A value put under a key the map holds replaces the earlier one.
template <class Map, class V>
void PutOrReplace(Map& map, const kestrel::WideString& key, const V& value) {
    const auto found = map.find(key);
    if (found != map.end()) {
        found->getValue() = value;
    } else {
        map.put(key, value);
    }
}

// Ascending by kestrel::compareNoCase (A-Z folded, other units by code). Entries that compare equal
// keep their order, so that a list built twice from the same data is the same text.
void SortNoCase(Texts& texts);
// The server's text one unit to one byte; a unit above 255 fails with "Unable to convert character
// 0x%x".
kestrel::NarrowString Narrow(const kestrel::WideString& text);
// Appends the entry, preceded by "\n" when the list is not empty.
void AppendLine(kestrel::NarrowString& list, const kestrel::WideString& entry);
// Appends every entry in order, each as AppendLine does.
void AppendLines(kestrel::NarrowString& list, const Texts& entries);
// A-Z folded to a-z in place, nothing else.
void LowerAscii(kestrel::NarrowString& text);
// The name of a signature: when it holds a blank, everything up to and including the first blank
// goes; then, when what is left holds "(", everything from the first "(" on goes.
kestrel::WideString NameOfSignature(const kestrel::WideString& signature, bool dropFirstWord = true);
// True when the first n units of asked equal the object name of length n, A-Z folded; the asked
// name may be longer. A null asked name matches only an empty object name.
bool ObjectNameMatches(const kestrel::NarrowString& objectName, const char16_t* asked);

}  // namespace intellisense
