// CPositionValue: the element table, the two forms of a position value, and which elements count
// as set against the inherited defaults.
#include "lists/model/PositionValue.h"

#include <algorithm>

#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

// Keeps the 20 shown texts and the map of set elements in step while a position is read, edited
// and written. An element's order is the index of its value in the texts, with the unit one place
// later; order / 2 is its row in the element tables. Reading fills both through SetElement, and
// writing uses the map alone. After a style name and its defaults are given, UpdateControlStrings
// must run for the texts to show them.
constexpr const char16_t* kPositionClass = u"CPositionDlg";
constexpr const char16_t* kPositionStyleKey = u"Style";

// The map compares keys exactly, so each store and lookup has to fold the name here first. A null
// name gives an empty key.
std::u16string foldedPositionKey(const kestrel::WideString& name) {
    std::u16string key(name.isNull() ? u"" : name.c_str());
    for (char16_t& c : key) {
        c = kestrel::foldAscii(c);
    }
    return key;
}

bool samePositionText(const kestrel::WideString& a, const char16_t* b) {
    return kestrel::compareNoCase(a.isNull() ? u"" : a.c_str(), b) == 0;
}

std::vector<PositionSetting> makeBuiltInPositionElements() {
    const struct {
        const char16_t* name;
        const char16_t* value;
        const char16_t* unit;
    } table[] = {{u"Width", u"100.0", u"Percent"},     {u"Height", u"100.0", u"Percent"},
                 {u"Margin Top", u"0.0", u"Pixels"},    {u"Margin Bottom", u"0.0", u"Pixels"},
                 {u"Margin Left", u"0.0", u"Pixels"},   {u"Margin Right", u"0.0", u"Pixels"},
                 {u"Padding Top", u"0.0", u"Pixels"},   {u"Padding Bottom", u"0.0", u"Pixels"},
                 {u"Padding Left", u"0.0", u"Pixels"},  {u"Padding Right", u"0.0", u"Pixels"}};
    std::vector<PositionSetting> elements;
    int index = 0;
    for (const auto& row : table) {
        PositionSetting element;
        element.name = kestrel::WideString(row.name);
        element.value = kestrel::WideString(row.value);
        element.unit = kestrel::WideString(row.unit);
        element.order = index;
        elements.push_back(element);
        // Each element takes two texts: Margin Top, the third row, gets order 4 with its unit at
        // 5, and Padding Right ends at 18 and 19.
        index += 2;
    }
    return elements;
}

const kestrel::WideString& positionTextAt(const CPositionValue::Texts& texts, std::uint32_t index) {
    // A triple cut short fails here instead of reading past the end: in {"600", "Width", "50"} the
    // unit would be index 3, while the last one is 2.
    if (index >= texts.getSize()) {
        throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(texts.getSize()) - 1);
    }
    return texts[index];
}

// Where the (name, value, unit) triples of a current-form value start.
std::uint32_t firstPositionTriple(const CPositionValue::Texts& value) {
    // {"600", "Style", name, "Width", ...} has its triples from 3, a value without a style from 1.
    // The size test comes first because index 1 may not exist.
    return value.getSize() >= 3 && samePositionText(value[1], kPositionStyleKey) ? 3 : 1;
}

void appendPositionElementText(const kestrel::WideString& name, const kestrel::WideString& value,
                       const kestrel::WideString& unit, kestrel::WideString& out) {
    out += name;
    out += u"=";
    out += value;
    out += u" ";
    out += unit;
    out += u"; ";
}

}  // namespace

const std::vector<PositionSetting>& CPositionValue::BuiltInElements() {
    // Built on the first call and kept until the program ends, so the references that GetElementAt
    // and InheritedAt take from it stay valid.
    static const std::vector<PositionSetting> elements = makeBuiltInPositionElements();
    return elements;
}

int CPositionValue::GetElementIndex(const kestrel::WideString& name) {
    for (const PositionSetting& element : BuiltInElements()) {
        if (samePositionText(name, element.name.c_str())) {
            return element.order;
        }
    }
    return -1;
}

const PositionSetting& CPositionValue::GetElementAt(int index) {
    // An odd index is a unit's place, not an element's, so it fails like one outside 0 to 18.
    if (index < 0 || index >= kTextCount || index % 2 != 0) {
        throw kestrel::Exception(u"Cannot get the positionning element name based on the index");
    }
    return BuiltInElements()[static_cast<std::size_t>(index / 2)];
}

const char16_t* CPositionValue::GroupOf(int index) {
    if (index == 0) {
        return u"Width";
    }
    if (index == 2) {
        return u"Height";
    }
    // The margins are at 4 to 10 and the paddings at 12 to 18. The index is not checked here.
    return index < 12 ? u"Margin" : u"Padding";
}

void CPositionValue::Initialize() {
    // Leaves exactly 20 texts and ten style defaults. The other methods index into both without
    // resizing them, so this has to run before any of them.
    m_texts.clear();
    for (const PositionSetting& element : BuiltInElements()) {
        m_texts.push_back(element.value);
        m_texts.push_back(element.unit);
    }
    m_styleName = kestrel::WideString(u"");
    m_set.clear();
    m_styleDefaults = BuiltInElements();
}

void CPositionValue::Initialize(const Texts& value) {
    kestrel::guarded(kPositionClass, u"Initialize", [&] {
        if (value.getSize() < 2) {
            Initialize();
            return;
        }
        // In the older form text i + 1 belongs to control i, and nothing says which elements were
        // set. That is worked out by comparing with the built-in defaults, as Initialize has just
        // cleared the style name.
        if (!samePositionText(value[0], kCurrentMarker) && value.getSize() == kTextCount + 1) {
            Initialize();
            for (int i = 0; i < kTextCount; ++i) {
                m_texts[static_cast<std::size_t>(i)] = value[static_cast<std::uint32_t>(i + 1)];
            }
            UpdateModifiedElements();
            return;
        }
        Initialize();
        // Whatever is not the older form is read as triples. A name that is not in the table is
        // passed over together with its value and unit, and of two triples for one element the
        // later wins.
        const std::uint32_t start = firstPositionTriple(value);
        if (start == 3) {
            m_styleName = value[2];
        }
        for (std::uint32_t i = start; i < value.getSize(); i += 3) {
            const int index = GetElementIndex(value[i]);
            if (index < 0) {
                continue;
            }
            SetElement(GetElementAt(index), positionTextAt(value, i + 1), positionTextAt(value, i + 2));
        }
    });
}

void CPositionValue::SetElement(const PositionSetting& element, const kestrel::WideString& value,
                                const kestrel::WideString& unit) {
    // The copy keeps the table's spelling of the name and its order, so what is written back does
    // not depend on how the name was spelled in the value read.
    PositionSetting set = element;
    set.value = value;
    set.unit = unit;
    m_set[foldedPositionKey(element.name)] = set;
    m_texts[static_cast<std::size_t>(element.order)] = value;
    m_texts[static_cast<std::size_t>(element.order + 1)] = unit;
}

void CPositionValue::GetStrings(Texts& out) const {
    kestrel::guarded(kPositionClass, u"GetStrings", [&] {
        out = Texts();
        // With no style and nothing set, out stays empty, without even the marker; Initialize
        // reads that back as the defaults.
        if (m_styleName.isEmpty() && m_set.empty()) {
            return;
        }
        out.add(kestrel::WideString(kCurrentMarker));
        if (!m_styleName.isEmpty()) {
            out.add(kestrel::WideString(kPositionStyleKey));
            out.add(m_styleName);
        }
        // The map runs in name order, where Margin Bottom precedes Margin Top. WrittenTexts puts
        // them back in element order, 4 before 6.
        std::vector<PositionSetting> set;
        for (const auto& entry : m_set) {
            set.push_back(entry.second);
        }
        for (const kestrel::WideString& text : PositionSetting::WrittenTexts(set)) {
            out.add(text);
        }
    });
}

void CPositionValue::GetCurrentStyle(kestrel::WideString& out) const {
    if (!m_styleName.isEmpty()) {
        out = m_styleName;
    }
}

void CPositionValue::SetDefaultStyleElements(const Texts& styleValue) {
    kestrel::guarded(kPositionClass, u"SetDefaultStyleElements", [&] {
        // Starting from the built-in table keeps values of a previously given style from showing
        // through where this one sets nothing.
        m_styleDefaults = BuiltInElements();
        // A lone marker sets nothing, as an empty value does.
        if (styleValue.getSize() < 2) {
            return;
        }
        if (samePositionText(styleValue[0], kCurrentMarker)) {
            for (std::uint32_t i = firstPositionTriple(styleValue); i < styleValue.getSize(); i += 3) {
                const int index = GetElementIndex(styleValue[i]);
                if (index < 0) {
                    continue;
                }
                PositionSetting& element = m_styleDefaults[static_cast<std::size_t>(index / 2)];
                element.value = positionTextAt(styleValue, i + 1);
                element.unit = positionTextAt(styleValue, i + 2);
            }
            return;
        }
        // Text 1 maps to element index 0, text 3 to 2 and text 19 to 18. A 22nd text would ask for
        // index 20, which GetElementAt refuses.
        for (std::uint32_t i = 1; i < styleValue.getSize(); i += 2) {
            const int index = GetElementAt(static_cast<int>(i) - 1).order;
            PositionSetting& element = m_styleDefaults[static_cast<std::size_t>(index / 2)];
            element.value = styleValue[i];
            element.unit = positionTextAt(styleValue, i + 1);
        }
    });
}

const PositionSetting& CPositionValue::InheritedAt(int index) const {
    // Without a style name the style defaults are ignored, even when they have been filled.
    const std::vector<PositionSetting>& defaults = m_styleName.isEmpty() ? BuiltInElements() : m_styleDefaults;
    return defaults[static_cast<std::size_t>(index / 2)];
}

bool CPositionValue::IsSet(int index) const {
    return m_set.count(foldedPositionKey(GetElementAt(index).name)) != 0;
}

void CPositionValue::UpdateModifiedElements() {
    kestrel::guarded(kPositionClass, u"UpdateModifiedElements", [&] {
        for (int index = 0; index < kTextCount; index += 2) {
            const kestrel::WideString& value = m_texts[static_cast<std::size_t>(index)];
            const kestrel::WideString& unit = m_texts[static_cast<std::size_t>(index + 1)];
            // A set element is stored again even when it equals the inherited one, so it takes up
            // the latest control text. Width shown as "100" "percent" equals the default "100.0"
            // "Percent" and stays unset.
            if (IsSet(index) || !InheritedAt(index).SameValue(value, unit)) {
                // The copies matter: value and unit refer to the same m_texts entries that
                // SetElement assigns to.
                SetElement(GetElementAt(index), kestrel::WideString(value), kestrel::WideString(unit));
            }
        }
    });
}

void CPositionValue::UpdateControlStrings() {
    kestrel::guarded(kPositionClass, u"UpdateControlStrings", [&] {
        for (int index = 0; index < kTextCount; index += 2) {
            // Control texts changed since the last UpdateModifiedElements are not in the map yet
            // and would be overwritten here, so that call comes first when edits are to be kept.
            if (!IsSet(index)) {
                const PositionSetting& inherited = InheritedAt(index);
                m_texts[static_cast<std::size_t>(index)] = inherited.value;
                m_texts[static_cast<std::size_t>(index + 1)] = inherited.unit;
            }
        }
    });
}

void CPositionValue::ResetToDefaults() {
    // The map is cleared first because UpdateControlStrings passes over set elements.
    m_set.clear();
    UpdateControlStrings();
}

void CPositionValue::GetDisplayValue(const Texts& value, kestrel::WideString& out) {
    kestrel::guarded(kPositionClass, u"GetDisplayValue", [&] {
        if (value.getSize() == 0) {
            return;
        }
        if (value.getSize() == 1) {
            out += value[0];
            return;
        }
        if (samePositionText(value[0], kCurrentMarker)) {
            const std::uint32_t start = firstPositionTriple(value);
            if (start == 3) {
                out += kPositionStyleKey;
                out += u"=";
                out += value[2];
                out += u"; ";
            }
            // Names are not looked up here, so a triple with an unknown name is displayed although
            // Initialize would skip it.
            for (std::uint32_t i = start; i < value.getSize(); i += 3) {
                appendPositionElementText(value[i], positionTextAt(value, i + 1), positionTextAt(value, i + 2), out);
            }
            return;
        }
        // The loop below reads up to index 20, the unit of Padding Right.
        if (value.getSize() < kTextCount + 1) {
            throw kestrel::Exception(u"Unable to display position");
        }
        kestrel::guarded(kPositionClass, u"FillDisplayValue", [&] {
            for (const PositionSetting& element : BuiltInElements()) {
                // The 1 added steps over the marker. Elements equal to their built-in default are
                // left out, so a value that changes just the width shows as "Width=50 Percent; ".
                const std::uint32_t at = static_cast<std::uint32_t>(element.order) + 1;
                if (!element.SameValue(value[at], value[at + 1])) {
                    appendPositionElementText(element.name, value[at], value[at + 1], out);
                }
            }
        });
    });
}
