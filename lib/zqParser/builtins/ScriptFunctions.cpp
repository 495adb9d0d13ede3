// The built-ins about scripts themselves: eval, which runs a text in the current evaluation,
// isvalidkestrelscript, Define, and the nodes of calls of the functions that Define made, with the
// binding of their arguments.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "BuiltInNodes.h"
#include "ShownText.h"
#include "NodeSupport.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::ObjPtr;
using kestrel::Ptr;
using kestrel::Value;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

using builtin_text::shown;

// ---- Nesting

// Script text run from inside a script (eval, a defined function's body) can call itself without
// end; the stack would run out long before a user notices. Deeper nesting than this fails.
constexpr int kDeepestNesting = 200;
thread_local int t_nesting = 0;

class zqNestingGuard {
public:
    explicit zqNestingGuard(int line) {
        if (t_nesting >= kDeepestNesting) {
            throw kestrel::Exception(u"line %ld, eval and defined functions are nested more than %ld deep.", line,
                                     kDeepestNesting);
        }
        ++t_nesting;
    }
    ~zqNestingGuard() { --t_nesting; }
    zqNestingGuard(const zqNestingGuard&) = delete;
    zqNestingGuard& operator=(const zqNestingGuard&) = delete;
};

// ---- eval

// Parses its text only when it differs from the text it parsed last, letter case included; a
// Reset forgets the text but keeps the script.
class zqEvalFunctionImp final : public zqValueResultExprImp {
    template <class Run>
    decltype(auto) run(ExpressionContext& context, Run&& work) {
        const zqNestingGuard nesting(GetLineNum());
        // Held for the run: a nested eval of this node may replace the script.
        const Ptr<zqExpressionListImp> script = GetExpression(context);
        return work(*script);
    }

public:
    zqEvalFunctionImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqValueResultExprImp(line), m_argument(zqTakeArgument(arguments, 1)), m_context(variables.GetContext()) {}

    void Reset() override {
        zqResetArgument(m_argument);
        m_lastText = WideString();
    }
    void ResetCalculated() override { zqResetCalculatedArgument(m_argument); }

    const Value& AsValue(ExpressionContext& context) override {
        return run(context, [&](zqExpressionListImp& script) -> const Value& { return script.getValue(context); });
    }
    const WideString& AsString(ExpressionContext& context) override {
        return run(context,
                   [&](zqExpressionListImp& script) -> const WideString& { return script.getString(context); });
    }
    bool AsBool(ExpressionContext& context) override {
        return run(context, [&](zqExpressionListImp& script) { return script.getBool(context); });
    }
    double AsDouble(ExpressionContext& context) override {
        return run(context, [&](zqExpressionListImp& script) { return script.getDouble(context); });
    }
    void Evaluate(ExpressionContext& context) override {
        run(context, [&](zqExpressionListImp& script) { script.evaluate(context, true); });
    }
    // Whatever the text does, the script cannot know at parse time whether it has an effect.
    void DoesSomethingCheck() const override {}

    Ptr<zqExpressionListImp> GetExpression(ExpressionContext& context) {
        const WideString& text = m_argument->AsString(context);
        if (m_script.get() != nullptr && shown(text) == std::u16string_view(shown(m_lastText))) {
            m_script->Reset();
            return m_script;
        }
        Ptr<zqExpressionListImp> parsed = zqExpressionParser::ParseExpression(text, m_context.get());
        m_lastText = text;
        m_script = parsed;
        return parsed;
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    Ptr<kestrel::iContext> m_context;
    WideString m_lastText;
    Ptr<zqExpressionListImp> m_script;
};

// ---- isvalidkestrelscript

class zqIsValidScriptExprImp final : public zqBooleanExprImp {
public:
    zqIsValidScriptExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_argument); }
    bool AsBool(ExpressionContext& context) override {
        return !zqExpressionParser::CheckExpression(m_argument->AsString(context), m_messages);
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    kestrel::Array<WideString> m_messages;
};

// ---- Define

class zqDefineExprImp final : public zqStatementExprImp {
public:
    zqDefineExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line), m_context(variables.GetContext()) {
        zqFunctionFactory::CheckUnsupportedFunction(u"Define", variables);
        m_signature = zqTakeArgument(arguments, 1);
        m_body = zqTakeArgument(arguments, 2);
    }
    void Reset() override {
        zqResetArgument(m_signature);
        zqResetArgument(m_body);
    }
    void ResetCalculated() override {
        zqResetCalculatedArgument(m_signature);
        zqResetCalculatedArgument(m_body);
    }
    void Evaluate(ExpressionContext& context) override {
        // A copy: reading the body may change what the signature's text refers to.
        const WideString signature = m_signature->AsString(context);
        zqFunctionFactory::DefineFunction(signature, m_body->AsString(context));
    }

private:
    Ptr<kestrel::iContext> m_context;
    zqRefCount<zqValueExprImp> m_signature;
    zqRefCount<zqValueExprImp> m_body;
};

// ---- Calls of defined functions

// What every call node of a defined function holds: its arguments, the function's body parsed at
// the first evaluation, and the binding of the arguments to the parameter names as properties of
// the evaluation's property list, undone after the body ran.
class zqDefinedFunctionCall {
public:
    zqDefinedFunctionCall(zqExpressionVariableFactory& variables, const Arguments& arguments, const char16_t* name)
        : m_arguments(zqTakeArgumentList(arguments)),
          m_name(name),
          m_context(variables.GetContext()),
          m_variables(variables.GetVariables()) {}

    void Reset() const {
        for (std::uint64_t i = 0; i < m_arguments->Size(); ++i) {
            zqResetArgument(m_arguments->Element(i));
        }
    }
    void ResetCalculated() const {
        for (std::uint64_t i = 0; i < m_arguments->Size(); ++i) {
            zqResetCalculatedArgument(m_arguments->Element(i));
        }
    }

    // Load, Bind, the body in the form that work asks for, Unbind (also when the body failed).
    template <class Work>
    decltype(auto) Call(int line, ExpressionContext& context, Work&& work) {
        const zqNestingGuard nesting(line);
        Load();
        // Unbound on both roads: below when the body ends, by the guard when anything fails (an
        // Unbind that fails included, as a second attempt).
        kestrel::OnFailure unbind([this] { Unbind(); });
        Bind(context);
        if constexpr (std::is_void_v<decltype(work(*m_parsed))>) {
            work(*m_parsed);
            Unbind();
        } else {
            decltype(auto) result = work(*m_parsed);
            Unbind();
            return result;
        }
    }

private:
    void Load() {
        if (!m_needsLoad) {
            return;
        }
        if (!zqFunctionFactory::FindDefineInfo(m_name, m_body, m_parameterNames)) {
            throw kestrel::Exception(u"Did not find define information for %ls", shown(m_name));
        }
        Ptr<zqExpressionListImp> parsed;
        try {
            parsed = zqExpressionParser::ParseExpression(m_body, m_context.get());
        } catch (const kestrel::Exception& error) {
            // The body's own failure first, then what the parser found in it.
            kestrel::Exception failure(u"Could not parse KestrelScript: %ls", shown(m_body));
            failure.appendMessage(u"%ls", error.what());
            throw failure;
        }
        if (parsed.get() == nullptr) {
            throw kestrel::Exception(u"Could not parse KestrelScript: %ls", shown(m_body));
        }
        m_parsed = parsed;
        m_needsLoad = false;
    }

    // Each argument is read after the parameters before it are bound, so it sees their values.
    void Bind(ExpressionContext& context) {
        m_list = context.getPropertyList();
        if (m_list.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        m_saved.clear();
        m_bound = 0;
        const std::uint32_t count = m_parameterNames.getSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            const char16_t* name = shown(m_parameterNames[i]);
            if (const kestrel::iProperty* existing = m_list->find(name)) {
                m_saved.emplace_back(m_parameterNames[i], ObjPtr<Value>(existing->getValue().cloneValue()));
            }
            // A copy first: the argument's value may be the very property that is redefined.
            const ObjPtr<Value> bound(m_arguments->Element(i)->AsValue(context).cloneValue());
            m_list->define(name, *bound, 0u);
            m_bound = i + 1;
        }
        zqInvalidateVariables(m_variables);
    }

    // Only the parameters bound so far are removed, so that a binding that failed half-way takes
    // none of the caller's properties. Properties that the body defined under other names stay.
    void Unbind() {
        const Ptr<kestrel::iPropertyCollection> list = std::move(m_list);
        if (list.get() == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < m_bound; ++i) {
            list->remove(shown(m_parameterNames[i]));
        }
        for (const Saved& each : m_saved) {
            list->define(shown(each.first), *each.second, 0u);
        }
        m_saved.clear();
        // The calling script's variables may hold the properties just removed.
        zqInvalidateVariables(m_variables);
    }

    using Saved = std::pair<WideString, ObjPtr<Value>>;

    Arguments m_arguments;
    WideString m_name;
    WideString m_body;
    kestrel::Array<WideString> m_parameterNames;
    Ptr<zqExpressionListImp> m_parsed;
    Ptr<kestrel::iContext> m_context;
    zqRefCount<zqVariableArray> m_variables;
    std::vector<Saved> m_saved;
    Ptr<kestrel::iPropertyCollection> m_list;
    std::uint32_t m_bound = 0;
    bool m_needsLoad = true;
};

class zqDefinedVoidExprImp final : public zqStatementExprImp {
public:
    zqDefinedVoidExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments,
                         const char16_t* name)
        : zqStatementExprImp(line), m_call(variables, arguments, name) {}
    void Reset() override { m_call.Reset(); }
    void ResetCalculated() override { m_call.ResetCalculated(); }
    void Evaluate(ExpressionContext& context) override {
        m_call.Call(GetLineNum(), context, [&](zqExpressionListImp& body) { body.evaluate(context, true); });
    }

private:
    zqDefinedFunctionCall m_call;
};

class zqDefinedNumberExprImp final : public zqNumericExprImp {
public:
    zqDefinedNumberExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments,
                           const char16_t* name)
        : zqNumericExprImp(line), m_call(variables, arguments, name) {}
    void Reset() override { m_call.Reset(); }
    void ResetCalculated() override { m_call.ResetCalculated(); }
    double AsDouble(ExpressionContext& context) override {
        return m_call.Call(GetLineNum(), context, [&](zqExpressionListImp& body) { return body.getDouble(context); });
    }

private:
    zqDefinedFunctionCall m_call;
};

// A text result read as a truth value or a number by the text value's own boolean reading.
class zqDefinedStringExprImp final : public zqStringExprImp {
public:
    zqDefinedStringExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments,
                           const char16_t* name)
        : zqStringExprImp(line), m_call(variables, arguments, name) {}
    void Reset() override { m_call.Reset(); }
    void ResetCalculated() override { m_call.ResetCalculated(); }
    const WideString& AsString(ExpressionContext& context) override {
        // Copied before the binding is undone: the text may be a bound property's.
        m_call.Call(GetLineNum(), context, [&](zqExpressionListImp& body) { GetString() = body.getString(context); });
        return GetString();
    }
    bool AsBool(ExpressionContext& context) override {
        AsString(context);
        return GetStringValue().getBoolean();
    }
    double AsDouble(ExpressionContext& context) override { return AsBool(context) ? 1 : 0; }
    const Value& AsValue(ExpressionContext& context) override {
        AsString(context);
        return GetStringValue();
    }

private:
    zqDefinedFunctionCall m_call;
};

class zqDefinedBooleanExprImp final : public zqBooleanExprImp {
public:
    zqDefinedBooleanExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments,
                            const char16_t* name)
        : zqBooleanExprImp(line), m_call(variables, arguments, name) {}
    void Reset() override { m_call.Reset(); }
    void ResetCalculated() override { m_call.ResetCalculated(); }
    bool AsBool(ExpressionContext& context) override {
        return m_call.Call(GetLineNum(), context, [&](zqExpressionListImp& body) { return body.getBool(context); });
    }

private:
    zqDefinedFunctionCall m_call;
};

class zqDefinedValueExprImp final : public zqValueResultExprImp {
public:
    zqDefinedValueExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments,
                          const char16_t* name)
        : zqValueResultExprImp(line), m_call(variables, arguments, name) {}
    void Reset() override { m_call.Reset(); }
    void ResetCalculated() override { m_call.ResetCalculated(); }
    const Value& AsValue(ExpressionContext& context) override {
        // Copied before the binding is undone: the value may be a bound property's.
        m_call.Call(GetLineNum(), context,
                    [&](zqExpressionListImp& body) { m_result = body.getValue(context).cloneValue(); });
        return *m_result;
    }

private:
    zqDefinedFunctionCall m_call;
    ObjPtr<Value> m_result;
};

// Stands for the variable that the body designates.
class zqDefinedPropertyExprImp final : public zqPropertyExprImp {
public:
    zqDefinedPropertyExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments,
                             const char16_t* name)
        : zqPropertyExprImp(line), m_call(variables, arguments, name) {}
    void Reset() override {
        m_call.Reset();
        if (m_variable) {
            m_variable->Reset();
        }
    }
    void ResetCalculated() override {
        m_call.ResetCalculated();
        if (m_variable) {
            m_variable->ResetCalculated();
        }
    }
    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        m_variable =
            m_call.Call(GetLineNum(), context, [&](zqExpressionListImp& body) { return body.getVariable(context); });
        if (!m_variable) {
            throw kestrel::Exception(u"line %ld, The defined function does not give a property.", GetLineNum());
        }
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
    void Evaluate(ExpressionContext& context) override { GetVariable(context); }

private:
    zqDefinedFunctionCall m_call;
    zqRefCount<zqExpressionVariableInterface> m_variable;
};

template <class Node>
zqRefCount<zqValueExprImp> makeDefinedCall(std::int32_t line, zqExpressionVariableFactory& variables,
                                           const Arguments& arguments, const char16_t* name) {
    return makeRef<Node>(line, variables, arguments, name);
}

// ---- Registration

const bool g_definedFactoriesSet = [] {
    zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::NoValue, makeDefinedCall<zqDefinedVoidExprImp>);
    zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::Number, makeDefinedCall<zqDefinedNumberExprImp>);
    zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::Text, makeDefinedCall<zqDefinedStringExprImp>);
    zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::TruthValue,
                                                 makeDefinedCall<zqDefinedBooleanExprImp>);
    zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::PropertyValue,
                                                 makeDefinedCall<zqDefinedValueExprImp>);
    zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::Property,
                                                 makeDefinedCall<zqDefinedPropertyExprImp>);
    return true;
}();

const zqFunctionRegistration g_registrations[] = {
    {u"eval", 1, 1, zqMakeBuiltIn<zqEvalFunctionImp>},
    {u"isvalidkestrelscript", 1, 1, zqMakeBuiltIn<zqIsValidScriptExprImp>},
    {u"Define", 2, 2, zqMakeBuiltIn<zqDefineExprImp>},
};

}  // namespace
