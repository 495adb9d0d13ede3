// Calls of built-in functions over hand-made argument nodes.
#include "zqParserTestSupport/BuiltInCalls.h"

#include "zqParser/ExpressionList.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/ReferenceNodes.h"

namespace zqParserTest {

zqRefCount<zqValueExprImp> callOf(const char16_t* name, zqExpressionVariableFactory& variables,
                                  std::initializer_list<zqRefCount<zqValueExprImp>> arguments) {
    zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
    for (const zqRefCount<zqValueExprImp>& each : arguments) {
        list->Add(each);
    }
    return zqFunctionFactory::GetFunctionByName(name, 7, variables, list);
}

zqRefCount<zqValueExprImp> text(const char16_t* value) { return makeRef<zqStringLiteralExprImp>(3, value, 0); }

zqRefCount<zqValueExprImp> number(const char16_t* token) { return makeRef<zqNumberLiteralExprImp>(3, token); }

zqRefCount<zqValueExprImp> truth(bool value) { return makeRef<zqBooleanLiteralExprImp>(3, value); }

zqRefCount<zqValueExprImp> property(zqExpressionVariableFactory& variables, const char16_t* name) {
    return makeRef<zqVariableExprImp>(3, variables.GetLocalVariable(name));
}

}  // namespace zqParserTest
