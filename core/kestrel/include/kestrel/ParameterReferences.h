// Parameter references inside texts: "$(!" component "!" parameter ")" or "$(!" protocol "!"
// inner component's display name "!" parameter ")", optionally ending in an index "[n]", taken
// apart, resolved through a component-info provider and replaced by what they point to.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/RunnerUtils.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace kestrel {

// What a reference stands for; any other number is taken as ReferenceValue.
inline constexpr ReferencesFlags ReferenceValue = ReferencesFlags(1);
inline constexpr ReferencesFlags ReferenceHelp = ReferencesFlags(2);
inline constexpr ReferencesFlags ReferenceEnablingScript = ReferencesFlags(8);
inline constexpr ReferencesFlags ReferenceValidationScript = ReferencesFlags(16);
inline constexpr ReferencesFlags ReferenceLegalValuesScript = ReferencesFlags(32);

namespace util {

// "$(!", the start of a reference; it ends at the first ")" after it.
extern const char16_t* const RefStartToken;

// Takes a reference body apart: up to three parts separated by "!", and the index in brackets
// after the last part (-1 when absent or not all digits once trimmed).
void parseParameterReference(const WideString& reference, WideString& part1, WideString& part2, WideString& part3,
                             int& index);
// The parameter collection and parameter name one reference body points to; the default name
// stands in for a missing one. False when the provider is missing (with a warning) or the
// component, or the protocol's inner component, is not found. Component infos are looked up
// through the process's component-info cache.
bool resolveParameterReference(iComponentInfoProvider* provider, const char16_t* defaultParameterName,
                               const WideString& reference, Ptr<iPropertyCollection>& parameters,
                               WideString& parameterName, int& index);
// Replaces every resolvable reference of text and appends the outcome to results: one entry per
// value for a value reference that is the whole text, else the text with the references replaced
// (a reference that cannot be resolved stays as written). True when any reference was resolved.
bool resolveParameterReferences(iComponentInfoProvider* provider, const char16_t* defaultParameterName,
                                ReferencesFlags what, const WideString& text, Array<WideString>& results);
// result becomes the first outcome of resolving text.
bool resolveParameterTagReferences(iComponentInfoProvider* provider, const char16_t* defaultParameterName,
                                   ReferencesFlags what, const WideString& text, WideString& result);
// Each text resolved for its values, appended to results in order (results is not emptied).
bool resolveParameterValuesReferences(iComponentInfoProvider* provider, const char16_t* defaultParameterName,
                                      const Array<WideString>& texts, Array<WideString>& results);
// A parameter of the type "GroupType" (A to Z folded) with flag bit 0x4.
bool isGroupArrayType(const iParameter* parameter);
// The user's text of a job status; "Unknown status" for a number outside 0 to 13.
const char16_t* convertProtocolStatusToText(JobStatus status);

}  // namespace util
}  // namespace kestrel
