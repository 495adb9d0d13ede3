// Tests of the protocol-level settings and subprotocol states that a protocol node keeps in its
// component, and of the subprotocol badge table.
#include <gtest/gtest.h>

#include "nodes/tests/NodeTestSupport.h"
#include "nodes/model/ProtocolNodeProperties.h"
#include "nodes/model/SubprotocolBadge.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrelCore/Exception.h"

namespace {

kestrel::Ptr<kestrel::iComponentInfo> protocol() {
    (void)CParameterCollection::Tag();
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> component(static_cast<kestrel::iComponentInfo*>(made.get()));
    component->setName(u"Sub");
    return component;
}

void setInteger(kestrel::iComponentInfo* c, const char16_t* name, int value) {
    if (!nodetest::has(c, name)) {
        c->setParameter(name, VLT_LongType, 0, u"", u"");
    }
    c->getParameterValues()->find(name)->setValue(kestrel::IntegerValue(value));
}

std::u16string revisionMessageOf(kestrel::Exception& e) { return nodetest::text(kestrel::WideString(e.getErrorMessageBlock(u"\n"))); }

TEST(ProtocolNodeProperties, RevisionsUpTo790AreRead) {
    auto sub = protocol();
    ProtocolNodeSettings settings;
    EXPECT_NO_THROW(CProtocolNodeProperties::Refresh(sub.get(), settings)) << "no revision counts as 0";
    setInteger(sub.get(), VLT_ComponentRevision, 790);
    EXPECT_NO_THROW(CProtocolNodeProperties::Refresh(sub.get(), settings));
    setInteger(sub.get(), VLT_ComponentRevision, 791);
    try {
        CProtocolNodeProperties::Refresh(sub.get(), settings);
        ADD_FAILURE() << "a newer format must not be read";
    } catch (kestrel::Exception& e) {
        EXPECT_NE(revisionMessageOf(e).find(u"Protocol revision (791) indicates an incompatible format exported from a newer "
                                    u"version of the product."),
                  std::u16string::npos)
            << std::string(revisionMessageOf(e).begin(), revisionMessageOf(e).end());
    }
}

TEST(ProtocolNodeProperties, TheOldScaleIsMovedOnce) {
    struct Row {
        int old;
        int expected;
    } rows[] = {{2, 50}, {1, 75}, {0, 100}, {7, 100}};
    for (const Row& row : rows) {
        auto sub = protocol();
        setInteger(sub.get(), VLT_ProtocolScale, row.old);
        ProtocolNodeSettings settings;
        CProtocolNodeProperties::Refresh(sub.get(), settings);
        EXPECT_EQ(settings.scale, row.expected) << "old scale " << row.old;
        EXPECT_FALSE(nodetest::has(sub.get(), VLT_ProtocolScale)) << "the old form is removed";
        EXPECT_EQ(sub->getParameterValues()->find(VLT_ProtocolScale2)->getValue().getInteger(), row.expected);
    }
    auto sub = protocol();
    setInteger(sub.get(), VLT_ProtocolScale2, 140);
    setInteger(sub.get(), VLT_ProtocolScale, 2);
    ProtocolNodeSettings settings;
    CProtocolNodeProperties::Refresh(sub.get(), settings);
    EXPECT_EQ(settings.scale, 140) << "the new form wins";
}

TEST(ProtocolNodeProperties, MissingSettingsAreMadeWithTheirDefaults) {
    auto sub = protocol();
    ProtocolNodeSettings settings;
    settings.ownerAccessOnly = true;
    CProtocolNodeProperties::Refresh(sub.get(), settings);
    EXPECT_EQ(settings.scale, 100);
    EXPECT_TRUE(settings.autoLayout);
    EXPECT_FALSE(settings.ownerAccessOnly);
    EXPECT_TRUE(nodetest::has(sub.get(), VLT_ByReference));
    EXPECT_FALSE(CProtocolNodeProperties::GetBool(sub.get(), VLT_ByReference));
    ASSERT_TRUE(nodetest::has(sub.get(), VLT_ProtocolOptions));
    EXPECT_EQ(nodetest::listOf(sub.get(), VLT_ProtocolOptions), u"") << "options are made without a value";
    const kestrel::iParameter* options = sub->findParameter(VLT_ProtocolOptions);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->getLegalValues().getSize(), 1u);
    EXPECT_EQ(nodetest::text(options->getLegalValues()[0]), u"Owner Access Only");
    EXPECT_TRUE(nodetest::has(sub.get(), VLT_ProtocolStickyNotes));
    EXPECT_FALSE(CProtocolNodeProperties::HasOption(sub.get(), VLT_ProtocolOptionMakeCopyByDefault));
}

TEST(ProtocolNodeProperties, OptionsAreReadFoldedAndReplacedWhole) {
    auto sub = protocol();
    nodetest::setTexts(sub.get(), VLT_ProtocolOptions, {u"owner access only", u"Make Copy by Default"});
    ProtocolNodeSettings settings;
    CProtocolNodeProperties::Refresh(sub.get(), settings);
    EXPECT_TRUE(settings.ownerAccessOnly);
    EXPECT_TRUE(CProtocolNodeProperties::HasOption(sub.get(), VLT_ProtocolOptionMakeCopyByDefault));
    CProtocolNodeProperties::SetOwnerAccessOnly(sub.get(), false);
    EXPECT_EQ(nodetest::listOf(sub.get(), VLT_ProtocolOptions), u"") << "Make Copy by Default goes as well";
    CProtocolNodeProperties::SetOwnerAccessOnly(sub.get(), true);
    EXPECT_EQ(nodetest::listOf(sub.get(), VLT_ProtocolOptions), u"Owner Access Only");
}

TEST(ProtocolNodeProperties, MissingPropertiesAreNotWritten) {
    auto sub = protocol();
    EXPECT_FALSE(CProtocolNodeProperties::SaveScale(sub.get(), 50));
    EXPECT_FALSE(CProtocolNodeProperties::SetExistingBool(sub.get(), VLT_ByReference, true));
    EXPECT_FALSE(nodetest::has(sub.get(), VLT_ProtocolScale2));
    EXPECT_FALSE(nodetest::has(sub.get(), VLT_ByReference));
    CProtocolNodeProperties::SetProcessingOrder(sub.get(), u"1,2");
    EXPECT_EQ(nodetest::valueOf(sub.get(), VLT_ProcessingOrder), u"1,2");
}

TEST(ProtocolNodeProperties, SubprotocolStatesAndTheirBadges) {
    struct Row {
        bool byRef, madeCopy, modified, local;
        SubprotocolState state;
        const char16_t* badge;
        int id;
        const char16_t* highlightedBadge;
        int highlightedId;
    } rows[] = {
        {false, false, false, false, SubprotocolState::Copy, u".bmp", 654, u"hl.bmp", 658},
        {true, false, false, false, SubprotocolState::Shortcut, u"byref.bmp", 598, u"hlbyref.bmp", 657},
        {false, true, false, false, SubprotocolState::LinkMadeIntoCopy, u"byref.bmp", 598, u"hlbyref.bmp", 657},
        {false, true, true, false, SubprotocolState::LinkMadeIntoCopyModified, u"saveprotocol.bmp", 727,
         u"saveprotocolhl.bmp", 728},
        {false, false, false, true, SubprotocolState::InternalShortcut, u"InternalScBadge.bmp", 110,
         u"InternalScHlBadge.bmp", 112},
    };
    for (const Row& row : rows) {
        auto sub = protocol();
        CProtocolNodeProperties::SetBool(sub.get(), VLT_ByReference, u"By Ref", row.byRef);
        CProtocolNodeProperties::SetBool(sub.get(), VLT_SubProtocolMadeLinkIntoCopy, u"", row.madeCopy);
        CProtocolNodeProperties::SetBool(sub.get(), VLT_SubProtocolModified, u"", row.modified);
        CProtocolNodeProperties::SetBool(sub.get(), VLT_ByLocalReference, u"", row.local);
        const SubprotocolState state = CProtocolNodeProperties::StateOf(sub.get());
        EXPECT_EQ(state, row.state);
        const bool internal = state == SubprotocolState::InternalShortcut;
        const bool shortcutLike = state == SubprotocolState::Shortcut || state == SubprotocolState::LinkMadeIntoCopy ||
                                  state == SubprotocolState::LinkMadeIntoCopyModified;
        const bool modified = state == SubprotocolState::LinkMadeIntoCopyModified;
        const SubprotocolBadge plain = SubprotocolBadge::For(internal, shortcutLike, modified, false);
        const SubprotocolBadge lit = SubprotocolBadge::For(internal, shortcutLike, modified, true);
        EXPECT_EQ(nodetest::text(plain.name), row.badge);
        EXPECT_EQ(plain.resourceId, row.id);
        EXPECT_EQ(nodetest::text(lit.name), row.highlightedBadge);
        EXPECT_EQ(lit.resourceId, row.highlightedId);
    }
}

}  // namespace
