// CFormatTypeList: the format types a report element offers, built once from the server's
// "Format" option entries ("Type" or "Type!v1,v2"), with the values each type allows, whether the
// element takes fonts or lines, and the value editor each type name selects.
#pragma once

#include <map>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/model/FormatValueRules.h"

class CFormatTypeList {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // Count only before the types are built.
    void SetShowDotColor() { m_showDotColor = m_showDotColor || !m_built; }
    void SetShowLinkOptions(bool on) {
        if (!m_built) {
            m_showLinkOptions = on;
        }
    }
    bool GetShowDotColor() const { return m_showDotColor; }
    bool GetShowLinkOptions() const { return m_showLinkOptions; }

    bool IsBuilt() const { return m_built; }
    // Builds the types from the entries, once; later calls keep the first build.
    const Texts& Build(const Texts& entries);
    const Texts& Types() const { return m_types; }
    bool IsImage() const { return m_isImage; }
    bool IsLine() const { return m_isLine; }
    // The allowed values of a type (case-insensitive), or null.
    kestrel::WideString GetValidFormatValues(const kestrel::WideString& type) const;
    bool IsValidFormat(const kestrel::WideString& type) const;
    // The type name the element uses for a general one ("Color", "Border", ...).
    kestrel::WideString MapFormatType(const kestrel::WideString& type) const;

    // The value editor a type name selects; "Unknown format type: %ls" for any other name. For
    // the boolean editor, code receives its format type (3, 4, 5 or 11).
    static formatvalues::EditorKind EditorFor(const kestrel::WideString& type, int& code);

private:
    bool holds(const char16_t* type) const;

    Texts m_types;
    std::map<std::u16string, kestrel::WideString> m_validValues;  // keys with A to Z folded
    bool m_showDotColor = false;
    bool m_showLinkOptions = true;
    bool m_isImage = true;
    bool m_isLine = false;
    bool m_built = false;
};
