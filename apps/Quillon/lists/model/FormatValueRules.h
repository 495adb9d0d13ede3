// The values of report formats as their editors see them: the format-type codes and names, each
// value editor's default, choices, button and KestrelScript form, the choices a cell offers and
// marks, the display texts of link options and number formats, and the HTML attribute name's
// follow-up.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/model/InPlaceListRules.h"

namespace formatvalues {

using Texts = kestrel::Array<kestrel::WideString>;

// A format type's code is its index in the name table; 23 stands for no single type.
inline constexpr int kNoFormatType = 23;
inline constexpr int kDotColor = 23;
inline constexpr int kLinkOptions = 24;
// The names of codes 0 to 21; null for any other code.
const char16_t* GetFormatTypeName(int code);
// Whether the text is one of those 22 names (letters A to Z folded).
bool IsFormatTypeName(const char16_t* text);

// The kinds of value editors; each list owns one editor of each kind.
enum class EditorKind {
    Boolean,
    Font,
    FontSize,
    FontColor,
    BackgroundColor,
    BorderColor,
    LinkOptions,
    Borders,
    Effects,
    Alignment,
    VerticalAlignment,
    BorderWidth,
    BorderStyle,
    NumberFormatting,
    Url,
    Expression,
    String,
    HtmlAttributeName,
    DataType,
};

// What an editor is, whatever its cell.
struct EditorSpec {
    int buttonStyle = 0;  // 0 none, 1 drop-down, 2 browse "...", 3 expression
    const char16_t* defaultValue = u"";
    int formatType = kNoFormatType;
    bool quoted = true;  // the KestrelScript form is a string literal
};
// What an editor of the kind is; a boolean editor's code is its own (3, 4, 5 or 11) and is passed here.
EditorSpec SpecOf(EditorKind kind, int booleanCode = 3);
// The built-in choices of a list editor (the font list is the process's, not given here).
Texts ChoicesOf(EditorKind kind);
// The data types a web-service result offers.
const Texts& DataTypeNames();

// A value as a KestrelScript expression: an empty value stays empty; a bare value is the text
// itself; a quoted value is a double-quoted string literal whose backslashes and double quotes are
// escaped, so that the text cannot end the literal or change the script around it.
kestrel::WideString ValueAsExpression(const kestrel::WideString& value, bool quoted);

// The choices a list editor offers: the items with those outside the valid items (letters A to Z
// folded) removed. No valid items keep every item.
Texts AllowedItems(const Texts& items, const Texts& validItems);
// Adds the comma-separated parts of the text to the valid items; an empty text adds none.
void AddValidItems(Texts& validItems, const kestrel::WideString& text);
// One mark per item: the first item equal to the cell's text (letters folded) is marked.
SelectionFlags SingleChoiceMarks(const Texts& items, const kestrel::WideString& cell);
// One mark per item: each item equal to one of the cell's comma-separated parts is checked.
SelectionFlags MultiChoiceMarks(const Texts& items, const kestrel::WideString& cell);
// The items joined with ",".
kestrel::WideString JoinItems(const Texts& items);

// The cell text of a link options value: empty for no part, one part itself, else the second.
kestrel::WideString LinkOptionsCellText(const kestrel::WideString& value);

// The font list: the six built-in names and the server's font names, sorted case-sensitively;
// duplicates stay.
Texts FontNames(const Texts& serverFonts);

// What choosing an HTML attribute name does next.
struct AttributeNameStep {
    enum Kind { Nothing, EditName, EditValue } kind = Nothing;
    kestrel::WideString value;  // EditValue: the value cell's new text
};
AttributeNameStep AfterAttributeName(const kestrel::WideString& name, const kestrel::WideString& currentValue);

}  // namespace formatvalues
