// Tests of the select-reference dialog's rules: titles and views by kind, the reference texts and
// the remembered selection.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/model/ReferenceRules.h"

namespace {

// The string's pointer may be null, and building a std::u16string from null is undefined, so null
// is read as empty text.
std::u16string unitsOfText(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

}  // namespace

// A kind outside the known ones is not an error: with 0 the title lacks its middle part, the label
// is empty and there are no views, yet parameters are still listed. Component help is the one row
// that lists none, and the plain parameter reference is the one with more than one view.
TEST(ReferenceRules, EachKindHasItsTitleLabelAndViews) {
    struct Row {
        int kind;
        std::u16string title;
        std::u16string label;
        int views;
        bool parameters;
    };
    const Row rows[] = {
        {reference::kParameterHelp, u"Select Parameter Help Reference", u"Help:", 1, true},
        {reference::kComponentHelp, u"Select Component Help Reference", u"Help:", 1, false},
        {reference::kEnableScript, u"Select Parameter Enable Script Reference", u"Enable script:", 1, true},
        {reference::kValidationScript, u"Select Parameter Validation Script Reference", u"Validation script:", 1, true},
        {reference::kLegalValuesScript, u"Select Parameter Legal Values Script Reference", u"Legal values script:", 1, true},
        {reference::kParameter, u"Select Parameter Reference", u"", 5, true},
        {0, u"Select  Reference", u"", 0, true},  // no part: two blanks between the words
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(unitsOfText(reference::Title(row.kind)), row.title);
        EXPECT_EQ(std::u16string(reference::ViewLabel(row.kind)), row.label);
        EXPECT_EQ(reference::ViewCount(row.kind), row.views);
        EXPECT_EQ(reference::ListsParameters(row.kind), row.parameters);
    }
}

// The full form wraps the bare one: G!C!P becomes $(!G!C!P). For component help a fixed element
// takes the parameter's place, so the chosen P does not appear in the text. When a part the kind
// needs is empty, the whole reference is empty, not a text with a gap.
TEST(ReferenceRules, TheReferenceNamesLibraryComponentAndParameter) {
    const reference::Selection chosen{kestrel::WideString(u"G"), kestrel::WideString(u"C"), kestrel::WideString(u"P")};
    struct Row {
        reference::Selection chosen;
        int kind;
        bool full;
        std::u16string text;
        const char* proves;
    };
    const Row rows[] = {
        {chosen, reference::kParameter, true, u"$(!G!C!P)", "the full form"},
        {chosen, reference::kParameter, false, u"G!C!P", "the bare form"},
        {chosen, reference::kComponentHelp, true, u"$(!G!C!ComponentHelp[2])", "component help names element 2"},
        {chosen, reference::kComponentHelp, false, u"G!C!ComponentHelp[2]", "... in the bare form too"},
        {{kestrel::WideString(u"G"), kestrel::WideString(), kestrel::WideString(u"P")}, reference::kParameter, true, u"",
         "no component: no reference"},
        {{kestrel::WideString(u"G"), kestrel::WideString(u"C"), kestrel::WideString()}, reference::kEnableScript, true, u"",
         "no parameter"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(unitsOfText(reference::ReferenceText(row.chosen, row.kind, row.full)), row.text);
    }
}

// Parts are taken from the left. "G2" replaces the library, keeps "Old C" and sets the parameter
// to "Default", so a missing component and a missing parameter are treated differently. An empty
// reference changes nothing.
TEST(ReferenceRules, TheCurrentReferenceBecomesTheRememberedSelection) {
    struct Row {
        const char16_t* current;
        std::u16string library, component, parameter;
        const char* proves;
    };
    const Row rows[] = {
        {u"G2!C2!P2", u"G2", u"C2", u"P2", "three parts"},
        {u"G2!C2", u"G2", u"C2", u"Default", "two parts take the default parameter name"},
        {u"G2", u"G2", u"Old C", u"Default", "one part keeps the remembered component"},
        {u"", u"Old G", u"Old C", u"Old P", "no reference keeps the last OK's choice"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // TakeCurrentReference changes this object in place, so every row starts again from the
        // old values; otherwise a kept part could not be told from one set by the row before.
        reference::Selection remembered{kestrel::WideString(u"Old G"), kestrel::WideString(u"Old C"),
                                        kestrel::WideString(u"Old P")};
        reference::TakeCurrentReference(kestrel::WideString(row.current), kestrel::WideString(u"Default"), remembered);
        EXPECT_EQ(unitsOfText(remembered.library), row.library);
        EXPECT_EQ(unitsOfText(remembered.component), row.component);
        EXPECT_EQ(unitsOfText(remembered.parameter), row.parameter);
    }
}
