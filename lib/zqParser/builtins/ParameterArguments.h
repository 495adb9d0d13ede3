// What the parameter built-ins share: the password test and mask, the not-found texts, and the
// parameter of a component by name.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

// Whether the parameter is of type "PasswordType" (letters A-Z in any case).
bool zqIsPasswordParameter(const kestrel::iParameter* parameter);
bool zqIsPasswordProperty(const kestrel::iProperty& property);
// What a script sees of a password property: "*****" for a set one, the empty text for an empty one.
const char16_t* zqMaskedPassword(const kestrel::iProperty& property);

// The property side of a parameter.
kestrel::iProperty& zqParameterProperty(kestrel::iParameter& parameter);

// "Parameter '%ls' was not found on this component.  Check that the parameter name is spelled
// correctly, or use the SetParam function to create this parameter."
extern const char16_t* const kZqParameterNotOnComponent;

// The group side of a parameter that is a group (of the group type, or with members), else null:
// every parameter class may answer the group interface.
kestrel::iGroupParameter* zqAsGroupParameter(kestrel::iParameter& parameter);
