// zqExpressionVariableFactory: makes and shares the script variables of one parse, one per name
// and kind.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iContext.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"

class zqBasicExpressionListImp;
class zqValueExprImp;

// The caller's record of which built-ins that read properties by a computed name a script calls:
// function name (A-Z folded) to the nodes of those calls. The node pointers are borrowed from the
// parsed script and live as long as it does.
using zqPropertyUseMap = kestrel::HashMapNoCase<kestrel::WideString, kestrel::Array<zqValueExprImp*>>;

// Names are compared with only A-Z folded, so Total, TOTAL and %total are one variable, while
// @total and #total are two more. Every variable made is appended to the shared array that the
// parsed script keeps.
class zqExpressionVariableFactory {
public:
    // A factory for a new parse; the context (null allowed) is handed to every variable.
    explicit zqExpressionVariableFactory(kestrel::iContext* context);
    // A factory over the variables of an already parsed script, so that code can add variables to
    // it; each is entered under its name and kind, a later one of the same name and kind winning.
    explicit zqExpressionVariableFactory(const zqRefCount<zqVariableArray>& variables);
    zqExpressionVariableFactory(const zqExpressionVariableFactory&) = delete;
    zqExpressionVariableFactory& operator=(const zqExpressionVariableFactory&) = delete;

    // The variable of a plain or %name, of a #name and of an @name, each given without its sigil.
    zqRefCount<zqExpressionVariableInterface> GetLocalVariable(const char16_t* name);
    zqRefCount<zqExpressionVariableInterface> GetExprLocalVariable(const char16_t* name);
    zqRefCount<zqExpressionVariableInterface> GetGlobalVariable(const char16_t* name);

    zqRefCount<zqVariableArray> GetVariables() const { return m_variables; }

    // The parse's property-use map; null (the default) records nothing.
    void SetPropertyUseMap(zqPropertyUseMap* map) { m_propertyUse = map; }
    // What the node of such a built-in calls while it is built: the node keeps the function's name
    // (a text that lives as long as the node) and its own argument holder, and the map, when there
    // is one, gets the node under the name.
    void RegisterNode(zqValueExprImp& node, const char16_t* functionName,
                      const zqRefCount<zqBasicExpressionListImp>& arguments);
    kestrel::iContext* GetContext() const { return m_context.get(); }

private:
    using VariableMap = kestrel::HashMapNoCase<kestrel::WideString, zqRefCount<zqExpressionVariableInterface>>;

    zqRefCount<zqExpressionVariableInterface> variable(VariableMap& map, const char16_t* name,
                                                      zqExpressionVariableInterface::PropertyType kind);

    VariableMap m_local{31};
    VariableMap m_expressionLocal{31};
    VariableMap m_global{31};
    zqRefCount<zqVariableArray> m_variables;
    kestrel::Ptr<kestrel::iContext> m_context;
    zqPropertyUseMap* m_propertyUse = nullptr;
};
