// Tests of resolving link parameters against a component, its protocol and global properties, of
// token replacement in copied values, and of the member-to-group map.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iCopyParamScratch.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/ParameterText.h"
#include "zqcore/VltDir.h"

using kestrel::Ptr;
using kestrel::WideString;

namespace {

using zqParserTest::namesOf;
using zqParserTest::parameterOf;
using zqParserTest::shownText;

// A component, or a protocol, whose parameters are a real parameter collection.
class Holder final : public kestrel::test::UnusedComponentInfo, public kestrel::test::UnusedProtocolInfo {
    KESTREL_CLASS(Holder, kestrel::kNoPool)

    CParameterCollection& parameters() { return *m_parameters; }

    kestrel::iPropertyCollection* getParameterValues() override { return m_parameters.get(); }
    const kestrel::iPropertyCollection* getParameterValues() const override { return m_parameters.get(); }
    kestrel::iParameterCollection* getParameterValuesAsParameterCollection() override { return m_parameters.get(); }
    const kestrel::iParameterCollection* getParameterValuesAsParameterCollection() const override {
        return m_parameters.get();
    }

private:
    Holder() : m_parameters(CParameterCollection::newInstance()) {}
    Holder(const Holder&) = default;
    ~Holder() override = default;

    Ptr<CParameterCollection> m_parameters;
};

KESTREL_DEFINE_CLASS(Holder, "Veltrane.test.ParameterHolder", kestrel::iComponentInfo, kestrel::iProtocolInfo)

CParameter* define(CParameterCollection& collection, const char16_t* name, const char16_t* value,
                   const char16_t* type = nullptr) {
    collection.declare(name);
    CParameter* parameter = parameterOf(collection, name);
    parameter->setValue(value);
    if (type != nullptr) {
        parameter->setType(type);
    }
    return parameter;
}

std::u16string arrayValueOf(const CParameterCollection& collection, const char16_t* name) {
    kestrel::Array<WideString> texts;
    collection.get(name)->getRawValue().getArray(texts);
    std::u16string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i > 0 ? u"|" : u"") + shownText(texts[i].c_str());
    }
    return out;
}

// The list parameter List, of the texts x and y.
void defineList(CParameterCollection& collection) {
    define(collection, u"List", u"");
    kestrel::Array<WideString> list;
    list.add(WideString(u"x"));
    list.add(WideString(u"y"));
    collection.get(u"List")->setValue(kestrel::StringArrayValue(list));
}

// The group G of source copied as H into a new collection, its tokens replaced.
Ptr<CParameterCollection> copiedWithTokensReplaced(CParameterCollection& source) {
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    Ptr<kestrel::iCopyParamScratch> scratch;
    EXPECT_TRUE(
        target->copyParameterGroup(&source, u"G", u"G", u"H", kestrel::CopyParamGroupFlags(0x80), scratch));
    return target;
}

// A protocol whose parameters hold the group P (P A, P B), where P A reads the token $(Other) and P
// B the list token $(List).
Ptr<Holder> protocolWithGroup() {
    Ptr<Holder> protocol(Holder::newInstance());
    CParameterCollection& p = protocol->parameters();
    define(p, u"Other", u"1");
    defineList(p);
    define(p, u"P", u"");
    define(p, u"P A", u"a$(Other)b");
    define(p, u"P B", u"$(List)");
    parameterOf(p, u"P")->addMember(u"P A");
    parameterOf(p, u"P")->addMember(u"P B");
    return protocol;
}

}  // namespace

TEST(ParameterReferences, AParentLinkCopiesTheProtocolsGroupUnderItsOwnName) {
    for (const char16_t* type : {u"LinkParentParameterType", u"LinkSingleParentParameterType"}) {
        SCOPED_TRACE(std::string(type, type + std::char_traits<char16_t>::length(type)));
        Ptr<Holder> protocol = protocolWithGroup();
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        define(*collection, u"Link", u"P", type);
        CParameterCollection::resolve(collection.get(), nullptr, nullptr, protocol.get());

        EXPECT_EQ(namesOf(*collection), u"Link,Link A,Link B");
        EXPECT_EQ(shownText(parameterOf(*collection, u"Link")->getType()), u"StringType");
        EXPECT_EQ(arrayValueOf(*collection, u"Link A"), u"a1b");
        // A token that gives several texts makes the copy a list.
        EXPECT_EQ(arrayValueOf(*collection, u"Link B"), u"x|y");
        // The protocol's own parameters keep their tokens.
        EXPECT_EQ(arrayValueOf(protocol->parameters(), u"P A"), u"a$(Other)b");
    }
}

TEST(ParameterReferences, AParentLinkWithoutItsGroupChangesNothing) {
    Ptr<Holder> protocol = protocolWithGroup();
    struct Case {
        const char* what;
        const char16_t* target;
        Holder* protocol;
    };
    const Case cases[] = {
        {"target the protocol lacks", u"Missing", protocol.get()},
        {"no protocol", u"P", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        define(*collection, u"Link", c.target, u"LinkParentParameterType");
        define(*collection, u"Plain", u"$(Other)");
        CParameterCollection::resolve(collection.get(), nullptr, nullptr, c.protocol);
        EXPECT_EQ(namesOf(*collection), u"Link,Plain");
        EXPECT_EQ(shownText(parameterOf(*collection, u"Link")->getType()), u"LinkParentParameterType");
        EXPECT_EQ(arrayValueOf(*collection, u"Link"), c.target);
        EXPECT_EQ(arrayValueOf(*collection, u"Plain"), u"$(Other)");
    }
}

TEST(ParameterReferences, AGlobalPropertyLinkTakesTheFirstSourceThatHasItsTarget) {
    struct Case {
        const char* what;
        const char16_t* linkName;
        bool component;
        bool protocol;
        bool globals;
        const char16_t* value;
    };
    const Case cases[] = {
        {"component first", u"Link", true, true, true, u"from component"},
        {"then protocol", u"Link", false, true, true, u"from protocol"},
        {"then globals", u"Link", false, false, true, u"from globals"},
        {"own name skips the component", u"T", true, true, true, u"from protocol"},
        {"own name, globals only", u"T", true, false, true, u"from globals"},
        {"found nowhere", u"Link", false, false, false, u"T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<Holder> component(Holder::newInstance());
        Ptr<Holder> protocol(Holder::newInstance());
        Ptr<CParameterCollection> globals(CParameterCollection::newInstance());
        define(component->parameters(), u"T", u"from component");
        define(protocol->parameters(), u"T", u"from protocol");
        define(*globals, u"T", u"from globals");
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        define(*collection, c.linkName, u"T", u"LinkGlobalPropertyType");
        CParameterCollection::resolve(collection.get(), c.globals ? globals.get() : nullptr,
                                      c.component ? component.get() : nullptr, c.protocol ? protocol.get() : nullptr);
        EXPECT_EQ(arrayValueOf(*collection, c.linkName), c.value);
    }
}

TEST(ParameterReferences, ATextLinkBecomesAPrivateUtf8FileNamedByAUrlParameter) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    define(*collection, u"Text", u"caf\u00e9 \u2713", u"LinkTextURLType");
    define(*collection, u"Again", u"second", u"LinkTextURLType");
    CParameterCollection::resolve(collection.get(), nullptr, nullptr, nullptr);

    CParameter* parameter = parameterOf(*collection, u"Text");
    EXPECT_EQ(shownText(parameter->getType()), u"URLType");
    const kestrel::iPropertyCollection* meta = collection->get(u"Text")->findInfo()->findMetaData();
    ASSERT_NE(meta, nullptr);
    ASSERT_TRUE(meta->isDefined(u"VLT_TextURLFile"));
    EXPECT_TRUE(meta->find(u"VLT_TextURLFile")->getValue().getBoolean());

    WideString folder;
    zqVltDir::GetUserTempDirectory(folder);
    const std::u16string path = arrayValueOf(*collection, u"Text");
    EXPECT_EQ(path.rfind(std::u16string(folder.c_str()) + u"/TEXTURL", 0), 0u) << "in the user's folder";
    EXPECT_NE(path, arrayValueOf(*collection, u"Again"));

    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(WideString(path.c_str()), narrow);
    struct stat info {};
    ASSERT_EQ(::stat(narrow.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream file(narrow.c_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str(), "caf\xc3\xa9 \xe2\x9c\x93");

    ::unlink(narrow.c_str());
    kestrel::util::ConvertStringtoUTF8(WideString(arrayValueOf(*collection, u"Again").c_str()), narrow);
    ::unlink(narrow.c_str());
}

TEST(ParameterReferences, CopyingWithTokenReplacementReplacesOnlyTextTokens) {
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    define(*source, u"Other", u"1");
    define(*source, u"G", u"");
    define(*source, u"G Token", u"<$(Other)>");
    define(*source, u"G Plain", u"no tokens");
    define(*source, u"G Number", u"");
    source->get(u"G Number")->setValue(2.5);
    for (const char16_t* member : {u"G Token", u"G Plain", u"G Number"}) {
        parameterOf(*source, u"G")->addMember(member);
    }
    Ptr<CParameterCollection> target = copiedWithTokensReplaced(*source);
    EXPECT_EQ(arrayValueOf(*target, u"H Token"), u"<1>");
    EXPECT_EQ(arrayValueOf(*target, u"H Plain"), u"no tokens");
    EXPECT_EQ(target->get(u"H Number")->getRawValue().getDouble(), 2.5);
}

// A token that is the whole text of a list parameter gives the copy each of the list's texts; the
// copy after it, a single text, takes only its own.
TEST(ParameterReferences, CopyingWithTokenReplacementGivesEachTextOfAListToken) {
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    define(*source, u"Other", u"1");
    defineList(*source);
    define(*source, u"G", u"");
    define(*source, u"G List", u"$(List)");
    define(*source, u"G Token", u"<$(Other)>");
    for (const char16_t* member : {u"G List", u"G Token"}) {
        parameterOf(*source, u"G")->addMember(member);
    }
    Ptr<CParameterCollection> target = copiedWithTokensReplaced(*source);
    EXPECT_EQ(arrayValueOf(*target, u"H List"), u"x|y");
    EXPECT_EQ(arrayValueOf(*target, u"H Token"), u"<1>");
}

TEST(ParameterReferences, AScriptWithoutAClosingQuoteIsLeftAsItWas) {
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    define(*source, u"G", u"");
    define(*source, u"G A", u"");
    parameterOf(*source, u"G")->addMember(u"G A");
    const char16_t* script = u"parameter('G A') + parameter(\"G A";
    parameterOf(*source, u"G A")->setEnablingScript(script);
    parameterOf(*source, u"G A")->setLegalValuesScript(u"PARAMETER(\"g a\")");
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    Ptr<kestrel::iCopyParamScratch> scratch;
    target->copyParameterGroup(source.get(), u"G", u"G", u"H", kestrel::CopyParamGroupFlags(0), scratch);
    EXPECT_EQ(shownText(parameterOf(*target, u"H A")->getEnablingScript()), u"parameter('H A') + parameter(\"G A");
    EXPECT_EQ(shownText(parameterOf(*target, u"H A")->getLegalValuesScript()), u"PARAMETER(\"H A\")");
}

TEST(ParameterReferences, TheMemberMapNamesTheGroupOfEachMember) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    for (const char16_t* name : {u"G1", u"A", u"B", u"G2", u"C"}) {
        define(*collection, name, u"");
    }
    parameterOf(*collection, u"G1")->addMember(u"A");
    parameterOf(*collection, u"G1")->addMember(u"B");
    parameterOf(*collection, u"G2")->addMember(u"C");
    kestrel::HashMapNoCase<WideString, WideString> map(31);
    map.put(WideString(u"stale"), WideString(u"X"));
    CParameterCollection::createMemberToParentHash(collection.get(), map);
    EXPECT_EQ(map.find(WideString(u"stale")), map.end());
    ASSERT_NE(map.find(WideString(u"a")), map.end());
    EXPECT_EQ(shownText(map.find(WideString(u"a"))->getValue().c_str()), u"G1");
    EXPECT_EQ(shownText(map.find(WideString(u"b"))->getValue().c_str()), u"G1");
    EXPECT_EQ(shownText(map.find(WideString(u"C"))->getValue().c_str()), u"G2");
}

TEST(ParameterReferences, ASecondPassResolvesTheLinksThatTheFirstCopied) {
    Ptr<Holder> protocol = protocolWithGroup();
    define(protocol->parameters(), u"P G", u"T", u"LinkGlobalPropertyType");
    parameterOf(protocol->parameters(), u"P")->addMember(u"P G");
    Ptr<CParameterCollection> globals(CParameterCollection::newInstance());
    define(*globals, u"T", u"from globals");
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    define(*collection, u"Link", u"P", u"LinkParentParameterType");

    CParameterCollection::resolvePromotions(collection.get(), globals.get(), nullptr, protocol.get());
    EXPECT_EQ(arrayValueOf(*collection, u"Link G"), u"T") << "added by the pass, not visited by it";
    CParameterCollection::resolve(collection.get(), globals.get(), nullptr, protocol.get());
    EXPECT_EQ(arrayValueOf(*collection, u"Link G"), u"from globals");
}

TEST(ParameterReferences, AFailingLinkStopsThePassAndKeepsWhatWasResolved) {
    Ptr<Holder> protocol(Holder::newInstance());
    define(protocol->parameters(), u"P", u"");
    define(protocol->parameters(), u"Q", u"");
    parameterOf(protocol->parameters(), u"P")->addMember(u"Q");
    parameterOf(protocol->parameters(), u"Q")->addMember(u"P");
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    define(*collection, u"Before", u"first", u"LinkTextURLType");
    define(*collection, u"Link", u"P", u"LinkParentParameterType");
    define(*collection, u"After", u"second", u"LinkTextURLType");

    EXPECT_THROW(CParameterCollection::resolve(collection.get(), nullptr, nullptr, protocol.get()), kestrel::Exception);
    EXPECT_EQ(shownText(parameterOf(*collection, u"Before")->getType()), u"URLType");
    EXPECT_EQ(shownText(parameterOf(*collection, u"After")->getType()), u"LinkTextURLType");
    EXPECT_EQ(arrayValueOf(*collection, u"After"), u"second");
    EXPECT_EQ(namesOf(*collection), u"Before,Link,After");

    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(WideString(arrayValueOf(*collection, u"Before").c_str()), narrow);
    ::unlink(narrow.c_str());
}
