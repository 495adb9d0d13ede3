// Comparison of properties, property collections and lists of texts (kestrel::util).
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {

struct iProperty;
struct iPropertyCollection;

namespace util {

// Same name (exact), values that compare equal and the same metadata (flag words and metadata
// lists); false when either is none.
bool areIdenticalProperties(const iProperty* a, const iProperty* b);
// Same size and identical properties position by position; false when either is none.
bool areIdenticalPropertyCollections(const iPropertyCollection* a, const iPropertyCollection* b);
// Sorts the properties of second (looked up by name in first) into onlyInSecond, changed and
// same, and those of first that second lacks into onlyInFirst. Nothing happens when either
// collection is none.
void comparePropertyContainers(const iPropertyCollection* first, const iPropertyCollection* second,
                               Array<const iProperty*>& onlyInSecond, Array<const iProperty*>& onlyInFirst,
                               Array<const iProperty*>& changed, Array<const iProperty*>& same);
// The texts of second go to inBoth or onlyInSecond, those of first that second lacks to
// onlyInFirst; exact false folds A-Z. A missing text equals an empty one.
void compareStringArrays(const Array<WideString>& first, const Array<WideString>& second, bool exact,
                         Array<WideString>& onlyInSecond, Array<WideString>& onlyInFirst, Array<WideString>& inBoth);

}  // namespace util
}  // namespace kestrel
