// The link options mapping of a component, the link options text and the number format.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/model/LinkOptionsMapping.h"
#include "dialogs/model/LinkOptionsRules.h"
#include "dialogs/model/NumberFormatRules.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using Texts = kestrel::Array<kestrel::WideString>;

// A null text is shown differently from an empty one, so a comparison can tell them apart.
std::u16string shown(const kestrel::WideString& text) { return text.isNull() ? u"<null>" : text.c_str(); }

Texts texts(std::vector<std::u16string> items) {
    Texts out;
    for (const std::u16string& item : items) {
        out.add(kestrel::WideString(item.c_str()));
    }
    return out;
}

// Empty items stay visible through their separators: the items 700 and "" give "700|".
std::u16string joinedItems(const Texts& items) {
    std::u16string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i == 0 ? u"" : u"|");
        out += shown(items[i]);
    }
    return out;
}

// The separate flag tells a component without a mapping from one whose mapping is empty. A null
// guid leaves the identity property out altogether.
kestrel::Ptr<CPropertyCollection> component(const char16_t* guid, std::vector<std::u16string> mapping = {},
                                            bool withMapping = false) {
    kestrel::Ptr<CPropertyCollection> made(CPropertyCollection::newInstance());
    if (guid != nullptr) {
        made->define(u"ComponentGUID", guid, 0);
    }
    if (withMapping) {
        kestrel::StringArrayValue list;
        for (const std::u16string& name : mapping) {
            list.add(name.c_str());
        }
        made->define(u"Link Options Mapping", list, 0);
    }
    return made;
}

// The message is UTF-16 and is narrowed unit by unit, which suits the ASCII messages compared
// here. A body that does not throw gives "no failure", so the comparison fails with a readable
// text.
std::string message(const std::function<void()>& body) {
    try {
        body();
    } catch (const kestrel::Exception& e) {
        const std::u16string text(e.what());
        return std::string(text.begin(), text.end());
    }
    return "no failure";
}

TEST(LinkOptionsMapping, AMappingMovesTheOptionsOutOfTheFormatListWhateverItNames) {
    // This identity is allowed without a mapping, as the next test shows in lower case, so the
    // mapping alone turns the answer to false. A single entry names neither parameter; it takes
    // two, the first for the format and the second for the link options.
    CLinkOptionsMapping oneEntry(component(u"{0E3BECE7-3E61-4b57-A9C5-7FEA51AC4C97}", {u"Format"}, true).get());
    EXPECT_TRUE(oneEntry.HasMapping());
    EXPECT_EQ(shown(oneEntry.FormatParameter()), u"");
    EXPECT_EQ(shown(oneEntry.LinkOptionsParameter()), u"");
    EXPECT_FALSE(oneEntry.IsLinkOptionsFormatAllowed());

    CLinkOptionsMapping twoEntries(component(u"{X}", {u"Format", u"Link Options"}, true).get());
    EXPECT_EQ(shown(twoEntries.FormatParameter()), u"Format");
    EXPECT_EQ(shown(twoEntries.LinkOptionsParameter()), u"Link Options");
}

TEST(LinkOptionsMapping, ListedComponentsAreFoundWithoutCaseAndTheKindComesFromTheIdentity) {
    EXPECT_TRUE(CLinkOptionsMapping(component(u"{0e3bece7-3e61-4b57-a9c5-7fea51ac4c97}").get()).IsLinkOptionsFormatAllowed());
    EXPECT_TRUE(CLinkOptionsMapping(component(u"{603D9F6B-4C27-4E8A-909B-83AC6E85BAF8}").get()).IsLinkOptionsFormatAllowed());
    EXPECT_FALSE(CLinkOptionsMapping(component(u"{00000000-0000-0000-0000-000000000000}").get()).IsLinkOptionsFormatAllowed());
    EXPECT_FALSE(CLinkOptionsMapping(component(nullptr).get()).IsLinkOptionsFormatAllowed());
    // A null collection is accepted and behaves like a component without an identity.
    EXPECT_FALSE(CLinkOptionsMapping(nullptr).IsLinkOptionsFormatAllowed());

    // The identity for kind 1 is given in lower case and the one for kind 2 in upper case; an
    // unlisted or absent identity gives 0.
    EXPECT_EQ(CLinkOptionsMapping(component(u"{0632917b-9451-48a5-aa8a-c76a0561d820}").get()).GetComponentKind(), 1);
    EXPECT_EQ(CLinkOptionsMapping(component(u"{24D4CE03-AA57-442E-8BCC-505C01EDC59A}").get()).GetComponentKind(), 2);
    EXPECT_EQ(CLinkOptionsMapping(component(u"{X}").get()).GetComponentKind(), 0);
    EXPECT_EQ(CLinkOptionsMapping(nullptr).GetComponentKind(), 0);
}

TEST(LinkOptionsMapping, TheLinkOptionsRowIsFoundAndRemovedInAFormatValue) {
    // After the leading "700" the value runs in rows of three items: name, value and a third that
    // is empty here. The index returned is that of the row's value, so the name at 1 gives 2.
    const Texts value = texts({u"700", u"Link Options", u"200,New Window", u"", u"Font", u"Arial", u""});
    EXPECT_EQ(FindLinkOptionsValueIndex(value), 2);
    // Neither the lower-case name at 1 nor the exact name at 4, which follows a row with a
    // non-empty third item, gives an index here.
    EXPECT_EQ(FindLinkOptionsValueIndex(texts({u"700", u"link options", u"x", u" a > 1 ", u"Link Options", u"y", u""})), -1);
    EXPECT_EQ(FindLinkOptionsValueIndex(texts({u"700", u"Font", u"Arial", u""})), -1);
    // A value that starts with "400" has 20 more items before its rows. They are filled with the
    // searched name to show that they are not examined: the first row starts at 21, so its value
    // is at 22.
    Texts after400 = texts({u"400"});
    for (int i = 0; i < 20; ++i) {
        after400.add(kestrel::WideString(u"Link Options"));
    }
    after400.add(kestrel::WideString(u"Link Options"));
    after400.add(kestrel::WideString(u"opts"));
    after400.add(kestrel::WideString(u""));
    EXPECT_EQ(FindLinkOptionsValueIndex(after400), 22);
    // A row cut short after its value fails with the array's index error.
    EXPECT_THROW(FindLinkOptionsValueIndex(texts({u"700", u"Link Options", u"x"})), kestrel::Exception);

    Texts removed = value;
    // The index of the value removes the whole row around it, items 1 to 3, so seven items become
    // four and the Font row moves up behind "700".
    RemoveFormatRowAt(removed, 2);
    EXPECT_EQ(joinedItems(removed), u"700|Font|Arial|");
    Texts tooShort = texts({u"700", u"Link Options", u"x"});
    // The row lacks its third item, so the removal fails, and the size of 3 afterwards shows that
    // nothing was taken out before the failure.
    EXPECT_THROW(RemoveFormatRowAt(tooShort, 2), kestrel::Exception);
    EXPECT_EQ(tooShort.getSize(), 3u);
}

TEST(LinkOptionsMapping, TheMappedFormatValueIsReadFromTheNamedParameter) {
    kestrel::Ptr<CPropertyCollection> made = component(u"{X}", {u"Format", u"Link Options"}, true);
    CLinkOptionsMapping missing(made.get());
    Texts value;
    // The mapping names Format, but the collection does not hold that parameter yet, so the result
    // is false rather than an exception.
    EXPECT_FALSE(missing.GetMappedFormatValue(value));
    kestrel::StringArrayValue format;
    for (const char16_t* text : {u"700", u"Link Options", u"200,Pop-up Window", u""}) {
        format.add(text);
    }
    made->define(u"Format", format, 0);
    // A new mapping is built over the same collection now that the parameter is defined.
    ASSERT_TRUE(CLinkOptionsMapping(made.get()).GetMappedFormatValue(value));
    EXPECT_EQ(joinedItems(value), u"700|Link Options|200,Pop-up Window|");
}

TEST(LinkOptionsText, OptionsAreReadWithTheirDefaultsAndOlderNames) {
    using namespace linkoptions;
    struct Case {
        const char16_t* text;
        int kind;
        int windowType;
        bool statusBar;
        bool windowSize;
    };
    // A text without a version number is taken as a bare window type, and empty text falls back to
    // a default that depends on the kind. In the row starting with 100, "result" and "TRUE" show
    // that case does not matter. Its first flag is the status bar and its seventh the window size,
    // followed by width and height.
    const Case cases[] = {
        {u"", 0, SameWindow, true, false},
        {u"", 2, InheritFromForm, true, false},
        {u"Pop-up Window", 0, PopupWindow, true, false},  // the option defaults, not the pop-up's
        {u"Append to Current Results", 0, NewTessaryTab, true, false},
        {u"200,Inherit from Parent", 0, InheritFromForm, true, false},
        {u"100,result,false,true,true,true,true,true,TRUE,10,20", 0, SameWindow, false, true},
        {u"200,Input Form", 0, LeftTessaryPane, true, false},
    };
    for (const Case& c : cases) {
        const Options options = Read(Split(kestrel::WideString(c.text)), c.kind);
        EXPECT_EQ(options.windowType, c.windowType) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(options.flags[StatusBar], c.statusBar);
        EXPECT_TRUE(options.flags[Resizable]);
        EXPECT_EQ(options.flags[WindowSize], c.windowSize);
    }
    // Writing uses version 200 and the current name whatever was read, so an older name does not
    // survive a round trip.
    EXPECT_EQ(Write(Read(Split(kestrel::WideString(u"Append to Current Results")), 0)),
              kestrel::WideString(u"200,New Tessary Tab,True,True,True,True,True,True,False,0,0"));
    // Unknown versions and unknown window types raise an exception that quotes the offending text;
    // they do not fall back to a default.
    EXPECT_EQ(message([] { Read(Split(kestrel::WideString(u"300,New Window")), 0); }),
              "Unsupported Link Options version: 300");
    EXPECT_EQ(message([] { Read(Split(kestrel::WideString(u"Left Pane")), 0); }), "Unsupported window type: Left Pane");
}

TEST(LinkOptionsText, ChoosingAWindowTypeSetsItsDefaultsAndWhatMayBeChanged) {
    using namespace linkoptions;
    EXPECT_EQ(shown(Write(DefaultsFor(NewWindow))), u"200,New Window,True,True,True,True,True,True,False,0,0");
    // The fourth flag is Resizable and the seventh the window size, so a pop-up starts resizable,
    // without bars, at 400 by 400.
    EXPECT_EQ(shown(Write(DefaultsFor(PopupWindow))), u"200,Pop-up Window,False,False,False,True,False,False,True,400,400");
    // The enable states are separate from the values: a new window allows its bars and resizing to
    // be changed but not its size, a pop-up allows resizing and size, and a tab allows nothing.
    const EnableStates newWindow = EnableStatesOf(DefaultsFor(NewWindow));
    EXPECT_TRUE(newWindow.bars && newWindow.resizable && !newWindow.size);
    const EnableStates popup = EnableStatesOf(DefaultsFor(PopupWindow));
    EXPECT_TRUE(!popup.bars && popup.resizable && popup.size);
    const EnableStates tab = EnableStatesOf(DefaultsFor(SameTessaryTab));
    EXPECT_TRUE(!tab.bars && !tab.resizable && !tab.size);
    Options sized = DefaultsFor(NewWindow);
    // Turning the size on replaces the stored 0,0 with 400,400, so the window does not start
    // without an extent.
    SetWindowSize(sized, true);
    EXPECT_EQ(shown(Write(sized)), u"200,New Window,True,True,True,True,True,True,True,400,400");
}

TEST(LinkOptionsText, DisplayTextsShowTheTypeAndTheSettingsThatApplyToIt) {
    using namespace linkoptions;
    // Bars do not apply to a pop-up and are left out even though the text holds values for them.
    // Resizable is stored fourth but shown after the bars.
    EXPECT_EQ(shown(GetDisplayValue(texts({u"200,Pop-up Window,False,False,False,True,False,False,True,400,300"}))),
              u"Pop-up Window; Resizable=True; Width=400; Height=300");
    // The size flag is False here, so width and height are not shown.
    EXPECT_EQ(shown(GetDisplayValue(texts({u"200,New Window,True,False,True,True,True,True,False,0,0"}))),
              u"New Window; Status bar=True; Toolbar=False; Menu bar=True; Scroll bars=True; Address bar=True; "
              u"Resizable=True");
    // The type alone is shown for a tab, and a text that stops after two flags is still accepted.
    EXPECT_EQ(shown(GetDisplayValue(texts({u"200,Same Tessary Tab,True,True"}))), u"Same Tessary Tab");
    // A single empty item is a valid empty value, whereas an array without items throws.
    EXPECT_EQ(shown(GetDisplayValue(texts({u""}))), u"");
    EXPECT_THROW(GetDisplayValue(Texts()), kestrel::Exception);
    // The text is returned as it stands, although Read takes the same name as SameWindow.
    EXPECT_EQ(shown(GetWindowTypeText(kestrel::WideString(u"Result"))), u"Result");
}

TEST(NumberFormat, DigitsKindAndTheFormatWritten) {
    struct Case {
        const char16_t* format;
        const char16_t* display;
    };
    // Only a final f means decimal places; the other endings, x included, count as significant
    // figures. Without a point the count is 5, with a point but no digits it is 0, and a blank and
    // a sign before the digits are accepted, so "%. -7x" gives -7.
    const Case cases[] = {
        {u"%.10f", u"10 decimal places"}, {u"%.3G", u"3 significant figures"}, {u"%.2f", u"2 decimal places"},
        {u"%.5g", u"5 significant figures"}, {u"", u"5 significant figures"}, {u"%g", u"5 significant figures"},
        {u"%.g", u"0 significant figures"}, {u"%. -7x", u"-7 significant figures"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(numberformat::GetDisplayValue(kestrel::WideString(c.format))), c.display);
    }
    EXPECT_EQ(shown(numberformat::Build(kestrel::WideString(u"10"), kestrel::WideString(u"decimal places"))), u"%.10f");
    // No digits are written for an empty count, and the resulting "%.g" reads back as 0
    // significant figures, not as the default 5.
    EXPECT_EQ(shown(numberformat::Build(kestrel::WideString(u""), kestrel::WideString(u"significant figures"))), u"%.g");
    // The kind is matched exactly: a null kind and "Decimal places" with a capital D both end in
    // g.
    EXPECT_EQ(shown(numberformat::Build(kestrel::WideString(u"4"), kestrel::WideString())), u"%.4g");
    EXPECT_EQ(shown(numberformat::Build(kestrel::WideString(u"4"), kestrel::WideString(u"Decimal places"))), u"%.4g");
}

}  // namespace
