// The position value: both forms read and written back in the current one, which elements count
// as set against the built-in and the style's defaults, Reset to Defaults, and the grid's text.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrelCore/Exception.h"
#include "lists/model/PositionValue.h"

namespace {

using Texts = CPositionValue::Texts;

// The order of the texts carries the meaning, since marker, names, values and units are told apart
// by place alone, so they are added exactly as listed.
Texts positionTexts(const std::vector<std::u16string>& texts) {
    Texts out;
    for (const std::u16string& text : texts) {
        out.add(kestrel::WideString(text.c_str()));
    }
    return out;
}

// A null text comes out as an empty one, so the expectations cannot tell the two apart.
std::vector<std::u16string> positionStrings(const Texts& texts) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out.push_back(texts[i].isNull() ? u"" : texts[i].c_str());
    }
    return out;
}

// The older form: its marker, then value and unit of every element, with Height as given.
std::vector<std::u16string> olderForm(const std::u16string& height, const std::u16string& unit) {
    // Width is fixed at 100 percent, which equals the built-in default, so Height is the one
    // element a caller can make differ.
    std::vector<std::u16string> texts{u"300", u"100", u"percent", height, unit};
    // Eight zero elements follow Width and Height. That makes ten pairs behind the marker, 1 + 2 *
    // 10 = 21 texts, a count that the display test relies on when it removes one.
    for (int i = 0; i < 8; ++i) {
        texts.push_back(u"0");
        texts.push_back(u"Inches");
    }
    return texts;
}

// Each call uses a fresh CPositionValue, so an element set by one case cannot show up in the next
// one's output.
std::vector<std::u16string> writtenBack(const std::vector<std::u16string>& value) {
    CPositionValue position;
    position.Initialize(positionTexts(value));
    Texts out;
    position.GetStrings(out);
    return positionStrings(out);
}

// Turns a thrown kestrel::Exception into its message so that tests can compare it. A body that
// throws nothing gives the marker text "(no failure)"; an exception of another type is not caught
// here and fails the test through gtest.
std::u16string firstMessage(const std::function<void()>& body) {
    try {
        body();
    } catch (kestrel::Exception& e) {
        return e.getErrorMessage(0);
    }
    return u"(no failure)";
}

}  // namespace

// In the current form the style takes two texts, name and value, while every other element takes
// three: name, value and unit. A value that leaves no element and no style is written as an empty
// list, without even the marker.
TEST(PositionValue, BothFormsAreReadAndWrittenBackInTheCurrentFormWithOnlyTheSetElements) {
    const struct {
        const char* what;
        std::vector<std::u16string> value;
        std::vector<std::u16string> written;
    } cases[] = {
        {"empty", {}, {}},
        {"a lone text is no value", {u"600"}, {}},
        {"style alone", {u"600", u"Style", u"Banner"}, {u"600", u"Style", u"Banner"}},
        {"element order, names A-Z folded",
         {u"600", u"padding right", u"1", u"Pixels", u"Width", u"5", u"Inches"},
         {u"600", u"Width", u"5", u"Inches", u"Padding Right", u"1", u"Pixels"}},
        {"an unknown name is skipped", {u"600", u"Depth", u"3", u"Pixels", u"Height", u"4", u"Pixels"},
         {u"600", u"Height", u"4", u"Pixels"}},
        {"older form: Height only differs", olderForm(u"50", u"Pixels"), {u"600", u"Height", u"50", u"Pixels"}},
        {"older form at its defaults", olderForm(u"100.00", u"PERCENT"), {}},
    };
    // The older form with Height 50 Pixels shows the comparison: Width 100 percent matches the
    // default 100.0 Percent and the eight "0 Inches" match 0.0 Pixels, so just the Height triple
    // is written. "100.00" with "PERCENT" matches as well, so numbers are compared by value and
    // units without regard to case.
    for (const auto& c : cases) {
        EXPECT_EQ(writtenBack(c.value), c.written) << c.what;
    }
}

TEST(PositionValue, OpeningShowsTheDefaultsAndTheStyleAndFailsForAnIncompleteTriple) {
    CPositionValue position;
    position.Initialize(Texts());
    // Control indexes run in pairs, the value at the even index and its unit at the next odd one:
    // 0 and 1 are Width, 18 and 19 the last of the ten elements.
    EXPECT_EQ(std::u16string(position.ControlText(0).c_str()), u"100.0");
    EXPECT_EQ(std::u16string(position.ControlText(1).c_str()), u"Percent");
    EXPECT_EQ(std::u16string(position.ControlText(18).c_str()), u"0.0");
    EXPECT_EQ(std::u16string(position.ControlText(19).c_str()), u"Pixels");
    // The step of two visits value indexes only, because an element is asked for by the index of
    // its value.
    for (int index = 0; index < CPositionValue::kTextCount; index += 2) {
        EXPECT_FALSE(position.IsSet(index)) << index;
    }
    kestrel::WideString style(u"None");
    position.GetCurrentStyle(style);
    EXPECT_EQ(std::u16string(style.c_str()), u"None") << "no style leaves the caller's text";
    // The style entry takes two texts, so the Margin Top triple starts at the fourth one. It lands
    // in controls 4 and 5, and the text "2" is kept as given rather than reformatted to "2.0".
    position.Initialize(positionTexts({u"600", u"STYLE", u"Banner", u"Margin Top", u"2", u"Pixels"}));
    position.GetCurrentStyle(style);
    EXPECT_EQ(std::u16string(style.c_str()), u"Banner");
    EXPECT_TRUE(position.IsSet(4));
    EXPECT_EQ(std::u16string(position.ControlText(4).c_str()), u"2");

    // Width has a value but no unit. Only the fact of a failure is checked, not its wording.
    EXPECT_NE(firstMessage([&] { position.Initialize(positionTexts({u"600", u"Width", u"5"})); }),
              u"(no failure)");
    // 20 is the first index past the last unit at 19.
    EXPECT_EQ(firstMessage([] { CPositionValue::GetElementAt(20); }),
              u"Cannot get the positionning element name based on the index");
    // The result is the control index of the element's value, so it can be passed straight to
    // ControlText or IsSet. An unknown name gives -1 instead of a failure, and callers must test
    // for that before indexing.
    EXPECT_EQ(CPositionValue::GetElementIndex(kestrel::WideString(u"MARGIN left")), 8);
    EXPECT_EQ(CPositionValue::GetElementIndex(kestrel::WideString(u"Depth")), -1);
}

TEST(PositionValue, AnElementIsSetWhenItDiffersFromWhatItInheritsAndStaysSetUntilReset) {
    CPositionValue position;
    position.SetControlText(4, kestrel::WideString(u"0"));
    position.SetControlText(5, kestrel::WideString(u"Inches"));
    // SetControlText changes just the text; the comparison that marks an element as set happens in
    // UpdateModifiedElements, so IsSet is asked after it.
    position.UpdateModifiedElements();
    EXPECT_FALSE(position.IsSet(4)) << "zero equals zero whatever the unit";
    position.SetControlText(4, kestrel::WideString(u"2"));
    position.SetControlText(5, kestrel::WideString(u"Pixels"));
    position.UpdateModifiedElements();
    Texts out;
    position.GetStrings(out);
    EXPECT_EQ(positionStrings(out), (std::vector<std::u16string>{u"600", u"Margin Top", u"2", u"Pixels"}));
    // The unit is still Pixels from the step before, so the element is now 0.0 Pixels, exactly its
    // default. The mark stays because UpdateModifiedElements adds marks and does not take them
    // back.
    position.SetControlText(4, kestrel::WideString(u"0.0"));
    position.UpdateModifiedElements();
    EXPECT_TRUE(position.IsSet(4)) << "back at its default, still set";
    position.ResetToDefaults();
    EXPECT_FALSE(position.IsSet(4));
    // The array still holds the four texts of the earlier call, so an empty result also proves
    // that GetStrings discards what was there.
    position.GetStrings(out);
    EXPECT_TRUE(positionStrings(out).empty());
}

TEST(PositionValue, AStylesPositionIsInheritedInEitherFormAndResetShowsItAgain) {
    const struct {
        const char* what;
        // The style's own "Style" entry and the unknown "Depth" must not disturb its Width. The
        // older form here stops after two of the ten elements, which is accepted.
        std::vector<std::u16string> styleValue;
    } forms[] = {
        {"current form", {u"600", u"Style", u"Other", u"Width", u"80", u"Percent", u"Depth", u"1", u"Pixels"}},
        {"older form", {u"300", u"80", u"Percent", u"100.0", u"Percent"}},
    };
    for (const auto& form : forms) {
        CPositionValue position;
        position.SetStyleName(kestrel::WideString(u"Banner"));
        position.SetDefaultStyleElements(positionTexts(form.styleValue));
        // The style's elements reach the control texts only through this call, so it comes after
        // the name and the elements are given.
        position.UpdateControlStrings();
        EXPECT_EQ(std::u16string(position.ControlText(0).c_str()), u"80") << form.what;
        position.UpdateModifiedElements();
        EXPECT_FALSE(position.IsSet(0)) << form.what << ": the style's width is no change";
        // 100.0 is the built-in width, yet it counts as set, because with a style the comparison
        // is against the style's 80.
        position.SetControlText(0, kestrel::WideString(u"100.0"));
        position.UpdateModifiedElements();
        EXPECT_TRUE(position.IsSet(0)) << form.what << ": the built-in width differs from the style's";
        position.ResetToDefaults();
        EXPECT_EQ(std::u16string(position.ControlText(0).c_str()), u"80") << form.what;
        EXPECT_FALSE(position.IsSet(0)) << form.what;
    }
    CPositionValue position;
    EXPECT_EQ(firstMessage([&] {
                  // 23 texts are the marker and eleven pairs. The eleventh pair would start at
                  // control index 20, one past the last element, hence the same message as
                  // GetElementAt(20).
                  std::vector<std::u16string> tooLong{u"300"};
                  tooLong.resize(23, u"1");
                  position.SetDefaultStyleElements(positionTexts(tooLong));
              }),
              u"Cannot get the positionning element name based on the index");
    position.SetDefaultStyleElements(positionTexts({u"600"}));
    position.SetStyleName(kestrel::WideString(u"Banner"));
    position.UpdateControlStrings();
    EXPECT_EQ(std::u16string(position.ControlText(0).c_str()), u"100.0") << "a lone marker sets nothing";
}

TEST(PositionValue, TheGridTextListsTheStyleAndTheElementsThatDiffer) {
    // Each element is written as name=value unit with "; " after it, including the last, so the
    // expected texts end in a space. A single text that is no position at all is shown unchanged.
    const struct {
        std::vector<std::u16string> value;
        std::u16string text;
    } cases[] = {
        {{}, u""},
        {{u"odd"}, u"odd"},
        {{u"600", u"Style", u"Banner", u"Width", u"50.0", u"Percent"}, u"Style=Banner; Width=50.0 Percent; "},
        {{u"600", u"Margin Top", u"2", u"Pixels"}, u"Margin Top=2 Pixels; "},
        {olderForm(u"50", u"Pixels"), u"Height=50 Pixels; "},
    };
    for (const auto& c : cases) {
        kestrel::WideString out;
        CPositionValue::GetDisplayValue(positionTexts(c.value), out);
        EXPECT_EQ(std::u16string(out.isNull() ? u"" : out.c_str()), c.text);
    }
    std::vector<std::u16string> twenty = olderForm(u"50", u"Pixels");
    // Without its last unit the older form has 20 texts instead of 21, so the final element is an
    // incomplete pair. That is refused as a whole rather than shown up to the gap.
    twenty.pop_back();
    kestrel::WideString out;
    EXPECT_EQ(firstMessage([&] { CPositionValue::GetDisplayValue(positionTexts(twenty), out); }),
              u"Unable to display position");
    EXPECT_NE(firstMessage([&] { CPositionValue::GetDisplayValue(positionTexts({u"600", u"Width", u"5"}), out); }),
              u"(no failure)");
}
