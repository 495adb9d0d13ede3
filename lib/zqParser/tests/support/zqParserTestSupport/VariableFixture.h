// The fixture of the variable tests: a parse's variable factory over a run context with global
// data, an evaluation context whose data-record list is a real property collection, and helpers
// that show values and failures as plain text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/PropertyCollection.h"

namespace zqParserTest {

// "(missing)", or the class of the property's value without its "Veltrane.value." prefix followed
// by its texts in brackets, joined by commas ("DoubleArrayValue[1,2]"); an n-dimensional value
// shows its class alone.
std::string describe(const kestrel::iPropertyCollection& list, const char16_t* name);

class VariableFixture : public ::testing::Test {
protected:
    VariableFixture();

    // The global properties: those of the first child of the global data.
    kestrel::test::TestCollection& m_globals() { return m_globalsNode->properties(); }

    kestrel::Ptr<kestrel::test::TestNode> m_globalData = kestrel::test::TestNode::make(u"root");
    kestrel::test::TestNode* m_globalsNode = m_globalData->addChild(u"globals");
    kestrel::Ptr<kestrel::test::TestContext> m_testContext = kestrel::test::TestContext::make();
    kestrel::Ptr<CPropertyCollection> m_record = CPropertyCollection::newInstance();
    kestrel::ExpressionContext m_context;
    std::unique_ptr<zqExpressionVariableFactory> m_factory;
};

}  // namespace zqParserTest
