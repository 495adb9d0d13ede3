// The report format values: codes, editor specs, choices, expressions and display texts.
#include "lists/model/FormatValueRules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kestrelCore/TextLists.h"

namespace formatvalues {
namespace {

// The position of a name is its format code, so inserting or reordering names would change the
// meaning of the codes used in SpecOf and EditorFor. The size 22 is repeated as the bound in
// GetFormatTypeName.
constexpr const char16_t* kFormatTypeNames[22] = {
    u"Font",          u"Font Size",        u"Font Color",   u"Bold",         u"Italic",
    u"Underline",     u"Color",            u"Fill Color",   u"Background Color", u"Background Image",
    u"Borders",       u"Border",           u"Border Color", u"Border Style", u"Border Width",
    u"Line Color",    u"Line Style",       u"Line Width",   u"Effects",      u"Alignment",
    u"Vertical Alignment", u"Number Formatting",
};

Texts textsOf(std::initializer_list<const char16_t*> items) {
    Texts texts;
    for (const char16_t* item : items) {
        texts.add(kestrel::WideString(item));
    }
    return texts;
}

bool heldNoCase(const Texts& texts, const kestrel::WideString& text) {
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (texts[i].equalsNoCase(text)) {
            return true;
        }
    }
    return false;
}

// Null and empty texts give no parts at all, which lets the callers treat "no value" as an empty
// list.
Texts commaParts(const kestrel::WideString& text) {
    Texts parts;
    if (!text.isEmpty()) {
        kestrel::util::splitString(text.c_str(), u",", parts);
    }
    return parts;
}

}  // namespace

const char16_t* GetFormatTypeName(int code) { return code >= 0 && code < 22 ? kFormatTypeNames[code] : nullptr; }

// A null text is compared as an empty one, which equals none of the names.
bool IsFormatTypeName(const char16_t* text) {
    const kestrel::WideString name(text != nullptr ? text : u"");
    return std::any_of(std::begin(kFormatTypeNames), std::end(kFormatTypeNames),
                       [&](const char16_t* known) { return name.equalsNoCase(known); });
}

// The code passed in matters only for the boolean kind, which serves several format types; the
// other kinds have a fixed code or kNoFormatType.
EditorSpec SpecOf(EditorKind kind, int booleanCode) {
    switch (kind) {
    case EditorKind::Boolean: return {1, u"True", booleanCode, false};
    case EditorKind::Font: return {1, u"Arial", 0, true};
    case EditorKind::FontSize: return {1, u"12", 1, false};
    case EditorKind::FontColor: return {2, u"Black", 2, true};
    case EditorKind::BackgroundColor: return {2, u"White", 8, true};
    case EditorKind::BorderColor: return {2, u"Black", 12, true};
    case EditorKind::LinkOptions: return {2, u"Same Window", kNoFormatType, true};
    case EditorKind::Borders: return {1, u"", 10, true};
    case EditorKind::Effects: return {1, u"", 18, true};
    case EditorKind::Alignment: return {1, u"Left", 19, true};
    case EditorKind::VerticalAlignment: return {1, u"Top", 20, true};
    case EditorKind::BorderWidth: return {1, u"1", 14, false};
    case EditorKind::BorderStyle: return {1, u"Solid", 13, true};
    case EditorKind::NumberFormatting: return {2, u"%.5g", 21, true};
    case EditorKind::Url: return {2, u"", 9, true};
    case EditorKind::Expression: return {3, u"", kNoFormatType, false};
    case EditorKind::String: return {0, u"", kNoFormatType, true};
    case EditorKind::HtmlAttributeName: return {1, u"", kNoFormatType, true};
    case EditorKind::DataType: return {1, u"String", kNoFormatType, true};
    }
    // Reached only by a value that is not one of the enumerators; it gives the defaults of
    // EditorSpec.
    return {};
}

// Kinds without a fixed list, among them Font and the colours, fall to the default and give an
// empty array.
Texts ChoicesOf(EditorKind kind) {
    switch (kind) {
    case EditorKind::Boolean: return textsOf({u"True", u"False"});
    case EditorKind::FontSize:
        return textsOf({u"8", u"9", u"10", u"11", u"12", u"14", u"16", u"18", u"20", u"22", u"24", u"26", u"28", u"36",
                        u"48"});
    case EditorKind::Borders: return textsOf({u"Top", u"Right", u"Bottom", u"Left"});
    case EditorKind::Effects: return textsOf({u"Gradient Fill"});
    case EditorKind::Alignment: return textsOf({u"Left", u"Center", u"Right"});
    case EditorKind::VerticalAlignment: return textsOf({u"Top", u"Center", u"Bottom"});
    case EditorKind::BorderWidth: return textsOf({u"1", u"2", u"3", u"4", u"5", u"6"});
    case EditorKind::BorderStyle: return textsOf({u"Solid", u"Dashed", u"Dotted"});
    case EditorKind::HtmlAttributeName:
        return textsOf({u"id", u"style", u"class", u"onclick", u"ondblclick", u"onmouseover", u"onmouseout",
                        u"onchange", u"Other..."});
    case EditorKind::DataType: return DataTypeNames();
    default: return Texts();
    }
}

// Built once on the first call and shared afterwards; ChoicesOf hands out its own array made from
// it.
const Texts& DataTypeNames() {
    static const Texts names =
        textsOf({u"String", u"Integer", u"Double", u"Boolean", u"String Array", u"Integer Array", u"Double Array",
                 u"Boolean Array", u"Byte Array", u"XMLDocument"});
    return names;
}

// Null and empty both come back as an empty text without quotes, so an unset value does not turn
// into the literal "".
kestrel::WideString ValueAsExpression(const kestrel::WideString& value, bool quoted) {
    if (value.isEmpty()) {
        return kestrel::WideString(u"");
    }
    if (!quoted) {
        return value;
    }
    kestrel::WideString literal(u"\"");
    for (std::uint32_t i = 0; i < value.getLength(); ++i) {
        const char16_t c = value.c_str()[i];
        // The backslash is escaped as well as the quote; otherwise a value ending in a backslash
        // would escape the closing quote. The value a"b\c becomes "a\"b\\c" with its outer quotes.
        if (c == u'\\' || c == u'"') {
            literal += u'\\';
        }
        literal += c;
    }
    literal += u'"';
    return literal;
}

// Works on a copy, so the items passed in stay whole. The result keeps the order and spelling of
// the items, not of the valid items: Top, Right, Bottom, Left with the valid items "left" and
// "top" gives Top, Left.
Texts AllowedItems(const Texts& items, const Texts& validItems) {
    Texts allowed(items);
    if (validItems.getSize() == 0) {
        return allowed;
    }
    // Runs from the end because a removal shifts the later items down; going forwards would skip
    // the item after each removed one. Testing before the decrement also ends the unsigned count
    // at 0 without wrapping.
    for (std::uint32_t i = allowed.getSize(); i-- > 0;) {
        if (!heldNoCase(validItems, allowed[i])) {
            allowed.remove(i);
        }
    }
    return allowed;
}

void AddValidItems(Texts& validItems, const kestrel::WideString& text) {
    const Texts parts = commaParts(text);
    for (std::uint32_t i = 0; i < parts.getSize(); ++i) {
        validItems.add(parts[i]);
    }
}

// The marks line up with the items by index. At most one is set even if the items hold duplicates,
// and a null cell sets none.
SelectionFlags SingleChoiceMarks(const Texts& items, const kestrel::WideString& cell) {
    SelectionFlags marks;
    bool marked = false;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        const bool same = !marked && !cell.isNull() && items[i].equalsNoCase(cell);
        marks.add(same ? 1 : 0);
        marked = marked || same;
    }
    return marks;
}

// Each item is looked up among the parts, so parts that match no item are dropped and duplicate
// items are all marked. The cell "Left,Top" over Top, Right, Bottom, Left gives 1, 0, 0, 1.
SelectionFlags MultiChoiceMarks(const Texts& items, const kestrel::WideString& cell) {
    const Texts parts = commaParts(cell);
    SelectionFlags marks;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        marks.add(heldNoCase(parts, items[i]) ? 1 : 0);
    }
    return marks;
}

kestrel::WideString JoinItems(const Texts& items) {
    kestrel::WideString joined(u"");
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        if (i > 0) {
            joined += u",";
        }
        joined += items[i];
    }
    return joined;
}

// For "a" the result is "a", for "a,b" it is "b"; parts after the second are ignored.
kestrel::WideString LinkOptionsCellText(const kestrel::WideString& value) {
    const Texts parts = commaParts(value);
    if (parts.getSize() == 0) {
        return kestrel::WideString(u"");
    }
    return parts.getSize() == 1 ? parts[0] : parts[1];
}

Texts FontNames(const Texts& serverFonts) {
    std::vector<std::u16string> names = {u"Arial", u"Courier", u"Helvetica", u"Symbol", u"Times-Roman", u"ZapfDingbats"};
    for (std::uint32_t i = 0; i < serverFonts.getSize(); ++i) {
        names.emplace_back(serverFonts[i].isNull() ? u"" : serverFonts[i].c_str());
    }
    // Compares UTF-16 units, so capitals sort before small letters: "arial" comes after
    // "ZapfDingbats". A null server name takes part as an empty text and so sorts to the front.
    std::stable_sort(names.begin(), names.end());
    Texts sorted;
    for (const std::u16string& name : names) {
        sorted.add(kestrel::WideString(name.c_str()));
    }
    return sorted;
}

AttributeNameStep AfterAttributeName(const kestrel::WideString& name, const kestrel::WideString& currentValue) {
    AttributeNameStep step;
    // Tested before the current value, so "Other..." leads to naming the attribute even when the
    // value cell is already filled.
    if (name.equalsNoCase(u"Other...")) {
        step.kind = AttributeNameStep::EditName;
        return step;
    }
    // A value that is already there is kept; only an empty cell receives the sample handler below.
    if (!currentValue.isEmpty()) {
        return step;
    }
    for (const char16_t* handler : {u"onclick", u"ondblclick", u"onmouseover", u"onmouseout"}) {
        if (name == handler) {
            step.kind = AttributeNameStep::EditValue;
            // The double quotes are part of the value, making it a script string literal: for
            // onclick the cell gets "alert('onclick')" including them.
            step.value.format(u"\"alert('%ls')\"", handler);
            return step;
        }
    }
    return step;
}

}  // namespace formatvalues
