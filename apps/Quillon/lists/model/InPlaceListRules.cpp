// Preselection, flag write-back and the joined text of the in-place lists.
#include "lists/model/InPlaceListRules.h"

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"

namespace {
constexpr const char16_t* kClass = u"CInPlaceListRules";
}

// Works in two steps: the flags give an index into the items, and the text found there is then
// looked up in the sorted entries. With the items C, A, B and the flag on A the index is 1, but
// the sorted list A, B, C opens on 0.
int CInPlaceListRules::PreselectedEntry(const kestrel::Array<kestrel::WideString>& items, const SelectionFlags* flags,
                                        const std::vector<kestrel::WideString>* sortedItems) {
    return kestrel::guarded(kClass, u"PreselectedEntry", [&] {
        int current = 0;
        kestrel::WideString currentText;
        if (flags != nullptr) {
            for (std::uint32_t i = 0; i < items.getSize(); ++i) {
                // There is no early exit, so the last set flag wins.
                if ((*flags)[i] != 0) {
                    current = static_cast<int>(i);
                    currentText = items[i];
                }
            }
        }
        // Without a set flag the text is empty, the lookup is skipped and the list opens on entry
        // 0.
        if (sortedItems != nullptr && !currentText.isEmpty()) {
            for (std::size_t i = 0; i < sortedItems->size(); ++i) {
                if ((*sortedItems)[i] == currentText) {
                    return static_cast<int>(i);
                }
            }
        }
        return current;
    });
}

void CInPlaceListRules::RewriteSelectionFlags(const kestrel::Array<kestrel::WideString>& items, SelectionFlags* flags,
                                              const kestrel::WideString* selected) {
    kestrel::guarded(kClass, u"RewriteSelectionFlags", [&] {
        if (flags == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            (*flags)[i] = 0;
        }
        // The flags are already cleared here, so a null selection means that nothing is selected.
        // With a selection, duplicates of the text are all set, unlike in SingleChoiceMarks.
        if (selected == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            if (items[i].equalsNoCase(*selected)) {
                (*flags)[i] = 1;
            }
        }
    });
}

kestrel::WideString CInPlaceListRules::CheckedText(const kestrel::Array<kestrel::WideString>& items,
                                                   const std::vector<bool>& ticked, SelectionFlags* flags) {
    return kestrel::guarded(kClass, u"CheckedText", [&] {
        // Clearing touches the flag of every item, so a flags array that is too short fails here,
        // before any text is gathered.
        if (flags != nullptr) {
            for (std::uint32_t i = 0; i < items.getSize(); ++i) {
                (*flags)[i] = 0;
            }
        }
        kestrel::Array<kestrel::WideString> chosen;
        // Items beyond the end of ticked count as not ticked.
        for (std::uint32_t i = 0; i < items.getSize() && i < ticked.size(); ++i) {
            if (!ticked[i]) {
                continue;
            }
            // Trims a copy; the caller's item keeps its leading white space.
            kestrel::WideString text = items[i];
            text.trimLeft();
            chosen.add(text);
            if (flags != nullptr) {
                (*flags)[i] = 1;
            }
        }
        return kestrel::util::multipleStringsToSingleString(chosen, u",");
    });
}

void CInPlaceListRules::ToggleAll(std::vector<bool>& ticked) {
    // Calling front() on an empty vector is undefined, so an empty list returns early.
    if (ticked.empty()) {
        return;
    }
    // The new state is taken as a plain bool before the vector is overwritten. The states on, off,
    // off all become off, since the first was on.
    const bool state = !ticked.front();
    ticked.assign(ticked.size(), state);
}
