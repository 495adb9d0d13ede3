// CParentLinkChoices: the names the link dialogs offer from a component: its visible parameters,
// without its implementation parameters and the names the system reserves.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iComponentInfo;
}

class CParentLinkChoices {
public:
    // Records the chosen name. A component other than the one held is held instead and its
    // candidates are listed again (none without a component); the same one keeps its lists.
    void SetState(const kestrel::WideString& chosen, kestrel::iComponentInfo* component);

    const kestrel::Array<kestrel::WideString>& GetNames() const { return m_names; }
    const kestrel::Array<kestrel::WideString>& GetCandidates() const { return m_candidates; }
    const kestrel::WideString& GetChosen() const { return m_chosen; }
    kestrel::iComponentInfo* GetComponent() const { return m_component.get(); }

private:
    void Fill();

    kestrel::Ptr<kestrel::iComponentInfo> m_component;
    kestrel::Array<kestrel::WideString> m_names;
    kestrel::Array<kestrel::WideString> m_candidates;
    kestrel::WideString m_chosen;
};
