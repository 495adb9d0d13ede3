// Booleans and lists of numbers read from text: boolean words, number lists and range selections.
//
// Three boolean vocabularies live side by side and differ on purpose: stringToBoolean reads the
// most words, canCoerceToBoolean accepts fewer, and the array reader fewer still. The array
// readers' append flag keeps the present items; without it the array is emptied first.
#pragma once

#include "kestrel/Array.h"

namespace kestrel::util {

// "true", "yes", "on", "1"-"9", "T", "Y" and non-zero whole numbers are true (letters in any
// case); anything else is false. end, when given, receives where reading stopped: after what was
// read, or at the unit that was not understood.
bool stringToBoolean(const char* text, const char** end = nullptr);
bool stringToBoolean(const char16_t* text, const char16_t** end = nullptr);

// True when the text after leading white space is exactly one of "true", "false", "yes", "no", "0",
// "1", "t", "f", "y", "n" in any case.
bool canCoerceToBoolean(const char* text);
bool canCoerceToBoolean(const char16_t* text);

// White-space separated tokens: "true", "false", "T", "F" (any case) or a whole number (non-zero is
// true); other tokens are skipped. False when a token of 80 or more characters stops the reading.
bool stringToBooleanArray(const char* text, Array<bool>& values, bool append);
bool stringToBooleanArray(const char16_t* text, Array<bool>& values, bool append);

// White-space separated decimal numbers; other tokens are skipped. False when a token of 80 or
// more characters stops the reading.
bool stringToDoubleArray(const char* text, Array<double>& values, bool append);
bool stringToDoubleArray(const char16_t* text, Array<double>& values, bool append);

// Whole numbers separated by white space or one comma; a fraction is dropped and an empty item
// reads as 0. False at text that cannot start a number, keeping the numbers read before it.
bool stringToIntegerArray(const char* text, Array<int>& values, bool append);
bool stringToIntegerArray(const char16_t* text, Array<int>& values, bool append);
bool stringToUIntegerArray(const char16_t* text, Array<unsigned int>& values, bool append);

// True when the text is whole numbers separated by white space only.
bool canCoerceToIntegerArray(const char* text);
bool canCoerceToIntegerArray(const char16_t* text);

// Reads a range selection such as "1-5, 7, 10-" into starts and ends (emptied first): a single
// number is a range of itself, -1 stands for an open side. Throws on an item that is not numeric.
void stringToLongRanges(const char16_t* text, Array<int>& starts, Array<int>& ends);

}  // namespace kestrel::util
