// The refusals and the in-place statement of the byte-array and fingerprint built-ins.
#include "InPlaceValueNode.h"

#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableInterface.h"

using kestrel::ExpressionContext;

void zqInPlaceValueExprImp::RefuseStatement() const {
    throw kestrel::Exception(u"You must assign the result of the %ls function.", m_shown);
}

void zqInPlaceValueExprImp::DoesSomethingCheck() const {
    if (!m_first->IsProperty()) {
        RefuseStatement();
    }
}

const kestrel::WideString& zqInPlaceValueExprImp::AsString(ExpressionContext&) {
    throw kestrel::Exception(u"Cannot evaluate %ls as a string.", m_shown);
}

bool zqInPlaceValueExprImp::AsBool(ExpressionContext&) {
    throw kestrel::Exception(u"Cannot evaluate %ls as a boolean.", m_shown);
}

double zqInPlaceValueExprImp::AsDouble(ExpressionContext&) {
    throw kestrel::Exception(u"Cannot evaluate %ls as a number.", m_shown);
}

void zqInPlaceValueExprImp::Evaluate(ExpressionContext& context) {
    const zqRefCount<zqExpressionVariableInterface> variable =
        m_first->IsProperty() ? m_first->GetVariable(context) : nullptr;
    if (variable == nullptr) {
        RefuseStatement();
    }
    // The value is the node's own, computed in full before the property is touched.
    const kestrel::Value& converted = AsValue(context);
    variable->SetRaw(context, converted);
}
