// The built-ins that act on the run: halt, terminate, haltprotocol, blockpipeline and
// terminatepipeline end the evaluation with a termination signal; sleep pauses; sendmessagetoclient
// writes to the job's client; isupports asks what the current data supports.
#include <cmath>
#include <cstdint>
#include <limits>

#include "BuiltInNodes.h"
#include "NodeSupport.h"
#include "RunStates.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/Throw.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqcore/Clock.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

// ---- halt, terminate, haltprotocol, blockpipeline

template <std::int32_t State>
class zqSignalExprImp final : public zqStatementExprImp {
public:
    // The factory and the arguments go unused: these built-ins are registered with no arguments,
    // and the state is fixed by the template parameter.
    zqSignalExprImp(int line, zqExpressionVariableFactory&, const Arguments&) : zqStatementExprImp(line) {}
    void Reset() override {}
    // Leaves by the exception that zqTerminate throws, so nothing after the call in the script
    // runs. The port is NoPort for each of these built-ins.
    [[noreturn]] void Evaluate(ExpressionContext&) override { zqTerminate(State, zqRunPort::NoPort); }
};

// ---- terminatepipeline

// The scope picks the state; only "source" reads the port, which names the pass port unless it
// says fail or none.
class zqTerminatePipelineExprImp final : public zqStatementExprImp {
public:
    // The bounds 0 and 2 repeat those of the registration below and have to change together with
    // them.
    zqTerminatePipelineExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStatementExprImp(line), m_arguments(arguments, 0, 2) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }

    // Each path ends in a throw. The scope is compared without regard to letter case, and a text
    // that matches none of the three named scopes ends the pipeline just as a call without
    // arguments does.
    [[noreturn]] void Evaluate(ExpressionContext& context) override {
        if (!m_arguments.Has(1)) {
            zqTerminate(zqRunState::TerminatePipeline, zqRunPort::NoPort);
        }
        const WideString scope = m_arguments[1].AsString(context);
        // The port argument is evaluated on this road only: terminatepipeline("network", "fail")
        // ends with NoPort and does not even read "fail".
        if (scope.equalsNoCase(u"source")) {
            zqTerminate(zqRunState::TerminateSource, sourcePort(context));
        }
        if (scope.equalsNoCase(u"upanddownstream")) {
            zqTerminate(zqRunState::TerminateUpAndDownstream, zqRunPort::NoPort);
        }
        if (scope.equalsNoCase(u"network")) {
            zqTerminate(zqRunState::TerminateNetwork, zqRunPort::NoPort);
        }
        zqTerminate(zqRunState::TerminatePipeline, zqRunPort::NoPort);
    }

private:
    // Turns the optional second argument into a port number. A missing argument, a null text and
    // an unrecognized text all give the pass port, so a misspelt name does not fail here, unlike
    // in zqPortNumberFromName.
    std::int32_t sourcePort(ExpressionContext& context) {
        if (!m_arguments.Has(2)) {
            return zqRunPort::PassPort;
        }
        const WideString& port = m_arguments[2].AsString(context);
        if (port.isNull()) {
            return zqRunPort::PassPort;
        }
        // The digits are compared as exact text, not as numbers: "2" gives the fail port, while
        // "2.0" or "02" falls through to the pass port.
        if (port.equalsNoCase(u"fail") || port.equals(u"2")) {
            return zqRunPort::FailPort;
        }
        if (port.equalsNoCase(u"none") || port.equals(u"0")) {
            return zqRunPort::NoPort;
        }
        return zqRunPort::PassPort;
    }

    zqNodeArguments m_arguments;
};

// ---- sleep

// A negative or NaN pause returns at once; one beyond the longest the clock can wait is refused
// rather than cut to some other length.
class zqSleepExprImp final : public zqStatementExprImp {
public:
    zqSleepExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStatementExprImp(line), m_milliseconds(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_milliseconds); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_milliseconds); }

    void Evaluate(ExpressionContext& context) override {
        // Comes before the argument is read, so under validation neither the pause nor any effect
        // of evaluating its length takes place.
        zqRefuseWhileValidating(context.getContext(), GetLineNum(), u"sleep");
        const double asked = m_milliseconds->AsDouble(context);
        // Fractions below one millisecond also return here: 0.5 does not reach the clock.
        if (std::isnan(asked) || asked < 1) {
            return;
        }
        // The limit plus one, 2147483648, is exact in a double. Comparing with it lets
        // 2147483647.9 through, to be cut to 2147483647, and refuses 2147483648 and infinity.
        if (asked >= static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0) {
            throw kestrel::Exception(u"line %ld, sleep cannot pause for more than %ld milliseconds.", GetLineNum(),
                                     std::numeric_limits<std::int32_t>::max());
        }
        // The conversion drops the fraction, so 1.9 pauses for 1 millisecond. It is well defined
        // only because the checks above leave a value from 1 to below 2147483648; a double outside
        // the target's range would be undefined behaviour.
        zqClock::sleep(static_cast<std::uint32_t>(asked));
    }

private:
    zqRefCount<zqValueExprImp> m_milliseconds;
};

// ---- sendmessagetoclient

class zqSendMessageExprImp final : public zqStatementExprImp {
public:
    // The context is taken from the factory when the node is built, not from the evaluation as
    // sleep does, and is held for the node's life.
    zqSendMessageExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line), m_message(zqTakeArgument(arguments, 1)), m_context(variables.GetContext()) {}
    void Reset() override { zqResetArgument(m_message); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_message); }
    void Evaluate(ExpressionContext& context) override {
        // The message is evaluated before the context is checked, so its effects happen even when
        // the call then fails for want of a context.
        const WideString& message = m_message->AsString(context);
        if (m_context.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        // A null message is sent as an empty text, so the client's context is not handed a null
        // pointer from here.
        m_context->sendMessageToClient(message.isNull() ? u"" : message.c_str());
    }

private:
    zqRefCount<zqValueExprImp> m_message;
    kestrel::Ptr<kestrel::iContext> m_context;
};

// ---- isupports

class zqSupportsExprImp final : public zqBooleanExprImp {
public:
    zqSupportsExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_name(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_name); }

    // Answers in three steps: two fixed names that ask about the data record, then any other text,
    // which is taken as a node name. The fixed names are tested first, so a node that bears one of
    // them cannot be asked for by it.
    bool AsBool(ExpressionContext& context) override {
        kestrel::iDataRecord* record = context.getDataRecord();
        if (m_name->AsString(context).equalsNoCase(u"IMolecule")) {
            // Either kind of data is enough: a record that holds only a reaction also answers true
            // to "IMolecule".
            return record != nullptr && (record->findDataAs(kestrel::ClassTag(VLT_iMoleculeClassTag)) != nullptr ||
                                         record->findDataAs(kestrel::ClassTag(VLT_iReactionClassTag)) != nullptr);
        }
        if (m_name->AsString(context).equalsNoCase(u"IDataRecord")) {
            // The presence of a record suffices, whatever data it holds.
            return record != nullptr;
        }
        const kestrel::iNode* node = context.getNode();
        // The context's own node wins; the record's root node stands in only when there is none.
        // With neither, the answer is false rather than a failure.
        if (node == nullptr && record != nullptr) {
            node = record->findRootNode();
        }
        if (node == nullptr) {
            return false;
        }
        const WideString& name = m_name->AsString(context);
        return zqNodeNamesMatch(node->getName(), name.c_str());
    }

private:
    zqRefCount<zqValueExprImp> m_name;
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"halt", 0, 0, zqMakeBuiltIn<zqSignalExprImp<zqRunState::TerminatePipeline>>},
    {u"terminate", 0, 0, zqMakeBuiltIn<zqSignalExprImp<zqRunState::TerminatePipeline>>},
    {u"haltprotocol", 0, 0, zqMakeBuiltIn<zqSignalExprImp<zqRunState::HaltProtocol>>},
    {u"blockpipeline", 0, 0, zqMakeBuiltIn<zqSignalExprImp<zqRunState::DoneProcessingData>>},
    {u"terminatepipeline", 0, 2, zqMakeBuiltIn<zqTerminatePipelineExprImp>},
    {u"sleep", 1, 1, zqMakeBuiltIn<zqSleepExprImp>},
    {u"sendmessagetoclient", 1, 1, zqMakeBuiltIn<zqSendMessageExprImp>},
    {u"isupports", 1, 1, zqMakeBuiltIn<zqSupportsExprImp>},
};

}  // namespace
