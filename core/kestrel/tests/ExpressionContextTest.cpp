// Tests of the expression context: construction from a record or a node, output data, the random
// source and the counted references it holds.
#include <gtest/gtest.h>

#include "PropertyDoubles.h"
#include "TestSupport.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"

namespace kestrel {
namespace {

using test::TestCollection;
using test::TestProperty;

// A node with its own properties; cloneNode makes a node of the same name.
class TestNode final : public test::UnusedNode {
public:
    // The new node starts with one reference, which the Ptr or array that receives it takes over.
    // The counts of 1 expected further down rely on this.
    static TestNode* make(const char16_t* name) {
        auto* node = new TestNode();
        node->m_name = name;
        return node;
    }
    void deleteInstance() override { delete this; }
    const char16_t* getName() const override { return m_name.c_str(); }
    using test::UnusedNode::getProperties;
    iPropertyCollection* getProperties() override { return m_properties.get(); }
    // A shallow clone request fails the test here. The copy takes over the name alone and gets a
    // fresh, empty property collection, so tests can recognise a copy by its name.
    iNode* cloneNode(bool deep) const override {
        EXPECT_TRUE(deep);
        return make(m_name.c_str());
    }

    // Each node makes its own collection, so comparing addresses shows which object a property
    // list came from.
    Ptr<TestCollection> m_properties{TestCollection::make()};

private:
    WideString m_name;
};

class TestRecord final : public test::UnusedDataRecord {
public:
    static TestRecord* make() { return new TestRecord(); }
    void deleteInstance() override { delete this; }
    // Class requests are passed on to the property collection, so the record can be asked for its
    // property list without being one itself.
    void* getDataAs(const ClassTag& tag) override { return m_properties->getAs(tag); }
    // Null until a test fills m_node; the record keeps its own reference and hands out a plain
    // pointer.
    iNode* findRootNode() override { return m_node.get(); }

    Ptr<TestCollection> m_properties{TestCollection::make()};
    Ptr<TestNode> m_node;
};

class TestContext final : public test::UnusedContext {
public:
    static TestContext* make() { return new TestContext(); }
    void deleteInstance() override { delete this; }
    const iPropertyCollection* getComponentParameters() const override { return m_parameters.get(); }

    Ptr<TestCollection> m_parameters{TestCollection::make()};
};

class TestRandom final : public test::UnusedRandom {
public:
    void seed(std::int32_t value) override { seeded = value; }
    void seed64(std::int32_t value) override { seeded64 = value; }
    // A quarter of the way up the range, against three quarters in nextDouble64. For 0 to 1 that
    // gives 0.25 and 0.75, so the result tells which of the two was called.
    double nextDouble(double low, double high) override { return low + (high - low) * 0.25; }
    double nextDouble64(double low, double high) override { return low + (high - low) * 0.75; }
    // Does nothing because the tests keep these objects on the stack, where a delete would be
    // undefined behaviour.
    void deleteInstance() override {}

    std::int32_t seeded = 0;
    std::int32_t seeded64 = 0;
};

TEST(ExpressionContext, TakesThePropertyListFromTheRecordOrTheNode) {
    Ptr<TestContext> context(TestContext::make());
    Ptr<TestRecord> record(TestRecord::make());
    ExpressionContext fromRecord(context.get(), record.get(), nullptr, nullptr, nullptr);
    // The comparison is by address: the expression must refer to the record's own collection, not
    // to an equal copy. The cast only brings both sides to the same pointer type.
    EXPECT_EQ(fromRecord.getPropertyList(), static_cast<iPropertyCollection*>(record->m_properties.get()));
    EXPECT_EQ(fromRecord.getParameters(), static_cast<iPropertyCollection*>(context->m_parameters.get()));
    EXPECT_EQ(fromRecord.getNode(), nullptr);
    EXPECT_EQ(fromRecord.getCurrentParameter(), nullptr);

    Ptr<TestNode> node(TestNode::make(u"n"));
    // With a node as the second argument there is no record, and without a context there are no
    // parameters; both getters then return null.
    ExpressionContext fromNode(nullptr, node.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(fromNode.getPropertyList(), static_cast<iPropertyCollection*>(node->m_properties.get()));
    EXPECT_EQ(fromNode.getParameters(), nullptr);
    EXPECT_EQ(fromNode.getDataRecord(), nullptr);

    Ptr<TestCollection> given(TestCollection::make());
    // A list passed in explicitly wins over the one the record could supply.
    ExpressionContext withList(nullptr, record.get(), given.get(), nullptr, nullptr);
    EXPECT_EQ(withList.getPropertyList(), static_cast<iPropertyCollection*>(given.get()));

    ExpressionContext empty;
    EXPECT_EQ(empty.getPropertyList(), nullptr);
    EXPECT_FALSE(empty.hasRandom());
    EXPECT_FALSE(empty.hasOutputData());
    EXPECT_EQ(empty.getExpressionPropertyList(false), nullptr);
}

TEST(ExpressionContext, CountsWhatItHoldsAndReleasesItAtTheEnd) {
    Ptr<TestContext> context(TestContext::make());
    Ptr<TestRecord> record(TestRecord::make());
    {
        // The inner block ends the expression's life early, so the counts after it show what its
        // destructor gives back.
        ExpressionContext expression(context.get(), record.get(), nullptr, nullptr, nullptr);
        EXPECT_EQ(context->getRefCount(), 2u);
        EXPECT_EQ(record->getRefCount(), 2u);
        // One reference belongs to the record and one to the expression, which counts the property
        // list separately from the record it came from.
        EXPECT_EQ(record->m_properties->getRefCount(), 2u);
        // Setting null drops the reference to the record at once, before the expression ends.
        expression.setDataRecord(nullptr);
        EXPECT_EQ(record->getRefCount(), 1u);
        expression.setCurrentParameter(u"Param");
        EXPECT_EQ(test::narrow(expression.getCurrentParameter()), "Param");
        // Goes through a const reference because setReturnCode must stay callable on a const
        // expression; losing the const would stop this from compiling.
        const ExpressionContext& constant = expression;
        constant.setReturnCode(4);
        EXPECT_EQ(expression.getReturnCode(), 4);
    }
    EXPECT_EQ(context->getRefCount(), 1u);
    EXPECT_EQ(record->m_properties->getRefCount(), 1u);
}

TEST(ExpressionContext, OutputDataIsDeepCopiedAndHandedOver) {
    Ptr<TestRecord> record(TestRecord::make());
    record->m_node = TestNode::make(u"row");
    ExpressionContext noRecord;
    // Without a record there is nothing to copy, so the call is ignored instead of throwing.
    noRecord.addOutputData(1);
    EXPECT_FALSE(noRecord.hasOutputData());

    ExpressionContext expression(nullptr, record.get(), nullptr, nullptr, nullptr);
    // The same root node is added for two ports, and each call must make a copy of its own.
    expression.addOutputData(1);
    expression.addOutputData(2);
    EXPECT_TRUE(expression.hasOutputData());
    Array<Ptr<iNode>> nodes;
    Array<int> ports;
    // Fills two parallel arrays, where nodes[i] belongs to ports[i], and leaves the expression
    // without output data.
    expression.getOutputData(nodes, ports);
    EXPECT_FALSE(expression.hasOutputData());
    ASSERT_EQ(nodes.getSize(), 2u);
    ASSERT_EQ(ports.getSize(), 2u);
    EXPECT_EQ(ports[0], 1);
    EXPECT_EQ(ports[1], 2);
    EXPECT_NE(nodes[0].get(), static_cast<iNode*>(record->m_node.get()));
    EXPECT_NE(nodes[0].get(), nodes[1].get());
    EXPECT_EQ(test::narrow(nodes[1]->getName()), "row");
    EXPECT_EQ(nodes[0]->getRefCount(), 1u) << "the caller holds the only reference";
}

TEST(ExpressionContext, RandomSourceKeepsTheFirstAndIsRequired) {
    ExpressionContext expression;
    try {
        expression.getRandomDouble();
        // FAIL records the failure and returns from the test, so the handler below sees only what
        // the draw itself throws.
        FAIL() << "a draw without a source";
    } catch (const Exception& e) {
        EXPECT_EQ(test::narrow(e.getErrorMessage(0)),
                  "Unable to get random number object while evaluating expression. Please contact " +
                      test::narrow(VLT_OmnicorSupport) + ".");
    }
    EXPECT_THROW(expression.seedRandom64(1), Exception);
    TestRandom first;
    TestRandom second;
    expression.setRandom(&first);
    // A source is already set, so this call changes nothing. The seeds checked at the end land in
    // first, while second keeps its 0.
    expression.setRandom(&second);
    EXPECT_TRUE(expression.hasRandom());
    EXPECT_DOUBLE_EQ(expression.getRandomDouble(), 0.25);
    EXPECT_DOUBLE_EQ(expression.getRandomDouble64(), 0.75);
    expression.seedRandom(11);
    expression.seedRandom64(12);
    EXPECT_EQ(first.seeded, 11);
    EXPECT_EQ(first.seeded64, 12);
    EXPECT_EQ(second.seeded, 0);
}

}  // namespace
}  // namespace kestrel
