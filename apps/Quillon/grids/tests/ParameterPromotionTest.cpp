// Tests of the promotion marks, promotion as a link with its warnings, and following a parameter's
// references, on components and protocols of the protocol model.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "grids/tests/ParameterFixtures.h"
#include "grids/model/ParameterPromotion.h"
#include "grids/model/ParameterUtil.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrelCore/Unicode.h"

using gridtest::Collection;
using gridtest::gridText;

namespace {

std::u16string metaText(kestrel::iProperty* property, const char16_t* key) {
    kestrel::WideString out;
    return ParameterUtil::FindMetaDataString(property, key, out) ? gridText(out) : u"<none>";
}

// The check inside is an EXPECT and not an ASSERT, because ASSERT macros return without a value
// and so do not compile in a function that returns one. A failure there is recorded and the
// component is still made.
kestrel::Ptr<kestrel::CComponentInfo> newComponent(const char16_t* name) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    component->setName(name);
    return component;
}

kestrel::Ptr<kestrel::CProtocolInfo> newProtocol(const char16_t* name) {
    kestrel::Ptr<kestrel::CProtocolInfo> protocol(kestrel::CProtocolInfo::newInstance());
    protocol->setName(name);
    return protocol;
}

// The definition must come first, because the value is set on the entry that the second statement
// looks up by name. In flags, 2 is the visible bit, so a parameter made with 0 stays out of sight
// until SetVisible is called.
void addParameter(kestrel::iComponentInfo& component, const char16_t* name, const char16_t* type, int flags,
                  const char16_t* value) {
    component.setParameter(name, type, flags, u"help", nullptr);
    component.getParameterValues()->get(name)->setValue(value);
}

// Members are stored as bare names, so a group can be filled before the parameters it names exist.
// The parameter has to be declared with VLT_GroupType first, since the group interface is then
// asked of that entry.
void addGroup(kestrel::iComponentInfo& component, const char16_t* name, std::vector<std::u16string> members) {
    component.setParameter(name, VLT_GroupType, 2, u"help", nullptr);
    auto* group = static_cast<kestrel::iGroupParameter*>(
        component.getParameterValues()->get(name)->getAs(kestrel::iGroupParameter::Tag()));
    for (const std::u16string& member : members) {
        group->addMember(member.c_str());
    }
}

// Copies the type into a string so that expectations compare characters and not pointers. The
// parameter must exist, as the result of the look-up is used directly.
std::u16string typeOf(kestrel::iComponentInfo& component, const char16_t* name) {
    return component.findParameter(name)->getType();
}

// GoogleTest builds a new fixture for each test, so every test starts with its own component and
// protocol. The two are not connected here; a test passes both to PromoteAsLink or joins them with
// addComponent.
class Promotion : public ::testing::Test {
protected:
    // Must stay above services, which is given its address. Members are built in order of
    // declaration and destroyed in reverse, so the box exists before services and outlives it.
    gridtest::ScriptedMessageBox box;
    ParameterUtil::ScopedServices services{ParameterUtilServices{nullptr, nullptr, nullptr, &box, nullptr}};
    kestrel::Ptr<kestrel::CComponentInfo> component = newComponent(u"Inner");
    kestrel::Ptr<kestrel::CProtocolInfo> protocol = newProtocol(u"Outer");
};

}  // namespace

// The two keys follow different rules: VLT_PromotedFrom is a list joined with semicolons, while
// VLT_PromotedTo holds one text that the next call replaces.
TEST(PromotionMarks, PromotedFromGathersAndLosesItsValues) {
    Collection c;
    c.add(u"Width");
    kestrel::iProperty* p = c.property(u"Width");
    ParameterUtil::SetPromotionInfo(p, VLT_PromotedFrom, 7);
    ParameterUtil::SetPromotionInfo(p, VLT_PromotedFrom, 9);
    EXPECT_EQ(metaText(p, VLT_PromotedFrom), u"7;9");
    ParameterUtil::UnsetPromotionInfo(p, VLT_PromotedFrom, 12);
    EXPECT_EQ(metaText(p, VLT_PromotedFrom), u"7;9") << "a value the list does not hold";
    ParameterUtil::UnsetPromotionInfo(p, VLT_PromotedFrom, 7);
    EXPECT_EQ(metaText(p, VLT_PromotedFrom), u"9");
    ParameterUtil::UnsetPromotionInfo(p, VLT_PromotedFrom, 9);
    EXPECT_EQ(metaText(p, VLT_PromotedFrom), u"<none>");

    ParameterUtil::SetPromotionInfo(p, VLT_PromotedTo, u"A");
    ParameterUtil::SetPromotionInfo(p, VLT_PromotedTo, u"B");
    EXPECT_EQ(metaText(p, VLT_PromotedTo), u"B") << "another key takes the value";
    // The text passed does not match the stored B, yet the mark goes. Unlike the list above, this
    // key is cleared whatever value is given.
    ParameterUtil::UnsetPromotionInfo(p, VLT_PromotedTo, u"whatever");
    EXPECT_EQ(metaText(p, VLT_PromotedTo), u"<none>");
}

// Promotion changes the parameter in place, which is why the pointers cutoff and group taken at
// the start can still be used to read the results.
TEST(PromotionMarks, APromotedParameterBecomesItsReference) {
    Collection c;
    kestrel::iParameter* cutoff = c.add(u"Cutoff", VLT_LongType, 2, u"5");
    kestrel::Array<kestrel::WideString> legal;
    legal.add(kestrel::WideString(u"5"));
    cutoff->setLegalValues(legal);
    cutoff->setLegalValuesScript(u"RETURN '5';");
    cutoff->setGuid(u"{1}");
    // The value becomes the reference $(Cutoff), which is neither an integer nor in the legal list
    // that holds just 5. The type therefore turns into StringType, and the legal values, their
    // script and the GUID are emptied.
    ParameterUtil::UpdatePromotedParameter(c.property(u"Cutoff"), u"$(Cutoff)");
    EXPECT_EQ(c.value(u"Cutoff"), u"$(Cutoff)");
    EXPECT_EQ(std::u16string(cutoff->getType()), u"StringType");
    EXPECT_EQ(cutoff->getStaticLegalValues().getSize(), 0u);
    EXPECT_EQ(std::u16string(cutoff->getLegalValuesScript()), u"");
    EXPECT_EQ(std::u16string(cutoff->getGuid()), u"");

    kestrel::iParameter* group = c.group(u"Box", {});
    group->setGuid(u"{2}");
    // A group gets no reference as its value. The name inside the reference is stored as its
    // VLT_PromotedTo mark, so $(Outer Box) is kept as Outer Box, and the type stays GroupType. The
    // GUID is cleared as for a plain parameter.
    ParameterUtil::UpdatePromotedParameter(c.property(u"Box"), u"$(Outer Box)");
    EXPECT_EQ(metaText(c.property(u"Box"), VLT_PromotedTo), u"Outer Box");
    EXPECT_EQ(std::u16string(group->getType()), u"GroupType");
    EXPECT_EQ(std::u16string(group->getGuid()), u"");

    // This second collection plays the state before promotion. It is the first argument, the
    // source, and the promoted property is the second, the one changed: Cutoff goes from
    // StringType with $(Cutoff) back to LongType with 5.
    Collection before;
    before.add(u"Cutoff", VLT_LongType, 2, u"5");
    ParameterUtil::RevertPromotionChanges(before.property(u"Cutoff"), c.property(u"Cutoff"));
    EXPECT_EQ(std::u16string(cutoff->getType()), u"LongType");
    EXPECT_EQ(c.value(u"Cutoff"), u"5");
}

// Box has no mark of its own at first, so its member decides: W holds $(Outer W), and Outer W
// exists in the outer collection.
TEST(PromotionMarks, AGroupPromotedToAVanishedParameterIsNotPromoted) {
    Collection inner;
    inner.add(u"W", VLT_StringType, 2, u"$(Outer W)");
    inner.group(u"Box", {u"W"});
    Collection outer;
    outer.add(u"Outer W");
    EXPECT_TRUE(ParameterUtil::isParameterPromoted(inner.parameter(u"Box"), inner.props(), outer.props()))
        << "a member is promoted";
    EXPECT_TRUE(ParameterUtil::ContainsPromotedDescendent(inner.parameter(u"Box"), inner.props(), outer.props()));
    // The mark now names a parameter that the outer collection lacks. It outweighs the promoted
    // member, so the same group that counted as promoted a moment ago no longer does.
    ParameterUtil::SetPromotionInfo(inner.property(u"Box"), VLT_PromotedTo, u"Gone");
    EXPECT_FALSE(ParameterUtil::isParameterPromoted(inner.parameter(u"Box"), inner.props(), outer.props()));
    // Without outer properties there is nothing for $(Outer W) to name, so W is not promoted to a
    // parameter. The next line shows that the same text then counts as a promoted global token.
    EXPECT_FALSE(ParameterUtil::isParameterPromoted(inner.parameter(u"W"), inner.props(), nullptr));
    EXPECT_TRUE(ParameterUtil::IsParameterGlobalTokenPromoted(inner.parameter(u"W"), nullptr));
}

// Covers the plain case: the protocol has no Outer Width yet, so promotion creates it. The inner
// parameter changes its type to a link and loses its validation script, and the user is not asked
// anything because Width is no password.
TEST_F(Promotion, APromotedParameterBecomesALinkOfTheProtocol) {
    addParameter(*component, u"Width", VLT_LongType, 2, u"7");
    component->findParameter(u"Width")->setValidationScript(u"Width > 0");
    ASSERT_TRUE(ParameterUtil::PromoteAsLink(component->findParameter(u"Width"), u"Outer Width", false,
                                             component.get(), protocol.get()));
    EXPECT_EQ(typeOf(*component, u"Width"), u"LinkSingleParentParameterType");
    EXPECT_EQ(std::u16string(component->findParameter(u"Width")->getValidationScript()), u"");
    ASSERT_NE(protocol->findParameter(u"Outer Width"), nullptr);
    EXPECT_TRUE(box.asked.empty());
    EXPECT_TRUE(ParameterUtil::IsParameterLinkPromoted(component->findParameter(u"Width")));
}

TEST_F(Promotion, AVisiblePasswordAsksFirstAndCancelChangesNothing) {
    addParameter(*component, u"Secret", VLT_PasswordType, 2, u"pw");
    // Makes the scripted box answer the question with a refusal, which is what turns the promotion
    // below into a cancelled one.
    box.answerOk = false;
    EXPECT_FALSE(ParameterUtil::PromoteAsLink(component->findParameter(u"Secret"), u"Outer Secret", true,
                                              component.get(), protocol.get()));
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(box.asked.size(), 1u);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test. The rest of the message may change without breaking it.
    EXPECT_EQ(box.asked[0].rfind(u"For parameter: Secret\r\nSecurity warning! You are promoting a password", 0), 0u);
    // Both sides are checked, since promotion touches both: the inner type must still be the
    // password type, and the protocol must not have gained a parameter.
    EXPECT_EQ(typeOf(*component, u"Secret"), u"PasswordType");
    EXPECT_EQ(protocol->findParameter(u"Outer Secret"), nullptr);
}

// The groups differ in size: Box has two members and Outer has one. The refusal must leave both
// levels as they were.
TEST_F(Promotion, AGroupOntoADifferentExistingGroupIsRefused) {
    // Groups stand before their members, as the definition editor writes them: the group copy
    // takes its first descendant in collection order for the group itself.
    addGroup(*component, u"Box", {u"Box W", u"Box H"});
    addParameter(*component, u"Box W", VLT_LongType, 2, u"1");
    addParameter(*component, u"Box H", VLT_LongType, 2, u"2");
    addGroup(*protocol, u"Outer", {u"Outer W"});
    addParameter(*protocol, u"Outer W", VLT_LongType, 2, u"1");
    // Taken after the protocol is complete and before the promotion. Comparing counts catches an
    // added parameter under any name, which a look-up by one name would miss.
    const std::uint32_t before = protocol->getParameterValues()->getSize();

    // An exception of this library would otherwise be reported without its text. The handler adds
    // the message block to the failure, narrowing each UTF-16 unit to a char, which keeps plain
    // ASCII readable.
    try {
        EXPECT_FALSE(ParameterUtil::PromoteAsLink(component->findParameter(u"Box"), u"Outer", true, component.get(),
                                                  protocol.get()));
    } catch (kestrel::Exception& e) {
        const std::u16string m = e.getErrorMessageBlock(u"\n");
        ADD_FAILURE() << std::string(m.begin(), m.end());
    }
    // A refusal is a message that is shown and not a question that is asked, so it lands in
    // another list of the box than the password warning does.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].rfind(u"The parameter group you are promoting is different from the currently existing group "
                                 u"in the parent protocol, so promotion is not allowed.",
                                 0),
              0u);
    EXPECT_EQ(protocol->getParameterValues()->getSize(), before);
    EXPECT_EQ(typeOf(*component, u"Box"), u"GroupType");
}

// Two spellings of a reference are covered, @Host and $(Port). The look-up ignores case, as host
// finds @Host.
TEST_F(Promotion, ValueReferencesAreFoundInVisibleParametersOfTheLevelAndItsMembers) {
    addParameter(*protocol, u"Server", VLT_StringType, 2, u"@Host");
    addParameter(*component, u"Hidden", VLT_StringType, 0, u"$(Port)");
    protocol->addComponent(component.get(), true);
    EXPECT_TRUE(ParameterUtil::IsValueDefinedInProtocol(nullptr, protocol.get(), u"host"));
    EXPECT_FALSE(ParameterUtil::IsValueDefinedInProtocol(nullptr, protocol.get(), u"Port")) << "not visible";
    // The change is made on the component after it was added, and the protocol's search sees it,
    // so the protocol refers to this same object and not to a copy.
    ParameterUtil::SetVisible(component->findParameter(u"Hidden"), true);
    EXPECT_TRUE(ParameterUtil::IsValueDefinedInProtocol(nullptr, protocol.get(), u"Port")) << "a member's";
    // The first argument names a component to leave out of the search. Port is referenced by that
    // component alone, so nothing is found.
    EXPECT_FALSE(ParameterUtil::IsValueDefinedInProtocol(component.get(), protocol.get(), u"Port")) << "skipped";
}

// Each row asks node for one value. Names that node lacks are looked for in the enclosing level,
// as for Dir, while UserDir, UserName and VeltraneRoot are not declared by either level and come
// from the built-in names.
TEST(ResolveValue, ReferencesResolveFromTheLevelsAndTheBuiltInNames) {
    gridtest::ScriptedNode outer;
    outer.parameters.add(u"Dir", VLT_StringType, 2, u"/data");
    gridtest::ScriptedNode node;
    node.enclosing = &outer;
    node.parameters.add(u"In", VLT_StringType, 2, u"$(UserDir)/x");
    node.parameters.add(u"From", VLT_StringType, 2, u"$(Dir)/a;$(Dir)/b;$(UserName)");
    // Refers to itself, so it cannot be resolved. The call must report failure and still hand back
    // the text with the reference in place.
    node.parameters.add(u"Missing", VLT_StringType, 2, u"$(Missing)/x");
    // A link holds the bare name Dir as its value, without the reference signs, and resolves to
    // the value of that parameter, /data.
    node.parameters.add(u"Linked", u"LinkParentParameterType", 2, u"Dir");
    node.parameters.add(u"Root", VLT_URLType, 2, u"$(VeltraneRoot)/r");

    struct Row {
        const char16_t* type;
        const char16_t* name;
        bool ok;
        std::u16string text;
    };
    // A row with a type is found by that type and not by its name: node has no parameter called
    // Unused, and the URL row gives the value of Root, its one parameter of that type.
    const Row rows[] = {{nullptr, u"In", true, u"userdata:/x"},
                        {nullptr, u"From", true, u"/data/a;/data/b;ann"},
                        {nullptr, u"Missing", false, u"$(Missing)/x"},
                        {nullptr, u"Linked", true, u"/data"},
                        {VLT_URLType, u"Unused", true, u"/srv/public/r"},
                        {nullptr, u"Dir", true, u"/data"}};
    for (const Row& row : rows) {
        kestrel::WideString out;
        EXPECT_EQ(ParameterUtil::ResolveParameterValue(&node, row.type, row.name, out), row.ok);
        EXPECT_EQ(gridText(out), row.text);
    }
    kestrel::WideString out;
    EXPECT_FALSE(ParameterUtil::ResolveParameterValue(&outer, nullptr, u"Nowhere", out));
}

namespace {

// Records the file it is asked to copy, as the server would receive it.
class RecordingCopy : public iServerFileCopy {
public:
    std::string localPath;
    std::string content;
    // Stays 0 when no file is found at the path, so the expected 0600 also proves that the file
    // existed during the copy.
    unsigned mode = 0;
    std::u16string serverPath;
    // Set by a test to make the copy fail. The exception comes after everything has been recorded,
    // so localPath is known in that case too.
    bool fail = false;

    void GetUserDataFolder(CQNServerConnection*, kestrel::WideString& folder) override { folder = u"userdata:\\ann"; }
    void CopyToServer(CQNServerConnection*, const char16_t* local, const char16_t* server) override {
        kestrel::NarrowString narrow;
        kestrel::util::ConvertStringtoUTF8(local, narrow, -1, false);
        localPath = narrow.c_str();
        struct stat info {};
        // lstat does not follow a symbolic link, so the mode is that of the entry itself. The mask
        // keeps the permission bits and drops the file type.
        if (::lstat(localPath.c_str(), &info) == 0) {
            mode = info.st_mode & 0777;
        }
        // The content has to be read during the call, because the caller removes the file once the
        // copy has ended.
        std::ifstream in(localPath);
        std::stringstream read;
        read << in.rdbuf();
        content = read.str();
        serverPath = server;
        if (fail) {
            throw kestrel::Exception(u"upload refused");
        }
    }
};

}  // namespace

TEST(ComponentSource, ATextLinkGoesToTheServerAsAPrivateFileThatIsThenRemoved) {
    RecordingCopy files;
    ParameterUtil::ScopedServices services(ParameterUtilServices{nullptr, nullptr, nullptr, nullptr, &files});
    Collection c;
    // The last letter lies outside ASCII, so the recorded content shows the encoding of the file:
    // U+00E9 must arrive as the two UTF-8 bytes C3 A9.
    c.add(u"Text", u"LinkTextURLType", 2, u"line one\nline two \u00E9");
    kestrel::WideString out;
    kestrel::iProperty* source = nullptr;
    ASSERT_TRUE(ParameterUtil::GetComponentSource(nullptr, c.property(u"Text"), c.props(), nullptr, out, source));
    // The recorder answers with userdata:\ann. The backslash becomes a slash and the file name is
    // added, and the caller gets the same path that the copy was sent to.
    EXPECT_EQ(gridText(out), u"userdata:/ann/KeepPropertiesTemp");
    EXPECT_EQ(files.serverPath, u"userdata:/ann/KeepPropertiesTemp");
    EXPECT_EQ(files.mode, 0600u);
    EXPECT_EQ(files.content, "line one\nline two \xC3\xA9");
    EXPECT_NE(::access(files.localPath.c_str(), F_OK), 0) << "removed after the copy";

    files.fail = true;
    // The exception must reach the caller, and the file must be gone all the same. localPath was
    // recorded afresh by this second call, so the check after it looks at the right file.
    EXPECT_THROW(ParameterUtil::GetComponentSource(nullptr, c.property(u"Text"), c.props(), nullptr, out, source),
                 kestrel::Exception);
    EXPECT_NE(::access(files.localPath.c_str(), F_OK), 0) << "removed when the copy failed too";
}

// A parent link is looked up in the protocol and a global link in the component's own collection,
// so just the first needs a protocol.
TEST(ComponentSource, LinksAreFollowedOneLevelUp) {
    auto protocol = newProtocol(u"Outer");
    addParameter(*protocol, u"Outer Width", VLT_LongType, 2, u"12");
    Collection c;
    c.add(u"Width", u"LinkParentParameterType", 2, u"Outer Width");
    c.add(u"Global", u"LinkGlobalPropertyType", 2, u"Plain");
    c.add(u"Plain", VLT_StringType, 2, u"a\nb");
    kestrel::WideString out;
    kestrel::iProperty* source = nullptr;
    ASSERT_TRUE(ParameterUtil::GetComponentSource(nullptr, c.property(u"Width"), c.props(), protocol.get(), out, source));
    EXPECT_EQ(gridText(out), u"12");
    // Compares pointers: source must be the protocol's own property, the one that holds the value,
    // and not the link that led there.
    EXPECT_EQ(source, protocol->getParameterValues()->find(u"Outer Width"));
    EXPECT_FALSE(ParameterUtil::GetComponentSource(nullptr, c.property(u"Width"), c.props(), nullptr, out, source));
    ASSERT_TRUE(ParameterUtil::GetComponentSource(nullptr, c.property(u"Global"), c.props(), nullptr, out, source));
    EXPECT_EQ(gridText(out), u"a\nb") << "a property of the component's own";
    ASSERT_TRUE(ParameterUtil::GetComponentSource(nullptr, c.property(u"Plain"), c.props(), nullptr, out, source));
    // Read directly, the line end comes out as a carriage return and line feed. Through the global
    // link above, the same property gave the bare line feed.
    EXPECT_EQ(gridText(out), u"a\r\nb") << "the display form";
}
