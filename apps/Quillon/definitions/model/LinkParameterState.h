// CLinkParameterState: what the link parameter dialog holds and decides apart from its widgets:
// the link type offered and chosen, the link target, the refresh flag, their help texts, and what
// the dialog's answer writes into the parameter once the user confirmed it.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
}

class CLinkParameterState {
public:
    struct LinkTypeEntry {
        const char16_t* text;
        std::int32_t linkType;
    };

    // Over the parameter as it is: its link type, the link text InitLinkText gives and the refresh
    // flag its metadata holds.
    explicit CLinkParameterState(const kestrel::iProperty* property);
    // The dialog's answer as the caller got it: the chosen link type (0 removes the link), the link
    // text and whether the linked value is read again for each data record.
    CLinkParameterState(std::int32_t linkType, const kestrel::WideString& linkText, bool refresh);

    std::int32_t GetLinkType() const { return m_linkType; }
    std::int32_t GetInitialLinkType() const { return m_initialLinkType; }
    const kestrel::WideString& GetLinkText() const { return m_linkText; }
    void SetLinkText(const kestrel::WideString& text) { m_linkText = text; }
    bool GetRefresh() const { return m_refresh; }
    void SetRefresh(bool refresh) { m_refresh = refresh; }

    // A linked parameter's target is its value; a new parent link starts with the parameter's own
    // name. The initial link text becomes the same.
    void InitLinkText();
    // The type chosen in the dialog: the text typed for another type is given up.
    void SelectLinkType(std::int32_t linkType);
    bool IsLinkTextChanged() const;
    bool IsRefreshChanged() const { return m_refresh != m_refreshAtStart; }

    // The link type list: a parameter not linked may only become a parent link; a linked one keeps
    // its kind, or loses its link where removal is allowed.
    static std::vector<LinkTypeEntry> LinkTypeEntries(std::int32_t parameterLinkType, bool allowRemoval);
    // What the chosen type means for the parameter as it is linked now.
    static const char16_t* GetLinkTypeHelpText(std::int32_t linkType, const kestrel::iProperty* property);

    // The parameter's type becomes the link type's text ("StringType" without a link), its value the
    // link text; then UpdatePropertyRefresh.
    void UpdateProperty(kestrel::iProperty* property) const;
    // With the refresh flag, "RefreshForEachData" is true in the parameter's metadata; without it,
    // the entry is removed.
    void UpdatePropertyRefresh(kestrel::iProperty* property) const;

private:
    const kestrel::iProperty* m_property = nullptr;
    std::int32_t m_initialLinkType = 0;
    std::int32_t m_linkType = 0;
    kestrel::WideString m_initialLinkText;
    kestrel::WideString m_linkText;
    bool m_refreshAtStart = false;
    bool m_refresh = false;
};
