// The format preview's defaults, page function names and page arguments.
#include "lists/model/FormatPreviewRules.h"

#include <cstdio>

#include "lists/model/FormatValueRules.h"
#include "lists/model/NamedColors.h"

namespace formatpreview {

namespace {

// The codes whose text PageArgument turns into "#RRGGBB". They are the codes
// CFormatTypeList::EditorFor gives its colour editors, so "Line Color" counts as 12 there and not
// as its own index 15 in the name table.
constexpr int kFontColor = 2;
constexpr int kBackgroundColor = 8;
constexpr int kBorderColor = 12;

}  // namespace

const std::vector<DefaultFormat>& BuiltInDefaults() {
    static const std::vector<DefaultFormat> defaults = {
        {0, u"Arial"},  {1, u"12"},     {2, u"Black"}, {3, u"False"}, {4, u"False"},  {5, u"False"}, {8, u"White"},
        {9, u""},       {10, u""},      {12, u"Black"}, {13, u"Solid"}, {14, u"1"}, {18, u""},     {19, u"Left"},
        {20, u"Top"},
    };
    return defaults;
}

kestrel::WideString FunctionName(int formatType) {
    kestrel::WideString name(u"set");
    // A code outside 0 to 21 has a null name, which must not be walked; the result then stays
    // "set".
    if (const char16_t* typeName = formatvalues::GetFormatTypeName(formatType)) {
        for (const char16_t* c = typeName; *c != u'\0'; ++c) {
            if (*c != u' ') {
                name += *c;
            }
        }
    }
    return name;
}

kestrel::WideString PageArgument(int formatType, const kestrel::WideString& text) {
    if (formatType != kFontColor && formatType != kBackgroundColor && formatType != kBorderColor) {
        return text;
    }
    COLORREF color = 0;
    // An empty text, or one that ColorFromName does not know, goes to the page exactly as written.
    if (text.isEmpty() || !CQN_NamedColors::ColorFromName(text.c_str(), color)) {
        return text;
    }
    char hex[8];
    // A COLORREF holds red in its lowest byte, so that byte is printed first: 0x000080FF gives
    // "#FF8000". The masks keep each part to two digits, so the seven characters and the
    // terminator exactly fill the buffer.
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<unsigned>(color & 0xFF),
                  static_cast<unsigned>((color >> 8) & 0xFF), static_cast<unsigned>((color >> 16) & 0xFF));
    kestrel::WideString out;
    for (const char* c = hex; *c != '\0'; ++c) {
        out += static_cast<char16_t>(*c);
    }
    return out;
}

kestrel::WideString Switch(bool on) { return kestrel::WideString(on ? u"True" : u"False"); }

}  // namespace formatpreview
