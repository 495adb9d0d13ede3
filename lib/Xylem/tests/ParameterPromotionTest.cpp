// Tests of promoting a component parameter into its protocol and taking it back.
#include <gtest/gtest.h>

#include <string>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;

using xylem_test::newComponent;
using xylem_test::newProtocol;
using xylem_test::typeOf;
using xylem_test::valueOf;

// The value is set in a second step, through the component's value collection, once setParameter
// has created the entry.
void addHelped(kestrel::iComponentInfo& component, const char16_t* name, const char16_t* type, const char16_t* value) {
    component.setParameter(name, type, 2, u"help", nullptr);
    component.getParameterValues()->get(name)->setValue(value);
}


TEST(ParameterPromotion, PromoteMakesALinkAndUnpromoteRestoresTheParameter) {
    Ptr<CProtocolInfo> protocol = newProtocol();
    Ptr<CComponentInfo> member = newComponent(u"A");
    addHelped(*member, u"Width", u"LongType", u"7");
    // The script and the note are there to be lost: promotion must strip both from the member, as
    // the checks further down confirm.
    member->findParameter(u"Width")->setValidationScript(u"Width > 0");
    kestrel::util::getMetaDataCollection(member->getParameterValues()->get(u"Width"))->define(u"Note", u"x", 0);
    protocol->addComponent(member.get(), true);

    // A failed promotion must leave the protocol untouched, so no parameter P may appear.
    EXPECT_FALSE(member->promoteParameter(u"Missing", u"P", protocol.get(), false));
    EXPECT_EQ(protocol->findParameter(u"P"), nullptr);

    ASSERT_TRUE(member->promoteParameter(u"Width", u"Outer Width", protocol.get(), false));
    EXPECT_EQ(typeOf(*member, u"Width"), u"LinkSingleParentParameterType");
    // After promotion the member's value is the name of the protocol's parameter, Outer Width,
    // while the former value 7 has moved to the protocol.
    EXPECT_EQ(valueOf(*member, u"Width"), u"Outer Width");
    EXPECT_EQ(std::u16string(member->findParameter(u"Width")->getValidationScript()), u"");
    EXPECT_EQ(kestrel::util::findMetadata(member->getParameterValues()->get(u"Width"), u"Note"), nullptr);
    ASSERT_NE(protocol->findParameter(u"Outer Width"), nullptr);
    EXPECT_EQ(valueOf(*protocol, u"Outer Width"), u"7");

    EXPECT_FALSE(member->unpromoteParameter(u"Missing", protocol.get(), false));
    // Type and value come back from the protocol's parameter. With the last argument false that
    // parameter stays in the protocol, and the member is marked with metadata as having been
    // unpromoted.
    ASSERT_TRUE(member->unpromoteParameter(u"Width", protocol.get(), false));
    EXPECT_EQ(typeOf(*member, u"Width"), u"LongType");
    EXPECT_EQ(valueOf(*member, u"Width"), u"7");
    const kestrel::iProperty* note =
        kestrel::util::findMetadata(member->getParameterValues()->get(u"Width"), VLT_UnpromotedParameter);
    ASSERT_NE(note, nullptr);
    EXPECT_NE(protocol->findParameter(u"Outer Width"), nullptr);
    // Width is an ordinary parameter again, so there is no link left to undo and a second call
    // returns false.
    EXPECT_FALSE(member->unpromoteParameter(u"Width", protocol.get(), false));
}

TEST(ParameterPromotion, UnpromoteWithRemovalKeepsAParameterStillLinkedElsewhere) {
    Ptr<CProtocolInfo> protocol = newProtocol();
    Ptr<CComponentInfo> a = newComponent(u"A");
    Ptr<CComponentInfo> b = newComponent(u"B");
    addHelped(*a, u"Width", u"LongType", u"7");
    addHelped(*b, u"Width", u"LongType", u"8");
    protocol->addComponent(a.get(), true);
    protocol->addComponent(b.get(), true);
    ASSERT_TRUE(a->promoteParameter(u"Width", u"Outer", protocol.get(), true));
    // Both members now link to the one protocol parameter Outer.
    ASSERT_TRUE(b->promoteParameter(u"Width", u"Outer", protocol.get(), true));
    EXPECT_EQ(typeOf(*b, u"Width"), u"LinkParentParameterType");

    // Removal is asked for, but Width of the other component still links to Outer, so it has to
    // stay. The next call drops the last link, and Outer goes with it.
    ASSERT_TRUE(a->unpromoteParameter(u"Width", protocol.get(), true));
    EXPECT_NE(protocol->findParameter(u"Outer"), nullptr);
    ASSERT_TRUE(b->unpromoteParameter(u"Width", protocol.get(), true));
    EXPECT_EQ(protocol->findParameter(u"Outer"), nullptr);
}

TEST(ParameterPromotion, AGuidBoundTypeRemembersItsFirstComponent) {
    Ptr<CProtocolInfo> protocol = newProtocol();
    Ptr<CComponentInfo> a = newComponent(u"A");
    addHelped(*a, VLT_ComponentGUID, u"StringType", u"{A}");
    addHelped(*a, u"Shape", u"FormatType", u"f");
    Ptr<CComponentInfo> b = newComponent(u"B");
    addHelped(*b, VLT_ComponentGUID, u"StringType", u"{B}");
    addHelped(*b, u"Shape", u"FormatType", u"g");
    ASSERT_TRUE(a->promoteParameter(u"Shape", u"Shape", protocol.get(), false));
    // The second promotion meets a Shape that already exists in the protocol. It succeeds, but the
    // recorded GUID remains {A} and is not replaced by {B}.
    ASSERT_TRUE(b->promoteParameter(u"Shape", u"Shape", protocol.get(), false));
    const kestrel::iProperty* uses =
        kestrel::util::findMetadata(protocol->getParameterValues()->get(u"Shape"), VLT_UsesComponentGUID);
    ASSERT_NE(uses, nullptr);
    WideString guid;
    uses->getValue().getString(guid);
    EXPECT_EQ(std::u16string(guid.c_str()), u"{A}");
}

TEST(ParameterPromotion, UnpromoteOfAPlainParameterOrAVanishedParent) {
    Ptr<CProtocolInfo> protocol = newProtocol();
    Ptr<CComponentInfo> a = newComponent(u"A");
    addHelped(*a, u"Plain", u"StringType", u"x");
    // A parameter that was never promoted is no link, so the call returns false.
    EXPECT_FALSE(a->unpromoteParameter(u"Plain", protocol.get(), false));

    addHelped(*a, u"Width", u"LongType", u"7");
    a->findParameter(u"Width")->setRevertable();
    ASSERT_TRUE(a->promoteParameter(u"Width", u"Outer", protocol.get(), false));
    // The linked parameter is removed behind the member's back, leaving its link without a target.
    // Unpromoting must still succeed, although there is no parent to take type and value from.
    protocol->getParameterValues()->remove(u"Outer");
    EXPECT_TRUE(a->unpromoteParameter(u"Width", protocol.get(), false));
}

}  // namespace
