// CWyvNetView: "Find in Protocol" and clearing its highlights, on the view's search document.
#include "dialogs/ui/ClientErrorReport.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "document/ui/ProtocolSearchResults.h"
#include "document/ui/UISearchDlg.h"
#include "connection/model/WyvNetUtils.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kSearchClass = u"CWyvNetView";
constexpr appframe::CommandId kFindCommand = viewcommands::FindInProtocol.id;
constexpr appframe::CommandId kToolbarFindCommand = viewcommands::FindInProtocolButton.id;
constexpr appframe::CommandId kClearFindCommand = viewcommands::ClearFind.id;

// Clears the results of the search document when they show, and the marks of every window.
bool clearShownResults(CWyvNetDoc* searched) {
    CProtocolSearchResults results(searched);
    if (searched == nullptr || !results.CheckShowingHighlights()) {
        return false;
    }
    results.ClearSearchResults();
    CProtocolSearchResults::UpdateSearchHighlights(searched->documentTemplate(), false);
    return true;
}

}  // namespace

void CWyvNetView::UISearchDlg(bool fromToolbar) {
    catchForWindow(kSearchClass, u"UISearchDlg", [&] {
        if (IsEditingTextControl()) {
            return;
        }
        CWyvNetDoc* searched = CWyvNetUtils::GetSearchDocument(GetWyvNetDoc());
        if (clearShownResults(searched) && fromToolbar) {
            return;
        }
        CUISearchDlg dialog(searched, this);
        dialog.DoModal();
    });
}

void CWyvNetView::OnHideUISearchDlg() {
    catchForWindow(kSearchClass, u"OnHideUISearchDlg", [&] {
        if (!IsEditingTextControl()) {
            clearShownResults(CWyvNetUtils::GetSearchDocument(GetWyvNetDoc()));
        }
    });
}

void CWyvNetView::OnUpdateUISearchDlg(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kSearchClass, u"OnUpdateUISearchDlg", [&] {
        CWyvNetDoc* searched = CWyvNetUtils::GetSearchDocument(GetWyvNetDoc());
        const bool usable = !IsEditingTextControl() && searched != nullptr && !searched->IsEmptyDocument();
        update.enable(usable);
        update.setCheck(usable && CProtocolSearchResults::CheckShowingHighlights(searched));
    });
}

void CWyvNetView::OnUpdateHideUISearchDlg(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kSearchClass, u"OnUpdateHideUISearchDlg", [&] {
        update.enable(!IsEditingTextControl() &&
                      CProtocolSearchResults::CheckShowingHighlights(CWyvNetUtils::GetSearchDocument(GetWyvNetDoc())));
    });
}

void CWyvNetView::InstallSearchCommands(appframe::CommandTable& commands) {
    commands.onCommand(kFindCommand, [this] { UISearchDlg(false); });
    commands.onCommand(kToolbarFindCommand, [this] { UISearchDlg(true); });
    commands.onCommand(kClearFindCommand, [this] { OnHideUISearchDlg(); });
    for (const appframe::CommandId id : {kFindCommand, kToolbarFindCommand}) {
        commands.onUpdate(id, [this](appframe::CommandUpdate& update) { OnUpdateUISearchDlg(update); });
    }
    commands.onUpdate(kClearFindCommand, [this](appframe::CommandUpdate& update) { OnUpdateHideUISearchDlg(update); });
}
