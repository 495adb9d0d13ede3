// CInPlaceListRules: what the in-place lists preselect, which flags they write back, and the
// check list's committed text.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The flags are the caller's, one per item (0 or 1); a flags array shorter than the items is an
// InvalidIndexException from the operation that reads or writes it.
using SelectionFlags = kestrel::Array<std::int32_t>;

class CInPlaceListRules {
public:
    // The entry a one-choice list opens on: the last item whose flag is set, else 0. With sorted
    // entries (their order given by sortedItems) and a current text, the first entry equal to it.
    static int PreselectedEntry(const kestrel::Array<kestrel::WideString>& items, const SelectionFlags* flags,
                                const std::vector<kestrel::WideString>* sortedItems);
    // Every flag cleared, then with a selection each item equal to it (A to Z folded) set.
    static void RewriteSelectionFlags(const kestrel::Array<kestrel::WideString>& items, SelectionFlags* flags,
                                      const kestrel::WideString* selected);
    // The ticked items joined by "," (an item holding "," or a quote in quotes); the flags are
    // cleared and set again for the ticked ones. Items lose their leading white space.
    static kestrel::WideString CheckedText(const kestrel::Array<kestrel::WideString>& items,
                                           const std::vector<bool>& ticked, SelectionFlags* flags);
    // Ctrl+A in a check list: every item to the opposite of the first one's state.
    static void ToggleAll(std::vector<bool>& ticked);
};
