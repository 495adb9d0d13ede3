// The built-ins over the value classes of properties: defineproperty, getpropertytype,
// changepropertytype and setpropertytype.
#include <cmath>
#include <cstdint>
#include <limits>

#include "BuiltInNodes.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionUtils.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

namespace {

// A new value of the class a type name stands for, with the class's initial content. A name that
// is no value class, or names a class that is not a value, is not recognised.
kestrel::ObjPtr<Value> newValueOfType(const WideString& typeName, WideString& scratch) {
    const kestrel::ClassTag* tag = zqExpressionUtils::propertyTypeToClassTag(typeName, scratch);
    kestrel::Object* made = tag != nullptr ? tag->getClass().newInstance() : nullptr;
    auto* value = made != nullptr ? static_cast<Value*>(made->findAs(Value::Tag())) : nullptr;
    if (value == nullptr) {
        if (made != nullptr) {
            made->deleteInstance();
        }
        throw kestrel::Exception(u"Did not recognize property type \"%ls\"", typeName.c_str());
    }
    return kestrel::ObjPtr<Value>(value);
}

WideString tagName(const Value& value) {
    WideString name;
    name = value.getClassTag().getName();
    return name;
}

// The whole number of a mode: its floor; one that no int holds is -1, which is no mode.
std::int32_t wholeMode(double x) {
    const double whole = std::floor(x);
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max())) {
        return -1;
    }
    return static_cast<std::int32_t>(whole);
}


// ---- defineproperty

class zqDefinePropertyExprImp final : public zqPropertyExprImp {
public:
    zqDefinePropertyExprImp(int line, zqExpressionVariableFactory& variables,
                            const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPropertyExprImp(line), m_type((*arguments)[0]), m_variable(variables.GetExprLocalVariable(u"")) {}

    bool IsProperty() const override { return true; }
    void Reset() override {
        m_type->Reset();
        m_variable->Reset();
    }

    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        const kestrel::ObjPtr<Value> made = newValueOfType(m_type->AsString(context), m_scratch);
        m_variable->SetRaw(context, *made);
        return m_variable;
    }

    const WideString& AsString(ExpressionContext& context) override {
        return withUnboundLine(GetLineNum(),
                               [&]() -> const WideString& { return GetVariable(context)->GetString(context); });
    }
    bool AsBool(ExpressionContext& context) override {
        return withUnboundLine(GetLineNum(), [&] { return GetVariable(context)->GetBoolean(context); });
    }
    double AsDouble(ExpressionContext& context) override {
        return withUnboundLine(GetLineNum(), [&] { return GetVariable(context)->GetDouble(context); });
    }
    void Evaluate(ExpressionContext& context) override {
        withUnboundLine(GetLineNum(), [&] { GetVariable(context); });
    }

private:
    zqRefCount<zqValueExprImp> m_type;
    zqRefCount<zqExpressionVariableInterface> m_variable;
    WideString m_scratch;
};

// ---- getpropertytype

class zqGetPropertyTypeExprImp final : public zqStringExprImp {
public:
    zqGetPropertyTypeExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line),
          m_property((*arguments)[0]),
          m_mode(arguments->Size() > 1 ? (*arguments)[1] : nullptr) {}

    void Reset() override {
        m_property->Reset();
        if (m_mode) {
            m_mode->Reset();
        }
    }

    const WideString& AsString(ExpressionContext& context) override {
        const zqRefCount<zqExpressionVariableInterface> variable = m_property->GetVariable(context);
        if (!variable) {
            throw kestrel::Exception(
                u"line %d, The parameter for the 'getpropertytype' function must be a property reference.",
                GetLineNum());
        }
        const Value& value = variable->GetRaw(context);
        const std::int32_t mode = m_mode ? wholeMode(m_mode->AsDouble(context)) : 0;
        switch (mode) {
        case 0:
            GetString() = m_mode && m_mode->AsBool(context) ? tagName(value) : shortName(value);
            break;
        case 1:
            GetString() = tagName(value);
            break;
        case 2:
            GetString() = classNameWithoutAffixes(value);
            break;
        default:
            // No such mode: the text of the last evaluation stands.
            break;
        }
        return GetString();
    }

private:
    static WideString shortName(const Value& value) {
        struct Short {
            const kestrel::ClassTag& (*tag)();
            const char16_t* name;
        };
        static const Short kShort[] = {
            {[]() -> const kestrel::ClassTag& { return kestrel::BooleanValue::Tag(); }, u"Bool"},
            {[]() -> const kestrel::ClassTag& { return kestrel::IntegerValue::Tag(); }, u"Long"},
            {[]() -> const kestrel::ClassTag& { return kestrel::DoubleValue::Tag(); }, u"Double"},
            {[]() -> const kestrel::ClassTag& { return kestrel::StringValue::Tag(); }, u"String"},
            {[]() -> const kestrel::ClassTag& { return kestrel::BitsetValue::Tag(); }, u"BitFingerprint"},
        };
        for (const Short& each : kShort) {
            if (value.isA(each.tag())) {
                return WideString(each.name);
            }
        }
        return tagName(value);
    }

    // "Veltrane.value.DoubleArrayValue" is "DoubleArray".
    static WideString classNameWithoutAffixes(const Value& value) {
        static const WideString kPrefix(u"Veltrane.value.");
        WideString name = tagName(value);
        std::uint32_t at = name.find(kPrefix.c_str());
        while (at != WideString::npos) {
            name.remove(at, kPrefix.getLength());
            at = name.find(kPrefix.c_str(), at);
        }
        const std::uint32_t length = name.getLength();
        if (length > 5) {
            WideString tail;
            name.mid(length - 5, 5, tail);
            if (tail.equalsNoCase(u"Value")) {
                name.remove(length - 5, 5);
            }
        }
        return name;
    }

    zqRefCount<zqValueExprImp> m_property;
    zqRefCount<zqValueExprImp> m_mode;
};

// ---- changepropertytype, setpropertytype

class zqChangePropertyTypeExprImp final : public zqVoidExprImp {
public:
    zqChangePropertyTypeExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqVoidExprImp(line),
          m_property((*arguments)[0]),
          m_type((*arguments)[1]),
          m_lenient(arguments->Size() > 2 ? (*arguments)[2] : nullptr) {}

    void DoesSomethingCheck() const override {}
    void Reset() override {
        m_property->Reset();
        m_type->Reset();
    }

    // Nothing is stored until the new value is complete, so a failure leaves the property as it was.
    void Evaluate(ExpressionContext& context) override {
        const zqRefCount<zqExpressionVariableInterface> variable = m_property->GetVariable(context);
        if (!variable) {
            throw kestrel::Exception(
                u"line %d, The first parameter of the 'changepropertytype' function must be a property reference.",
                GetLineNum());
        }
        m_typeText = m_type->AsString(context);
        const Value* old = variable->CalculateProperty(context) != nullptr ? &variable->GetRaw(context) : nullptr;
        const bool lenient = m_lenient && m_lenient->AsBool(context);
        kestrel::ObjPtr<Value> made = newValueOfType(m_typeText, m_scratch);
        if (old != nullptr) {
            try {
                old->assignTo(*made);
            } catch (kestrel::Exception&) {
                if (!lenient) {
                    throw;
                }
                // A conversion that failed half way may have changed the new value: start afresh.
                made = newValueOfType(m_typeText, m_scratch).release();
            }
        }
        variable->SetRaw(context, *made);
    }

private:
    zqRefCount<zqValueExprImp> m_property;
    zqRefCount<zqValueExprImp> m_type;
    zqRefCount<zqValueExprImp> m_lenient;
    WideString m_typeText;
    WideString m_scratch;
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"defineproperty", 1, 1, zqMakeBuiltIn<zqDefinePropertyExprImp>},
    {u"getpropertytype", 1, 2, zqMakeBuiltIn<zqGetPropertyTypeExprImp>},
    {u"changepropertytype", 2, 3, zqMakeBuiltIn<zqChangePropertyTypeExprImp>},
    {u"setpropertytype", 2, 3, zqMakeBuiltIn<zqChangePropertyTypeExprImp>},
};

}  // namespace
