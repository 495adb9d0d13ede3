// The variable factory of a parse: one variable per name and kind.
#include "zqParser/ExpressionVariableFactory.h"

#include "zqParser/ExpressionVariable.h"
#include "zqParser/ValueExpr.h"

zqExpressionVariableFactory::zqExpressionVariableFactory(kestrel::iContext* context)
    : m_variables(makeRef<zqVariableArray>()), m_context(context) {}

zqExpressionVariableFactory::zqExpressionVariableFactory(const zqRefCount<zqVariableArray>& variables)
    : m_variables(variables) {
    for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
        const zqRefCount<zqExpressionVariableInterface>& each = (*m_variables)[i];
        VariableMap* map = each->IsLocal() ? &m_local
                           : each->IsExprLocal() ? &m_expressionLocal
                           : each->IsGlobal()    ? &m_global
                                                 : nullptr;
        if (map == nullptr) {
            continue;
        }
        const auto found = map->find(each->GetName());
        if (found != map->end()) {
            found->getValue() = each;
        } else {
            map->put(each->GetName(), each);
        }
    }
}

void zqExpressionVariableFactory::Register(zqValueExprImp& node, const char16_t* name,
                                           const zqRefCount<zqBasicExpressionListImp>& arguments) {
    node.SetName(name);
    node.SetParams(&arguments);
    if (m_uses == nullptr) {
        return;
    }
    const kestrel::WideString key(name != nullptr ? name : u"");
    auto found = m_uses->find(key);
    if (found == m_uses->end()) {
        found = m_uses->put(key, kestrel::Array<zqValueExprImp*>());
    }
    found->getValue().add(&node);
}

zqRefCount<zqExpressionVariableInterface> zqExpressionVariableFactory::GetLocalVariable(const char16_t* name) {
    return variable(m_local, name, zqExpressionVariableInterface::Local);
}

zqRefCount<zqExpressionVariableInterface> zqExpressionVariableFactory::GetExprLocalVariable(const char16_t* name) {
    return variable(m_expressionLocal, name, zqExpressionVariableInterface::ExpressionLocal);
}

zqRefCount<zqExpressionVariableInterface> zqExpressionVariableFactory::GetGlobalVariable(const char16_t* name) {
    return variable(m_global, name, zqExpressionVariableInterface::Global);
}

zqRefCount<zqExpressionVariableInterface> zqExpressionVariableFactory::variable(
    VariableMap& map, const char16_t* name, zqExpressionVariableInterface::PropertyType kind) {
    // A name met before is found by its text as the lexer holds it; only a new variable's key is
    // made into a string. An empty name goes through a string key, whose empty text the map's
    // comparison tells apart from an empty C text.
    if (name != nullptr && *name != 0) {
        const auto found = map.find(name);
        if (found != map.end()) {
            return found->getValue();
        }
    }
    const kestrel::WideString key(name != nullptr ? name : u"");
    if (key.isEmpty()) {
        const auto found = map.find(key);
        if (found != map.end()) {
            return found->getValue();
        }
    }
    zqRefCount<zqExpressionVariableInterface> made = makeRef<zqExpressionVariableImp>(*this, key.c_str(), kind);
    m_variables->add(made);
    map.put(key, made);
    return made;
}
