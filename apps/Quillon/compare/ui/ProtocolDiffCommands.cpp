// CProtocolDiffCommands: the comparison commands of the protocol windows.
#include "compare/ui/ProtocolDiffCommands.h"

#include "compare/ui/ChildDiffFrame.h"
#include "compare/model/ProtocolDiffCommandRules.h"
#include "compare/ui/SplittedProtocolView.h"
#include "compare/ui/WyvNetTiledView.h"
#include "document/ui/DocumentCommands.h"
#include "document/ui/WyvNetDoc.h"
#include "view/ui/WyvNetView.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CProtocolDiffCommands";

}  // namespace

// Goes from the document to its governing document, on to that one's view and to the view's
// comparison. A missing link on the way gives false.
bool CProtocolDiffCommands::GoverningHasComparison(CWyvNetDoc* doc) {
    CWyvNetDoc* governing = doc != nullptr ? doc->GetGoverningDocument() : nullptr;
    CWyvNetView* view = governing != nullptr ? governing->GetView() : nullptr;
    return view != nullptr && view->GetDiffDocument() != nullptr;
}

void CProtocolDiffCommands::OnCompareProtocols(CWyvNetDoc* doc) {
    kestrel::guardedCatch(kClass, u"OnCompareProtocols", [&] {
        // The null stands for no other protocol given: the view finds the one to compare with by
        // itself.
        if (CWyvNetView* view = doc != nullptr ? doc->GetView() : nullptr) {
            view->CompareProtocols(nullptr);
        }
    });
}

// An active comparison window goes before the document: the switch is then sent to the view in its
// right pane. Without a split view the document's own view gets it, and with neither nothing
// happens.
void CProtocolDiffCommands::OnSwitchView(CWyvNetDoc* doc, CChildDiffFrame* activeDiff) {
    kestrel::guardedCatch(kClass, u"OnSwitchView", [&] {
        CWyvNetView* target = doc != nullptr ? doc->GetView() : nullptr;
        if (CSplittedProtocolView* splitted = activeDiff != nullptr ? activeDiff->GetSplittedView() : nullptr) {
            target = splitted->GetDiagramPane(CProtocolComparer::RightSide);
        }
        if (target != nullptr) {
            target->SwitchView();
        }
    });
}

// Whether the window moved is not passed on; the update handler in Install greys the command by
// asking CanNavigateDiff.
void CProtocolDiffCommands::OnChange(CChildDiffFrame* activeDiff, int direction) {
    if (activeDiff != nullptr) {
        activeDiff->OnNavigateDiff(0, direction);
    }
}

// The handlers outlive this call, so they hold copies of the callbacks. They ask for the active
// document or window each time they run, and so follow the user from window to window without a
// new Install.
void CProtocolDiffCommands::Install(appframe::CommandTable& commands, ActiveDocument activeDocument,
                                    ActiveDiffFrame activeDiff, TooltipSink tooltips) {
    // Both commands run the same comparison. The id is captured for the update only, where the
    // rules may decide differently for each.
    for (const doccmd::CommandId id : {doccmd::ID_COMPARE, doccmd::ID_COMPARE_CONFIGURE}) {
        commands.onCommand(id, [activeDocument] { OnCompareProtocols(activeDocument()); });
        commands.onUpdate(id, [activeDocument, tooltips, id](appframe::CommandUpdate& update) {
            kestrel::guardedCatch(kClass, u"OnUpdateCompareProtocols", [&] {
                CWyvNetDoc* doc = activeDocument();
                if (doc == nullptr) {
                    update.enable(false);
                    return;
                }
                diffcmd::CompareFacts facts;
                facts.isComparison = doc->IsDiffDocument();
                // Emptiness counts for a top-level document only: an empty subprotocol document
                // gives false here.
                facts.emptyTopLevel = !doc->IsSubprotocolDocument() && doc->IsEmptyDocument();
                documentcommands::ApplyDecision(diffcmd::UpdateCompare(facts, id), update, tooltips);
            });
        });
    }
    commands.onCommand(doccmd::ID_SWITCH_VIEW, [activeDocument, activeDiff] { OnSwitchView(activeDocument(), activeDiff()); });
    commands.onUpdate(doccmd::ID_SWITCH_VIEW, [activeDocument, activeDiff, tooltips](appframe::CommandUpdate& update) {
        kestrel::guardedCatch(kClass, u"OnUpdateSwitchView", [&] {
            diffcmd::SwitchFacts facts;
            // The active comparison window is asked for first, and the facts of a protocol window
            // are gathered only when there is none. With neither, the facts keep their initial
            // values and the rules decide on those.
            if (CChildDiffFrame* frame = activeDiff()) {
                facts.comparisonWindowActive = true;
                const CProtocolComparer* comparer = frame->GetProtocolComparer();
                // The state is the one CreateProtocolComparer set: 1 for a comparison begun from a
                // protocol window, 0 for one of two protocols from elsewhere. A window without a
                // comparer counts as 0.
                facts.sideState = comparer != nullptr ? comparer->GetSideState() : 0;
            } else if (CWyvNetDoc* doc = activeDocument()) {
                facts.hasProtocolWindow = true;
                facts.empty = doc->IsEmptyDocument();
                facts.subprotocol = doc->IsSubprotocolDocument();
                facts.governingHasComparison = GoverningHasComparison(doc);
            }
            std::int32_t shown = doccmd::ID_SWITCH_VIEW;
            const doccmd::CommandUpdate decided = diffcmd::UpdateSwitchView(facts, shown);
            update.enable(decided.enabled);
            update.setText(appframe::toQString(decided.menuText));
            update.setToolTip(appframe::toQString(decided.tooltipTitle));
            // The sink may be left empty, and calling an empty std::function throws.
            if (tooltips) {
                tooltips(update.id(), decided.tooltipTitle, decided.tooltipText);
            }
        });
    });
    // Pairs each command with the direction that CChildDiffFrame::OnNavigateDiff takes.
    const struct {
        doccmd::CommandId id;
        int direction;
    } steps[] = {{doccmd::ID_PREV_CHANGE, 0}, {doccmd::ID_NEXT_CHANGE, 1}};
    for (const auto& step : steps) {
        // Copied out for the lambdas to capture by value: the table is a local, gone when Install
        // returns, while the handlers stay.
        const int direction = step.direction;
        commands.onCommand(step.id, [activeDiff, direction] { OnChange(activeDiff(), direction); });
        commands.onUpdate(step.id, [activeDiff, direction](appframe::CommandUpdate& update) {
            CChildDiffFrame* frame = activeDiff();
            CSplittedProtocolView* splitted = frame != nullptr ? frame->GetSplittedView() : nullptr;
            // Enabled only while the active comparison window can step this way, so the command
            // greys on its own when no such window is active.
            update.enable(splitted != nullptr && splitted->CanNavigateDiff(direction));
        });
    }
}
