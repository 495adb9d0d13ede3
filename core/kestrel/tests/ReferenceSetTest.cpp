// Tests of kestrel::ReferenceSetImpl: the references a set holds, its index errors and its text form.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/ReferenceSet.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {
namespace {

// A value that writes its text, and the null value that the text form leaves out.
class TestValue : public Object {
public:
    explicit TestValue(const char16_t* text) : m_text(text) {}
    ~TestValue() override = default;
    void getString(WideString& out) const { out = m_text; }

private:
    const char16_t* m_text;
};

class TestNullValue final : public TestValue {
public:
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.test.NullValue");
        return tag;
    }
    TestNullValue() : TestValue(u"") {}

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        return tag == Tag() ? partAddress(this) : TestValue::_SeekClassIdentity(tag);
    }
};

// A counted element with a name and a value, as nodes and properties have.
class TestNode final : public CountedObject {
public:
    TestNode(const char16_t* name, const TestValue& value) : m_name(name), m_value(value) {}
    const char16_t* getName() const { return m_name; }
    const TestValue& getValue() const { return m_value; }
    void deleteInstance() override { delete this; }

private:
    ~TestNode() override = default;
    const char16_t* m_name;
    const TestValue& m_value;
};

class TestNodeSet final : public ReferenceSetImpl<TestNode> {
public:
    using ReferenceSetImpl::ReferenceSetImpl;
    using ReferenceSetImpl::operator=;
    void dump(WideString& text) const override { dumpElements<TestNullValue>(text); }
};

const TestValue kOne(u"1");
const TestNullValue kNull;

// The references others hold on a node: the test keeps one of its own through the Ptr.
std::uint32_t heldBySets(const Ptr<TestNode>& node) { return node->getRefCount() - 1; }

TEST(ReferenceSet, EachEntryHoldsOneReference) {
    Ptr<TestNode> a(new TestNode(u"a", kOne));
    Ptr<TestNode> b(new TestNode(u"b", kOne));
    {
        TestNodeSet set;
        set.add(a.get());
        set.add(a.get());
        set.add(nullptr);
        set.add(b.get());
        EXPECT_EQ(set.getSize(), 4u);
        EXPECT_EQ(heldBySets(a), 2u) << "the same node twice: two entries, two references";

        set.remove(0);
        EXPECT_EQ(heldBySets(a), 1u);
        EXPECT_EQ(set[0], a.get()) << "later entries move down";
        EXPECT_EQ(set.get(1), nullptr);

        TestNodeSet copy(set);
        EXPECT_EQ(heldBySets(a), 2u) << "a copy holds references of its own";
        EXPECT_EQ(heldBySets(b), 2u);
    }
    EXPECT_EQ(heldBySets(a), 0u) << "destroyed sets release everything";
    EXPECT_EQ(heldBySets(b), 0u);
}

TEST(ReferenceSet, ResizeReleasesOnlyWhatItCutsOff) {
    Ptr<TestNode> a(new TestNode(u"a", kOne));
    Ptr<TestNode> b(new TestNode(u"b", kOne));
    TestNodeSet set;
    set.add(a.get());
    set.add(b.get());
    set.resize(4);
    EXPECT_EQ(set.getSize(), 4u);
    EXPECT_EQ(set[3], nullptr) << "new positions are null";
    EXPECT_EQ(heldBySets(a), 1u);
    set.resize(1);
    EXPECT_EQ(heldBySets(a), 1u);
    EXPECT_EQ(heldBySets(b), 0u);
    set.resize(0);
    EXPECT_EQ(heldBySets(a), 0u);
    set.add(b.get());
    set.clear();
    EXPECT_EQ(set.getSize(), 0u);
    EXPECT_EQ(heldBySets(b), 0u);
}

TEST(ReferenceSet, AssignmentHoldsTheNewElementsAndReleasesTheOld) {
    Ptr<TestNode> a(new TestNode(u"a", kOne));
    Ptr<TestNode> b(new TestNode(u"b", kOne));
    TestNodeSet first;
    first.add(a.get());
    TestNodeSet second;
    second.add(b.get());
    second = first;
    EXPECT_EQ(heldBySets(a), 2u);
    EXPECT_EQ(heldBySets(b), 0u);

    // A node whose only references are the set's survives being assigned to the set again.
    TestNode* only = new TestNode(u"only", kOne);
    TestNodeSet self;
    self.add(only);
    self = self;
    self = self.getArray();
    ASSERT_EQ(self.getSize(), 1u);
    EXPECT_EQ(self[0], only);
    EXPECT_EQ(only->getRefCount(), 1u);
}

TEST(ReferenceSet, AnIndexOutsideTheSetThrowsWithTheOperationAsContext) {
    TestNodeSet set;
    set.add(nullptr);
    try {
        set.remove(1);
        FAIL() << "an index past the end was removed";
    } catch (const InvalidIndexException& e) {
        ASSERT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"ReferenceSetImpl::remove: Quillon exception rethrown");
    }
    EXPECT_THROW(set.get(1), InvalidIndexException);
    EXPECT_EQ(set.getSize(), 1u);
}

TEST(ReferenceSet, TheTextFormListsNamesAndValuesOtherThanNull) {
    Ptr<TestNode> a(new TestNode(u"a", kOne));
    Ptr<TestNode> b(new TestNode(u"b", kNull));
    TestNodeSet set;
    WideString text(u"old");
    set.dump(text);
    EXPECT_TRUE(text.equals(u"")) << "an empty set is the empty text, not {}";
    set.add(a.get());
    set.add(b.get());
    set.dump(text);
    EXPECT_TRUE(text.equals(u"{a : 1,b}"));
}

}  // namespace
}  // namespace kestrel
