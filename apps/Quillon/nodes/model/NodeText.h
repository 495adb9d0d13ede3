// NodeText: the text tests of the diagram nodes (letters A-Z folded) and their parameter helpers.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

namespace NodeText {

// Null and empty count alike; only A-Z are folded.
bool EqualsAZ(const char16_t* a, const char16_t* b);
bool StartsWithAZ(const char16_t* text, const char16_t* prefix);
// An empty needle is found at 0; npos when absent.
std::uint32_t FindAZ(const char16_t* text, const char16_t* needle, std::uint32_t start = 0);
bool ContainsAZ(const char16_t* text, const char16_t* needle);
// Unicode-blind trimming of blanks, tabs, carriage returns and line feeds at both ends.
kestrel::WideString Trimmed(const char16_t* text);

// The text of a parameter (its value as text), empty when missing or null.
kestrel::WideString TextOf(const kestrel::iPropertyCollection* parameters, const char16_t* name);
// The parameter's value as a list of texts (a list value element by element, a text as one element).
void ListOf(const kestrel::iPropertyCollection* parameters, const char16_t* name, kestrel::Array<kestrel::WideString>& out);
// Declares a text parameter ("StringType") and answers it, with its property's value set when given.
kestrel::iParameter* DeclareText(kestrel::iComponentInfo* component, const char16_t* name, const char16_t* value);
// DeclareText of a value that most components hold alike (an icon, an empty text): the value is
// one lasting value shared by all that hold it (zqbaseclient/LastingValues.h), not a copy in each.
kestrel::iParameter* DeclareCommonText(kestrel::iComponentInfo* component, const char16_t* name,
                                       const char16_t* value);
// Sets a text list as the value of an existing property.
void SetList(kestrel::iPropertyCollection* parameters, const char16_t* name, const kestrel::Array<kestrel::WideString>& items);
// The same on the property found already.
void SetList(kestrel::iProperty& property, const kestrel::Array<kestrel::WideString>& items);
// Whether SetList of the items would leave the property as it is: it says what they say already.
bool HoldsList(const kestrel::iProperty& property, const kestrel::Array<kestrel::WideString>& items);
// SetList of a list that most components hold alike (ports, port help), shared as DeclareCommonText.
void SetCommonList(kestrel::iPropertyCollection* parameters, const char16_t* name,
                   const kestrel::Array<kestrel::WideString>& items);
// The help rule: a parameter that is not visible (flag 2) keeps no help text.
void ApplyHelpRule(kestrel::iComponentInfo* component, const char16_t* name);

}  // namespace NodeText
