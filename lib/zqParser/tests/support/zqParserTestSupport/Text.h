// Plain-text helpers of the parser tests: wide text and failures shown as ASCII.
#pragma once

#include <string>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace zqParserTest {

// ASCII text of a wide text, for messages; other units show as "?". The one of the core tests,
// so that a test that names both finds one function.
using kestrel::test::narrow;

// The first message of the failure the call throws as E, or "(nothing thrown)".
template <class E = kestrel::Exception, class Call>
std::string failureOf(Call&& call) {
    try {
        call();
    } catch (const E& e) {
        return narrow(e.what());
    }
    return "(nothing thrown)";
}

}  // namespace zqParserTest
