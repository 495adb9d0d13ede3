// The component and protocol XML writers and the data writer's choice of writer: a component and a
// protocol against byte-exact fixtures (tests/data/Component.xml, tests/data/Protocol.xml), the
// order and forms of arguments, internal shortcuts once per document, pipes, the older layout and
// the wrapper of each kind of object.
#include "Xylem/XMLComponentWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProtocolFixture.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ExportVersion.h"
#include "Xylem/XMLProtocolWriter.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::Array;
using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::CXMLWriterFunctions;
using kestrel::iComponentInfo;
using kestrel::iGroupParameter;
using kestrel::iParameter;
using kestrel::iProperty;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::raised;
using kestrel::test::wideTexts;
using xylem_test::Net;

constexpr int kRequired = 0x01;
constexpr int kShown = 0x02;
constexpr int kMulti = 0x04;
// Includes the kShown bit, so its value is 0x0A and a test for that bit alone also matches a
// hidden argument. The order check further down depends on this.
constexpr int kHidden = 0x08 | kShown;

// An empty array is handled apart because &bytes[0] needs an element to exist. The length is
// passed explicitly, so the bytes need no terminating null and a null byte among them would be
// kept.
std::string textOf(const Array<unsigned char>& bytes) {
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

// Binary mode keeps each "\r\n" of the fixture as it is on disk. A file that cannot be opened
// reads as an empty string, so a missing fixture shows up as a difference from the output.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The output against a fixture; on a difference the output is left beside the test's temporary
// files for a look.
void expectFixture(const std::string& actual, const char* name) {
    const std::filesystem::path fixture = std::filesystem::path(XYLEM_TEST_DATA) / name;
    if (actual != fileText(fixture)) {
        const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / (std::string(name) + ".actual");
        // The temporary stream is closed at the end of this statement, so the file is flushed by
        // the time the failure names it. ADD_FAILURE does not stop the test.
        std::ofstream(out, std::ios::binary) << actual;
        ADD_FAILURE() << "the output differs from " << fixture << "; it is in " << out;
    }
}

// The buffer is new on each call while the writer belongs to the caller. Flags set on the writer
// therefore hold for later calls, and a test can write twice with one writer to see whether
// anything leaks from one document into the next.
std::string written(const kestrel::CountedObject* object, CXMLWriterFunctions& writer) {
    Array<unsigned char> bytes;
    writer.WriteToBuffer(bytes, object, false, nullptr);
    return textOf(bytes);
}

// A new writer for each call gives the default flags, whatever an earlier write in the same test
// used.
std::string written(const kestrel::CountedObject* object) {
    CXMLWriterFunctions writer;
    return written(object, writer);
}

// The "vlt:arg" element of the argument named name, or "" when it was not written.
std::string argumentOf(const std::string& xml, const std::string& name) {
    // The closing quote is part of the search, so asking for "P" does not find an argument named
    // "Pass Port Expression". The name is compared exactly, letter case included, and has to be
    // given as it stands in the XML.
    const std::size_t start = xml.find("<vlt:arg name=\"" + name + "\"");
    if (start == std::string::npos) {
        return std::string();
    }
    // 10 is the length of "</vlt:arg>", so the returned text includes the end tag.
    return xml.substr(start, xml.find("</vlt:arg>", start) + 10 - start);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search resumes one character after each hit, not after the whole part, so overlapping
    // occurrences count too: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The pointer from getAs is cast without a check, so the tag asked for and the type in the cast
// must name the same interface.
iProperty* propertyOf(iParameter* parameter) { return static_cast<iProperty*>(parameter->getAs(iProperty::Tag())); }

// An argument with a text value (several texts make an array value).
iParameter* argument(iComponentInfo& component, const char16_t* name, int flags, std::initializer_list<const char16_t*> values,
                     const char16_t* type = u"StringType", const char16_t* help = nullptr) {
    // An empty list leaves the property's value unset, which differs from {u""}: that one sets an
    // empty text. Two or more texts are stored as one array value, in the order given.
    iParameter* parameter = component.setParameter(name, type, flags, help, nullptr);
    if (values.size() == 1) {
        propertyOf(parameter)->setValue(*values.begin());
    } else if (values.size() > 1) {
        propertyOf(parameter)->setValue(kestrel::StringArrayValue(wideTexts(values)));
    }
    return parameter;
}

// A component from the pool may still carry the metadata of its previous use: it is dropped here so
// that every test writes only what it gave.
void forgetEarlierUse(iComponentInfo& component) { component.clearInfo(); }

Ptr<CComponentInfo> newComponent(const char16_t* name) {
    Ptr<CComponentInfo> component = xylem_test::newMember("unused", 0);
    forgetEarlierUse(*component);
    component->setName(name);
    // The point is removed so that a test starts without one; fixtureComponent defines its own
    // again as its last step.
    component->getParameterValues()->remove(u"ComponentPoint");
    component->setClassName("Veltrane.Filter");
    return component;
}

// The component of the fixture: each argument form the layout has, with metadata, a data parameter
// and text that needs escaping.
Ptr<CComponentInfo> fixtureComponent() {
    Ptr<CComponentInfo> c = newComponent(u"Filter <1>");
    // This metadata belongs to the component itself, while the "Unit" entry further down sits on a
    // single property, so the fixture covers both places. The ampersand has to come out escaped.
    c->getInfo()->getMetaData()->define(u"Author", u"A & B", 0);
    argument(*c, u"Internal", 0, {u"kept"});
    argument(*c, u"Threshold", kHidden | kRequired, {u"0.5"}, u"DoubleType", u"Smallest \"score\"");
    // The values y, q, z meet the legal values x, y, z set next. By the merge rule tested below
    // this gives x unselected, y selected, q as a plain value and z selected. Since q is not a
    // legal value, enforcement is switched off for this argument.
    iParameter* mode = argument(*c, u"Mode", kShown | kMulti, {u"y", u"q", u"z"}, u"StringType", u"How to pick");
    mode->setLegalValues(wideTexts({u"x", u"y", u"z"}));
    mode->setLegalValuesAreEnforced(false);
    mode->setValidationScript(u"a < b");
    mode->setEnablingScript(u"true");
    mode->setLegalValuesScript(u"list()");
    mode->setGuid(u"{0A0B0C0D-0000-0000-0000-000000000001}");
    mode->setUserImpl(static_cast<kestrel::UserImplState>(1));
    // The group gets no value of its own, only member names and the expanded state. Its members,
    // "Threshold" and "Internal", are one shown and one unshown argument that already exist.
    iParameter* group = argument(*c, u"Options", kShown, {}, u"GroupType");
    static_cast<iGroupParameter*>(group->getAs(iGroupParameter::Tag()))->addMember(u"Threshold");
    static_cast<iGroupParameter*>(group->getAs(iGroupParameter::Tag()))->addMember(u"Internal");
    static_cast<iGroupParameter*>(group->getAs(iGroupParameter::Tag()))->setExpanded(true);
    // "hits" is both a value and a legal value, "notes" only a value and "misses" only a legal
    // value. Class tags are given for the two legal values, so one tagged output is selected and
    // the other is not.
    iParameter* output = argument(*c, u"Output", kShown | kMulti, {u"hits", u"notes"});
    output->setLegalValues(wideTexts({u"hits", u"misses"}));
    c->setOutputClassTag(u"hits", kestrel::IntegerValue::Tag());
    c->setOutputClassTag(u"misses", kestrel::StringValue::Tag());
    // A single empty text counts as no value, so this argument shows the form without a value
    // while still carrying metadata on its property.
    propertyOf(argument(*c, u"Empty", kShown, {u""}))->getInfo()->getMetaData()->define(u"Unit", u"mm", 0);
    c->getParameterValues()->define(u"ComponentPoint", u"40,20", 0);
    return c;
}

TEST(XMLComponentWriter, ComponentMatchesTheFixtureByteForByte) {
    const Ptr<CComponentInfo> component = fixtureComponent();
    expectFixture(written(component.get()), "Component.xml");
}

TEST(XMLComponentWriter, ShownArgumentsComeFirstAndHiddenCountsAsShown) {
    Ptr<CComponentInfo> c = newComponent(u"c");
    // The arguments are defined as A, B, C, D with B and C shown. The expected order is B, C, A,
    // D: the shown ones move to the front and each group keeps its order of definition.
    argument(*c, u"A", 0, {u"1"});
    argument(*c, u"B", kHidden, {u"1"});
    argument(*c, u"C", kShown, {u"1"});
    argument(*c, u"D", 0, {u"1"});
    const std::string xml = written(c.get());
    const std::size_t a = xml.find("name=\"A\""), b = xml.find("name=\"B\""), cc = xml.find("name=\"C\""),
                      d = xml.find("name=\"D\"");
    EXPECT_TRUE(b < cc && cc < a && a < d) << xml;
    // The three visibility words follow from the flags: 0 gives "nevershow", kHidden (0x0A) gives
    // "hidden" and kShown (0x02) gives "visible".
    EXPECT_NE(argumentOf(xml, "A").find("visibility=\"nevershow\""), std::string::npos);
    EXPECT_NE(argumentOf(xml, "B").find("visibility=\"hidden\""), std::string::npos);
    EXPECT_NE(argumentOf(xml, "C").find("visibility=\"visible\""), std::string::npos);
}

TEST(XMLComponentWriter, ValuesMergeWithLegalValuesInOrder) {
    struct Case {
        std::initializer_list<const char16_t*> legal;
        std::initializer_list<const char16_t*> values;
        std::string expected;
        const char* proves;
    };
    // In the expected text "L:" is an unselected legal value, "L+:" a selected one and "V:" a
    // value outside the legal list. In the first case y matches the second legal value, so x is
    // written unselected before it; q matches nothing and stands before z, the next match.
    const Case cases[] = {
        {{u"x", u"y", u"z"}, {u"y", u"q", u"z"}, "L:x L+:y V:q L+:z", "values before a match come before it"},
        {{u"A"}, {u"a", u"A"}, "L+:A V:A", "the first value matches, letters in any case; the second stays a value"},
        {{u"p", u"p"}, {u"p", u"p"}, "L+:p L+:p", "a value appearing twice is matched once per legal value"},
        {{u"x"}, {u"w", u"v"}, "L:x V:w V:v", "unmatched values follow the legal values"},
        {{}, {u""}, "", "a single empty value is no value"},
    };
    for (const Case& k : cases) {
        Ptr<CComponentInfo> c = newComponent(u"c");
        // The property is set directly here because argument() would store a single text as plain
        // text. This way even the last case, one empty text, reaches the writer as an array.
        iParameter* p = argument(*c, u"P", kShown | kMulti, {});
        propertyOf(p)->setValue(kestrel::StringArrayValue(wideTexts(k.values)));
        p->setLegalValues(wideTexts(k.legal));
        const std::string arg = argumentOf(written(c.get()), "P");
        std::string actual;
        // The search for "<vlt:" skips end tags, which begin with "</". The first hit is the
        // argument's own start tag, which is neither a legal value nor a value and is passed over
        // below.
        for (std::size_t at = arg.find("<vlt:"); at != std::string::npos; at = arg.find("<vlt:", at + 1)) {
            // 13 is the length of "<vlt:legalval" and 10 that of "<vlt:value". Comparing only
            // these prefixes accepts the element with or without attributes.
            const bool legal = arg.compare(at, 13, "<vlt:legalval") == 0;
            if (!legal && arg.compare(at, 10, "<vlt:value") != 0) {
                continue;
            }
            const std::size_t textStart = arg.find('>', at) + 1;
            const std::string text = arg.substr(textStart, arg.find('<', textStart) - textStart);
            // Only the start tag is searched, from "<" up to and including ">", so text inside the
            // element cannot pass for the attribute.
            const bool selected = arg.substr(at, textStart - at).find("selected=\"true\"") != std::string::npos;
            actual += std::string(actual.empty() ? "" : " ") + (legal ? (selected ? "L+:" : "L:") : "V:") + text;
        }
        EXPECT_EQ(actual, k.expected) << k.proves;
    }
}

TEST(XMLComponentWriter, ArgumentsLeftOutOrWrittenByTheirNames) {
    Ptr<CComponentInfo> c = newComponent(u"c");
    argument(*c, u"Pass Port Expression", kShown, {u""}, u"ExpressionType");
    // This expression has a value, so it is written, and under the lower-case name it was given.
    // Its ">" must appear as "&gt;" in the output.
    argument(*c, u"fail port final expression", kShown, {u"$x > 1"}, u"ExpressionType");
    argument(*c, u"Error Handling", kShown, {}, u"GroupType");
    const std::string xml = written(c.get());
    EXPECT_EQ(argumentOf(xml, "Pass Port Expression"), "") << "an empty port expression is left out";
    EXPECT_NE(argumentOf(xml, "fail port final expression").find("$x &gt; 1"), std::string::npos);
    EXPECT_EQ(argumentOf(xml, "Error Handling"), "") << "the display group is never written";
}

TEST(XMLComponentWriter, ErrorHandlingIsWrittenInItsStoredForm) {
    Ptr<CComponentInfo> c = newComponent(u"c");
    argument(*c, u"OnGeneralError", 0, {u"Fail"});
    argument(*c, u"CustomErrorText", 0, {u"oops"});
    // The conversion gives the two arguments their display form and saves the original names and
    // values as metadata. The writer has to go back to the saved ones, so "Fail" must come out
    // under "OnGeneralError" and nothing under "On General Error".
    c->ConvertErrorHandlingParamsForUIDisplay();
    const std::string xml = written(c.get());
    EXPECT_EQ(argumentOf(xml, "On General Error"), "");
    // The whole element is compared, tabs and line ends included, so an attribute or metadata
    // entry left over from the display form would also fail here.
    EXPECT_EQ(argumentOf(xml, "OnGeneralError"),
              "<vlt:arg name=\"OnGeneralError\" type=\"StringType\" required=\"false\" visibility=\"nevershow\" "
              "multi=\"false\">\r\n\t\t\t<vlt:value>Fail</vlt:value>\r\n\t\t</vlt:arg>");
    EXPECT_NE(argumentOf(xml, "CustomErrorText").find("<vlt:value>oops</vlt:value>"), std::string::npos);
    EXPECT_EQ(xml.find("VLT_Param_Original"), std::string::npos) << "the saved entries are not metadata";
    EXPECT_EQ(argumentOf(xml, "Error Handling"), "");
}

// The saved entries are looked up as the metadata's own lookups go, the letters A-Z in any case;
// only those under their exact names are left out of the written metadata.
TEST(XMLComponentWriter, SavedEntriesAreFoundInAnyCaseAndLeftOutOnlyUnderTheirExactNames) {
    Ptr<CComponentInfo> c = newComponent(u"c");
    iParameter* shown = argument(*c, u"Shown", kShown, {u"displayed"});
    kestrel::iPropertyCollection* metadata = propertyOf(shown)->getInfo()->getMetaData();
    // The lower-case name still supplies the value "stored". Because it is not the exact name, the
    // entry also stays in the written metadata, unlike the saved name defined on the next line.
    metadata->define(u"vlt_param_original_value", u"stored", 0);
    metadata->define(u"VLT_Param_Original_Name", u"Stored", 0);
    // One letter short of the real entry name, to show that similar names are compared in full and
    // not by a prefix.
    metadata->define(u"VLT_Param_Original_Nam", u"not an entry", 0);
    metadata->define(u"Unit", u"mm", 0);
    // The argument is looked up as "Stored", since the saved name replaces "Shown" in the output.
    // If it were missing, the checks after the ASSERT would run on an empty text, so the test
    // stops there.
    const std::string arg = argumentOf(written(c.get()), "Stored");
    ASSERT_NE(arg, "") << "the saved name is written";
    EXPECT_NE(arg.find("<vlt:value>stored</vlt:value>"), std::string::npos) << arg;
    EXPECT_EQ(arg.find("displayed"), std::string::npos) << arg;
    EXPECT_EQ(arg.find("name=\"VLT_Param_Original_Name\""), std::string::npos) << "left out under its exact name";
    for (const char* kept : {"vlt_param_original_value", "VLT_Param_Original_Nam", "Unit"}) {
        EXPECT_NE(arg.find("name=\"" + std::string(kept) + "\""), std::string::npos) << kept << " stays metadata";
    }
}

TEST(XMLComponentWriter, PasswordsAreWrittenEncryptedUnderTheDefaultKey) {
    Ptr<CComponentInfo> c = newComponent(u"c");
    // The type name is given in mixed case and is still recognised as a password type; in the
    // output it becomes "xpass".
    argument(*c, u"Secret", kShown, {u"hunter2"}, u"passwordTYPE");
    const std::string arg = argumentOf(written(c.get()), "Secret");
    EXPECT_NE(arg.find("type=\"xpass\" encrypt=\"bf_1\""), std::string::npos) << arg;
    EXPECT_EQ(arg.find("hunter2"), std::string::npos);
    // 11 is the length of "<vlt:value>", so start points at the first character of the encrypted
    // text.
    const std::size_t start = arg.find("<vlt:value>") + 11;
    const std::string stored = arg.substr(start, arg.find("</vlt:value>") - start);
    WideString clear;
    // The stored text is decrypted and compared with the original instead of with a fixed cipher
    // text, so the test proves that a reader using the default key, asked for here by the null
    // argument, gets the password back.
    CAuthUtils::DecryptPassword(kestrel::test::widen(stored).c_str(), clear, nullptr);
    EXPECT_EQ(std::u16string(clear.c_str()), u"hunter2");
}

TEST(XMLComponentWriter, ReferencesAreKeptOnlyWhenAsked) {
    Ptr<CComponentInfo> c = newComponent(u"c");
    c->setReferencedComponentId(u"db:42");
    // Only this argument is marked as defined on the component. "Inherited" has a reference but no
    // mark, and that difference decides below which of the two is written.
    argument(*c, u"Own", kShown, {u"1"}, u"StringType", u"help")->setIsDefinedOnComponent(true);
    iParameter* inherited = argument(*c, u"Inherited", kShown, {u"2"}, u"StringType", u"help");
    inherited->setReference(u"db:42/Inherited");
    {
        const std::string xml = written(c.get());
        EXPECT_EQ(xml.find("ref="), std::string::npos);
        EXPECT_NE(argumentOf(xml, "Inherited"), "") << "without the flag every argument is written";
    }
    CXMLWriterFunctions writer;
    // With both bits set the component's reference is written and arguments not defined on the
    // component are dropped. The same writer is used again below, after "Inherited" is marked.
    writer.SetKeepReferencesFlags(0x80 | 0x40);
    const std::string xml = written(c.get(), writer);
    EXPECT_NE(xml.find("<vlt:component name=\"c\" version=\"2\" ref=\"db:42\">"), std::string::npos) << xml;
    EXPECT_NE(argumentOf(xml, "Own"), "");
    EXPECT_EQ(argumentOf(xml, "Inherited"), "") << "only what the component defines itself";
    // Once marked, the argument is written again, now with its reference. Its help text is still
    // set on the parameter but is left out of the output.
    inherited->setIsDefinedOnComponent(true);
    const std::string arg = argumentOf(written(c.get(), writer), "Inherited");
    EXPECT_NE(arg.find("ref=\"db:42/Inherited\""), std::string::npos) << arg;
    EXPECT_EQ(arg.find("<vlt:help>"), std::string::npos) << "an argument by reference has no help of its own";
}

TEST(XMLComponentWriter, RunTimeIdsAndRequiredMarksFollowTheWriterFlags) {
    Ptr<CComponentInfo> c = newComponent(u"c");
    iParameter* p = argument(*c, u"P", kShown | kRequired, {u"1"});
    // The argument is required by its flags but disabled by this script. With CheckParameterFlags
    // the writer takes both into account and writes required="false".
    p->setEnablingScript(u"false");
    CXMLWriterFunctions writer;
    writer.SetWriterFlag(CXMLWriterFunctions::WriteRunTimeIDs | CXMLWriterFunctions::CheckParameterFlags);
    // Unlike the ordinary arguments, this block is written without indentation. It is the part
    // that stays the same with and without an id; only the value element after it varies.
    const std::string fixed = "<vlt:arg name=\"ComponentRunTimeID\" type=\"StringType\" required=\"false\" "
                              "visibility=\"nevershow\" multi=\"false\">\r\n<vlt:help>RTID</vlt:help>\r\n";
    std::string xml = written(c.get(), writer);
    // Without a run-time id the argument is still written, but it closes right after the help text
    // with no value element, and it is the last thing in the component.
    EXPECT_NE(xml.find(fixed + "</vlt:arg>\r\n</vlt:component>"), std::string::npos) << xml;
    EXPECT_NE(argumentOf(xml, "P").find("required=\"false\""), std::string::npos) << "a disabled argument";
    c->setRuntimeID(u"job<1>:3");
    xml = written(c.get(), writer);
    EXPECT_NE(xml.find(fixed + "<vlt:value>job&lt;1&gt;:3</vlt:value>\r\n</vlt:arg>\r\n"), std::string::npos)
        << "the id is escaped, so that it cannot add markup: " << xml;
}

// ---- Protocols

// The GUID and the local-shortcut flag that make a protocol an internal shortcut.
void makeInternalShortcut(CProtocolInfo& protocol, const char16_t* guid) {
    // Two protocols given the same GUID text here count as the same shortcut for the writer: the
    // first is written in full and a later one in the same document can take the short form.
    protocol.setParameter(VLT_ComponentGUID, u"StringType", 0, nullptr, nullptr);
    kestrel::SetComponentGuid(&protocol, guid);
    kestrel::SetByLocalReference(&protocol, true);
}

// A protocol "Main" holding a plain member, a subprotocol, and two internal shortcuts of one GUID
// that share one network; pipes of both ports between them, and version 5.
struct Nested {
    // In these strings ">" makes a pass pipe and "!" a fail pipe, so sub has both kinds between C
    // and D.
    Net main{"A"};
    Net sub{"C>D C!D"};
    Ptr<CProtocolInfo> first;
    Ptr<CProtocolInfo> second;

    Nested() {
        main.protocol().setName(u"Main");
        main.protocol().setVersion(5);
        // Every member names its class, so that a reader makes each one again.
        for (CComponentInfo* member : {main["A"], sub["C"], sub["D"]}) {
            forgetEarlierUse(*member);
            member->setClassName("Veltrane.Filter");
        }
        forgetEarlierUse(main.protocol());
        forgetEarlierUse(sub.protocol());
        sub.protocol().setName(u"Sub");
        sub.protocol().setClassName("Veltrane.Protocol.1");
        main.protocol().addComponent(&sub.protocol(), false);
        first = CProtocolInfo::newInstance();
        first->setName(u"Shortcut");
        second = CProtocolInfo::newInstance();
        // This is the old name that the writer replaces with "Local Shortcut", except for an
        // export version as old as 7.5. The first shortcut has an ordinary name.
        second->setName(u"subprotocol");
        for (CProtocolInfo* shortcut : {first.get(), second.get()}) {
            forgetEarlierUse(*shortcut);
            makeInternalShortcut(*shortcut, u"{11111111-2222-3333-4444-555555555555}");
            // Both shortcuts use the component and connection lists of sub itself, so a change to
            // those lists would show in all three protocols.
            shortcut->shareComponentInfo(sub.protocol().getComponentList(), sub.protocol().getConnectionList());
            main.protocol().addComponent(shortcut, false);
        }
        // Pipes are made between local ids, which are taken after the members have been added to
        // main. Only types 1 and 2 are used: a type 3 pipe, for both ports, makes the current
        // layout fail with "Illegal port".
        const int a = main.id("A");
        main.protocol().connectComponents(a, sub.protocol().getLocalID(false), 1);
        main.protocol().connectComponents(a, first->getLocalID(false), 2);
        main.protocol().connectComponents(first->getLocalID(false), second->getLocalID(false), 1);
    }
    // The pointer refers to a member of this object, so the Nested must outlive each use of it.
    const CProtocolInfo* top() const { return &main.protocol(); }
};

TEST(XMLProtocolWriter, ProtocolMatchesTheFixtureByteForByte) {
    Nested n;
    expectFixture(written(n.top()), "Protocol.xml");
}

TEST(XMLProtocolWriter, OlderLayoutMatchesTheFixtureByteForByte) {
    Net net("A>B B!C A>C");
    net.protocol().setName(u"Older");
    forgetEarlierUse(net.protocol());
    for (const char* name : {"A", "B", "C"}) {
        forgetEarlierUse(*net[name]);
        net[name]->setClassName("Veltrane.Filter");
    }
    CXMLWriterFunctions writer;
    // Writing run-time ids does not make the fixture vary between runs, because the older layout
    // numbers the members by position.
    writer.SetWriterFlag(CXMLWriterFunctions::LegacyProtocolLayout | CXMLWriterFunctions::WriteRunTimeIDs);
    expectFixture(written(&net.protocol(), writer), "ProtocolOlderLayout.xml");
}

TEST(XMLProtocolWriter, InternalShortcutsAreWrittenInFullOncePerDocument) {
    // The four tabs are part of the text, so a short form at another depth would not be counted.
    const std::string shortForm = "\t\t\t\t<vlt:protocol/>\r\n";
    {
        Nested n;
        CXMLWriterFunctions writer;
        const std::string once = written(n.top(), writer);
        // Of the two shortcuts with one GUID the first is written in full and the second as the
        // empty element, which gives a count of 1.
        EXPECT_EQ(count(once, shortForm), 1u);
        EXPECT_NE(once.find("name=\"Local Shortcut\""), std::string::npos) << "the old name is repaired";
        // If the writer remembered the GUIDs after the first document, both shortcuts would take
        // the short form in the second one and the texts would differ.
        EXPECT_EQ(written(n.top(), writer), once) << "the GUIDs written belong to one document";
    }
    {
        Nested n;
        CXMLWriterFunctions writer;
        // With this flag the second shortcut is written in full as well, so the count drops from 1
        // to 0.
        writer.SetWriterFlag(CXMLWriterFunctions::ExpandInternalShortcuts);
        EXPECT_EQ(count(written(n.top(), writer), shortForm), 0u);
    }
    {
        Nested n;
        CXMLWriterFunctions writer;
        writer.SetExportVersion(kestrel::ExportVersion(7, 5).versionNumber);
        const std::string xml = written(n.top(), writer);
        EXPECT_EQ(count(xml, shortForm), 0u) << "7.5 does not know the short form";
        EXPECT_NE(xml.find("name=\"subprotocol\""), std::string::npos) << "nor the repair of the name";
    }
}

TEST(XMLProtocolWriter, PipesVersionAndTheOlderLayout) {
    Net net("A>B B!C");
    net.protocol().setName(u"P");
    std::string xml = written(&net.protocol());
    // The numbers are positions of the members: A is 0, B is 1, C is 2. The pass pipe A>B has type
    // "true" and the fail pipe B!C has type "false".
    EXPECT_NE(xml.find("<vlt:connectid from=\"0\" to=\"1\" type=\"true\"/>\r\n"
                       "\t\t\t<vlt:connectid from=\"1\" to=\"2\" type=\"false\"/>\r\n\t\t</vlt:protocol>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("vlt:version"), std::string::npos) << "version 0 is not written";

    CXMLWriterFunctions legacy;
    legacy.SetWriterFlag(CXMLWriterFunctions::LegacyProtocolLayout);
    // This pipe is added only after the first write, since the current layout refuses type 3; the
    // last check of the test shows that refusal.
    net.protocol().connectComponents(net.id("A"), net.id("C"), 3);
    // The log is emptied just before the write so that the count below covers only the warnings of
    // this document.
    kestrel::test::clearErrorLog();
    xml = written(&net.protocol(), legacy);
    std::size_t warnings = 0;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        warnings += line.find("The pipe from position 0 to position 2 of type 3 is written as a fail pipe") !=
                    std::string::npos;
    }
    EXPECT_EQ(warnings, 1u) << "the changed pipe type is reported";
    // rfind with 200 finds only matches that start at or before that position, so this looks at
    // the head of the document, where the object attribute must not come before the namespace.
    EXPECT_EQ(xml.rfind("<vlt:data object=\"Veltrane.Protocol.1\" xmlns:vlt=", 200), std::string::npos);
    EXPECT_NE(xml.find("<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\">\r\n"
                       "\t<vlt:component name=\"P\""),
              std::string::npos)
        << "no format and no dbitem: " << xml;
    EXPECT_NE(xml.find("<vlt:connect from=\"0\" to=\"2\" type=\"false\"/>"), std::string::npos)
        << "a pipe of both ports is no pass pipe in the older form";
    // B is the second member and so gets id "1". The id is set on the component itself even though
    // this writer was not given WriteRunTimeIDs.
    EXPECT_EQ(std::u16string(net["B"]->getRuntimeID()), u"1") << "members get run-time ids first";

    EXPECT_NE(raised([&] { written(&net.protocol()); }).find("Illegal port"), std::string::npos);
}

TEST(XMLProtocolWriter, MembersCarryNoReferences) {
    Net net("A>B");
    net.protocol().setName(u"P");
    net.protocol().setReferencedComponentId(u"db:1");
    net["A"]->setReferencedComponentId(u"db:2");
    CXMLWriterFunctions writer;
    // This includes the two bits used in the reference test above, so the protocol's own reference
    // is written. The member A has one too, and the count of 1 below shows that it is left out.
    writer.SetKeepReferencesFlags(0xFF);
    const std::string xml = written(&net.protocol(), writer);
    EXPECT_EQ(count(xml, "ref=\""), 1u) << xml;
    EXPECT_NE(xml.find("<vlt:component name=\"P\" version=\"2\" ref=\"db:1\"/>"), std::string::npos);
    // Members are written without references although the caller asked for them, so the flags must
    // read the same after the call or the next document from this writer would lose its
    // references.
    EXPECT_EQ(writer.GetKeepReferencesFlags(), 0xFF) << "the caller's flags are back";
}

TEST(XMLProtocolWriter, TheNoteForOlderReadersFollowsTheDatabaseItem) {
    Net net("A");
    CXMLWriterFunctions writer;
    writer.SetWriterFlag(CXMLWriterFunctions::WriteLegacyStickyNote);
    const std::string xml = written(&net.protocol(), writer);
    // The note is a further component next to the protocol's database item, written without
    // indentation and introduced by an XML comment.
    EXPECT_NE(xml.find("\t</vlt:dbitem>\r\n<!-- Exported protocol -->\r\n<vlt:component name=\"8.0 Protocol Warning\""),
              std::string::npos)
        << xml;
    // The note's component must be the last element inside vlt:data, so the document ends with
    // exactly these two end tags.
    const std::string end = "\r\n</vlt:component>\r\n</vlt:data>\r\n";
    EXPECT_EQ(xml.substr(xml.size() - end.size()), end);
}

TEST(XMLProtocolWriter, FailedAllocationsEndCleanlyAndLeaveTheWriterUsable) {
    Nested n;
    CXMLWriterFunctions writer;
    writer.SetKeepReferencesFlags(0xFF);
    // The reference text is made first, with no allocation failing, and each later write is
    // compared with it.
    const std::string whole = written(n.top(), writer);
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        Array<unsigned char> bytes;
        // Only the write goes through run; the buffer and the two checks are outside it. The
        // buffer is made anew inside the callback, so no run sees bytes left by the one before.
        run([&] { writer.WriteToBuffer(bytes, n.top(), false, nullptr); });
        EXPECT_EQ(writer.GetKeepReferencesFlags(), 0xFF) << "after failing allocation " << run.n();
        // A full write after each failure shows that nothing remains of the broken document. A
        // GUID still remembered from it, for example, would turn the first shortcut into the short
        // form and change the text.
        EXPECT_EQ(written(n.top(), writer), whole) << "after failing allocation " << run.n();
    });
    // Guards against a loop that ends at once: with hardly any allocations made to fail, the
    // checks above would prove little.
    EXPECT_GT(allocations, 10u);
}

// ---- The data writer's choice of wrapper

TEST(XMLDataWriterDispatch, ComponentsAreNamedByTheirClass) {
    Ptr<CComponentInfo> c = newComponent(u"c");
    const std::string head = "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"";
    EXPECT_NE(written(c.get()).find(head + "Veltrane.Filter\">"), std::string::npos);
    // The argument exists but is empty, so the class name still decides the object attribute.
    argument(*c, u"Class Identifier", 0, {u""});
    EXPECT_NE(written(c.get()).find(head + "Veltrane.Filter\">"), std::string::npos) << "an empty identifier";
    // With a text in the identifier the object becomes "Veltrane.PlugIn.1". The class name
    // "Veltrane.Filter" is still set but no longer used there.
    argument(*c, u"Class Identifier", 0, {u"Vendor.Thing"});
    EXPECT_NE(written(c.get()).find(head + "Veltrane.PlugIn.1\">"), std::string::npos);
}

TEST(XMLDataWriterDispatch, OtherObjectsAreRefused) {
    // The data writer is itself a counted object but none of the kinds it can write, so it serves
    // here as the object to be refused.
    Ptr<kestrel::CXMLDataWriter> data(kestrel::CXMLDataWriter::newInstance());
    EXPECT_NE(raised([&] { written(data.get()); })
                  .find("Don't know how to write things other than ComponentInfo, Molecule, Reaction, ProtocolInfo "
                        "and PropertyCollection"),
              std::string::npos);
}

}  // namespace
