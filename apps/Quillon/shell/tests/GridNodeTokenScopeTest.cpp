// The SQL designer's tokens resolved over the diagram's protocol nodes: a subprotocol's parameter
// whose value names a parameter one protocol out, and a top-level protocol that has none.
#include <gtest/gtest.h>

#include <string>

#include "grids/tests/ParameterFixtures.h"
#include "shell/model/GridNodeTokenScope.h"
#include "sqldesigner/model/SQLBuilderTokens.h"

namespace {

std::u16string resolvedText(iGridNode& node, const char16_t* text, std::u16string& unresolved) {
    kestrel::WideString resolved(text);
    kestrel::Array<kestrel::WideString> list;
    const GridNodeTokenScope scope(node);
    sqltokens::SanitizeText(resolved, list, &scope, sqltokens::GlobalTokens{});
    unresolved.clear();
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        unresolved += std::u16string(list[i].c_str()) + u";";
    }
    return resolved.c_str();
}

}  // namespace

TEST(GridNodeTokenScope, ASubprotocolsTokenResolvesThroughTheProtocolAroundIt) {
    gridtest::ScriptedNode outer;
    outer.parameters.add(u"Limit", nullptr, 2, u"100");
    gridtest::ScriptedNode sub;
    sub.enclosing = &outer;
    sub.parameters.add(u"Threshold", nullptr, 2, u"$(Limit)");
    std::u16string unresolved;
    EXPECT_EQ(resolvedText(sub, u"select * from t where x > $(Threshold) and y < $(Limit)", unresolved),
              u"select * from t where x > 100 and y < 100");
    EXPECT_EQ(unresolved, u"");

    // A top-level protocol whose parameter names another token has nowhere to resolve it.
    gridtest::ScriptedNode top;
    top.parameters.add(u"Threshold", nullptr, 2, u"$(Limit)");
    EXPECT_EQ(resolvedText(top, u"x > $(Threshold)", unresolved), u"x > $(Threshold)");
    EXPECT_EQ(unresolved, u"Threshold;");
}
