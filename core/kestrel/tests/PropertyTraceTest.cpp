// Tests of the protocol-stack traces and of the parameter rule of the property-collection trace.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/PropertyTrace.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"

namespace kestrel {
namespace {

using test::TestCollection;
using test::TestComponent;
using test::TestContext;
using test::TestProperty;
using test::TestRecord;

std::string trace(const iPropertyCollection* collection, int flags) {
    // The expected text does not contain this word, so the trace must replace its output and not
    // append to it.
    WideString out(u"stale");
    util::tracePropertyCollection(u"T", collection, out, flags);
    // A null text pointer is turned into an empty text before it is narrowed.
    return test::narrow(out.c_str() != nullptr ? out.c_str() : u"");
}

// Only a parameter has a type; the data-node library's tests cover the other rules of the trace.
TEST(PropertyTrace, PasswordTypedParametersAreNeverShown) {
    Ptr<TestCollection> c = TestCollection::make();
    c->add(kestrel::test::TestParameter::make(u"Key", u"k", u"passwordtype"));
    c->add(kestrel::test::TestParameter::make(u"Port", u"80", u"LongType"));
    // The name "Key" gives no hint of a password, so the type alone hides the value, and its case
    // does not matter.
    EXPECT_EQ(trace(c.get(), 0x1 | 0x4), "\tKey=<Omitted>\n\tPort=80\n");
}

// A context with two levels, the component c1 inside the protocol main, and one method for each
// trace function under test.
struct Stack {
    Stack() {
        Ptr<TestComponent> inner = TestComponent::make(u"c1");
        inner->displayName = u"C1";
        inner->runtimeId = u"R1";
        inner->referencedId = u"X";
        inner->parameters().add(u"Host", u"h").add(u"Password", u"pw");
        Ptr<TestComponent> main = test::TestProtocol::make(u"main");
        // The innermost level comes first. The main protocol is last and has no display name set
        // here, which gives the placeholder in kMainLine.
        context->stack = {Ptr<iComponentInfo>(inner.get()), Ptr<iComponentInfo>(main.get())};
    }
    std::string stack(int flags) {
        // The marker must survive in each result, which shows that these functions append, unlike
        // tracePropertyCollection.
        WideString out(u">");
        util::traceProtocolStack(context.get(), nullptr, out, flags);
        return test::narrow(out.c_str());
    }
    std::string state(const iDataRecord* record, int flags) {
        WideString out(u">");
        util::traceProtocolState(context.get(), record, out, flags);
        return test::narrow(out.c_str());
    }
    std::string top(int flags) {
        WideString out(u">");
        util::traceProtocolTopStackLevel(context.get(), out, flags);
        return test::narrow(out.c_str());
    }
    Ptr<TestContext> context = TestContext::make();
};

constexpr const char* kInnerLine = "'c1' ('C1'); Location: R1; Ref Component ID: X";
constexpr const char* kMainLine = "'main' ('<Unknown display name>'); Location: <Main protocol>";

TEST(PropertyTrace, ProtocolStackListsEveryLevelInnermostFirst) {
    Stack s;
    EXPECT_EQ(s.stack(0), ">") << "no stack bit, nothing appended";
    EXPECT_EQ(s.stack(0x200 | 0x8), std::string(">PROTOCOL STACK:\n") + kInnerLine + "\n" + kMainLine + "\n");
    // This option lists the levels without the heading. The password was added without a type, so
    // here its name is what hides the value.
    EXPECT_EQ(s.stack(0x400), std::string(">") + kInnerLine + "\n\tKEY COMPONENT PARAMETERS:\n\t\tHost=h\n" +
                                  "\t\tPassword=<Omitted>\n\n" + kMainLine + "\n")
        << "key parameters of the innermost level only";
    // The top is the last level of the stack, and its line has no line break at the end.
    EXPECT_EQ(s.top(0), std::string(">") + kMainLine);
    WideString one;
    // A null component adds nothing.
    util::traceProtocolStackLevel(nullptr, one, 0);
    EXPECT_TRUE(one.isEmpty());

    // From here each walk of the stack throws. The traces catch that and write the message into
    // the text, naming the function concerned.
    s.context->stackFails = true;
    EXPECT_EQ(s.stack(0x200),
              ">"
              "<Cannot walk protocol stack in AddProtocolStackInfo - _getParentComponentInfo not supported>");
    EXPECT_EQ(s.top(0),
              ">"
              "<Cannot walk protocol stack in traceProtocolTopStackLevel - _getParentComponentInfo not supported>");
}

TEST(PropertyTrace, ProtocolStateAddsTheDataRecord) {
    Stack s;
    Ptr<TestRecord> fresh = TestRecord::make(true);
    // Only the innermost level is written, although the stack has two.
    EXPECT_EQ(s.state(fresh.get(), 0), std::string(">") + kInnerLine) << "the record needs its option";
    EXPECT_EQ(s.state(fresh.get(), 0x4000), std::string(">") + kInnerLine + "\nNEW DATA RECORD (no properties)\n");
    Ptr<TestRecord> record = TestRecord::make(false);
    // The second name merely ends in "Password", and its value is hidden all the same.
    record->properties().add(u"k", u"v").add(u"SessionPassword", u"pw");
    record->setRootNode(Ptr<iNode>(test::TestNode::make(u"n")).get());
    // For a record that is not new, a tab comes before the line break, and the heading names the
    // root node.
    EXPECT_EQ(s.state(record.get(), 0x4000), std::string(">") + kInnerLine +
                                                 "\t\nINPUT DATA RECORD (Node: 'n') PROPERTIES:\n\t\tk=v\n"
                                                 "\t\tSessionPassword=<Omitted>\n");
}

}  // namespace
}  // namespace kestrel
