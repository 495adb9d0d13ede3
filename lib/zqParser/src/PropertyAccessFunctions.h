// The property reference node that the built-ins naming a property at run time share, and the
// lookups of the evaluation's property lists that those built-ins make.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/iProperty.h"
#include "zqParser/ExpressionVariable.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

namespace kestrel {
class ExpressionContext;
}
class zqExpressionVariableFactory;

// A node that owns a script variable of its own, without a name, and names it anew before every
// use (GetVariable). It is read, tested with IS DEFINED, assigned and edited like a sigil variable.
// Because other variables of the parse may have cached the property it now names, it tells them to
// look it up again.
class zqPropertyReferenceExprImp : public zqPropertyExprImp {
public:
    bool IsProperty() const override { return true; }
    // Read through the variable; an unbound read passing through gets this node's line.
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    kestrel::Value& AsEditableValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    // function: the built-in's name, for the failure of a read that finds no variable.
    zqPropertyReferenceExprImp(int line, zqExpressionVariableFactory& variables,
                               zqExpressionVariableInterface::PropertyType kind, const char16_t* function);

    zqExpressionVariableImp& variable() { return *m_variable; }
    const zqRefCount<zqExpressionVariableInterface>& variableHolder() const { return m_holder; }
    // Every script variable of the parse with that name (A-Z folded) looks its property up again.
    void invalidateNamed(const kestrel::WideString& name);
    // Every script variable of the parse looks its property up again.
    void invalidateAll();

private:
    // The variable for a read; a node that finds none (no list) fails with the built-in's name.
    zqExpressionVariableInterface& readable(kestrel::ExpressionContext& context);

    zqExpressionVariableImp* m_variable;
    zqRefCount<zqExpressionVariableInterface> m_holder;
    zqRefCount<zqVariableArray> m_variables;
    const char16_t* m_function;
};

// The global properties of the evaluation: those of the first child of its context's global data;
// null without a context, global data, a child or a property list.
kestrel::iPropertyCollection* zqGlobalPropertyList(kestrel::ExpressionContext& context);

// The 0-based index of a script's 1-based position x: the whole part of x - 1 (so 0.5 is the
// first), or else the whole part of x, minus 1 (so 0.5 is before the first). A position that no
// int holds (a NaN too) gives -1, which every list refuses.
std::int32_t zqPositionIndex(double x, bool wholePartOfXMinusOne);

// The property of a list at a 0-based index; an index outside the list is its invalid-index failure.
kestrel::iProperty* zqPropertyAt(kestrel::iPropertyCollection& list, std::int32_t index);
