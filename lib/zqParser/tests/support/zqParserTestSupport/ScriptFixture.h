// The fixture of the built-in tests that run whole scripts: a script's value as text, or the
// message of its failure, as a script author sees it.
#pragma once

#include <string>

#include "zqParserTestSupport/VariableFixture.h"

namespace zqParserTest {

class ScriptFixture : public VariableFixture {
protected:
    // The script parsed in the test context, checked as the expression cache checks it (every
    // statement but the last must have an effect) and evaluated as text; a failure gives its first
    // message instead.
    std::string run(const char16_t* text);
    // The same evaluated as a number; a failure fails the test and gives 0.
    double number(const char16_t* text);
};

// One script and the text it gives, for tables of cases.
struct Scripted {
    const char16_t* script;
    const char* result;
};

// One script and the number it gives, for tables of cases.
struct Computed {
    const char16_t* script;
    double expected;
};

}  // namespace zqParserTest
