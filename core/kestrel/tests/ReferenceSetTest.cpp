// Tests of kestrel::ReferenceSetImpl (the references a set holds, its index errors and its text
// form), of the node and property sets built on it, and of ContextParamsPushPop.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "kestrel/ContextParamsPushPop.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/ReferenceSet.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/iContext.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"

namespace kestrel {
namespace {

// A value that writes its text, and the null value that the text form leaves out.
class TestValue : public Object {
public:
    // Keeps the pointer and does not copy the characters, so the text must outlive the value. The
    // constants below pass string literals, which last for the whole run.
    explicit TestValue(const char16_t* text) : m_text(text) {}
    ~TestValue() override = default;
    void getString(WideString& out) const { out = m_text; }

private:
    const char16_t* m_text;
};

class TestNullValue final : public TestValue {
    KESTREL_CLASS(TestNullValue, kNoPool)

    TestNullValue() : TestValue(u"") {}
    TestNullValue(const TestNullValue&) = default;
    ~TestNullValue() override = default;
};

// Defines what KESTREL_CLASS declared in the class body; the last argument repeats the base class
// named there.
KESTREL_DEFINE_CLASS(TestNullValue, "Veltrane.test.NullValue", TestValue)

// A counted element with a name and a value, as nodes and properties have.
class NamedElement final : public CountedObject {
public:
    // Stores the name pointer and a reference to the value, not copies. A temporary value would
    // compile here but leave m_value dangling once the statement ends, so the tests pass the
    // constants kOne and kNull.
    NamedElement(const char16_t* name, const TestValue& value) : m_name(name), m_value(value) {}
    const char16_t* getName() const { return m_name; }
    const TestValue& getValue() const { return m_value; }
    // The destructor is private, so an element cannot live on the stack: it is made with new and
    // ends through this call.
    void deleteInstance() override { delete this; }

private:
    ~NamedElement() override = default;
    const char16_t* m_name;
    const TestValue& m_value;
};

class NamedElementSet final : public ReferenceSetImpl<NamedElement> {
public:
    using ReferenceSetImpl::ReferenceSetImpl;
    using ReferenceSetImpl::operator=;
    // The template argument names the class whose values are left out of the text. An element
    // holding kNull is therefore written as its bare name, while one holding kOne is written as
    // name, colon and value.
    void dump(WideString& text) const override { dumpElements<TestNullValue>(text); }
};

// These two stand at namespace scope because the elements only refer to them; they are still there
// when the last element of a test goes.
const TestValue kOne(u"1");
const TestNullValue kNull;

// The references others hold on a node: the test keeps one of its own through the Ptr.
std::uint32_t heldBySets(const Ptr<NamedElement>& node) { return node->getRefCount() - 1; }

TEST(ReferenceSet, EachEntryHoldsOneReference) {
    Ptr<NamedElement> a(new NamedElement(u"a", kOne));
    Ptr<NamedElement> b(new NamedElement(u"b", kOne));
    {
        // The set and its copy live in an inner block, so both destructors have run before the
        // last two checks read the counts.
        NamedElementSet set;
        set.add(a.get());
        // The set does not merge duplicates. The second add of a makes a new entry with its own
        // reference, and the null below takes up a position too, which is how four adds give a
        // size of 4.
        set.add(a.get());
        set.add(nullptr);
        set.add(b.get());
        EXPECT_EQ(set.getSize(), 4u);
        EXPECT_EQ(heldBySets(a), 2u) << "the same node twice: two entries, two references";

        // The entries are a, a, null, b. Removing index 0 leaves a, null, b, so one reference to a
        // is given back, index 0 still shows a and index 1 is now the null.
        set.remove(0);
        EXPECT_EQ(heldBySets(a), 1u);
        EXPECT_EQ(set[0], a.get()) << "later entries move down";
        EXPECT_EQ(set.get(1), nullptr);

        // Node a is left once in the original and b once as well, so a copy with its own
        // references brings both counts to 2. A copy that shared them would release the nodes
        // twice when both sets end.
        NamedElementSet copy(set);
        EXPECT_EQ(heldBySets(a), 2u) << "a copy holds references of its own";
        EXPECT_EQ(heldBySets(b), 2u);
    }
    EXPECT_EQ(heldBySets(a), 0u) << "destroyed sets release everything";
    EXPECT_EQ(heldBySets(b), 0u);
}

TEST(ReferenceSet, ResizeReleasesOnlyWhatItCutsOff) {
    Ptr<NamedElement> a(new NamedElement(u"a", kOne));
    Ptr<NamedElement> b(new NamedElement(u"b", kOne));
    NamedElementSet set;
    set.add(a.get());
    set.add(b.get());
    // Growing from 2 to 4 keeps a and b at indexes 0 and 1 and fills 2 and 3 with null, so no
    // count changes.
    set.resize(4);
    EXPECT_EQ(set.getSize(), 4u);
    EXPECT_EQ(set[3], nullptr) << "new positions are null";
    EXPECT_EQ(heldBySets(a), 1u);
    // Cuts off b and the two nulls. Only b loses a reference; a at index 0 stays held, and the
    // nulls have nothing to release.
    set.resize(1);
    EXPECT_EQ(heldBySets(a), 1u);
    EXPECT_EQ(heldBySets(b), 0u);
    set.resize(0);
    EXPECT_EQ(heldBySets(a), 0u);
    // A set emptied by resize(0) can be filled again. The following clear must release b just as
    // resize did for the entries it cut.
    set.add(b.get());
    set.clear();
    EXPECT_EQ(set.getSize(), 0u);
    EXPECT_EQ(heldBySets(b), 0u);
}

TEST(ReferenceSet, AssignmentHoldsTheNewElementsAndReleasesTheOld) {
    Ptr<NamedElement> a(new NamedElement(u"a", kOne));
    Ptr<NamedElement> b(new NamedElement(u"b", kOne));
    NamedElementSet first;
    first.add(a.get());
    NamedElementSet second;
    second.add(b.get());
    // Before this line each set holds its own node. Afterwards a is held by both sets, which gives
    // 2, and the old content b is held by neither.
    second = first;
    EXPECT_EQ(heldBySets(a), 2u);
    EXPECT_EQ(heldBySets(b), 0u);

    // A node whose only references are the set's survives being assigned to the set again.
    NamedElement* only = new NamedElement(u"only", kOne);
    NamedElementSet self;
    // No Ptr guards this node, so the set's reference is its only one. An assignment that released
    // the old entries before holding the new ones would destroy the node halfway through.
    self.add(only);
    self = self;
    // The same rule is tried with the set's own array as the source, which goes through the
    // assignment operator that NamedElementSet takes over from its base.
    self = self.getArray();
    ASSERT_EQ(self.getSize(), 1u);
    EXPECT_EQ(self[0], only);
    // Reads the count directly, because heldBySets subtracts one for a Ptr that this test does not
    // have.
    EXPECT_EQ(only->getRefCount(), 1u);
}

TEST(ReferenceSet, AnIndexOutsideTheSetThrowsWithTheOperationAsContext) {
    NamedElementSet set;
    // A null entry counts towards the size, so the set has size 1 and index 1 is the first one
    // outside it.
    set.add(nullptr);
    // Written as try and catch because EXPECT_THROW checks just the type, and the messages inside
    // the exception matter here.
    try {
        set.remove(1);
        FAIL() << "an index past the end was removed";
    } catch (const InvalidIndexException& e) {
        // Message 0 is the original error and message 1 the context that remove adds while passing
        // it on. The assertion stops the test before message 1 is read if it does not exist.
        ASSERT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"ReferenceSetImpl::remove: Quillon exception rethrown");
    }
    EXPECT_THROW(set.get(1), InvalidIndexException);
    // Neither the failed remove nor the failed get has changed the set.
    EXPECT_EQ(set.getSize(), 1u);
}

TEST(ReferenceSet, TheTextFormListsNamesAndValuesOtherThanNull) {
    Ptr<NamedElement> a(new NamedElement(u"a", kOne));
    Ptr<NamedElement> b(new NamedElement(u"b", kNull));
    NamedElementSet set;
    // The text starts non-empty, so the check after the first dump also proves that dump replaces
    // the text instead of appending to it.
    WideString text(u"old");
    set.dump(text);
    EXPECT_TRUE(text.equals(u"")) << "an empty set is the empty text, not {}";
    set.add(a.get());
    set.add(b.get());
    // Node a gives "a : 1"; b holds the null value and gives only "b". The entries are joined by a
    // comma without a space, inside one pair of braces.
    set.dump(text);
    EXPECT_TRUE(text.equals(u"{a : 1,b}"));
}

// ---- The node and property sets

using test::TestElement;

TEST(NodeAndPropertySets, HoldTheirElementsAndWriteThemWithTheNullValueLeftOut) {
    const IntegerValue one(1);
    const NullValue null;
    // The elements report their destruction through this counter, which is the only way to see it
    // once the pointers are no longer valid.
    int destroyed = 0;
    // Raw pointers on purpose: with a Ptr here the test itself would keep the elements alive, and
    // the final count of 2 would not show that the sets let go.
    TestElement* a = TestElement::make(u"a", &one, &destroyed);
    TestElement* b = TestElement::make(u"b", &null, &destroyed);
    {
        // The array holds plain pointers and adds no references. That is why the count below is 3,
        // from nodes, properties and copy, and not 4.
        Array<iNode*> nodeArray;
        nodeArray.add(a);
        nodeArray.add(b);
        NodeReferenceSet nodes(nodeArray);
        // The same objects go into both kinds of set, since a TestElement serves as a node and as
        // a property. Both sets must then write the same text.
        PropertyReferenceSet properties;
        properties.add(a);
        properties.add(b);
        NodeReferenceSet copy(nodes);
        EXPECT_EQ(a->getRefCount(), 3u) << "each set holds its own reference";

        WideString text;
        nodes.dump(text);
        EXPECT_EQ(test::narrow(text.c_str()), "{a : 1,b}");
        properties.dump(text);
        EXPECT_EQ(test::narrow(text.c_str()), "{a : 1,b}");
        // Clearing this set gives back one reference per element; the two node sets still hold
        // them, so nothing is destroyed yet.
        properties.clear();
        properties.dump(text);
        EXPECT_EQ(test::narrow(text.c_str()), "") << "an empty set is the empty text";
    }
    // Checked outside the block, after the three sets have ended. Neither pointer may be used from
    // here on.
    EXPECT_EQ(destroyed, 2) << "the sets released the only references";
}

TEST(NodeAndPropertySets, ADumpErrorPassesOnWithTheSetsClass) {
    // Made without a value, so writing it fails with "no value", the error that dump has to pass
    // on.
    Ptr<TestElement> broken(TestElement::make(u"broken", nullptr));
    // In each row one of the two set pointers is filled and the other is null; the loop uses the
    // one that is filled. Two pointers are needed because the sets have different base types.
    struct Row {
        const ReferenceSetImpl<iNode>* nodes;
        const ReferenceSetImpl<iProperty>* properties;
        const char16_t* context;
    };
    NodeReferenceSet nodes;
    nodes.add(broken.get());
    PropertyReferenceSet properties;
    properties.add(broken.get());
    // Each row proves that one set's dump adds its own class to the error of an element.
    const Row rows[] = {
        {&nodes, nullptr, u"NodeReferenceSet::dump: Quillon exception rethrown"},
        {nullptr, &properties, u"PropertyReferenceSet::dump: Quillon exception rethrown"},
    };
    for (const Row& row : rows) {
        WideString text;
        try {
            // Calls dump through the base type, so the override of the concrete set runs and its
            // class name lands in the context message.
            row.nodes != nullptr ? row.nodes->dump(text) : row.properties->dump(text);
            ADD_FAILURE() << test::narrow(row.context) << ": the error was lost";
        } catch (const Exception& e) {
            ASSERT_EQ(e.getMessageTotal(), 2u);
            // The original error must stay first, with the context added behind it; the order
            // shows that dump did not replace the error.
            EXPECT_EQ(test::narrow(e.getErrorMessage(0)), "no value");
            EXPECT_EQ(test::narrow(e.getErrorMessage(1)), test::narrow(row.context));
        }
    }
}

// ---- ContextParamsPushPop

// A context that records its pushes and pops, and fails them when asked.
class StubContext final : public iContext {
public:
    static StubContext* make() { return new StubContext(); }
    void deleteInstance() override { delete this; }

    void _pushComponentInfo(iComponentInfo* info, iDataRecord* record) override {
        // Throws before the event is recorded, so a refused push leaves no trace in events and a
        // test can expect the empty string.
        if (failPush) {
            throw Exception(u"push failed");
        }
        // Writes the addresses as decimal numbers, so the tests can compare plain text: 0x10
        // appears as 16 and a null pointer as 0.
        events += "push(" + std::to_string(reinterpret_cast<std::uintptr_t>(info)) + "," +
                  std::to_string(reinterpret_cast<std::uintptr_t>(record)) + ");";
    }
    void _popComponentInfo() override {
        // Recorded before the throw, unlike a failing push, so the test can see that the pop was
        // tried.
        events += "pop;";
        if (failPop) {
            throw Exception(u"pop failed");
        }
    }

    std::string events;
    bool failPush = false;
    bool failPop = false;

    // The rest of the interface is not needed by a push and pop scope. Many of these bodies have a
    // result type but no return statement, so they rely on unusedOperation not returning.
    iDataTree* getGlobalData() const override { test::unusedOperation(); }
    iDataRecord* getLocalData() const override { test::unusedOperation(); }
    CountedObject* findManagedObject(const char*, const char16_t*) override { test::unusedOperation(); }
    CountedObject* createManagedObject(const char*, const char16_t*) override { test::unusedOperation(); }
    void relinquishManagedObject(const CountedObject*) override { test::unusedOperation(); }
    std::uint32_t getRandom(std::uint32_t) override { test::unusedOperation(); }
    const iPropertyCollection* getComponentParameters() const override { test::unusedOperation(); }
    const iPropertyCollection* findComponentParameters() const override { test::unusedOperation(); }
    void sendMessageToClient(const char16_t*) override { test::unusedOperation(); }
    bool isDebugging() const override { test::unusedOperation(); }
    void debugMessage(const char16_t*, const char16_t*) override { test::unusedOperation(); }
    void debugMessageError(const char16_t*, const char16_t*) override { test::unusedOperation(); }
    void debugBreak(const char16_t*, const char16_t*) override { test::unusedOperation(); }
    JobHealthStatus getJobHealthStatus() override { test::unusedOperation(); }
    void getCookies(const char16_t*, iPropertyCollection*) const override { test::unusedOperation(); }
    const iComponentInfo* getComponentInfo() const override { test::unusedOperation(); }
    const iComponentInfo* findComponentInfo() const override { test::unusedOperation(); }
    const char16_t* getContextIdentifier() const override { test::unusedOperation(); }
    const char16_t* getInternalLocatorEndpoint() const override { test::unusedOperation(); }
    iComponentInfo* _getComponentInfo() override { test::unusedOperation(); }
    iPropertyCollection* _getComponentParameters() override { test::unusedOperation(); }
    iServerConfigAndDB* _getServerConfigAndDB() override { test::unusedOperation(); }
    iComponentRunner* _getComponentRunner() override { test::unusedOperation(); }
    std::uint32_t _getNumberOfComponentInfoLevels() const override { test::unusedOperation(); }
    iComponentInfo* _getParentComponentInfo(int) override { test::unusedOperation(); }
    Object* _getCredentials(bool) const override { test::unusedOperation(); }
    void findData(const char16_t*, Ptr<iPropertyCollection>&) override { test::unusedOperation(); }
    bool findResourceByName(const char16_t*, Ptr<iPropertyCollection>&) const override { test::unusedOperation(); }
    iConnection* _getConnection(const ClassTag&, const char16_t*) override { test::unusedOperation(); }
    iConnection* _findConnection(const ClassTag&, const char16_t*) override { test::unusedOperation(); }
    void _registerConnection(const ClassTag&, iConnection*) override { test::unusedOperation(); }
    void _releaseConnection(const ClassTag&, const char16_t*) override { test::unusedOperation(); }
    void _clearConnections() override { test::unusedOperation(); }
    iHttpCookieStore* _getCookieStore() const override { test::unusedOperation(); }
    bool locateAbsolutePath(const char16_t*, WideString&) override { test::unusedOperation(); }
    bool locateAbsolutePathList(const char16_t*, std::uint32_t, Array<WideString>&) override {
        test::unusedOperation();
    }
    void constructAbsolutePath(const char16_t*, WideString&) override { test::unusedOperation(); }
    bool setupTrivaultRedirect(WideString&, const char16_t*, iHttpCookieStore*) const override {
        test::unusedOperation();
    }
    void _addRef(CountedObject*) override { test::unusedOperation(); }
    void onPoll() override { test::unusedOperation(); }
    void onFinalize() override { test::unusedOperation(); }
    bool copyURL(const char16_t*, const char16_t*) override { test::unusedOperation(); }
    bool copyURLEx(const char16_t*, const char16_t*, const iPropertyCollection*, const iPropertyCollection*,
                   const iPropertyCollection*, iPropertyCollection*) const override {
        test::unusedOperation();
    }

private:
    StubContext() = default;
    ~StubContext() override = default;
};

// Copying would pop once more than was pushed, taking away an outer scope's entry.
static_assert(!std::is_copy_constructible_v<ContextParamsPushPop>);
static_assert(!std::is_copy_assignable_v<ContextParamsPushPop>);

TEST(ContextParamsPushPop, EachScopePushesOnceAndPopsOnce) {
    Ptr<StubContext> context(StubContext::make());
    // Made-up addresses that point to no object. This works only because they are passed along and
    // printed, and nothing reads through them; 0x10 and 0x20 show up as 16 and 32.
    auto* info = reinterpret_cast<iComponentInfo*>(std::uintptr_t{0x10});
    auto* record = reinterpret_cast<iDataRecord*>(std::uintptr_t{0x20});
    {
        const ContextParamsPushPop outer(context.get(), info, record);
        EXPECT_EQ(context->events, "push(16,32);");
        { const ContextParamsPushPop inner(context.get(), nullptr, nullptr); }
        // The inner scope has ended at its own brace, so its pop is already recorded while the
        // outer entry is still in place.
        EXPECT_EQ(context->events, "push(16,32);push(0,0);pop;");
    }
    EXPECT_EQ(context->events, "push(16,32);push(0,0);pop;pop;");

    { const ContextParamsPushPop none(nullptr, info, record); }  // no context: nothing to push or pop
}

TEST(ContextParamsPushPop, AFailedPushPassesOnAndLeavesNothingToPop) {
    Ptr<StubContext> context(StubContext::make());
    context->failPush = true;
    try {
        // The push fails inside the constructor. C++ does not run the destructor of an object
        // whose constructor threw, which is why no pop can follow.
        const ContextParamsPushPop scope(context.get(), nullptr, nullptr);
        ADD_FAILURE() << "the push error was lost";
    } catch (const Exception& e) {
        ASSERT_EQ(e.getMessageTotal(), 2u);
        // The constructor adds its own name as the second message, behind the "push failed" of the
        // stub.
        EXPECT_EQ(test::narrow(e.getErrorMessage(1)),
                  "ContextParamsPushPop::ContextParamsPushPop: Quillon exception rethrown");
    }
    EXPECT_EQ(context->events, "") << "a scope that never began does not pop";
}

TEST(ContextParamsPushPop, AFailedPopIsLoggedAndStopsThere) {
    Ptr<StubContext> context(StubContext::make());
    context->failPop = true;
    // Drops lines logged by earlier tests, so that what is read below comes from this one.
    test::clearErrorLog();
    // The scope sits in its own braces so that its destructor runs inside the checked statement.
    // An exception leaving a destructor would normally end the program, so the pop error is logged
    // and suppressed.
    EXPECT_NO_THROW({ const ContextParamsPushPop scope(context.get(), nullptr, nullptr); });
    EXPECT_EQ(context->events, "push(0,0);pop;");
    const std::vector<std::string> lines = test::errorLogLines();
    // back() on an empty vector is undefined, so the test must stop here if nothing was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "Kestrel Error: ContextParamsPushPop::~ContextParamsPushPop: Quillon exception suppressed");
}

}  // namespace
}  // namespace kestrel
