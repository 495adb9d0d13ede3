// The built-ins that reach a property list by a computed name or by position: property,
// localproperty, globalproperty, ithproperty, ithglobalproperty, ithpropertyname,
// ithglobalpropertyname, numproperties and numglobalproperties.
#include "PropertyAccessFunctions.h"

#include <cmath>
#include <limits>

#include "BuiltInNodes.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::Value;
using kestrel::WideString;

// ---- Shared helpers

iPropertyCollection* zqGlobalPropertyList(ExpressionContext& context) {
    kestrel::iContext* runContext = context.getContext();
    kestrel::iDataTree* globalData = runContext != nullptr ? runContext->getGlobalData() : nullptr;
    if (globalData == nullptr || globalData->getNumberOfChildren() == 0) {
        return nullptr;
    }
    kestrel::iNode* first = globalData->getChildAt(0);
    return first != nullptr ? first->getProperties() : nullptr;
}

std::int32_t zqPositionIndex(double x, bool wholePartOfXMinusOne) {
    const double whole = wholePartOfXMinusOne ? std::trunc(x - 1.0) : std::trunc(x) - 1.0;
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max())) {
        return -1;
    }
    return static_cast<std::int32_t>(whole);
}

iProperty* zqPropertyAt(iPropertyCollection& list, std::int32_t index) {
    if (index < 0) {
        throw kestrel::InvalidIndexException(index, static_cast<int>(list.getSize()) - 1);
    }
    return list.get(static_cast<std::uint32_t>(index));
}

// ---- zqPropertyReferenceExprImp

zqPropertyReferenceExprImp::zqPropertyReferenceExprImp(int line, zqExpressionVariableFactory& variables,
                                                       zqExpressionVariableInterface::PropertyType kind,
                                                       const char16_t* function)
    : zqPropertyExprImp(line), m_variables(variables.GetVariables()), m_function(function) {
    zqRefCount<zqExpressionVariableImp> made = makeRef<zqExpressionVariableImp>(variables, kind);
    m_variable = made.get();
    m_holder = std::move(made);
}

void zqPropertyReferenceExprImp::invalidateNamed(const WideString& name) {
    // Every variable of the name, not only the first: a script may use @x, %x and #x side by side,
    // and any of them may hold the property this node now reaches.
    for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
        zqExpressionVariableInterface& each = *(*m_variables)[i];
        if (each.GetName().equalsNoCase(name)) {
            each.Invalidate();
        }
    }
}

void zqPropertyReferenceExprImp::invalidateAll() {
    for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
        (*m_variables)[i]->Invalidate();
    }
}

zqExpressionVariableInterface& zqPropertyReferenceExprImp::readable(ExpressionContext& context) {
    const zqRefCount<zqExpressionVariableInterface> found = GetVariable(context);
    if (!found) {
        throw kestrel::Exception(u"line %d, %ls: No property list is available.", GetLineNum(), m_function);
    }
    // The node keeps its own variable; what it hands out is that one.
    return *found;
}

const WideString& zqPropertyReferenceExprImp::AsString(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&]() -> const WideString& { return readable(context).GetString(context); });
}

bool zqPropertyReferenceExprImp::AsBool(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&] { return readable(context).GetBoolean(context); });
}

double zqPropertyReferenceExprImp::AsDouble(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&] { return readable(context).GetDouble(context); });
}

const Value& zqPropertyReferenceExprImp::AsValue(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&]() -> const Value& { return readable(context).GetRaw(context); });
}

Value& zqPropertyReferenceExprImp::AsEditableValue(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&]() -> Value& { return readable(context).GetEditableRaw(context); });
}

void zqPropertyReferenceExprImp::Evaluate(ExpressionContext& context) {
    withUnboundLine(GetLineNum(), [&] { GetVariable(context); });
}

namespace {

// ---- property, localproperty, globalproperty

struct NamedKind {
    const char16_t* function;
    zqExpressionVariableInterface::PropertyType kind;
    // The failure without a data-record list (%ls: the name), or null for no such check; such
    // kinds also read a literal name once and keep it.
    const char16_t* noListMessage;
};

const NamedKind kProperty{u"property", zqExpressionVariableInterface::Local,
                          u"Property '%ls' is not valid in this context."};
const NamedKind kLocalProperty{u"localproperty", zqExpressionVariableInterface::ExpressionLocal,
                               u"LocalProperty '%ls' is not valid in this context."};
const NamedKind kGlobalProperty{u"globalproperty", zqExpressionVariableInterface::Global, nullptr};

class zqNamedPropertyRefExprImp final : public zqPropertyReferenceExprImp {
public:
    zqNamedPropertyRefExprImp(int line, zqExpressionVariableFactory& variables,
                              const zqRefCount<zqBasicExpressionListImp>& arguments, const NamedKind* kind)
        : zqPropertyReferenceExprImp(line, variables, kind->kind, kind->function),
          m_argument((*arguments)[0]),
          m_arguments(arguments),
          m_kind(*kind) {
        variables.Register(*this, kind->function, m_arguments);
    }

    void Reset() override {
        m_argument->Reset();
        variable().Reset();
    }
    void ResetCalculated() override {
        if (m_kind.noListMessage != nullptr) {
            m_argument->ResetCalculated();
            variable().ResetCalculated();
        }
    }

    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        const WideString& name = resolveName(context);
        variable().SetName(name.c_str());
        invalidateNamed(name);
        return variableHolder();
    }

private:
    const zqRegistration* Registration() const override { return &m_registration; }

    const WideString& resolveName(ExpressionContext& context) {
        if (m_kind.noListMessage == nullptr) {
            m_workingName = m_argument->AsString(context);
            return m_workingName;
        }
        if (context.getPropertyList() == nullptr) {
            throw kestrel::Exception(m_kind.noListMessage, m_argument->AsString(context).c_str());
        }
        if (m_literalPending) {
            m_literalPending = false;
            if (m_argument->IsLiteral()) {
                m_keptName = m_argument->AsString(context);
            }
        }
        if (!m_keptName.isEmpty()) {
            return m_keptName;
        }
        m_workingName = m_argument->AsString(context);
        return m_workingName;
    }

    zqRefCount<zqValueExprImp> m_argument;
    zqRefCount<zqBasicExpressionListImp> m_arguments;
    const NamedKind& m_kind;
    zqRegistration m_registration;
    WideString m_keptName;
    WideString m_workingName;
    bool m_literalPending = true;
};

// ---- ithproperty, ithglobalproperty

class zqIthPropertyRefExprImp final : public zqPropertyReferenceExprImp {
    static constexpr zqExpressionVariableInterface::PropertyType Global = zqExpressionVariableInterface::Global;
    static constexpr zqExpressionVariableInterface::PropertyType Local = zqExpressionVariableInterface::Local;

public:
    zqIthPropertyRefExprImp(int line, zqExpressionVariableFactory& variables,
                            const zqRefCount<zqBasicExpressionListImp>& arguments, bool global)
        : zqPropertyReferenceExprImp(line, variables, global ? Global : Local,
                                     global ? u"ithglobalproperty" : u"ithproperty"),
          m_argument((*arguments)[0]),
          m_global(global) {}

    void Reset() override {
        m_argument->Reset();
        variable().Reset();
    }

    // No list: no variable, so IS DEFINED fails with the property base's message.
    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        iPropertyCollection* list = m_global ? zqGlobalPropertyList(context) : context.getPropertyList();
        if (list == nullptr) {
            return nullptr;
        }
        const std::int32_t index = zqPositionIndex(m_argument->AsDouble(context), !m_global);
        const iProperty* property = zqPropertyAt(*list, index);
        if (property == nullptr) {
            throw kestrel::Exception("zqExpressionVariable GetVariable propertynot found");
        }
        variable().SetName(property->getName());
        invalidateAll();
        return variableHolder();
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    bool m_global;
};

// ---- ithpropertyname, ithglobalpropertyname

class zqIthPropertyNameExprImp final : public zqStringExprImp {
public:
    zqIthPropertyNameExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments,
                             bool global)
        : zqStringExprImp(line), m_argument((*arguments)[0]), m_global(global) {}

    void Reset() override { m_argument->Reset(); }

    const WideString& AsString(ExpressionContext& context) override {
        const double x = m_argument->AsDouble(context);
        iPropertyCollection* list = m_global ? zqGlobalPropertyList(context) : context.getPropertyList();
        if (list == nullptr) {
            throw kestrel::Exception(noList());
        }
        const iProperty* property = zqPropertyAt(*list, zqPositionIndex(x, !m_global));
        if (property == nullptr) {
            throw kestrel::Exception(noList());
        }
        GetString() = property->getName();
        return GetString();
    }

private:
    const char16_t* noList() const {
        return m_global ? u"ithglobalpropertyname: No global propertylist is available."
                        : u"ithpropertyname: No propertylist is available.";
    }

    zqRefCount<zqValueExprImp> m_argument;
    bool m_global;
};

// ---- numproperties, numglobalproperties

class zqNumPropertiesExprImp final : public zqNumericExprImp {
public:
    zqNumPropertiesExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>&,
                           bool global)
        : zqNumericExprImp(line), m_global(global) {}

    void Reset() override {}

    double AsDouble(ExpressionContext& context) override {
        const iPropertyCollection* list = m_global ? zqGlobalPropertyList(context) : context.getPropertyList();
        if (list == nullptr) {
            throw kestrel::Exception(m_global ? u"numglobalproperties: No global property list is available."
                                              : u"numproperties: No property list is available.");
        }
        return static_cast<double>(list->getSize());
    }

private:
    bool m_global;
};

// ---- Registration

// One node class serves each pair or triple: the setting tells them apart.
const zqFunctionRegistration g_registrations[] = {
    {u"property", 1, 1, zqMakeBuiltIn<zqNamedPropertyRefExprImp, &kProperty>},
    {u"localproperty", 1, 1, zqMakeBuiltIn<zqNamedPropertyRefExprImp, &kLocalProperty>},
    {u"globalproperty", 1, 1, zqMakeBuiltIn<zqNamedPropertyRefExprImp, &kGlobalProperty>},
    {u"ithproperty", 1, 1, zqMakeBuiltIn<zqIthPropertyRefExprImp, false>},
    {u"ithglobalproperty", 1, 1, zqMakeBuiltIn<zqIthPropertyRefExprImp, true>},
    {u"ithpropertyname", 1, 1, zqMakeBuiltIn<zqIthPropertyNameExprImp, false>},
    {u"ithglobalpropertyname", 1, 1, zqMakeBuiltIn<zqIthPropertyNameExprImp, true>},
    {u"numproperties", 0, 0, zqMakeBuiltIn<zqNumPropertiesExprImp, false>},
    {u"numglobalproperties", 0, 0, zqMakeBuiltIn<zqNumPropertiesExprImp, true>},
};

}  // namespace
