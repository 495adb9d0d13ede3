// The parameter texts that the synchronisation of internal shortcuts reads: a parameter's text,
// references to enclosing parameters ("$(name)") and the implementation-parameter test.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iParameter;
struct iProperty;
}  // namespace kestrel

// False when the property's stored value has no text; else the text, reduced by CleanAliasValue
// when clean is set.
bool GetPropertyString(const kestrel::iProperty* property, kestrel::WideString& text, bool clean);
// A text longer than 3 characters that starts with "$(" and ends with ")" gives what lies between;
// any other text (so also "$()") stays as it is.
kestrel::WideString CleanAliasValue(const kestrel::WideString& text);
// At least 3 characters, starting with the global start token "$(" and ending with ")".
bool IsParameterReference(const kestrel::WideString& text);
// The comparison engine's test: the user-implementation state 1: true; -1: whether it is a base
// implementation parameter for the GUID; otherwise the parameter's own test for the GUID.
bool CheckImplementationParameter(kestrel::iParameter& parameter, const kestrel::WideString& guid);
