// Text lists: the quoted list text and its reader, plain splitting, tokenising, ordered comparison.
//
// The list text separates items by a separator; an item that holds the separator or a double quote
// is written between double quotes with its quotes doubled, and the reader gives it back whole.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel::util {

// Bits of strcmpAdvanced.
enum strcmpAdvFlag : unsigned int {
    strcmpAdvIgnoreCase = 0x1,        // ASCII letters compare without case
    strcmpAdvNumeric = 0x2,           // runs of digits compare as numbers
    strcmpAdvSlashEquivalent = 0x4,   // the slash and the backslash compare equal
    strcmpAdvReverse = 0x100,         // the two texts change places, which inverts the order
};

// Empties items and fills it with the items of the list text. Every character of delimiters ends an
// item; a delimiter at the very end adds no empty item. An item that starts with a double quote runs
// to its closing quote, a doubled quote inside standing for one; a malformed quoted item is kept raw,
// from its opening quote up to the next delimiter. With trim each item loses the white space at
// both ends, and blanks before the opening quote and after the closing one do not stop an item
// from being quoted.
void singleStringToMultipleStrings(const char16_t* text, const char16_t* delimiters,
                                   Array<WideString>& items, bool trim);
void singleCStringToMultipleCStrings(const char* text, const char* delimiters,
                                     Array<NarrowString>& items, bool trim);

// The list text of the items joined by the separator, which the reader with the separator's
// characters as delimiters gives back item for item. Two limits: an empty last item is written as
// nothing, so it does not read back (nor does a list of one empty item), and the reader with trim
// takes the blanks at the ends of an item away.
WideString multipleStringsToSingleString(const Array<WideString>& items, const char16_t* separator);
// The same, replacing the content of out.
void multipleStringsToSingleString(const Array<WideString>& items, const char16_t* separator,
                                   WideString& out);

// Appends the pieces between occurrences of the separator text (case-sensitive). A piece after the
// last separator is appended only when it is not empty; a null or empty separator leaves the text
// whole. Double quotes mean nothing here.
void splitString(const char* text, const char* separator, Array<NarrowString>& pieces);
void splitString(const char16_t* text, const char16_t* separator, Array<WideString>& pieces);

// Cuts the writable text in place at the first character of delimiters and fills tokens with the
// starts of the pieces, at most maxTokens of them (negative: no limit; 0: one token). Returns the
// token count; a null text gives none.
int tokenizeString(char* text, const char* delimiters, Array<char*>& tokens, int maxTokens);
int tokenizeString(char16_t* text, const char16_t* delimiters, Array<char16_t*>& tokens, int maxTokens);

// Negative, zero or positive as a orders before, with or after b under the strcmpAdvFlag bits in
// flags; a null text orders first. Narrow units compare as signed bytes, wide units as unsigned.
int strcmpAdvanced(const char* a, const char* b, unsigned int flags);
int strcmpAdvanced(const char16_t* a, const char16_t* b, unsigned int flags);

// True when the dotted version is at least the required one, number by number ("1.10" is at least
// "1.9"); false when either is null or the required text is empty.
bool stringVersionAtLeast(const char16_t* version, const char16_t* required);

}  // namespace kestrel::util
