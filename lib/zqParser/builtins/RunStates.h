// The component states and port numbers that scripts name: the port-name table of DataSetPort, the
// state texts of ReturnData and RunComponentState, and the termination signal that ends an
// evaluation with a state and a port.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iContext;
}

namespace zqRunState {
constexpr std::int32_t DoneProcessingData = 0;
constexpr std::int32_t ReadyForInputData = 1;
constexpr std::int32_t ReadyForNewData = 2;
constexpr std::int32_t ReadyForInputThenNewData = 3;
constexpr std::int32_t ReadyForInputOrNewData = 4;
constexpr std::int32_t TerminatePipeline = 256;
constexpr std::int32_t TerminateSource = 257;
constexpr std::int32_t TerminateUpAndDownstream = 258;
constexpr std::int32_t TerminateNetwork = 259;
constexpr std::int32_t HaltProtocol = 260;
}  // namespace zqRunState

namespace zqRunPort {
constexpr std::int32_t DefaultPort = -1;
constexpr std::int32_t NoPort = 0;
constexpr std::int32_t PassPort = 1;
constexpr std::int32_t FailPort = 2;
}  // namespace zqRunPort

// The number of a port name ("DefaultPort", "NoPort", "PassPort", "FailPort", A-Z folded); any
// other text fails with "line <line>, Illegal port name: <name>".
std::int32_t zqPortNumberFromName(const kestrel::WideString& name, int line);

// The state that ReturnData names by text (A-Z folded): the four ready and done states, the
// pipeline's end and the protocol's halt. Any other text, the empty one included, fails with
// "Component state \"<text>\" not known".
std::int32_t zqReturnStateFromName(const kestrel::WideString& name);

// The text of a state as RunComponentState gives it: "ReadyForInputData" for 1 and for every state
// without a name of its own.
const char16_t* zqComponentStateName(std::int32_t state);

// Ends the evaluation: the host that runs the script applies the state and the port.
[[noreturn]] void zqTerminate(std::int32_t state, std::int32_t port);

// Where a designer opens a protocol, scripts run under the validation context: there a built-in
// that would start a job, run a component or stall the designer fails with "line <line>, '<name>'
// cannot run while a protocol's parameters are validated.".
void zqRefuseWhileValidating(const kestrel::iContext* context, int line, const char16_t* name);
