// Tests of pasting from the parameter clipboard: values onto rows, definitions onto rows and into
// collections.
#include <gtest/gtest.h>

#include "grids/model/ParameterClipboard.h"
#include "grids/tests/ParameterFixtures.h"
#include "kestrel/Constants.h"

using gridtest::Collection;

namespace {

// Member order matters: owner is built before services, which takes its address, and is destroyed
// after it. The member clip is only a reference into owner, so filling it fills the clipboard the
// tested functions read.
class Clipboard : public ::testing::Test {
protected:
    gridtest::ClipboardOwner owner;
    ParameterUtil::ScopedServices services{ParameterUtilServices{nullptr, &owner, nullptr, nullptr, nullptr}};
    Collection& clip = owner.clipboard;
    Collection target;

    // Rows built here differ only in name and in the enforced flag, so a different paste result
    // for two of them comes from enforcement alone. Both begin at Red with Red and Blue as legal
    // values.
    kestrel::iParameter* enforcedColour(const char16_t* name, bool enforced) {
        kestrel::iParameter* colour = target.add(name, VLT_StringType, 2, u"Red");
        kestrel::Array<kestrel::WideString> legal;
        legal.add(kestrel::WideString(u"Red"));
        legal.add(kestrel::WideString(u"Blue"));
        colour->setLegalValues(legal);
        colour->setLegalValuesAreEnforced(enforced);
        return colour;
    }
};

}  // namespace

TEST_F(Clipboard, AnEmptyClipboardPastesNothing) {
    target.add(u"Colour", VLT_StringType, 2, u"Red");
    EXPECT_EQ(ParameterUtil::GetCopyPasteParameter(), nullptr);
    EXPECT_FALSE(ParameterUtil::CanPasteParameters(target.property(u"Colour"), nullptr, true));
    EXPECT_FALSE(ParameterUtil::CanPasteParameters(nullptr, nullptr, false));
    // The paste is called in spite of the refusal above, to show that DoPasteParameters itself
    // leaves the row alone when there is nothing to paste.
    ParameterUtil::DoPasteParameters(target.property(u"Colour"), target.props(), true);
    EXPECT_EQ(target.value(u"Colour"), u"Red");

    // From here to the end of the test these services stand in for the fixture's. With no
    // clipboard owner the collection itself is null, whereas above it existed and was merely
    // empty.
    ParameterUtil::ScopedServices noFrame(ParameterUtilServices{});
    EXPECT_EQ(ParameterUtil::GetCopyPasteParameterCollection(), nullptr) << "no main frame yet";
}

TEST_F(Clipboard, AValueMustBeALegalValueOfTheTargetWhenItEnforcesThem) {
    enforcedColour(u"Colour", true);
    enforcedColour(u"Free", false);
    // The clipboard parameter has neither target's name: a value paste onto a given row does not
    // compare names.
    clip.add(u"Pick", VLT_StringType, 2, u"blue");
    EXPECT_TRUE(ParameterUtil::CanPasteParameters(target.property(u"Colour"), nullptr, true)) << "case is ignored";
    ParameterUtil::DoPasteParameters(target.property(u"Colour"), nullptr, true);
    // The row takes the clipboard's spelling, blue, and not the spelling of the legal value, Blue.
    EXPECT_EQ(target.value(u"Colour"), u"blue");

    clip.property(u"Pick")->setValue(u"Green");
    EXPECT_FALSE(ParameterUtil::CanPasteParameters(target.property(u"Colour"), nullptr, true));
    ParameterUtil::DoPasteParameters(target.property(u"Colour"), nullptr, true);
    EXPECT_EQ(target.value(u"Colour"), u"blue") << "a refused paste changes nothing";
    EXPECT_TRUE(ParameterUtil::CanPasteParameters(target.property(u"Free"), nullptr, true));
}

TEST_F(Clipboard, ANumberPastesOnlyOntoTheSameType) {
    // No text is given here because the next line stores a number, which makes this a paste of a
    // non-text value.
    clip.add(u"N", VLT_LongType, 2);
    clip.property(u"N")->setValue(4.0);
    target.add(u"Text", VLT_StringType, 2, u"x");
    // The type is spelled in lower case on purpose: it still counts as the same type as the
    // clipboard's LongType.
    target.add(u"Count", u"longtype", 2, u"1");
    EXPECT_FALSE(ParameterUtil::IsLegalValuePaste(target.property(u"Text"), clip.property(u"N")));
    EXPECT_TRUE(ParameterUtil::IsLegalValuePaste(target.property(u"Count"), clip.property(u"N")));
    EXPECT_FALSE(ParameterUtil::IsLegalValuePaste(nullptr, clip.property(u"N")));
}

TEST_F(Clipboard, ADefinitionPastesOntoItsOwnRowAndNeverOntoAGroup) {
    // The flags add up to 3 while the target row has 2, so the check after the paste can tell that
    // the flags were taken over.
    clip.add(u"Width", VLT_LongType, 2 | 1, u"9");
    // This name differs from the clipboard's Width only in case and still counts as the same row.
    // Height has the same type, flags and value, so it is refused for its name.
    target.add(u"width", VLT_StringType, 2, u"1");
    target.add(u"Height", VLT_StringType, 2, u"1");
    target.group(u"Box", {});
    EXPECT_TRUE(ParameterUtil::CanPasteParameters(target.property(u"width"), nullptr, false));
    EXPECT_FALSE(ParameterUtil::CanPasteParameters(target.property(u"Height"), nullptr, false));
    EXPECT_FALSE(ParameterUtil::CanPasteParameters(target.property(u"Box"), nullptr, false));
    EXPECT_FALSE(ParameterUtil::CanPasteParameters(target.property(u"Box"), nullptr, true));
    // The row goes from a string with flags 2 and text 1 to a LongType with flags 3 and text 9: a
    // definition paste replaces type, flags and value together.
    ParameterUtil::DoPasteParameters(target.property(u"width"), nullptr, false);
    EXPECT_EQ(std::u16string(target.parameter(u"width")->getType()), u"LongType");
    EXPECT_EQ(target.parameter(u"width")->getFlags(), 3);
    EXPECT_EQ(target.value(u"width"), u"9");
}

TEST_F(Clipboard, AGroupDefinitionPastesOnlyIntoACollectionWithoutAnyOfItsNames) {
    // The group only records the names of its members, so W and H are declared as parameters of
    // their own in the next lines.
    clip.group(u"Box", {u"W", u"H"});
    clip.add(u"W", VLT_LongType, 2, u"1");
    clip.add(u"H", VLT_LongType, 2, u"2");
    Collection holdsMember;
    // One member name in common is enough to refuse the whole group, and the lower-case h clashes
    // with H.
    holdsMember.add(u"h");
    EXPECT_FALSE(ParameterUtil::CanPasteParameters(nullptr, holdsMember.props(), false));
    // The target is still empty here, so it shares no name with the clipboard and a value paste
    // has nothing to set.
    EXPECT_FALSE(ParameterUtil::CanPasteParameters(nullptr, target.props(), true));
    EXPECT_TRUE(ParameterUtil::CanPasteParameters(nullptr, nullptr, true));

    // The checks below read Box and H, which exist in the target only if this paste goes through.
    ASSERT_TRUE(ParameterUtil::CanPasteParameters(nullptr, target.props(), false));
    ParameterUtil::DoPasteParameters(nullptr, target.props(), false);
    EXPECT_EQ(target.members(u"Box"), u"W,H");
    EXPECT_EQ(target.value(u"H"), u"2");

    // A value paste into the collection takes the values of the names both define.
    clip.property(u"W")->setValue(u"5");
    // The target's W is reset to 1 so that it differs from the clipboard's 5 and the paste has a
    // visible effect.
    target.property(u"W")->setValue(u"1");
    ParameterUtil::DoPasteParameters(nullptr, target.props(), true);
    EXPECT_EQ(target.value(u"W"), u"5");
}
