// CPositionValue: a report element's position (width, height, four margins, four paddings, each a
// value with a unit) as its page edits it: the 20 texts its controls show, the elements the user
// has set, the style they are inherited from otherwise, and the parameter value read and written.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/model/PositionSetting.h"

class CPositionValue {
public:
    using Texts = kestrel::Array<kestrel::WideString>;
    // Element name with A-Z folded -> the element as set (its order is its index in the texts).
    using Elements = std::map<std::u16string, PositionSetting>;

    static constexpr int kElementCount = 10;
    static constexpr int kTextCount = 20;
    // The marker of the current form; any other marker with exactly 21 texts is the older form.
    static constexpr const char16_t* kCurrentMarker = u"600";

    // The elements in element order with their built-in defaults, each at its index (0, 2, ... 18).
    static const std::vector<PositionSetting>& BuiltInElements();
    // The index of the element of that name (A-Z folded); -1 for none.
    static int GetElementIndex(const kestrel::WideString& name);
    // The element at that index; fails for an index that names none.
    static const PositionSetting& GetElementAt(int index);
    // "Width", "Height", "Margin" or "Padding": the control group the element belongs to.
    static const char16_t* GroupOf(int index);
    // Appends the one-line text a grid shows for a value; fails for an older-form value that is
    // not 21 texts long.
    static void GetDisplayValue(const Texts& value, kestrel::WideString& out);

    CPositionValue() { Initialize(); }

    // The built-in defaults, no style, nothing set.
    void Initialize();
    // A value of fewer than two texts is the empty one.
    void Initialize(const Texts& value);

    void GetStrings(Texts& out) const;
    // out becomes the style when one is chosen; otherwise it is left alone.
    void GetCurrentStyle(kestrel::WideString& out) const;
    const kestrel::WideString& StyleName() const { return m_styleName; }
    void SetStyleName(const kestrel::WideString& name) { m_styleName = name; }
    // The chosen style's own position value (either form; empty: none) over the built-in defaults.
    void SetDefaultStyleElements(const Texts& styleValue);

    // Every element whose shown value differs from its inherited one becomes set; a set element
    // stays set until the defaults are reset.
    void UpdateModifiedElements();
    // Every element not set shows its inherited value.
    void UpdateControlStrings();
    // Nothing set any more: every element shows its inherited value.
    void ResetToDefaults();

    const kestrel::WideString& ControlText(int index) const { return m_texts.at(static_cast<std::size_t>(index)); }
    void SetControlText(int index, const kestrel::WideString& text) { m_texts.at(static_cast<std::size_t>(index)) = text; }
    bool IsSet(int index) const;

private:
    // The style's defaults while a style is chosen, else the built-in ones.
    const PositionSetting& InheritedAt(int index) const;
    void SetElement(const PositionSetting& element, const kestrel::WideString& value, const kestrel::WideString& unit);

    std::vector<kestrel::WideString> m_texts;
    kestrel::WideString m_styleName;
    Elements m_set;
    std::vector<PositionSetting> m_styleDefaults;
};
