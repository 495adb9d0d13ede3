// The port-name and state tables of the run-control built-ins, and the termination signal.
#include "RunStates.h"
#include "ShownText.h"

#include "kestrel/iComponent.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ValidationContext.h"
#include "zqParser/ExpressionExceptions.h"

using kestrel::WideString;

namespace {

// The names point at string literals, so a name taken from a table stays valid for the whole run
// and needs no freeing.
struct Named {
    const char16_t* name;
    std::int32_t number;
};

constexpr Named kPorts[] = {
    {u"DefaultPort", zqRunPort::DefaultPort},
    {u"NoPort", zqRunPort::NoPort},
    {u"PassPort", zqRunPort::PassPort},
    {u"FailPort", zqRunPort::FailPort},
};

// Only these states can be asked for by name: ReadyForInputOrNewData is read, never given.
constexpr Named kReturnStates[] = {
    {u"ReadyForNewData", zqRunState::ReadyForNewData},
    {u"ReadyForInputThenNewData", zqRunState::ReadyForInputThenNewData},
    {u"ReadyForInputData", zqRunState::ReadyForInputData},
    {u"DoneProcessingData", zqRunState::DoneProcessingData},
    {u"TerminatePipeline", zqRunState::TerminatePipeline},
    {u"HaltProtocol", zqRunState::HaltProtocol},
};

// Used from number to name. ReadyForInputData is left out because it is the fallback of
// zqComponentStateName.
constexpr Named kStateNames[] = {
    {u"DoneProcessingData", zqRunState::DoneProcessingData},
    {u"ReadyForNewData", zqRunState::ReadyForNewData},
    {u"ReadyForInputThenNewData", zqRunState::ReadyForInputThenNewData},
    {u"ReadyForInputOrNewData", zqRunState::ReadyForInputOrNewData},
    {u"TerminatePipeline", zqRunState::TerminatePipeline},
    {u"HaltProtocol", zqRunState::HaltProtocol},
};

// Returns the first entry that matches without regard to letter case, or null. The result points
// into the static table, so callers may keep it.
template <std::size_t N>
const Named* named(const Named (&table)[N], const WideString& name) {
    // A null text counts as unknown, which makes both callers report it like any other wrong name.
    if (name.isNull()) {
        return nullptr;
    }
    for (const Named& each : table) {
        if (name.equalsNoCase(each.name)) {
            return &each;
        }
    }
    return nullptr;
}

using builtin_text::shown;

}  // namespace

// Only the names are accepted: "failport" gives 2, but the text "2" fails.
std::int32_t zqPortNumberFromName(const WideString& name, int line) {
    if (const Named* port = named(kPorts, name)) {
        return port->number;
    }
    throw kestrel::Exception(u"line %ld, Illegal port name: %ls", line, shown(name));
}

std::int32_t zqReturnStateFromName(const WideString& name) {
    if (const Named* state = named(kReturnStates, name)) {
        return state->number;
    }
    throw kestrel::Exception(u"Component state \"%ls\" not known", shown(name));
}

// The scoped terminations have no entry: 256 gives "TerminatePipeline", while 257 falls through to
// "ReadyForInputData". The text therefore cannot always be turned back into the state.
const char16_t* zqComponentStateName(std::int32_t state) {
    for (const Named& each : kStateNames) {
        if (each.number == state) {
            return each.name;
        }
    }
    return u"ReadyForInputData";
}

// The signal travels as a C++ exception, so a handler between the built-in and the host that
// catches it must pass it on for the run to end.
void zqTerminate(std::int32_t state, std::int32_t port) {
    throw zqExpressionTerminateException(kestrel::ComponentState{state}, port);
}

// A null context counts as an ordinary run and is let through. Callers put this first, before any
// effect.
void zqRefuseWhileValidating(const kestrel::iContext* context, int line, const char16_t* name) {
    if (context != nullptr && context->isA(CValidationContext::Tag())) {
        throw kestrel::Exception(u"line %ld, '%ls' cannot run while a protocol's parameters are validated.", line,
                                 name);
    }
}
