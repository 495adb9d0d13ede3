// Hand-built evaluation nodes for the tests.
#include "zqParserTestSupport/TestNodes.h"

#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"

namespace zqParserTest {

double NumberNode::AsDouble(kestrel::ExpressionContext&) {
    ++evaluations;
    return m_value;
}

const kestrel::WideString& TextNode::AsString(kestrel::ExpressionContext&) {
    GetString() = m_text;
    return GetString();
}

void ActionNode::Evaluate(kestrel::ExpressionContext& context) {
    ++runs;
    if (m_action) {
        m_action(context);
    }
}

const kestrel::WideString& VariableNode::AsString(kestrel::ExpressionContext& context) {
    return m_variable->GetString(context);
}

bool VariableNode::AsBool(kestrel::ExpressionContext& context) { return m_variable->GetBoolean(context); }

double VariableNode::AsDouble(kestrel::ExpressionContext& context) { return m_variable->GetDouble(context); }

zqRefCount<zqValueExprImp> returning(int line, zqRefCount<zqValueExprImp> expression) {
    return makeRef<ActionNode>(line, [expression](kestrel::ExpressionContext&) { throw zqReturnException(expression); });
}

zqRefCount<zqValueExprImp> breaking(int line) {
    return makeRef<ActionNode>(line, [line](kestrel::ExpressionContext&) { throw zqBreakException(line); });
}

zqRefCount<zqValueExprImp> failing(int line) {
    return makeRef<ActionNode>(line, [line](kestrel::ExpressionContext&) { throw kestrel::Exception(u"line %d, boom", line); });
}

}  // namespace zqParserTest
