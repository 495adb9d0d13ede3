// Tests of the property-collection and protocol-stack traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PropertyTreeDoubles.h"
#include "TestSupport.h"
#include "kestrel/PropertyTrace.h"

namespace kestrel {
namespace {

using test::DCollection;
using test::DComponent;
using test::DContext;
using test::DMetaData;
using test::DProperty;
using test::DRecord;

DProperty* withMetaData(const char16_t* name, const char16_t* text, std::uint32_t flags, bool entries) {
    DProperty* property = DProperty::make(name, text);
    DMetaData* info = DMetaData::make(flags);
    if (entries) {
        static_cast<DCollection*>(info->getMetaData())->add(u"u", u"1").add(u"v", u"2");
    }
    property->setInfo(info);
    return property;
}

Ptr<DCollection> sampleCollection() {
    Ptr<DCollection> c = DCollection::make();
    c->add(u"Host", u"h\nx").add(u"ComponentHelp", u"help").add(u"ComponentGUID", u"g").add(u"Empty", u"");
    c->add(u"UserName", u"bob").add(u"dbPassword2", u"pw");
    c->add(withMetaData(u"Token", u"tok", 0x20, false));
    c->add(withMetaData(u"Flagged", u"f", 0x22, true));
    c->add(withMetaData(u"Bare", u"b", 0, false));
    c->add(test::DProperty::makeParameter(u"Key", u"k", u"passwordtype"));
    c->add(test::DProperty::makeParameter(u"Port", u"80", u"LongType"));
    return c;
}

std::string trace(const iPropertyCollection* collection, int flags) {
    WideString out(u"stale");
    util::tracePropertyCollection(u"T", collection, out, flags);
    return test::narrow(out.c_str() != nullptr ? out.c_str() : u"");
}

TEST(PropertyTrace, OptionsShapeTheLinesAndSecretsAreNeverShown) {
    Ptr<DCollection> c = sampleCollection();
    const struct {
        const char* proves;
        int flags;
        const char* expected;
    } rows[] = {
        {"plain lines; secrets by name, by the encrypted flag and by a password type are omitted", 0,
         "Host=h\nx\nComponentHelp=help\nComponentGUID=g\nEmpty=\nUserName=<Omitted>\ndbPassword2=<Omitted>\n"
         "Token=<Omitted>\nFlagged=<Omitted>\nBare=b\nKey=<Omitted>\nPort=80\n"},
        {"title, indents, one line per entry, metadata, no infrastructure, no empty values",
         0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100,
         "\tT\n\t\tHost=h\\nx\n\t\tComponentGUID=g\n\t\tUserName=<Omitted>\n\t\tdbPassword2=<Omitted>\n"
         "\t\tToken[S]=<Omitted>\n\t\tFlagged[SR - u=1, v=2]=<Omitted>\n\t\tBare[]=b\n\t\tKey=<Omitted>\n"
         "\t\tPort=80\n"},
        {"the first indent alone", 0x1 | 0x8,
         "\tT\n\tHost=h\nx\n\tComponentHelp=help\n\tComponentGUID=g\n\tEmpty=\n\tUserName=<Omitted>\n"
         "\tdbPassword2=<Omitted>\n\tToken=<Omitted>\n\tFlagged=<Omitted>\n\tBare=b\n\tKey=<Omitted>\n\tPort=80\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(trace(c.get(), row.flags), row.expected) << row.proves;
    }
    EXPECT_EQ(trace(nullptr, 0x8), "T\n") << "a none collection has no properties";
}

TEST(PropertyTrace, AtMostFiftyCountedPropertiesAreWritten) {
    Ptr<DCollection> c = DCollection::make();
    for (int i = 0; i < 60; ++i) {
        const std::u16string name = test::widen("p" + std::to_string(i));
        c->add(name.c_str(), u"x");
        if (i % 10 == 0) {
            c->add(u"ComponentHelp", u"skipped as infrastructure");
            c->add((u"e" + name).c_str(), u"");
        }
    }
    const std::string text = trace(c.get(), 0x40 | 0x20 | 0x100 | 0x1);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 51);
    EXPECT_NE(text.find("\tp49=x\n\t<Truncated at 50 properties>\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("p50"), std::string::npos);
}

TEST(PropertyTrace, DebuggerFormGoesToTheErrorLogAsADebugLine) {
    Ptr<DCollection> c = sampleCollection();
    test::clearErrorLog();
    Exception::setDebugTarget(util::kPropertyTraceDebugTarget, true);
    util::tracePropertyCollection(u"T", c.get(), 0x4);
    Exception::setDebugTarget(util::kPropertyTraceDebugTarget, false);
    std::string all;
    for (const std::string& line : test::errorLogLines()) {
        all += line + "\n";
    }
    EXPECT_NE(all.find("PropertyTrace"), std::string::npos) << all;
    EXPECT_NE(all.find("Host=h\\nx"), std::string::npos) << all;
    EXPECT_EQ(all.find("bob"), std::string::npos) << "no secret reaches the log";
}

struct Stack {
    Stack() {
        Ptr<DComponent> inner = DComponent::make(u"c1");
        inner->displayName = u"C1";
        inner->runtimeId = u"R1";
        inner->referencedId = u"X";
        inner->parameters().add(u"Host", u"h").add(u"Password", u"pw");
        Ptr<DComponent> main = DComponent::make(u"main", true);
        context->stack = {Ptr<iComponentInfo>(inner.get()), Ptr<iComponentInfo>(main.get())};
    }
    std::string stack(int flags) {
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
    Ptr<DContext> context = DContext::make();
};

constexpr const char* kInnerLine = "'c1' ('C1'); Location: R1; Ref Component ID: X";
constexpr const char* kMainLine = "'main' ('<Unknown display name>'); Location: <Main protocol>";

TEST(PropertyTrace, ProtocolStackListsEveryLevelInnermostFirst) {
    Stack s;
    EXPECT_EQ(s.stack(0), ">") << "no stack bit, nothing appended";
    EXPECT_EQ(s.stack(0x200 | 0x8), std::string(">PROTOCOL STACK:\n") + kInnerLine + "\n" + kMainLine + "\n");
    EXPECT_EQ(s.stack(0x400), std::string(">") + kInnerLine + "\n\tKEY COMPONENT PARAMETERS:\n\t\tHost=h\n" +
                                  "\t\tPassword=<Omitted>\n\n" + kMainLine + "\n")
        << "key parameters of the innermost level only";
    EXPECT_EQ(s.top(0), std::string(">") + kMainLine);
    WideString one;
    util::traceProtocolStackLevel(nullptr, one, 0);
    EXPECT_TRUE(one.isEmpty());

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
    Ptr<DRecord> fresh = DRecord::make(true);
    EXPECT_EQ(s.state(fresh.get(), 0), std::string(">") + kInnerLine) << "the record needs its option";
    EXPECT_EQ(s.state(fresh.get(), 0x4000), std::string(">") + kInnerLine + "\nNEW DATA RECORD (no properties)\n");
    Ptr<DRecord> record = DRecord::make(false);
    record->properties().add(u"k", u"v").add(u"SessionPassword", u"pw");
    record->node = test::DNode::make(u"n");
    EXPECT_EQ(s.state(record.get(), 0x4000), std::string(">") + kInnerLine +
                                                 "\t\nINPUT DATA RECORD (Node: 'n') PROPERTIES:\n\t\tk=v\n"
                                                 "\t\tSessionPassword=<Omitted>\n");
}

}  // namespace
}  // namespace kestrel
