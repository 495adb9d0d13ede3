// scriptguide: what the expression dialog's scripting guide shows for the selected word, and where
// the script, the guide and the bar between them lie.
#pragma once

#include <functional>
#include <string>

namespace scriptguide {

constexpr const char16_t* kBack = u"_BACK_";
constexpr const char16_t* kForward = u"_FWD_";
constexpr const char16_t* kHome = u"_HOME_";
constexpr const char16_t* kHomeTopic = u"user/kscript/quickref/kscript_quick.htm";
constexpr const char16_t* kKeywordsTopic = u"user/kscript/quickref/kscript_keywords.htm";
constexpr int kScriptMinimum = 160;
constexpr int kGuideMinimum = 80;
constexpr float kStartProportion = 0.65F;

enum class Show { Nothing, Home, Function, Keyword };

struct Choice {
    Show show = Show::Nothing;
    std::u16string word;  // the trimmed selection, for Function and Keyword
};

// The selection trimmed: empty shows the home page only while nothing was shown yet; the word
// shown last, or a text with a blank, changes nothing; a built-in function (isFunction) shows its
// page, a keyword of the list ("\n"-joined, lower case, matched by the word lower-cased) the
// keywords page with the word highlighted.
Choice ChooseContent(const std::u16string& selection, const std::u16string& lastShown,
                     const std::function<bool(const std::u16string&)>& isFunction, const std::string& keywords);
bool IsKeyword(const std::string& keywords, const std::u16string& word);

// A rectangle in the dialog's client coordinates, right and bottom exclusive.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The script's share of the height from the tabs' top to the bottom of the guide's area.
float ScriptProportion(const Box& tabs, int areaBottom);
// The tabs' bottom when the guide opens with the share.
int ExpandedTabBottom(const Box& tabs, int areaBottom, float proportion);
// The guide: half a button's height below the tabs down to the area's bottom, as wide as the tabs.
Box GuideBox(const Box& tabs, int halfButton, int areaBottom);
// The bar: 6 pixels high, 2 above the middle of the gap, leaving 19.1% of the width on each side.
Box SplitterBox(const Box& tabs, int halfButton);

}  // namespace scriptguide
