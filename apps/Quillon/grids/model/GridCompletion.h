// The rules of the F4 name list: where the word at the caret starts, the text after a name is
// chosen, and which entry the list preselects.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The text of string resource 120: the one entry of a list that has no names to offer.
inline constexpr char16_t kNoPropertiesFound[] = u"No properties found";

class CPropertyGridCompletion {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // Where the word being completed starts: -1 when the caret is negative or beyond the text;
    // otherwise just after the nearest character before the caret that is not A-Z, a-z, 0-9 or
    // "_", or 0 when there is none.
    static std::int32_t GetReplacePos(const char16_t* text, std::int32_t caret);
    // The text with the word before the caret replaced by the name; answers the caret after the
    // name. A caret outside the text gives the name alone.
    static std::int32_t GetNewString(const char16_t* text, const char16_t* name, std::int32_t caret,
                                     kestrel::WideString& newText);
    // Accepting an entry over the edit's selection [start, end): the whole value selected is
    // replaced; a caret above 0 replaces the word before it; a caret at 0 puts the entry before
    // the value; a selection is replaced. Answers the caret after the entry.
    static std::int32_t AcceptEntry(const char16_t* value, const char16_t* entry, std::int32_t start,
                                    std::int32_t end, kestrel::WideString& newText);
    // The entry to preselect for the word before the caret: the first entry that matches it
    // without regard to case over the shorter of the two lengths; -1 for none or an empty word.
    static std::int32_t FindPreselected(const Texts& entries, const char16_t* value, std::int32_t caret);
};
