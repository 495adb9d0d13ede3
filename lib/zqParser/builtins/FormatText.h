// zqFormatExprImp: the node of format(), whose text the debug built-ins build the same way, and
// zqFormatText, the formatter of its printf-like pattern.
#pragma once

#include "kestrel/BaseString.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

class zqExpressionVariableFactory;

namespace kestrel {
class ExpressionContext;
}

// Builds the text of a pattern (the first argument, read as text) and its values (the others) into
// `result`. With the pattern alone the result is the pattern as it stands. Otherwise each "%"
// starts a conversion: the "%", any run of " #*+-.0123456789l", then one letter. "e", "E", "f",
// "g" and "G" print the next argument as a number; "d", "i", "o", "x", "X" and "c" print it cut
// toward zero to a 32-bit integer (saturating; NaN gives 0); "s" prints it as text ("%s" exactly
// appends the text whole). Any other letter uses no argument and appends what follows the "%"
// ("%%" gives "%"). Flags, width and precision have their printf meaning; "l" and "*" are
// ignored, so a "*" never takes an argument. One conversion prints at most 8191 units.
// Arguments are read in order, each at most once; those left over are ignored.
// Failures: "line %ld, Invalid format string for format() function near %ls" when a
// conversion would run past 63 units, "line %ld, Not enough arguments for format() function
// near '%ls'" when a conversion finds no argument; `result` then holds what was built before it.
// Nothing of the pattern is ever handed to a formatting function as a format.
void zqFormatText(kestrel::ExpressionContext& context, int line, const zqBasicExpressionListImp& arguments,
                  kestrel::WideString& result);

class zqFormatExprImp : public zqStringExprImp {
public:
    // Keeps the whole list (the pattern first); a null list: "Cannot dereference a NULL pointer".
    zqFormatExprImp(int line, zqExpressionVariableFactory& variables,
                    const zqRefCount<zqBasicExpressionListImp>& arguments);

    void Reset() override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;

    // Rebuilds the node's text from its arguments evaluated in the context; AsString returns it.
    void FormatText(kestrel::ExpressionContext& context);

protected:
    const zqRefCount<zqBasicExpressionListImp>& Arguments() const { return m_arguments; }

private:
    zqRefCount<zqBasicExpressionListImp> m_arguments;
};
