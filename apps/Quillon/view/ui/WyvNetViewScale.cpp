// CWyvNetView: the scale of the diagram, its steps and the bird's-eye view.
#include <vector>

#include "nodes/ui/ProtocolNode.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "view/model/ViewRules.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";
// The margin around the whole diagram when the bird's-eye view decides whether it fits.
constexpr int kFitMargin = 6;

}  // namespace

// The clamped scale, not the percentage asked for, goes both to the view and to the root node, so
// what is stored matches what is shown. With no document or root node only the view changes.
void CWyvNetView::SetScale(int percent, float factor) {
    try {
        const int scale = CViewRules::ClampScale(percent);
        CGoGridView::SetScale(scale, factor);
        if (CWyvNetDoc* doc = GetWyvNetDoc()) {
            if (CProtocolNode* root = doc->GetRootNode()) {
                root->SaveScale(scale);
            }
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"SetScale");
    }
}

void CWyvNetView::SetDrawProtocolScale() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc != nullptr && doc->GetRootNode() != nullptr) {
        SetScale(doc->GetRootNode()->GetScale(), ScaleFactor);
    }
}

void CWyvNetView::ChangeScale(int percent) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr) {
        return;
    }
    // The selection is copied before it is cleared, then built up again in the same order once the
    // scale is set.
    const std::vector<CGoObject*> selected = GetSelection()->GetObjects();
    GetSelection()->ClearSelection();
    SetScale(percent, ScaleFactor);
    for (CGoObject* object : selected) {
        GetSelection()->ExtendSelection(object);
    }
    if (!selected.empty()) {
        ScrollToObject(GetSelection()->GetPrimarySelection());
    }
}

void CWyvNetView::AdjustScaleStepwise(int command) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    // The step starts from the scale stored in the root node; the view's own scale serves only
    // when there is no root.
    const int saved = doc != nullptr && doc->GetRootNode() != nullptr ? doc->GetRootNode()->GetScale() : GetScale();
    ChangeScale(CViewRules::StepScale(saved, command));
}

// True only when the bird's-eye view is entered; leaving it gives false, as does doing nothing.
bool CWyvNetView::Navigate() {
    if (IsEditingTextControl()) {
        return false;
    }
    if (d->m_birdsEyeActive || IsBirdsEyeView()) {
        EndBirdsEyeView(true);
        d->m_birdsEyeActive = false;
        return false;
    }
    // A fitting scale at or above the present one means the whole diagram already shows: 120
    // against 100 does nothing, 40 against 100 goes on to the bird's-eye view.
    if (GetScaleToFit(kFitMargin) >= GetScale()) {
        return false;
    }
    d->m_birdsEyeActive = true;
    DoBirdsEyeView(true, false);
    return true;
}
