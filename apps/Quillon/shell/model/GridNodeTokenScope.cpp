// GridNodeTokenScope: the token walk's levels over the diagram's protocol nodes.
#include "shell/model/GridNodeTokenScope.h"

#include "grids/model/GridNode.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

bool GridNodeTokenScope::FindParameterText(const kestrel::WideString& name, kestrel::WideString& value) const {
    const kestrel::Ptr<kestrel::iPropertyCollection> parameters = m_node.GetParameterCollection();
    const kestrel::iProperty* found = parameters.get() != nullptr ? parameters->find(name.c_str()) : nullptr;
    return found != nullptr && found->getValue().findString(value);
}

std::unique_ptr<iSQLTokenScope> GridNodeTokenScope::Enclosing() const {
    iGridNode* outer = m_node.GetEnclosingLevel();
    return outer != nullptr ? std::make_unique<GridNodeTokenScope>(*outer) : nullptr;
}
