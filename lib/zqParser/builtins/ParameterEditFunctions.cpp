// The built-ins that change the parameters of a component, and the four with which a parameter's
// validation scripts hand legal values, details and the enabling kind back to the validation.
#include <cstdint>

#include "BuiltInNodes.h"
#include "ComponentArgument.h"
#include "ParameterArguments.h"
#include "kestrel/Array.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/VariableTypes.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/ValidationContext.h"

using kestrel::ExpressionContext;
using kestrel::iComponentInfo;
using kestrel::iParameter;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::Ptr;
using kestrel::Value;
using kestrel::WideString;

namespace {

constexpr int kRequired = 1;
constexpr int kVisible = 2;
constexpr int kSeveralValues = 4;
constexpr int kHidden = 8;

// A statement over a component: its arguments in call order, the component argument at a fixed
// 0-based position (kNone: always the evaluation's component).
class zqParameterEditExprImp : public zqStatementExprImp {
public:
    void Reset() override {
        for (std::uint32_t i = 0; i < m_arguments.getSize(); ++i) {
            zqResetArgument(m_arguments[i]);
        }
        m_component.reset();
    }

protected:
    zqParameterEditExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint32_t required,
                           std::uint32_t optional, std::uint32_t componentPosition)
        : zqStatementExprImp(line), m_component(arguments, componentPosition) {
        for (std::uint32_t i = 1; i <= required; ++i) {
            m_arguments.add(zqTakeArgument(arguments, i));
        }
        for (std::uint32_t i = required + 1; i <= required + optional; ++i) {
            m_arguments.add(zqTakeOptionalArgument(arguments, i));
        }
    }

    // Argument i (0-based); empty for an absent optional one.
    zqValueExprImp* argument(std::uint32_t i) const { return m_arguments[i].get(); }
    WideString text(ExpressionContext& context, std::uint32_t i) const { return argument(i)->AsString(context); }
    std::int32_t integer(ExpressionContext& context, std::uint32_t i) const {
        return zqTruncateToInt32(argument(i)->AsDouble(context));
    }
    Ptr<iComponentInfo> component(ExpressionContext& context) const {
        return m_component.require(context, kZqNullComponent);
    }

private:
    kestrel::Array<zqRefCount<zqValueExprImp>> m_arguments;
    zqComponentArgument m_component;
};

// ---- setparam, setdataparam, RemoveParam

class zqSetParamExprImp final : public zqParameterEditExprImp {
public:
    zqSetParamExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 2, 0, 2) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString name = text(context, 0);
        const Value& value = argument(1)->AsValue(context);
        Ptr<iComponentInfo> target = component(context);
        if (target->findParameter(name.c_str()) == nullptr) {
            const int flags = kRequired | kVisible | (value.getSize() >= 2 ? kSeveralValues : 0);
            target->setParameter(name.c_str(), u"StringType", flags, u"A parameter created by setparam()", u"");
        }
        target->getParameterValues()->define(name.c_str(), value, 0);
    }
};

class zqSetDataParamExprImp final : public zqParameterEditExprImp {
public:
    zqSetDataParamExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 2, 0, 2) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString name = text(context, 0);
        const Value& value = argument(1)->AsValue(context);
        Ptr<iComponentInfo> target = component(context);
        if (target->findParameter(name.c_str()) != nullptr) {
            target->deleteParameter(name.c_str());
        }
        target->getParameterValues()->define(name.c_str(), value, 0);
    }
};

class zqRemoveParamExprImp final : public zqParameterEditExprImp {
public:
    zqRemoveParamExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 1, 0, 1) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString name = text(context, 0);
        component(context)->deleteParameter(name.c_str());
    }
};

// ---- reorderparams

// Array arguments give all their elements, empty ones too; other arguments their non-empty text.
void appendNames(const Value& value, kestrel::Array<WideString>& names) {
    if (value.isA(kestrel::ArrayValue::Tag())) {
        kestrel::Array<WideString> elements;
        value.getArray(elements);
        for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
            names.add(elements[i]);
        }
        return;
    }
    WideString text;
    value.getString(text);
    if (!text.isEmpty()) {
        names.add(text);
    }
}

class zqReorderParamsExprImp final : public zqStatementExprImp {
public:
    zqReorderParamsExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_arguments(zqTakeArgumentList(arguments)) {}

    void Reset() override { m_arguments->Reset(); }
    void Evaluate(ExpressionContext& context) override {
        kestrel::Array<WideString> names;
        withUnboundLine(GetLineNum(), [&] {
            for (std::uint64_t i = 0; i < m_arguments->Size(); ++i) {
                appendNames((*m_arguments)[i]->AsValue(context), names);
            }
        });
        Ptr<iComponentInfo> target = zqCurrentComponent(context);
        if (target.get() == nullptr) {
            throw kestrel::Exception(kZqNullComponent);
        }
        if (names.getSize() > 0) {
            target->getParameterValues()->reorder(names, false);
        }
    }

private:
    zqRefCount<zqBasicExpressionListImp> m_arguments;
};

// ---- setparamflag

class zqSetParamFlagExprImp final : public zqParameterEditExprImp {
public:
    zqSetParamFlagExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 3, 0, 3) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString name = text(context, 0);
        const std::int32_t code = integer(context, 1);
        const bool on = argument(2)->AsBool(context);
        Ptr<iComponentInfo> target = component(context);
        iParameter* parameter = target->findParameter(name.c_str());
        if (parameter == nullptr) {
            throw kestrel::Exception(u"Parameter %ls not found, cannot set a flag", name.c_str());
        }
        switch (code) {
            case 1:
                return setBit(*parameter, kRequired, on);
            case 2:
                return setBit(*parameter, kVisible, on);
            case 3:
                return setBit(*parameter, kSeveralValues, on);
            case 4:
                return setBit(*parameter, kHidden, on);
            case 5:
                // Existence is no flag that can be set.
                throw kestrel::Exception(u"Flag code %d illegal in setparamflag", code);
            case 6:
                return parameter->setUserImpl(static_cast<kestrel::UserImplState>(on ? 1 : 0));
            case 7:
                if (kestrel::iGroupParameter* group = zqAsGroupParameter(*parameter)) {
                    group->setExpanded(on);
                }
                return;
            default:
                throw kestrel::Exception(u"Illegal flag code %d passed to setparamflag", code);
        }
    }

private:
    static void setBit(iParameter& parameter, int bit, bool on) {
        const int flags = parameter.getFlags();
        parameter.setFlags(on ? (flags | bit) : (flags & ~bit));
    }
};

// ---- setparamhelp, setparamtype, setparamscript

class zqSetParamHelpExprImp final : public zqParameterEditExprImp {
public:
    zqSetParamHelpExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 2, 0, 2) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString name = text(context, 0);
        const WideString help = text(context, 1);
        Ptr<iComponentInfo> target = component(context);
        if (iParameter* parameter = target->findParameter(name.c_str())) {
            parameter->setHelp(help.c_str());
        } else {
            target->setParameter(name.c_str(), u"StringType", kRequired | kVisible, help.c_str(), nullptr);
        }
    }
};

class zqSetParamTypeExprImp final : public zqParameterEditExprImp {
public:
    zqSetParamTypeExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 2, 1, zqComponentArgument::kNone) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString name = text(context, 0);
        const WideString type = text(context, 1);
        iParameter* parameter = component(context)->findParameter(name.c_str());
        if (parameter == nullptr) {
            throw kestrel::Exception(kZqParameterNotOnComponent, name.c_str());
        }
        if (zqIsPasswordParameter(parameter)) {
            throw kestrel::Exception(u"You may not change the type of a password-type parameter.");
        }
        const bool forced = argument(2) != nullptr && integer(context, 2) == 1;
        if (!forced && !kestrel::util::isVeltraneType(type.c_str())) {
            throw kestrel::Exception(u"'%ls' is not a valid parameter type for the SetParamType function.", type.c_str());
        }
        parameter->setType(type.c_str());
    }
};

class zqSetParamScriptExprImp final : public zqParameterEditExprImp {
public:
    zqSetParamScriptExprImp(int line, zqExpressionVariableFactory&,
                            const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 3, 0, zqComponentArgument::kNone) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString name = text(context, 0);
        const std::int32_t kind = integer(context, 1);
        const WideString script = text(context, 2);
        iParameter* parameter = component(context)->findParameter(name.c_str());
        if (parameter == nullptr) {
            throw kestrel::Exception(kZqParameterNotOnComponent, name.c_str());
        }
        switch (kind) {
            case 1:
                return parameter->setValidationScript(script.c_str());
            case 2:
                return parameter->setEnablingScript(script.c_str());
            case 3:
                return parameter->setLegalValuesScript(script.c_str());
            default:
                throw kestrel::Exception(u"Illegal flag code %d passed to setparamscript", kind);
        }
    }
};

// ---- setparamlegalvalues, setparamaddmember

class zqSetParamLegalValuesExprImp final : public zqParameterEditExprImp {
public:
    // Arguments past the component's are never bound.
    zqSetParamLegalValuesExprImp(int line, zqExpressionVariableFactory&,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 3, 0, 3) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString name = text(context, 0);
        kestrel::Array<WideString> values;
        argument(1)->AsValue(context).getArray(values);
        const bool several = argument(2)->AsBool(context);
        iParameter* parameter = component(context)->findParameter(name.c_str());
        if (parameter == nullptr) {
            throw kestrel::Exception(
                u"Can't find parameter named '%ls' on the component.  Use SetParam() to first create the parameter.",
                name.c_str());
        }
        const int flags = parameter->getFlags();
        parameter->setFlags(several ? (flags | kSeveralValues) : (flags & ~kSeveralValues));
        parameter->setLegalValues(values);
    }
};

class zqSetParamAddMemberExprImp final : public zqParameterEditExprImp {
public:
    zqSetParamAddMemberExprImp(int line, zqExpressionVariableFactory&,
                               const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqParameterEditExprImp(line, arguments, 2, 0, 2) {}

    void Evaluate(ExpressionContext& context) override {
        const WideString group = text(context, 0);
        const WideString member = text(context, 1);
        iParameter* parameter = component(context)->findParameter(group.c_str());
        if (parameter == nullptr) {
            throw kestrel::Exception(u"Parent parameter '%ls' was not found on this component.  Check that the "
                                     u"parameter name is spelled correctly, or use the SetParam function to create "
                                     u"this parameter.",
                                     group.c_str());
        }
        kestrel::iGroupParameter* asGroup = zqAsGroupParameter(*parameter);
        if (asGroup == nullptr) {
            throw kestrel::Exception(u"Parent parameter '%ls' is not a group-type parameter.", group.c_str());
        }
        asGroup->addMember(member.c_str());
    }
};

// ---- ParamRemoveMetaData

class zqParamRemoveMetaDataExprImp final : public zqStatementExprImp {
public:
    zqParamRemoveMetaDataExprImp(int line, zqExpressionVariableFactory& variables,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_arguments(zqTakeArgumentList(arguments)), m_variables(variables.GetVariables()) {}

    void Reset() override { m_arguments->Reset(); }
    void Evaluate(ExpressionContext& context) override {
        Ptr<iComponentInfo> target = zqCurrentComponent(context);
        if (target.get() == nullptr) {
            throw kestrel::Exception(kZqNullComponent);
        }
        withUnboundLine(GetLineNum(), [&] { remove(context, *target); });
        for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
            (*m_variables)[i]->Invalidate();
        }
    }

private:
    void remove(ExpressionContext& context, iComponentInfo& target) {
        const WideString name = (*m_arguments)[0]->AsString(context);
        iParameter* parameter = target.findParameter(name.c_str());
        iProperty* property = parameter != nullptr ? &zqParameterProperty(*parameter) : nullptr;
        const kestrel::iMetaData* info = property != nullptr ? property->findInfo() : nullptr;
        if (info == nullptr || info->findMetaData() == nullptr) {
            return;
        }
        iPropertyCollection* metadata = property->getInfo()->getMetaData();
        for (std::uint64_t i = 1; i < m_arguments->Size(); ++i) {
            const Value& names = (*m_arguments)[i]->AsValue(context);
            if (const auto* array = static_cast<const kestrel::ArrayValue*>(names.findAs(kestrel::ArrayValue::Tag()))) {
                for (std::uint32_t element = 0; element < array->getSize(); ++element) {
                    array->getIthString(element, m_name);
                    metadata->remove(m_name.c_str());
                }
            } else if (names.getSize() == 1) {
                names.getString(m_name);
                metadata->remove(m_name.c_str());
            }
        }
    }

    zqRefCount<zqBasicExpressionListImp> m_arguments;
    zqRefCount<zqVariableArray> m_variables;
    WideString m_name;
};

// ---- setlegalvalues, setinvaliddetails, setdisableddetails, setenabledtype

enum class HandBack { LegalValues, InvalidDetails, DisabledDetails, EnabledType };

struct HandBackEntry {
    const char16_t* format;
    const char16_t* property;
};

HandBackEntry handBackEntry(HandBack kind) {
    switch (kind) {
        case HandBack::LegalValues:
            return {u"SetLegalValues %ls", u"_LegalValues"};
        case HandBack::InvalidDetails:
            return {u"SetInvalidDetails %ls", u"_InvalidDetails"};
        case HandBack::DisabledDetails:
            return {u"SetDisabledDetails %ls", u"_DisabledDetails"};
        case HandBack::EnabledType:
            break;
    }
    return {u"SetEnabledType %ls", u"VLT_SetEnabledType"};
}

class zqValidationHandBackExprImp final : public zqStatementExprImp {
public:
    zqValidationHandBackExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, HandBack kind)
        : zqStatementExprImp(line), m_argument(zqTakeArgument(arguments, 1)), m_kind(kind) {}

    void Reset() override { m_argument->Reset(); }
    void Evaluate(ExpressionContext& context) override {
        const HandBackEntry entry = handBackEntry(m_kind);
        const kestrel::iContext* host = context.getContext();
        iPropertyCollection* list = context.getPropertyList();
        // Without the run's property list the value would be lost while the script seemed to
        // succeed: that is refused as well.
        if (host == nullptr || !host->isA(CValidationContext::Tag()) || list == nullptr) {
            throw kestrel::Exception(entry.format,
                                     u"may only be called from within any of a parameter's validation scripts");
        }
        const Value& value = handedBack(context);
        if (iProperty* present = list->find(entry.property)) {
            present->setValue(value);
        } else {
            list->define(entry.property, value, 0);
        }
    }

private:
    const Value& handedBack(ExpressionContext& context) {
        switch (m_kind) {
            case HandBack::LegalValues:
                m_legalValues.getArray().resize(0);
                m_argument->AsValue(context).getArray(m_legalValues.getArray());
                return m_legalValues;
            case HandBack::InvalidDetails:
            case HandBack::DisabledDetails:
                m_text.getString() = m_argument->AsString(context);
                return m_text;
            case HandBack::EnabledType:
                break;
        }
        return m_argument->AsValue(context);
    }

    zqRefCount<zqValueExprImp> m_argument;
    HandBack m_kind;
    kestrel::StringArrayValue m_legalValues;
    kestrel::StringValue m_text;
};

// ---- Registration

template <HandBack K>
zqRefCount<zqValueExprImp> handBack(std::int32_t line, zqExpressionVariableFactory&,
                                    const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqValidationHandBackExprImp>(line, arguments, K);
}

const zqFunctionRegistration g_setParam(u"setparam", 2, 3, zqMakeBuiltIn<zqSetParamExprImp>);
const zqFunctionRegistration g_setDataParam(u"setdataparam", 2, 3, zqMakeBuiltIn<zqSetDataParamExprImp>);
const zqFunctionRegistration g_removeParam(u"RemoveParam", 1, 2, zqMakeBuiltIn<zqRemoveParamExprImp>);
const zqFunctionRegistration g_reorderParams(u"reorderparams", 1, -1, zqMakeBuiltIn<zqReorderParamsExprImp>);
const zqFunctionRegistration g_setParamFlag(u"setparamflag", 3, 4, zqMakeBuiltIn<zqSetParamFlagExprImp>);
const zqFunctionRegistration g_setParamHelp(u"setparamhelp", 2, 3, zqMakeBuiltIn<zqSetParamHelpExprImp>);
const zqFunctionRegistration g_setParamType(u"setparamtype", 2, 3, zqMakeBuiltIn<zqSetParamTypeExprImp>);
const zqFunctionRegistration g_setParamLegalValues(u"setparamlegalvalues", 3, -1,
                                                   zqMakeBuiltIn<zqSetParamLegalValuesExprImp>);
const zqFunctionRegistration g_setParamScript(u"setparamscript", 3, 3, zqMakeBuiltIn<zqSetParamScriptExprImp>);
const zqFunctionRegistration g_setParamAddMember(u"setparamaddmember", 2, 3,
                                                 zqMakeBuiltIn<zqSetParamAddMemberExprImp>);
const zqFunctionRegistration g_paramRemoveMetaData(u"ParamRemoveMetaData", 2, -1,
                                                   zqMakeBuiltIn<zqParamRemoveMetaDataExprImp>);
const zqFunctionRegistration g_setLegalValues(u"setlegalvalues", 1, 1, handBack<HandBack::LegalValues>);
const zqFunctionRegistration g_setInvalidDetails(u"setinvaliddetails", 1, 1, handBack<HandBack::InvalidDetails>);
const zqFunctionRegistration g_setDisabledDetails(u"setdisableddetails", 1, 1, handBack<HandBack::DisabledDetails>);
const zqFunctionRegistration g_setEnabledType(u"setenabledtype", 1, 1, handBack<HandBack::EnabledType>);

}  // namespace
