// The built-ins that run other work from a script: cadence runs a protocol on the server through
// the evaluation's runner client and gathers its named results; RunComponentCreate,
// RunComponentSetParameter, RunComponentProcess, RunComponentState and RunComponentDestroy run a
// component in process through handles of the run-component table.
#include <cstdint>
#include <string_view>

#include "BuiltInNodes.h"
#include "ShownText.h"
#include "RecordSupport.h"
#include "RunComponentTable.h"
#include "RunStates.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iComponent.h"
#include "kestrel/iProperty.h"
#include "kestrel/iSoap.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqbaseclient/PropertyCollection.h"

using kestrel::ExpressionContext;
using kestrel::iPropertyCollection;
using kestrel::Ptr;
using kestrel::Value;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;
using Names = kestrel::Array<WideString>;

using builtin_text::shown;

// The text without white space at either end.
WideString trimmed(std::u16string_view text) {
    // The view's bounds move while the text itself stays untouched. The emptiness test has to come
    // first, because front() on an empty view is undefined; a text of nothing but white space ends
    // here as an empty view, and the second loop then does not run.
    while (!text.empty() && kestrel::isWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && kestrel::isWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    WideString out(u"");
    // The view may end in the middle of a longer text with no terminator there, so the length is
    // passed along with the pointer: " a b " gives three characters, "a b".
    out.assign(text.data(), static_cast<std::uint32_t>(text.size()));
    return out;
}

// The catch protocol of cadence: a core failure passes on with the operation named, any other
// becomes a severe error, and the language's own signals (the end of processing, an unbound read,
// RETURN and BREAK) pass unchanged.
template <class Body>
decltype(auto) cadenceStep(const char16_t* method, Body&& body) {
    // The steps nest, so one failure collects a name at each level it passes. An Exception raised
    // in DecodeOutput gets that name first, then DecodeParameter(param), DecodeParameter(ctxt) and
    // finally Evaluate.
    try {
        return body();
    } catch (kestrel::Exception& e) {
        // The exception is caught by reference and rethrown with a bare throw, so the added name
        // travels on the same object and its dynamic type is kept.
        e.appendCaughtAndThrownClass(u"zqCadenceFunction", method);
        throw;
    } catch (const zqExpressionTerminateException&) {
        throw;
    } catch (const zqExpressionUnboundException&) {
        throw;
    } catch (const zqReturnException&) {
        throw;
    } catch (const zqBreakException&) {
        throw;
    } catch (...) {
        // Anything not listed above ends here. A new control-flow signal for the language needs
        // its own handler before this one, or cadence would turn it into a severe error.
        kestrel::Exception::throwSevereClass(u"zqCadenceFunction", method);
    }
}

// ---- cadence

class zqCadenceFunction final : public zqValueExprImp {
public:
    zqCadenceFunction(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqValueExprImp(line), m_further(zqFunctionFactory::NewArgumentList()) {
        // zqTakeArgument counts from 1 while Element counts from 0, so the loop below starts at
        // the second argument. With cadence("p", "a=1", "r"), m_protocol is "p" and m_further
        // holds "a=1" and "r".
        m_protocol = zqTakeArgument(arguments, 1);
        for (std::uint64_t i = 1; i < arguments->Size(); ++i) {
            m_further->Add(arguments->Element(i));
        }
    }

    bool IsValue() const override { return true; }
    void DoesSomethingCheck() const override {}
    // The results of the last run are not cleared here; ExtractResults empties both holders before
    // it fills one.
    void Reset() override {
        zqResetArgument(m_protocol);
        m_further->Reset();
    }
    void ResetCalculated() override {
        zqResetCalculatedArgument(m_protocol);
        m_further->ResetCalculated();
    }

    // The three scalar readings throw without calling Evaluate, so asking for the wrong type
    // starts no job. Results come out through AsValue alone.
    const WideString& AsString(ExpressionContext&) override {
        throw kestrel::Exception(u"Unable to return string result from protocol");
    }
    bool AsBool(ExpressionContext&) override {
        throw kestrel::Exception(u"Unable to return boolean result from protocol");
    }
    double AsDouble(ExpressionContext&) override {
        throw kestrel::Exception(u"Unable to return double result from protocol");
    }
    // Several named results as a value array, else the single result as texts.
    const Value& AsValue(ExpressionContext& context) override {
        // Each call runs the protocol again; nothing is cached. The returned reference points into
        // this node, so its content holds only until the next run refills it.
        Evaluate(context);
        // ExtractResults fills m_multiple only when two or more names were asked for and leaves it
        // empty otherwise, so its size is enough to tell which holder has the answer.
        if (m_multiple.getSize() > 0) {
            return m_multiple;
        }
        return m_single;
    }

    void Evaluate(ExpressionContext& context) override {
        cadenceStep(u"Evaluate", [&] { run(context); });
    }

    // Each further argument in order: name=value pairs are parameters, other texts name results.
    void DecodeParameter(ExpressionContext& context, iPropertyCollection& parameters, Names& outputs) {
        cadenceStep(u"DecodeParameter(ctxt)", [&] {
            // Each argument's text is decoded before the next argument is evaluated, so the
            // reference from AsString is not needed beyond its own turn. Names add up across
            // arguments: "a" followed by "b,c" asks for three results.
            for (std::uint64_t i = 0; i < m_further->Size(); ++i) {
                DecodeParameter(m_further->Element(i)->AsString(context), parameters, outputs);
            }
        });
    }

    void DecodeParameter(const WideString& text, iPropertyCollection& parameters, Names& outputs) {
        cadenceStep(u"DecodeParameter(param)", [&] {
            const std::u16string_view whole(shown(text));
            // The first equals sign decides. "a=b=c" defines a as "b=c", and "x,y=1" is one
            // parameter called "x,y", not a list of result names.
            const std::size_t equals = whole.find(u'=');
            if (equals == std::u16string_view::npos) {
                DecodeOutput(text, outputs);
                return;
            }
            const WideString name = trimmed(whole.substr(0, equals));
            const WideString value = trimmed(whole.substr(equals + 1));
            // The time limit is taken out of the pairs: it sets m_timeLimit and is not defined
            // among the protocol's parameters. If it is given more than once, the last one counts.
            if (name.equalsNoCase(VLT_LaunchBlockingJobTimeout)) {
                m_timeLimit = kestrel::util::stringToInt(shown(value));
                return;
            }
            parameters.define(shown(name), shown(value), 0u);
        });
    }

    // Every piece between commas names a result, an empty one included.
    static void DecodeOutput(const WideString& text, Names& outputs) {
        cadenceStep(u"DecodeOutput", [&] {
            std::u16string_view rest(shown(text));
            for (;;) {
                // The number of names added is the number of commas plus one: "a, b,,c" adds a, b,
                // an empty name and c. For the last piece comma is npos, and substr(0, npos) takes
                // all that is left.
                const std::size_t comma = rest.find(u',');
                outputs.add(trimmed(rest.substr(0, comma)));
                if (comma == std::u16string_view::npos) {
                    return;
                }
                rest.remove_prefix(comma + 1);
            }
        });
    }

    void ExtractResults(const iPropertyCollection& results, const Names& outputs) {
        cadenceStep(u"ExtractResults", [&] {
            // Both holders are emptied before the cases split, so a name that is not found, or a
            // run without results, cannot answer with values of an earlier run.
            m_multiple.resize(0);
            m_single.resize(0);
            // With no name asked for, the first result the server returned is the answer; if there
            // is none, m_single stays empty.
            if (outputs.getSize() == 0) {
                if (results.getSize() > 0) {
                    results.get(0u)->getValue().assignTo(m_single);
                }
            } else if (outputs.getSize() == 1) {
                // A single name that is not among the results is no error: m_single just stays
                // empty.
                if (const kestrel::iProperty* found = results.find(shown(outputs[0]))) {
                    found->getValue().assignTo(m_single);
                }
            } else {
                // This value fills the place of a name that was not found, so that element i
                // belongs to name i. For "a,b,c" with b absent the array still has three elements,
                // and c stays third.
                const kestrel::StringValue missing(u"");
                for (std::uint32_t i = 0; i < outputs.getSize(); ++i) {
                    const kestrel::iProperty* found = results.find(shown(outputs[i]));
                    m_multiple.appendValue(found != nullptr ? found->getValue() : missing);
                }
            }
        });
    }

private:
    void run(ExpressionContext& context) {
        // Opening a protocol in the designer must never start a job.
        zqRefuseWhileValidating(context.getContext(), GetLineNum(), u"cadence");
        // The limit is a member that DecodeParameter may change, so it goes back to the default
        // first; otherwise a limit set in one run would carry over to the next.
        m_timeLimit = kDefaultTimeLimit;
        const Ptr<CPropertyCollection> parameters(CPropertyCollection::newInstance());
        const Ptr<CPropertyCollection> results(CPropertyCollection::newInstance());
        // The name is copied rather than kept as a reference, so evaluating the further arguments
        // cannot change the text used for the call and the error messages.
        const WideString protocol = m_protocol->AsString(context);
        Names outputs;
        DecodeParameter(context, *parameters, outputs);
        parameters->define(VLT_QuickRun, kestrel::BooleanValue(true), 0u);

        // By now the protocol name and all further arguments have been evaluated, so their side
        // effects take place even when there is no runner.
        kestrel::iRunnerSoap* runner = context.getRunnerSoap();
        if (runner == nullptr) {
            // Failing, rather than answering with what an earlier run left.
            throw kestrel::Exception(u"Unable to run protocol '%ls'.  No runner defined.", shown(protocol));
        }
        runner->ResetEndpoint();
        Names errors;
        const bool ran = runner->Cadence(shown(protocol), parameters.get(), results.get(), errors,
                                         kestrel::iRunnerSoap::DEFAULT_POLLTIME,
                                         static_cast<std::uint32_t>(m_timeLimit),
                                         kestrel::iRunnerSoap::DEFAULT_TIMEOUT);
        // Results are read only after success. On failure the holders keep their old content, but
        // the exception leaves AsValue before it can return them.
        if (ran) {
            ExtractResults(*results, outputs);
            return;
        }
        // The message below reads errors[0], so the list must have an entry. An empty list becomes
        // one "Unknown Protocol Error"; a list of "" and "x" keeps "x" and has only its first
        // entry replaced.
        if (errors.getSize() == 0) {
            errors.add(WideString(u""));
        }
        if (errors[0].isEmpty()) {
            errors[0] = u"Unknown Protocol Error";
        }
        kestrel::Exception failure(u"Error running protocol '%ls':  %ls", shown(protocol), shown(errors[0]));
        for (std::uint32_t i = 0; i < errors.getSize(); ++i) {
            // The server's text goes in as an argument of "%ls", not as the format itself, so a
            // percent sign in it is not read as a directive.
            failure.appendMessage(u"%ls", shown(errors[i]));
        }
        // This is a kestrel::Exception, so cadenceStep adds the Evaluate step to it and passes it
        // on.
        throw failure;
    }

    static constexpr std::int32_t kDefaultTimeLimit = 20000;

    zqRefCount<zqValueExprImp> m_protocol;
    Arguments m_further;
    std::int32_t m_timeLimit = kDefaultTimeLimit;
    // After a successful run at most one of these two holds anything. They are members because
    // AsValue returns a reference to them.
    kestrel::ValueArrayValue m_multiple;
    kestrel::StringArrayValue m_single;
};

// ---- RunComponent built-ins

// The component of the handle argument, or "Did not find component as requested".
Ptr<kestrel::iRunComponent> componentOf(zqValueExprImp& handle, ExpressionContext& context) {
    // Script numbers are doubles, so the handle is cut to a 32-bit integer before the lookup. The
    // returned Ptr holds the component for the caller, even if its table entry is removed
    // meanwhile.
    Ptr<kestrel::iRunComponent> component = zqRunComponentTable::Find(zqTruncateToInt32(handle.AsDouble(context)));
    if (component.get() == nullptr) {
        throw kestrel::Exception(u"Did not find component as requested");
    }
    return component;
}

// The extension gate of the RunComponent built-ins, run before their arguments are bound. Each of
// them also refuses to run under the validation context.
const Arguments& runGated(const char16_t* name, zqExpressionVariableFactory& variables, const Arguments& arguments) {
    // The argument list is handed back so that the gate can stand inside a member initializer: it
    // must finish before zqTakeArgument gets the list, and if it throws, the node is never built.
    zqFunctionFactory::CheckUnsupportedFunction(name, variables);
    return arguments;
}

// Makes a component, initializes it from the argument's text and returns its table handle as a
// number, which the other four built-ins take as their first argument.
class zqRunComponentCreateExprImp final : public zqNumericExprImp {
public:
    zqRunComponentCreateExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqNumericExprImp(line), m_component(zqTakeArgument(runGated(u"RunComponentCreate", variables, arguments), 1)) {}
    void Reset() override { zqResetArgument(m_component); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_component); }

    double AsDouble(ExpressionContext& context) override {
        zqRefuseWhileValidating(context.getContext(), GetLineNum(), u"RunComponentCreate");
        const WideString text = m_component->AsString(context);
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kRunComponentClassTag));
        // The component pointer is set before made lets go, so the new object has a holder at
        // every moment.
        const Ptr<kestrel::iRunComponent> component(
            static_cast<kestrel::iRunComponent*>(made->getAs(kestrel::iRunComponent::Tag())));
        made.release();
        // Initialization comes before the table entry: if it throws, the script gets no handle and
        // the table holds no half-prepared component.
        component->initialize(context.getContext(), shown(text));
        return zqRunComponentTable::HandleFor(component.get(), true);
    }

private:
    zqRefCount<zqValueExprImp> m_component;
};

class zqRunComponentDestroyExprImp final : public zqStatementExprImp {
public:
    zqRunComponentDestroyExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line), m_handle(zqTakeArgument(runGated(u"RunComponentDestroy", variables, arguments), 1)) {}
    void Reset() override { zqResetArgument(m_handle); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_handle); }
    void Evaluate(ExpressionContext& context) override {
        zqRefuseWhileValidating(context.getContext(), GetLineNum(), u"RunComponentDestroy");
        // A handle the table does not hold, such as one already destroyed, ends in the exception
        // below, so a second destroy of the same component is reported rather than ignored.
        const std::int32_t handle = zqTruncateToInt32(m_handle->AsDouble(context));
        // Letting the table's count go destroys the component unless someone else holds it.
        if (zqRunComponentTable::Remove(handle).get() == nullptr) {
            throw kestrel::Exception(u"Did not find component as requested");
        }
    }

private:
    zqRefCount<zqValueExprImp> m_handle;
};

// The component's process runs to its end or fails; a record it was given counts as processed.
class zqRunComponentProcessExprImp final : public zqBooleanExprImp {
public:
    zqRunComponentProcessExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqBooleanExprImp(line),
          m_handle(zqTakeArgument(runGated(u"RunComponentProcess", variables, arguments), 1)),
          m_variables(variables.GetVariables()) {}
    void Reset() override { zqResetArgument(m_handle); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_handle); }
    void DoesSomethingCheck() const override {}

    bool AsBool(ExpressionContext& context) override {
        zqRefuseWhileValidating(context.getContext(), GetLineNum(), u"RunComponentProcess");
        // The handle is resolved before the record is looked at, so an unknown handle throws even
        // when there is no record. The local Ptr keeps the component in being until process
        // returns.
        const Ptr<kestrel::iRunComponent> component = componentOf(*m_handle, context);
        kestrel::iDataRecord* record = context.getDataRecord();
        // False means only that there was no record to process; a failure in the component arrives
        // as an exception, not as false.
        if (record == nullptr) {
            return false;
        }
        component->process(record);
        // The component may have changed the record, so this has to follow process and come before
        // the script goes on reading its variables. It is skipped if process throws.
        zqRecordDataReplaced(context, *record, m_variables);
        return true;
    }

private:
    zqRefCount<zqValueExprImp> m_handle;
    // Taken from the factory at construction, because AsBool receives only the context and needs
    // the script's variables after processing.
    zqRefCount<zqVariableArray> m_variables;
};

// The parameter goes to the runner's own parameter list, from which the component takes its
// settings.
class zqRunComponentSetParameterExprImp final : public zqStatementExprImp {
public:
    // Only the first initializer carries the gate. Members are initialized in the order of their
    // declaration, so m_handle must stay declared first for the check to precede the taking of all
    // three arguments.
    zqRunComponentSetParameterExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line),
          m_handle(zqTakeArgument(runGated(u"RunComponentSetParameter", variables, arguments), 1)),
          m_name(zqTakeArgument(arguments, 2)),
          m_value(zqTakeArgument(arguments, 3)) {}
    void Reset() override {
        zqResetArgument(m_handle);
        zqResetArgument(m_name);
        zqResetArgument(m_value);
    }
    void ResetCalculated() override {
        zqResetCalculatedArgument(m_handle);
        zqResetCalculatedArgument(m_name);
        zqResetCalculatedArgument(m_value);
    }
    void Evaluate(ExpressionContext& context) override {
        zqRefuseWhileValidating(context.getContext(), GetLineNum(), u"RunComponentSetParameter");
        // The component is found first, so with an unknown handle neither the name nor the value
        // is evaluated.
        const Ptr<kestrel::iRunComponent> component = componentOf(*m_handle, context);
        const WideString name = m_name->AsString(context);
        // The value keeps its own type, unlike the pairs of cadence, which are passed as text. A
        // reference is enough because no other argument is evaluated between here and define; the
        // name is copied since evaluating the value comes after it.
        const Value& value = m_value->AsValue(context);
        iPropertyCollection* parameters = component->getParameters();
        // A component without a parameter list raises an exception here instead of being called
        // through a null pointer.
        if (parameters == nullptr) {
            kestrel::throwNullDereference();
        }
        parameters->define(shown(name), value, 0u);
    }

private:
    zqRefCount<zqValueExprImp> m_handle;
    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_value;
};

class zqRunComponentStateExprImp final : public zqStringExprImp {
public:
    zqRunComponentStateExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStringExprImp(line), m_handle(zqTakeArgument(runGated(u"RunComponentState", variables, arguments), 1)) {}
    void Reset() override { zqResetArgument(m_handle); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_handle); }
    const WideString& AsString(ExpressionContext& context) override {
        zqRefuseWhileValidating(context.getContext(), GetLineNum(), u"RunComponentState");
        // The name is stored in the node's own string because the method returns a reference; the
        // next evaluation overwrites it. The temporary Ptr from componentOf lasts to the end of
        // this statement, so the component is held while its state is read.
        GetString() = zqComponentStateName(componentOf(*m_handle, context)->getState());
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_handle;
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"cadence", 1, -1, zqMakeBuiltIn<zqCadenceFunction>},
    {u"RunComponentCreate", 1, 1, zqMakeBuiltIn<zqRunComponentCreateExprImp>},
    {u"RunComponentDestroy", 1, 1, zqMakeBuiltIn<zqRunComponentDestroyExprImp>},
    {u"RunComponentProcess", 1, 1, zqMakeBuiltIn<zqRunComponentProcessExprImp>},
    {u"RunComponentSetParameter", 3, 3, zqMakeBuiltIn<zqRunComponentSetParameterExprImp>},
    {u"RunComponentState", 1, 1, zqMakeBuiltIn<zqRunComponentStateExprImp>},
};

}  // namespace
