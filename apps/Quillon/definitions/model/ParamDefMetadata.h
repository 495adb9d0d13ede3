// paramdefmeta: the metadata page's entries over the parameter's metadata collection: which are
// listed, what a committed cell and a delete change, the duplicate test and the help text.
#pragma once

#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}  // namespace kestrel

namespace paramdefmeta {

// The metadata flag of an entry kept but not shown.
constexpr unsigned kHiddenMetadata = 0x80;

struct Entry {
    kestrel::WideString name;
    kestrel::WideString value;
};

// The entries in the collection's order, without hidden ones and reserved names.
std::vector<Entry> ListedEntries(const kestrel::iPropertyCollection& metadata);

// A committed name or value. A new row whose name an entry already has (a hidden one) brings that
// entry back and shows its value, which is answered; a new name defines an entry with the value
// text. An existing row sets its entry's value; a renamed row replaces the entry of the old name
// with one of the new name. An empty name stores nothing. Answers the value text the row shows.
kestrel::WideString Commit(kestrel::iPropertyCollection& metadata, bool newRow, const kestrel::WideString& oldName,
                           const kestrel::WideString& name, const kestrel::WideString& value);
// Removes the entry of the name; nothing for an empty name.
void Delete(kestrel::iPropertyCollection& metadata, const kestrel::WideString& name);

// Whether a row other than row has the name. Letter case is ignored: the collection finds its
// entries without case, so two rows differing only in case would share one entry.
bool IsDuplicate(const kestrel::Array<kestrel::WideString>& names, const char16_t* name, int row);

// The help shown for a selected name: the predefined entry's help when there is one, else the
// user-defined text for a name and the default text without one.
extern const char16_t* const kDefaultHelp;
extern const char16_t* const kUserDefinedHelp;
kestrel::WideString HelpText(const kestrel::WideString& name, const kestrel::WideString* predefinedHelp);

}  // namespace paramdefmeta
