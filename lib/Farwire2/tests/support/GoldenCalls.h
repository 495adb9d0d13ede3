#pragma once
// The stub call of every declared operation with fixed arguments: the requests they write are the
// rows of tests/data/GoldenRequests.txt. Shared by the message tests and the stand-in's tests.
#include <functional>
#include <map>
#include <string>

struct soap;

namespace Farwire2Test {

// Calls the operation's stub on the context, at the endpoint (null: the service's default), and
// gives the stub's result.
using GoldenCall = std::function<int(soap* context, const char* endpoint)>;

// One call per declared operation, by operation name.
std::map<std::string, GoldenCall> goldenCalls();

}  // namespace Farwire2Test
