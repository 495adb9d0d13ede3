// The text rules of an explorer pane's search box: which texts are searched, when a text is a new
// search, and which pane the search text moves to on Tab.
#pragma once

#include <functional>

#include "kestrel/BaseString.h"

namespace explorersearch {

// The search text of a box text: a lone double quote searches nothing (false); a text that opens a
// double quote and does not close it gets the closing one.
bool EnsureGoodSearchString(const kestrel::WideString& text, kestrel::WideString& searchText);

// Whether the box text starts a new search against the last search text: an empty text always
// does; otherwise both trimmed, a closing quote that the last search added counts as typed, and
// the two compared A-Z folded.
bool IsNewSearchString(const kestrel::WideString& text, const kestrel::WideString& searchText);

// The pane the search text moves to on Tab: the next of the four tab panes (35491-35494, after
// 35494 comes 35491) that is open; 0 from the Network pane or when no other pane is open.
int NextSearchPaneId(int paneId, const std::function<bool(int paneId)>& isOpen);

}  // namespace explorersearch
