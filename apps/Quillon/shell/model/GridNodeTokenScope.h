// GridNodeTokenScope: a protocol level of the SQL designer's token walk over the diagram's nodes: the
// parameters of the protocol node, then the node that stands for its protocol one level out.
#pragma once

#include <memory>

#include "sqldesigner/model/SQLBuilderTokens.h"

class iGridNode;

class GridNodeTokenScope : public iSQLTokenScope {
public:
    // The node outlives the scope.
    explicit GridNodeTokenScope(iGridNode& node) : m_node(node) {}
    bool FindParameterText(const kestrel::WideString& name, kestrel::WideString& value) const override;
    std::unique_ptr<iSQLTokenScope> Enclosing() const override;

private:
    iGridNode& m_node;
};
