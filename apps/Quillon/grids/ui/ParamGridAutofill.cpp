// The grid's Autofill Parameters command: the empty parameters of the protocol filled from the
// user's own autofill component, after the user confirmed the list.
#include "grids/ui/ParamPropertyGrid.h"

#include "core/model/WyvNetDocServices.h"
#include "grids/model/GridNode.h"
#include "grids/model/ParameterAutofill.h"
#include "connection/model/ServerConnection.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// The user's autofill component, read quietly from the primary server each time; none when the
// user keeps none. Without a primary server the failure goes to the caller.
kestrel::Ptr<kestrel::iComponentInfo> userAutofillComponent() {
    iWyvNetDocServices& services = iWyvNetDocServices::Get();
    CQNServerConnection* primary = services.GetPrimaryServerConnection();
    kestrel::Ptr<kestrel::iComponentInfo> component;
    const appframe::WaitCursor wait;
    if (!services.CreateComponentByName(primary, autofill::ComponentName(primary->GetUserName()).c_str(), 0, component,
                                        true)) {
        component = kestrel::Ptr<kestrel::iComponentInfo>();
    }
    return component;
}

}  // namespace

bool CParamPropertyGridBase::CanAutofill() {
    return kestrel::guarded(u"CParamPropertyGridBase", u"CanAutofill", [&] {
        // The protocol the grid shows is what the command fills.
        iGridNode* node = GetLinkNode();
        kestrel::iPropertyCollection* target = node != nullptr && node->IsProtocolNode() ? GetPropertyCollection() : nullptr;
        if (target == nullptr) {
            return false;
        }
        const kestrel::Ptr<kestrel::iComponentInfo> component = userAutofillComponent();
        return component.get() != nullptr && !autofill::Candidates(*component, *target).empty();
    });
}

void CParamPropertyGridBase::OnAutofillParameters() {
    Handle(u"OnAutofillParameters", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        const kestrel::Ptr<kestrel::iComponentInfo> component = userAutofillComponent();
        if (component.get() == nullptr || collection == nullptr) {
            return;
        }
        const std::vector<autofill::Candidate> candidates = autofill::Candidates(*component, *collection);
        if (candidates.empty()) {
            ShowGridMessage(u"No autofill parameters found.", true);
            return;
        }
        const int answer = appframe::MessageBox(QString(), appframe::toQString(autofill::Question(candidates)),
                                                QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question)
                               .exec(this)
                               .button;
        if (answer != QMessageBox::Yes) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? GetLinkNode() : nullptr, u"Autofill Parameters");
        if (!step.MayProceed()) {
            return;
        }
        for (const autofill::Candidate& candidate : candidates) {
            candidate.target->setValue(candidate.source->getValue());
            RefreshAfterParameterChange(candidate.target);
        }
    });
}
