// CLinkParameterDlg: what the link parameter dialog writes into the parameter it edited, once the
// user confirmed it.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
}

class CLinkParameterDlg {
public:
    // The dialog's answers: the chosen link type (0 removes the link), the link text and whether
    // the linked value is read again for each data record.
    CLinkParameterDlg(std::int32_t linkType, const kestrel::WideString& linkText, bool refresh)
        : m_linkType(linkType), m_linkText(linkText), m_refresh(refresh) {}

    // The parameter's type becomes the link type's text ("StringType" without a link), its value the
    // link text; then UpdatePropertyRefresh.
    void UpdateProperty(kestrel::iProperty* property) const;
    // With the refresh option, "RefreshForEachData" is true in the parameter's metadata; without
    // it, the entry is removed.
    void UpdatePropertyRefresh(kestrel::iProperty* property) const;

private:
    std::int32_t m_linkType;
    kestrel::WideString m_linkText;
    bool m_refresh;
};
