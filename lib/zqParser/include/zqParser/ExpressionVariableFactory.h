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

// The nodes of the functions that read properties by name, under the function's name (A-Z folded),
// for the caller of a parse. The pointers are borrowed from the parsed script that owns the nodes.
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
    // The caller's map that Register enters nodes in; null for none.
    void SetPropertyUseMap(zqPropertyUseMap* uses) { m_uses = uses; }
    // Called by the nodes of the functions that read properties by name as they are built: names the
    // node and gives it its argument list, both borrowed from the node itself (its own copy of the
    // name, its own holder), and enters it in the property-use map under the name, if the parse has
    // one.
    void Register(zqValueExprImp& node, const char16_t* name, const zqRefCount<zqBasicExpressionListImp>& arguments);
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
    zqPropertyUseMap* m_uses = nullptr;
};
