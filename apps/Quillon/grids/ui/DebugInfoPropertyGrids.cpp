// CDebugPropertyGrid and CInfoPropertyGrid.
#include "grids/ui/DebugInfoPropertyGrids.h"

#include "grids/model/DebugInfoGridRules.h"
#include "grids/model/GridFrame.h"
#include "grids/model/GridNode.h"
#include "grids/ui/PropertyGridEditors.h"
#include "grids/ui/RowHandlerHelpers.h"
#include "grids/ui/UpgradeDlg.h"
#include "appframe/Text.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

// ---- CDebugPropertyGrid

CDebugPropertyGrid::CDebugPropertyGrid(QWidget* parent, iShellUI* ui) : CParamPropertyGridBase(parent, ui) {
    setPropertySort(grids::PropertySort::NoSort);
}

// Without a node or a collection it returns before touching the grid. A subprotocol without a
// document gets neither the category nor rows. Otherwise the port expressions are declared first
// and then only those that IsShownPortExpression accepts become rows.
void CDebugPropertyGrid::LoadGrid() {
    kestrel::guarded(u"CDebugPropertyGrid", u"LoadGrid", [&] {
        iGridNode* node = GetLinkNode();
        if (node == nullptr || GetPropertyCollection() == nullptr) {
            return;
        }
        // Declared before the update begins, so it is destroyed last, after endUpdate() has run on
        // the normal path or on the failure path.
        CPropertyGridStateKeeper keeper(this);
        beginUpdate();
        // Closes the update if a later step throws, so the grid is not left inside beginUpdate().
        // The normal path calls endUpdate() itself further down.
        kestrel::OnFailure endOnFailure([&] { endUpdate(); });
        if (!node->IsSubprotocolWithoutDocument()) {
            // Must come before the loop, which walks the collection by index and so shows only
            // what is already declared. This adds to the component's own collection, not to a
            // copy.
            debuggrid::EnsurePortExpressionParameters(*rowhandlerhelpers::parameterCollectionOf(GetPropertyCollection()));
            grids::PropertyGridItem* category = addCategory(appframe::toQString(VLT_StandardParameters));
            kestrel::iPropertyCollection* collection = GetPropertyCollection();
            for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
                kestrel::iProperty* property = collection->get(i);
                if (debuggrid::IsShownPortExpression(property->getName())) {
                    AddParameterItem(rowhandlerhelpers::parameterOf(property), category, true);
                }
            }
        }
        endUpdate();
        setPropertySort(grids::PropertySort::NoSort);
        update();
    });
}

// ---- CInfoPropertyGrid

CInfoPropertyGrid::CInfoPropertyGrid(QWidget* parent, iShellUI* ui) : CParamPropertyGridBase(parent, ui) {
    setPropertySort(grids::PropertySort::NoSort);
}

// The old collection is dropped before the copy is made. If copying fails, the grid has no
// collection and LoadGrid returns early instead of showing the previous node's facts.
void CInfoPropertyGrid::SetLinkNode(iGridNode* node) {
    CParamPropertyGridBase::SetLinkNode(node);
    SetPropertyCollection(nullptr);
    if (node == nullptr) {
        return;
    }
    Handle(u"SetLinkNode", [&] {
        kestrel::Ptr<kestrel::iPropertyCollection> own = node->GetParameterCollection();
        if (own.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        // A clone starts uncounted: the holder below is its one reference.
        kestrel::Ptr<kestrel::iPropertyCollection> copy(
            static_cast<kestrel::iPropertyCollection*>(own->clone()->getAs(kestrel::iPropertyCollection::Tag())));
        SetPropertyCollection(copy.get());
        // Works on the copy just set, so the component's own parameters keep their visibility.
        infogrid::HideOptionParameters(*rowhandlerhelpers::parameterCollectionOf(copy.get()));
    });
}

// The node's facts are first written into the copied parameters, and the rows are then built from
// that collection. The facts therefore have to be complete before EnsureParameters, and
// EnsureParameters has to run before the loop.
void CInfoPropertyGrid::LoadGrid() {
    kestrel::guarded(u"CInfoPropertyGrid", u"LoadGrid", [&] {
        iGridNode* node = GetLinkNode();
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (node == nullptr || collection == nullptr) {
            return;
        }
        CPropertyGridStateKeeper keeper(this);
        beginUpdate();
        kestrel::OnFailure endOnFailure([&] { endUpdate(); });
        infogrid::InfoFacts facts;
        // Starts at -1, the value CLinkGridNode also reports for a node without a component, and
        // is handed over to the facts after the call.
        int localId = -1;
        node->GetInformationFacts(facts.runsOnClient, facts.latestVersionDate, facts.programIdentifier, localId,
                                  facts.runtimeId);
        facts.localId = localId;
        infogrid::EnsureParameters(*rowhandlerhelpers::parameterCollectionOf(collection), facts);
        grids::PropertyGridItem* category = addCategory(appframe::toQString(VLT_StandardParameters));
        const bool protocol = node->IsProtocolNode();
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            grids::PropertyGridItem* row = AddParameterItem(rowhandlerhelpers::parameterOf(collection->get(i)), category, true);
            // AddParameterItem can return no row for a parameter; such a parameter is simply
            // passed over.
            if (row != nullptr) {
                const unsigned flags = infogrid::RowFlags(appframe::wideText(row->caption()),
                                                          appframe::wideText(row->value()), protocol);
                // Zero is set as it is, without AdjustGridItemFlags, so a row for which the rules
                // give no flags ends up with none.
                row->setFlags(flags != 0 ? AdjustGridItemFlags(flags) : 0);
            }
        }
        endUpdate();
        setPropertySort(grids::PropertySort::NoSort);
        update();
    });
}

// The result is true only when the dialog was confirmed and also delivered a component. On cancel,
// upgraded is left untouched.
bool CInfoPropertyGrid::RunUpgradeDialog(kestrel::Ptr<kestrel::iComponentInfo>& upgraded) {
    CUpgradeDlg dialog(GetLinkNode(), this);
    if (dialog.DoModal() != CUpgradeDlg::IDOK) {
        return false;
    }
    upgraded = dialog.GetUpgraded();
    return upgraded.get() != nullptr;
}

// The result stays false when there is no node, when the dialog gives no component, and when a
// step throws inside Handle, because done is set only as the last step.
bool CInfoPropertyGrid::RunUpgrade() {
    bool done = false;
    Handle(u"OnGridNotify", [&] {
        iGridNode* node = GetLinkNode();
        kestrel::Ptr<kestrel::iComponentInfo> upgraded;
        if (node == nullptr || !RunUpgradeDialog(upgraded)) {
            return;
        }
        // Marked before the replacement, so the document already counts as modified if replacing
        // the component fails halfway.
        node->MarkDocumentModified();
        node->ReplaceComponentInfo(upgraded.get());
        // Every pane loads the node again, this one included.
        if (iGridFrame* frame = GetGridFrame()) {
            frame->ShowCurrentNodeAgain();
        }
        done = true;
    });
    return done;
}

int CInfoPropertyGrid::OnGridNotify(int code, grids::PropertyGridItem* item) {
    // The button of any row starts the upgrade, since the item is only tested for null. The answer
    // is 0 whether or not the upgrade was carried out.
    if (code != grids::InplaceButtonDown || item == nullptr) {
        return CParamPropertyGridBase::OnGridNotify(code, item);
    }
    RunUpgrade();
    return 0;
}
