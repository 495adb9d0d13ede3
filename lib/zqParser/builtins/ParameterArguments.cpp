// The helpers of the parameter built-ins.
#include "ParameterArguments.h"

#include "kestrel/Constants.h"
#include "kestrel/Value.h"

const char16_t* const kZqParameterNotOnComponent =
    u"Parameter '%ls' was not found on this component.  Check that the parameter name is spelled correctly, or "
    u"use the SetParam function to create this parameter.";

bool zqIsPasswordParameter(const kestrel::iParameter* parameter) {
    const char16_t* type = parameter != nullptr ? parameter->getType() : nullptr;
    return type != nullptr && kestrel::WideString(type).equalsNoCase(VLT_PasswordType);
}

bool zqIsPasswordProperty(const kestrel::iProperty& property) {
    return zqIsPasswordParameter(static_cast<const kestrel::iParameter*>(property.findAs(kestrel::iParameter::Tag())));
}

const char16_t* zqMaskedPassword(const kestrel::iProperty& property) {
    // The raw text decides: a stored password, whatever its tokens give, is never shown.
    kestrel::WideString text;
    property.getRawValue().getString(text);
    return text.isEmpty() ? u"" : VLT_KestrelScriptObscuredPasswordText;
}

kestrel::iProperty& zqParameterProperty(kestrel::iParameter& parameter) {
    return *static_cast<kestrel::iProperty*>(parameter.getAs(kestrel::iProperty::Tag()));
}

kestrel::iGroupParameter* zqAsGroupParameter(kestrel::iParameter& parameter) {
    if (!parameter.isGroupParam()) {
        return nullptr;
    }
    return static_cast<kestrel::iGroupParameter*>(parameter.findAs(kestrel::iGroupParameter::Tag()));
}
