// CWyvNetDoc's automatic parameters: the names that components of a protocol ask for, each added
// once to the top-level protocol node.
#include "nodes/ui/LinkNode.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "core/model/WyvNetDocServices.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kAutoParamsClass = u"CWyvNetDoc";

}  // namespace

void CWyvNetDoc::EnsureAutoParamsAdded(CLinkNode* node) {
    kestrel::guardedCatch(kAutoParamsClass, u"EnsureAutoParamsAdded", [&] {
        const kestrel::iPropertyCollection* parameters = node != nullptr ? node->GetParameters() : nullptr;
        const kestrel::iProperty* guid = parameters != nullptr ? parameters->find(VLT_ComponentGUID) : nullptr;
        if (guid == nullptr) {
            return;
        }
        kestrel::WideString text(u"");
        guid->getValue().getString(text);
        kestrel::Array<kestrel::WideString> names;
        iWyvNetDocServices::Get().FindAutoParams(text.c_str(), names);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            EnsureAutoParamAdded(names[i].c_str());
        }
    });
}

void CWyvNetDoc::EnsureAutoParamAdded(const char16_t* name) {
    kestrel::guardedCatch(kAutoParamsClass, u"EnsureAutoParamAdded", [&] {
        d->m_autoParams.Ensure(name, [this](const char16_t* each) { return AddAutoParamInternal(each); });
    });
}

bool CWyvNetDoc::UpdateAutoParams() {
    return d->m_autoParams.Update([this](const char16_t* each) { return AddAutoParamInternal(each); });
}
