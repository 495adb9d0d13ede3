// Builds the node of a built-in function's call from hand-made argument nodes, as the parser will:
// through the function factory, with the argument count checked.
#pragma once

#include <initializer_list>

#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

namespace zqParserTest {

// The call's node at line 7.
zqRefCount<zqValueExprImp> callOf(const char16_t* name, zqExpressionVariableFactory& variables,
                                  std::initializer_list<zqRefCount<zqValueExprImp>> arguments);

// Literal argument nodes of the language.
zqRefCount<zqValueExprImp> text(const char16_t* value);
zqRefCount<zqValueExprImp> number(const char16_t* token);
zqRefCount<zqValueExprImp> truth(bool value);
// A reference to the data-record property of the name.
zqRefCount<zqValueExprImp> property(zqExpressionVariableFactory& variables, const char16_t* name);

}  // namespace zqParserTest
