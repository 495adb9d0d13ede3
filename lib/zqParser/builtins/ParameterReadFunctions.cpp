// The built-ins that read the parameters of a component: their count and names, values (never a
// password in clear text), flags, help, types, legal values, group members, scripts and metadata.
#include <cstdint>

#include "BuiltInNodes.h"
#include "ComponentArgument.h"
#include "ParameterArguments.h"
#include "PropertyAccessFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParser/Parameter.h"
#include "zqbaseclient/PropertyCollection.h"

using kestrel::ExpressionContext;
using kestrel::iComponentInfo;
using kestrel::iParameter;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::Ptr;
using kestrel::Value;
using kestrel::WideString;

namespace {

// ---- getnumparams, getithparamname

class zqParameterCountExprImp final : public zqNumericExprImp {
public:
    zqParameterCountExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqNumericExprImp(line), m_component(arguments, 0) {}

    void Reset() override { m_component.reset(); }
    double AsDouble(ExpressionContext& context) override {
        return m_component.require(context, kZqNullComponent)->getParameterValues()->getSize();
    }

private:
    zqComponentArgument m_component;
};

class zqIthParameterNameExprImp final : public zqStringExprImp {
public:
    zqIthParameterNameExprImp(int line, zqExpressionVariableFactory&,
                              const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line), m_component(arguments, 1), m_index(zqTakeArgument(arguments, 1)) {}

    void Reset() override {
        m_index->Reset();
        m_component.reset();
    }
    const WideString& AsString(ExpressionContext& context) override {
        const std::int32_t index = zqTruncateToInt32(m_index->AsDouble(context)) - 1;
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        GetString() = zqPropertyAt(*component->getParameterValues(), index)->getName();
        return GetString();
    }

private:
    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_index;
};

// ---- getparam

// A reference to a parameter of the component. A password parameter is reached through a scratch
// list that holds only its mask, so that neither reads nor writes through the reference touch the
// password. Every read happens with passwords masked, so a text whose token names a password
// shows the mask too.
class zqGetParamExprImp final : public zqPropertyReferenceExprImp {
public:
    zqGetParamExprImp(int line, zqExpressionVariableFactory& variables,
                      const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPropertyReferenceExprImp(line, variables, zqExpressionVariableInterface::Other, u"getparam"),
          m_component(arguments, 1),
          m_name(zqTakeArgument(arguments, 1)) {}

    void Reset() override {
        m_name->Reset();
        m_component.reset();
        variable().Reset();
    }
    void ResetCalculated() override {
        m_name->ResetCalculated();
        variable().ResetCalculated();
    }

    const WideString& AsString(ExpressionContext& context) override {
        CParameter::MaskPasswordsScope masking;
        return zqPropertyReferenceExprImp::AsString(context);
    }
    bool AsBool(ExpressionContext& context) override {
        CParameter::MaskPasswordsScope masking;
        return zqPropertyReferenceExprImp::AsBool(context);
    }
    double AsDouble(ExpressionContext& context) override {
        CParameter::MaskPasswordsScope masking;
        return zqPropertyReferenceExprImp::AsDouble(context);
    }
    const Value& AsValue(ExpressionContext& context) override {
        CParameter::MaskPasswordsScope masking;
        return zqPropertyReferenceExprImp::AsValue(context);
    }
    Value& AsEditableValue(ExpressionContext& context) override {
        CParameter::MaskPasswordsScope masking;
        return zqPropertyReferenceExprImp::AsEditableValue(context);
    }

    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        if (context.getPropertyList() == nullptr) {
            const WideString& name = m_name->AsString(context);
            throw kestrel::Exception(u"GetParam '%ls' is not valid in this context.", name.c_str());
        }
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        iPropertyCollection* parameters = component->getParameterValues();
        variable().SetOtherPropertyList(parameters, u"parameter", nullptr, nullptr);
        m_nameText = m_name->AsString(context);
        const iProperty* parameter = parameters->find(m_nameText.c_str());
        if (parameter == nullptr) {
            throw kestrel::Exception(u"GetParam did not find parameter '%ls' on the component. Use 'GetParam(xxx) IS "
                                     u"DEFINED' to test before accessing.",
                                     m_nameText.c_str());
        }
        if (zqIsPasswordProperty(*parameter)) {
            maskInScratch(*parameter);
        }
        variable().SetName(m_nameText.c_str());
        invalidateNamed(m_nameText);
        return variableHolder();
    }

    bool IsDefined(ExpressionContext& context) override {
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        return component->getParameterValues()->isDefined(m_name->AsString(context).c_str());
    }

private:
    void maskInScratch(const iProperty& parameter) {
        if (m_scratch.get() == nullptr) {
            m_scratch = CPropertyCollection::newInstance();
        }
        variable().SetOtherPropertyList(m_scratch.get(), u"parameter", nullptr, nullptr);
        iProperty* masked = m_scratch->define(m_nameText.c_str(), zqMaskedPassword(parameter), 0);
        const kestrel::iMetaData* info = parameter.findInfo();
        if (info != nullptr) {
            masked->getInfo()->assignMetaDataFrom(info);
            // The revert record is the whole parameter, password included.
            if (iPropertyCollection* copied = masked->getInfo()->getMetaData()) {
                copied->remove(VLT_InitializeUsingRevertInfo);
            }
        }
    }

    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_name;
    WideString m_nameText;
    Ptr<CPropertyCollection> m_scratch;
};

// ---- getrawparam

class zqGetRawParamExprImp final : public zqValueResultExprImp {
public:
    zqGetRawParamExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueResultExprImp(line), m_component(arguments, 1), m_name(zqTakeArgument(arguments, 1)) {}

    void Reset() override {
        m_name->Reset();
        m_component.reset();
    }
    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"line %ld, You must use the resulting value from GetRawParam().",
                                 static_cast<long>(GetLineNum()));
    }
    const Value& AsValue(ExpressionContext& context) override {
        if (context.getPropertyList() == nullptr) {
            const WideString& name = m_name->AsString(context);
            throw kestrel::Exception(u"GetRawParam '%ls' is not valid in this context.", name.c_str());
        }
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        const WideString& name = m_name->AsString(context);
        const iProperty* parameter = component->getParameterValues()->find(name.c_str());
        if (parameter == nullptr) {
            throw kestrel::Exception(u"GetRawParam did not find parameter '%ls' on the component. Use 'GetParam(xxx) "
                                     u"IS DEFINED' to test before accessing.",
                                     name.c_str());
        }
        if (zqIsPasswordProperty(*parameter)) {
            m_masked.getString() = zqMaskedPassword(*parameter);
            return m_masked;
        }
        return parameter->getRawValue();
    }

private:
    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_name;
    kestrel::StringValue m_masked;
};

// ---- getparamflag

bool flagTest(iComponentInfo& component, const WideString& name, iParameter& parameter, std::int32_t code);

class zqGetParamFlagExprImp final : public zqBooleanExprImp {
public:
    zqGetParamFlagExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line),
          m_component(arguments, 2),
          m_name(zqTakeArgument(arguments, 1)),
          m_code(zqTakeArgument(arguments, 2)) {}

    void Reset() override {
        m_name->Reset();
        m_code->Reset();
        m_component.reset();
    }
    bool AsBool(ExpressionContext& context) override {
        const WideString name = m_name->AsString(context);
        const std::int32_t code = zqTruncateToInt32(m_code->AsDouble(context));
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        iParameter* parameter = component->findParameter(name.c_str());
        return parameter != nullptr && flagTest(*component, name, *parameter, code);
    }

private:
    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_code;
};

bool isImplementationOfComponent(iComponentInfo& component, const WideString& name) {
    const iPropertyCollection* parameters = component.getParameterValues();
    WideString guid;
    if (const iProperty* property = parameters->find(u"ComponentGUID")) {
        property->getValue().getString(guid);
    }
    const auto* parameter =
        static_cast<const iParameter*>(parameters->get(name.c_str())->findAs(iParameter::Tag()));
    return parameter != nullptr && parameter->isImplementation(guid.c_str());
}

bool hasImplementationOption(const WideString& name) {
    return CImplementationOptions::HasParameterOption(name.c_str(), 16 | 1) != 0;
}

bool flagTest(iComponentInfo& component, const WideString& name, iParameter& parameter, std::int32_t code) {
    const int flags = parameter.getFlags();
    switch (code) {
        case 1:
            return (flags & 1) != 0;
        case 2:
            return (flags & 2) != 0;
        case 3:
            return (flags & 4) != 0;
        case 4:
            return (flags & 8) != 0;
        case 5:
            return true;
        case 6:
            return isImplementationOfComponent(component, name);
        case 7:
            return hasImplementationOption(name);
        case 8:
            return (flags & 2) != 0 && !isImplementationOfComponent(component, name) && !hasImplementationOption(name);
        default:
            throw kestrel::Exception(u"Illegal flag code %d passed to getparamflags", code);
    }
}

// ---- getparamhelp, getparamtype, getparamscript

class zqParameterTextExprImp final : public zqStringExprImp {
public:
    enum class Text { Help, Type, Script };

    zqParameterTextExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, Text text)
        : zqStringExprImp(line),
          m_component(arguments, text == Text::Script ? zqComponentArgument::kNone : 1),
          m_name(zqTakeArgument(arguments, 1)),
          m_kind(text == Text::Script ? zqTakeArgument(arguments, 2) : nullptr),
          m_text(text) {}

    void Reset() override {
        m_name->Reset();
        zqResetArgument(m_kind);
        m_component.reset();
    }
    const WideString& AsString(ExpressionContext& context) override {
        const WideString name = m_name->AsString(context);
        const std::int32_t kind = m_kind ? zqTruncateToInt32(m_kind->AsDouble(context)) : 0;
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        const iParameter* parameter = component->findParameter(name.c_str());
        const char16_t* text = nullptr;
        if (parameter == nullptr) {
            if (m_text == Text::Help) {
                text = u"Parameter not found";
            } else {
                throw kestrel::Exception(u"The '%ls' parameter was not found.", name.c_str());
            }
        } else if (m_text == Text::Help) {
            text = parameter->getHelp();
        } else if (m_text == Text::Type) {
            text = parameter->getType();
        } else {
            text = script(*parameter, kind);
        }
        GetString() = text != nullptr ? text : u"";
        return GetString();
    }

private:
    static const char16_t* script(const iParameter& parameter, std::int32_t kind) {
        switch (kind) {
            case 1:
                return parameter.getValidationScript();
            case 2:
                return parameter.getEnablingScript();
            case 3:
                return parameter.getLegalValuesScript();
            default:
                throw kestrel::Exception(u"Illegal flag code %d passed to getparamscript", kind);
        }
    }

    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_kind;
    Text m_text;
};

// ---- getparamlegalvalues

class zqGetParamLegalValuesExprImp final : public zqStringExprImp {
public:
    zqGetParamLegalValuesExprImp(int line, zqExpressionVariableFactory&,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line), m_component(arguments, 1), m_name(zqTakeArgument(arguments, 1)) {}

    void Reset() override {
        m_name->Reset();
        m_component.reset();
    }
    const WideString& AsString(ExpressionContext& context) override {
        const kestrel::Array<WideString>& values = fetch(context);
        if (values.getSize() == 0) {
            throw kestrel::Exception(u"The '%ls' parameter has no legal values.", m_nameText.c_str());
        }
        GetString() = values[0];
        return GetString();
    }
    // The list, not its first text.
    zqValueForm AssignedForm() const override { return zqValueForm::Value; }
    const Value& AsValue(ExpressionContext& context) override {
        fetch(context);
        return m_values;
    }

private:
    const kestrel::Array<WideString>& fetch(ExpressionContext& context) {
        m_nameText = m_name->AsString(context);
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        kestrel::Array<WideString>& values = m_values.getArray();
        values.resize(0);
        if (const iParameter* parameter = component->findParameter(m_nameText.c_str())) {
            values = parameter->getLegalValues();
        }
        return values;
    }

    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_name;
    WideString m_nameText;
    kestrel::StringArrayValue m_values;
};

// ---- GetParamMembers, ParamMetaDataProperties

// A value node whose string array is filled anew at each evaluation; used as a statement it fails
// with the built-in's own text, as its result would be lost.
class zqParameterNamesExprImp : public zqValueResultExprImp {
public:
    void Reset() override {
        m_name->Reset();
        m_component.reset();
    }
    const Value& AsValue(ExpressionContext& context) override {
        kestrel::Array<WideString>& names = m_names.getArray();
        names.resize(0);
        const WideString name = m_name->AsString(context);
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        if (iParameter* parameter = component->findParameter(name.c_str())) {
            fill(*parameter, names);
        }
        return m_names;
    }

protected:
    zqParameterNamesExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint32_t position)
        : zqValueResultExprImp(line), m_component(arguments, position), m_name(zqTakeArgument(arguments, 1)) {}
    virtual void fill(iParameter& parameter, kestrel::Array<WideString>& names) = 0;

private:
    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_name;
    kestrel::StringArrayValue m_names;
};

class zqGetParamMembersExprImp final : public zqParameterNamesExprImp {
public:
    zqGetParamMembersExprImp(int line, zqExpressionVariableFactory&,
                             const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterNamesExprImp(line, arguments, 1) {}

    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"line %ld, You must use the resulting value from GetParamMembers().",
                                 static_cast<long>(GetLineNum()));
    }

private:
    void fill(iParameter& parameter, kestrel::Array<WideString>& names) override {
        if (const kestrel::iGroupParameter* group = zqAsGroupParameter(parameter)) {
            group->getMembers(names);
        }
    }
};

class zqParamMetaDataPropertiesExprImp final : public zqParameterNamesExprImp {
public:
    zqParamMetaDataPropertiesExprImp(int line, zqExpressionVariableFactory&,
                                     const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterNamesExprImp(line, arguments, zqComponentArgument::kNone) {}

    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"line %d, must assign result of ParamMetaDataProperties()", GetLineNum());
    }

private:
    // Metadata flagged 0x80 stays out of the list.
    void fill(iParameter& parameter, kestrel::Array<WideString>& names) override {
        const kestrel::iMetaData* info = zqParameterProperty(parameter).findInfo();
        const iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        const std::uint32_t count = metadata != nullptr ? metadata->getSize() : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const iProperty* each = metadata->get(i);
            const kestrel::iMetaData* flags = each->findInfo();
            if (flags == nullptr || !flags->getMetaDataFlags().isSet(0x80)) {
                names.add(WideString(each->getName()));
            }
        }
    }
};

// ---- ParamMetaDataProperty

class zqParamMetaDataPropertyExprImp final : public zqPropertyReferenceExprImp {
public:
    zqParamMetaDataPropertyExprImp(int line, zqExpressionVariableFactory& variables,
                                   const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPropertyReferenceExprImp(line, variables, zqExpressionVariableInterface::Other, u"ParamMetaDataProperty"),
          m_parameterName(zqTakeArgument(arguments, 1)),
          m_metaName(zqTakeArgument(arguments, 2)) {}

    void Reset() override {
        m_parameterName->Reset();
        m_metaName->Reset();
        variable().Reset();
    }

    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        Ptr<iComponentInfo> component = zqComponentArgument(nullptr, zqComponentArgument::kNone)
                                            .require(context, kZqNullComponent);
        m_ownerName = m_parameterName->AsString(context);
        iParameter* parameter = component->findParameter(m_ownerName.c_str());
        if (parameter == nullptr) {
            throw kestrel::Exception(kZqParameterNotOnComponent, m_ownerName.c_str());
        }
        const WideString& metaName = m_metaName->AsString(context);
        if (isPasswordRevertRecord(*parameter, metaName)) {
            throw kestrel::Exception(u"The revert record of the password parameter '%ls' is not available to scripts.",
                                     m_ownerName.c_str());
        }
        iPropertyCollection* metadata = zqParameterProperty(*parameter).getInfo()->getMetaData();
        variable().SetOtherPropertyList(metadata, u"parameter metadata property", u"parameter", m_ownerName.c_str());
        variable().SetName(metaName.c_str());
        invalidateNamed(variable().GetName());
        return variableHolder();
    }

    bool IsDefined(ExpressionContext& context) override {
        Ptr<iComponentInfo> component = zqCurrentComponent(context);
        if (component.get() == nullptr) {
            throw kestrel::Exception(kZqNullComponent);
        }
        iParameter* parameter = component->findParameter(m_parameterName->AsString(context).c_str());
        const kestrel::iMetaData* info = parameter != nullptr ? zqParameterProperty(*parameter).findInfo() : nullptr;
        const iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        const WideString& metaName = m_metaName->AsString(context);
        return metadata != nullptr && !isPasswordRevertRecord(*parameter, metaName) &&
               metadata->isDefined(metaName.c_str());
    }

private:
    static bool isPasswordRevertRecord(const iParameter& parameter, const WideString& metaName) {
        return zqIsPasswordParameter(&parameter) && metaName.equalsNoCase(VLT_InitializeUsingRevertInfo);
    }

    zqRefCount<zqValueExprImp> m_parameterName;
    zqRefCount<zqValueExprImp> m_metaName;
    WideString m_ownerName;
};

// ---- Registration

template <zqParameterTextExprImp::Text T>
zqRefCount<zqValueExprImp> parameterText(std::int32_t line, zqExpressionVariableFactory&,
                                         const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqParameterTextExprImp>(line, arguments, T);
}

const zqFunctionRegistration g_getNumParams(u"getnumparams", 0, -1, zqMakeBuiltIn<zqParameterCountExprImp>);
const zqFunctionRegistration g_getIthParamName(u"getithparamname", 1, 2, zqMakeBuiltIn<zqIthParameterNameExprImp>);
const zqFunctionRegistration g_getParam(u"getparam", 1, 2, zqMakeBuiltIn<zqGetParamExprImp>);
const zqFunctionRegistration g_getRawParam(u"getrawparam", 1, 2, zqMakeBuiltIn<zqGetRawParamExprImp>);
const zqFunctionRegistration g_getParamFlag(u"getparamflag", 2, 3, zqMakeBuiltIn<zqGetParamFlagExprImp>);
const zqFunctionRegistration g_getParamHelp(u"getparamhelp", 1, 2, parameterText<zqParameterTextExprImp::Text::Help>);
const zqFunctionRegistration g_getParamType(u"getparamtype", 1, 2, parameterText<zqParameterTextExprImp::Text::Type>);
const zqFunctionRegistration g_getParamLegalValues(u"getparamlegalvalues", 1, 2,
                                                   zqMakeBuiltIn<zqGetParamLegalValuesExprImp>);
const zqFunctionRegistration g_getParamMembers(u"GetParamMembers", 1, 2, zqMakeBuiltIn<zqGetParamMembersExprImp>);
const zqFunctionRegistration g_getParamScript(u"getparamscript", 2, 2,
                                              parameterText<zqParameterTextExprImp::Text::Script>);
const zqFunctionRegistration g_paramMetaDataProperties(u"ParamMetaDataProperties", 1, 1,
                                                       zqMakeBuiltIn<zqParamMetaDataPropertiesExprImp>);
const zqFunctionRegistration g_paramMetaDataProperty(u"ParamMetaDataProperty", 2, 2,
                                                     zqMakeBuiltIn<zqParamMetaDataPropertyExprImp>);

}  // namespace
