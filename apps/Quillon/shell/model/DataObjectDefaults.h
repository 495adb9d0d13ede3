// GetDataObjectDefaults: the values that the server's rules give a pair of keys (the format grid's
// items, the position dialog's positions), with the rules of each kind cached for the process.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class iServerDataReader;
namespace kestrel {
struct iPropertyCollection;
}

// The kind ("Format", "Position"; A-Z folded) names two data objects of the primary server: kind +
// "Parameters", one rule per property (its name the rule's key, its texts the rule's patterns), and
// kind + "Options", the values of each rule's key and the "Defaults". The text first + "!" + second
// is searched with each pattern, rule by rule in order; the first that matches gives its rule's
// values, none gives the defaults. A kind whose data objects are missing or empty gives no values
// and is asked for again at the next call; a kind read once is kept until the process ends.
// Failures of the server, the XML and the patterns pass on. UI thread only.
void GetDataObjectDefaults(const char16_t* kind, const char16_t* first, const char16_t* second,
                           kestrel::Array<kestrel::WideString>& values);

// The data object read into the collection; false when it is missing or empty.
bool ReadDataObjectProperties(iServerDataReader& reader, const char16_t* name,
                              kestrel::Ptr<kestrel::iPropertyCollection>& collection);

namespace dataobjectdefaults {
// Forgets every cached kind (tests only: the designer never refreshes the rules while it runs).
void ClearCache();
}  // namespace dataobjectdefaults
