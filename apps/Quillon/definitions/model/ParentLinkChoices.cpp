// CParentLinkChoices: the component's parameter names, and those of them that a link may name.
#include "definitions/model/ParentLinkChoices.h"

#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ImplementationOptions.h"

namespace {

constexpr int kVisibleFlag = 2;
constexpr int kReservedOptions = CImplementationOptions::kObsolete | CImplementationOptions::kErrorHandling |
                                 CImplementationOptions::kRuntime | CImplementationOptions::kDebug;

kestrel::WideString componentGuidOf(const kestrel::iPropertyCollection* parameters) {
    kestrel::WideString guid(u"");
    const kestrel::iProperty* entry = parameters != nullptr ? parameters->find(VLT_ComponentGUID) : nullptr;
    if (entry == nullptr || !entry->getValue().findString(guid) || guid.isNull()) {
        return kestrel::WideString(u"");
    }
    return guid;
}

bool offeredAsLink(const kestrel::iPropertyCollection* parameters, const kestrel::WideString& name,
                   const kestrel::WideString& guid) {
    const kestrel::iProperty* property = parameters != nullptr ? parameters->find(name.c_str()) : nullptr;
    const auto* parameter =
        property != nullptr ? static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                            : nullptr;
    return parameter != nullptr && (parameter->getFlags() & kVisibleFlag) != 0 &&
           !parameter->isImplementation(guid.c_str()) &&
           CImplementationOptions::HasParameterOption(name.c_str(), kReservedOptions) == 0;
}

}  // namespace

void CParentLinkChoices::SetState(const kestrel::WideString& chosen, kestrel::iComponentInfo* component) {
    kestrel::guardedCatch(u"CLinkPropertyDlg", u"SetState", [&] {
        m_chosen = chosen;
        if (component == m_component.get()) {
            return;
        }
        m_component = kestrel::Ptr<kestrel::iComponentInfo>(component);
        m_names = kestrel::Array<kestrel::WideString>();
        m_candidates = kestrel::Array<kestrel::WideString>();
        Fill();
    });
}

void CParentLinkChoices::Fill() {
    if (m_component.get() == nullptr) {
        return;
    }
    m_component->getParameterNames(m_names);
    const kestrel::iPropertyCollection* parameters = m_component->getParameterValues();
    const kestrel::WideString guid = componentGuidOf(parameters);
    for (std::uint32_t i = 0; i < m_names.getSize(); ++i) {
        if (offeredAsLink(parameters, m_names[i], guid)) {
            m_candidates.add(m_names[i]);
        }
    }
}
