// CFormatTypeList: the element's format types, their allowed values and their editors.
#include "lists/model/FormatTypeRules.h"

#include "kestrelCore/Exception.h"
#include "kestrelCore/TextLists.h"

namespace {

// Folds only A to Z and leaves other characters alone. Build and GetValidFormatValues must both
// make their keys here, or a lookup would miss the stored values. A null text gives the same key
// as an empty one.
std::u16string foldedKey(const kestrel::WideString& text) {
    std::u16string key(text.isNull() ? u"" : text.c_str());
    for (char16_t& c : key) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return key;
}

bool isAnyOf(const kestrel::WideString& text, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
        if (text.equalsNoCase(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The first call does the work and sets m_built, after which the setters for the two extra types
// have no effect. Types keep the order of the entries, and a repeated type is added again.
const CFormatTypeList::Texts& CFormatTypeList::Build(const Texts& entries) {
    if (m_built) {
        return m_types;
    }
    for (std::uint32_t i = 0; i < entries.getSize(); ++i) {
        Texts parts;
        // "Font Size!8,10" splits into the type "Font Size" and the values "8,10"; the values stay
        // one comma-separated text.
        kestrel::util::splitString(entries[i].isNull() ? u"" : entries[i].c_str(), u"!", parts);
        if (parts.getSize() == 0) {
            continue;
        }
        const kestrel::WideString& type = parts[0];
        m_types.add(type);
        // The element counts as an image until a font type turns up, so a list without one, even
        // an empty list, leaves m_isImage true. m_isLine works the other way and needs one line
        // type to become true.
        if (m_isImage && isAnyOf(type, {u"Font", u"Font Color", u"Font Size"})) {
            m_isImage = false;
        } else if (!m_isLine && isAnyOf(type, {u"Line Color", u"Line Style", u"Line Width"})) {
            m_isLine = true;
        }
        // A type without values gets no map entry, so GetValidFormatValues returns null for it.
        // When a type comes twice with values, the later values replace the earlier ones.
        if (parts.getSize() > 1 && !parts[1].isEmpty()) {
            m_validValues[foldedKey(type)] = parts[1];
        }
    }
    // The extra types are added after the loop, so they come last and have no part in the image
    // and line decisions.
    if (m_showDotColor) {
        m_types.add(kestrel::WideString(u"Dot Color"));
    }
    if (m_showLinkOptions) {
        m_types.add(kestrel::WideString(u"Link Options"));
    }
    m_built = true;
    return m_types;
}

kestrel::WideString CFormatTypeList::GetValidFormatValues(const kestrel::WideString& type) const {
    const auto found = m_validValues.find(foldedKey(type));
    return found != m_validValues.end() ? found->second : kestrel::WideString();
}

bool CFormatTypeList::holds(const char16_t* type) const { return m_types.findNoCase(type) != Texts::npos; }

// Null is ruled out first, because holds works on the raw character pointer.
bool CFormatTypeList::IsValidFormat(const kestrel::WideString& type) const {
    return !type.isNull() && holds(type.c_str());
}

// Needs the types from Build: before that m_types is empty and every name comes back unchanged.
kestrel::WideString CFormatTypeList::MapFormatType(const kestrel::WideString& type) const {
    if (type.equalsNoCase(u"Color")) {
        // The order of the element's own types decides: with "Fill Color" listed before "Font
        // Color", "Color" becomes "Fill Color". The result has the spelling of the stored type.
        for (std::uint32_t i = 0; i < m_types.getSize(); ++i) {
            if (isAnyOf(m_types[i], {u"Font Color", u"Fill Color"})) {
                return m_types[i];
            }
        }
        return type;
    }
    struct Renamed {
        const char16_t* general;
        const char16_t* specific;
    };
    // A general name is replaced only if the element offers the specific one: "Border Width"
    // becomes "Line Width" when that type is listed and otherwise stays as it is.
    for (const Renamed& renamed : {Renamed{u"Border", u"Borders"}, Renamed{u"Border Color", u"Line Color"},
                                   Renamed{u"Border Style", u"Line Style"}, Renamed{u"Border Width", u"Line Width"}}) {
        if (type.equalsNoCase(renamed.general) && holds(renamed.specific)) {
            return kestrel::WideString(renamed.specific);
        }
    }
    return type;
}

// Searches the table without regard to case. The code is written only on a match, so it keeps its
// old value when the exception is thrown.
formatvalues::EditorKind CFormatTypeList::EditorFor(const kestrel::WideString& type, int& code) {
    using formatvalues::EditorKind;
    struct Entry {
        const char16_t* name;
        EditorKind kind;
        int code;
    };
    // Several names share an editor and its code, so a code here need not be the name's index in
    // the name table: "Color" has index 6 there but gives 2. Each code except that of the boolean
    // and link options editors equals the formatType that SpecOf gives for the same kind.
    static constexpr Entry kEditors[] = {
        {u"Font", EditorKind::Font, 0},
        {u"Font Size", EditorKind::FontSize, 1},
        {u"Bold", EditorKind::Boolean, 3},
        {u"Italic", EditorKind::Boolean, 4},
        {u"Underline", EditorKind::Boolean, 5},
        {u"Border", EditorKind::Boolean, 11},
        {u"Color", EditorKind::FontColor, 2},
        {u"Dot Color", EditorKind::FontColor, 2},
        {u"Font Color", EditorKind::FontColor, 2},
        {u"Background Color", EditorKind::BackgroundColor, 8},
        {u"Fill Color", EditorKind::BackgroundColor, 8},
        {u"Border Color", EditorKind::BorderColor, 12},
        {u"Line Color", EditorKind::BorderColor, 12},
        {u"Background Image", EditorKind::Url, 9},
        {u"Borders", EditorKind::Borders, 10},
        {u"Border Width", EditorKind::BorderWidth, 14},
        {u"Line Width", EditorKind::BorderWidth, 14},
        {u"Border Style", EditorKind::BorderStyle, 13},
        {u"Line Style", EditorKind::BorderStyle, 13},
        {u"Alignment", EditorKind::Alignment, 19},
        {u"Vertical Alignment", EditorKind::VerticalAlignment, 20},
        {u"Link Options", EditorKind::LinkOptions, 24},
        {u"Number Formatting", EditorKind::NumberFormatting, 21},
        {u"Effects", EditorKind::Effects, 18},
    };
    for (const Entry& entry : kEditors) {
        if (type.equalsNoCase(entry.name)) {
            code = entry.code;
            return entry.kind;
        }
    }
    throw kestrel::Exception(u"Unknown format type: %ls", type.isNull() ? u"" : type.c_str());
}
