// CProtocolViewComparisons: the comparison of a view's protocol, in a comparison window attached
// to the view.
#include "compare/ui/ProtocolViewComparisons.h"

#include "compare/model/ProtocolComparer.h"
#include "compare/ui/ChildDiffFrame.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "compare/ui/ProtocolDiffSourceDlg.h"
#include "compare/ui/SplittedProtocolView.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "connection/model/ComponentDefStruct.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/ExplorerLookup.h"
#include "core/ui/WindowTabs.h"
#include "document/ui/WyvNetDoc.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "view/model/ViewRules.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Failures are reported under the view's class name, not under the name of this class.
constexpr const char16_t* kClass = u"CWyvNetView";

// An empty reason is shown as "Unknown reason", so the box always says something after its
// heading.
void showFailure(QWidget* parent, const kestrel::WideString& reason) {
    kestrel::WideString text;
    text.format(CProtocolViewComparisons::kComparisonFailed, reason.isEmpty() ? u"Unknown reason" : reason.c_str());
    appframe::MessageBox(QString(), appframe::toQString(text)).exec(parent);
}

// The view of the top-level window above a subprotocol window, or null.
CWyvNetView* topLevelView(CWyvNetDoc* doc) {
    CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
    CWyvNetDoc* top = root != nullptr ? root->GetTopLevelDocument() : nullptr;
    // Null also when the document is its own top level. Callers can then pass a request up without
    // sending it back to the window it came from.
    return top != nullptr && top != doc ? top->GetView() : nullptr;
}

// Null when the diagram view is not a CWyvNetView; callers check for that.
CWyvNetView* protocolView(iDiagramView& view) { return dynamic_cast<CWyvNetView*>(&view); }

}  // namespace

const char16_t* const CProtocolViewComparisons::kComparisonFailed = u"Protocol comparison failed: \n\n%ls";

// Looks up the subprotocol of fromView in the comparison attached to topView and has the opener
// show it in a pane. False means no pane was opened: there is no comparison, the subprotocol does
// not differ, or its kind of difference gets no pane.
bool CProtocolViewComparisons::OpenSubprotocolPane(iDiagramView& fromView, iDiagramView& topView) {
    return kestrel::guarded(kClass, u"OpenToSubDiffWindow", [&] {
        CWyvNetView* from = protocolView(fromView);
        CWyvNetView* top = protocolView(topView);
        CWyvNetDiffDoc* diff = top != nullptr ? top->GetDiffDocument() : nullptr;
        CProtocolComparer* comparer = diff != nullptr ? diff->GetProtocolComparer() : nullptr;
        CWyvNetDoc* doc = from != nullptr ? from->GetWyvNetDoc() : nullptr;
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (comparer == nullptr || root == nullptr) {
            return false;
        }
        const kestrel::WideString id = root->GetRuntimeID();
        int index = -1;
        // An empty id cannot name a subprotocol in the comparison. When the protocol does differ,
        // index is its place in the list of the level worked out below.
        if (id.isEmpty() || !comparer->IsADifferentProtocol(id.c_str(), index)) {
            return false;
        }
        // The difference is listed in the level that holds the subprotocol ("-1" the top level).
        const std::uint32_t colon = id.findLast(u":");
        kestrel::WideString level(u"-1");
        if (colon != kestrel::WideString::npos) {
            id.mid(0, colon, level);
        }
        const int kind = static_cast<int>(comparer->GetDiffType(level.c_str(), index));
        const CWyvNetView::SubDiffPaneOpener& opener = CWyvNetView::GetSubDiffPaneOpener();
        // The opener is an installed callback and may be empty, so it is tested before the call.
        if (!CViewRules::SubprotocolDiffHasOwnPane(kind) || !opener) {
            return false;
        }
        return opener(*diff, id, *from);
    });
}

// Compares the hooked subprotocol node with the item in the database at its path. It works in two
// stages: a first comparer serves the source page and loads the database side, then
// CompareProtocols makes its own comparer and the window. The view is not attached to that window.
void CProtocolViewComparisons::CompareSubprotocols(iDiagramView& shown) {
    CWyvNetView* view = protocolView(shown);
    if (view == nullptr) {
        return;
    }
    catchForWindow(kClass, u"OnCompareSubprotocols", [&] {
        CWyvNetDoc* doc = view->GetWyvNetDoc();
        CProtocolNode* node = view->GetHookedProtocolNode(false);
        // Only a node that was modified is compared; otherwise the command ends without a message.
        if (doc == nullptr || node == nullptr || !node->IsModified()) {
            return;
        }
        kestrel::Ptr<CProtocolComparer> comparer;
        CProtocolDiffHelper::CreateProtocolComparer(comparer, false);
        if (comparer.get() == nullptr) {
            return;
        }
        CQNServerConnection* server = doc->GetServerConnection();
        comparer->GetLeftSide().SetDiffProtocol(node->GetComponentInfo(), server, true, true);
        comparer->GetLeftSide().SetTitle(node->GetName().c_str());
        // The proposal for the other side: the database's item at the node's path on this window's
        // server, at the version the node was made from; the source page may choose another.
        const kestrel::WideString path = node->GetComponentPath();
        CProtocolComparer::CDiffProtocolInfo& right = comparer->GetRightSide();
        right.SetPath(path.c_str());
        right.SetTitle(path.c_str());
        // No model yet: this side is only described by path, server and version until
        // LoadProtocolFromDiffInfo reads it.
        right.SetDiffProtocol(nullptr, server, false, true);
        // Starts from no particular version, so if nothing is proposed below the source page shows
        // "The newest".
        right.SetSourceVersion(-1);
        comparer->ProposeBaseVersion(node->GetProtocolVersion(), false);
        CProtocolDiffSourceDlg source(*comparer, true, view);
        // Cancel ends the command before anything is loaded from the server.
        if (source.DoModal() != CQuillonBaseDlg::IDOK) {
            return;
        }
        kestrel::Ptr<kestrel::iComponentInfo> base;
        kestrel::WideString error;
        // A load that fails without a reason, or gives no protocol, ends silently; a box appears
        // only when there is a text to show.
        if (!comparer->LoadProtocolFromDiffInfo(CProtocolComparer::RightSide, base, error) || base.get() == nullptr) {
            if (!error.isEmpty()) {
                showFailure(view, error);
            }
            return;
        }
        // Plain pointers are passed on here, so comparer and base must live until the call
        // returns: they hold the copy of the node's protocol and the protocol just loaded.
        if (!CProtocolDiffHelper::CompareProtocols(comparer->GetLeftSide().GetModel(), node->GetName().c_str(), base.get(),
                                                   path.c_str(), server, 1, &error)) {
            showFailure(view, error);
        }
    });
}

// Makes the comparer for a protocol window and fills its left side from the document. The right
// side is left to the caller. itemPath gets the path of the matching explorer item and stays empty
// when there is none, which is no failure.
void CProtocolViewComparisons::PrepareComparer(CWyvNetView& view, kestrel::Ptr<CProtocolComparer>& comparer,
                                               kestrel::WideString& itemPath) {
    kestrel::guarded(kClass, u"PrepareComparer", [&] {
        // Emptied first, because several returns below leave without setting it.
        itemPath = u"";
        CWyvNetDoc* doc = view.GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (root == nullptr) {
            kestrel::throwNullDereference();
        }
        // Marked as begun from a view, which gives the comparer side state 1.
        CProtocolDiffHelper::CreateProtocolComparer(comparer, true);
        CProtocolComparer::CDiffProtocolInfo& left = comparer->GetLeftSide();
        // The left side is a copy: the comparison shows the protocol as it was when compared.
        left.SetDiffProtocol(root->GetComponentInfo(), doc->GetServerConnection(), true, true);
        kestrel::WideString path;
        CWyvNetUtils::GetComponentFullPath(root->GetParameters(), doc->GetServerConnection(), path);
        left.SetPath(path.c_str());
        left.SetTitle(doc->GetTitle().c_str());
        left.SetGuid(root->GetGUID().c_str());
        left.SetSourceVersion(doc->GetSourceVersion());
        comparer->SetProvider(doc->GetServerConnection());
        // Notes the document's modification time along with the copy. PrepareForRecompare later
        // hands the then current time to the comparer to learn whether a new run is needed.
        comparer->SetLeftTakenAt(doc->GetLastModifiedTime());
        const int version = doc->GetSourceVersion();
        const kestrel::WideString guid = root->GetGUID();
        // Versions -4, -2, -1, 0 and up go on to the explorer lookup; -3 and those below -4 stop
        // here, as does the protocol with the built-in GUID. The left side is complete by then,
        // only itemPath stays empty.
        if (!(version == -4 || version >= -2) || guid.equalsNoCase(VLT_ProtocolGUID)) {
            return;
        }
        iExplorerLookup& explorer = iExplorerLookup::Get();
        // The path is tried first, and the GUID only when no item is found there.
        const ComponentDefStruct* item = explorer.FindItemPath(root->GetComponentPath().c_str());
        if (item == nullptr) {
            item = explorer.FindItemPathByGuid(guid.c_str(), false, false);
        }
        if (item == nullptr) {
            return;
        }
        itemPath = item->path;
        // A component inside a package is compared with the package's version.
        if (item->FindSlash()) {
            // Replaces the document's version that was set on the left side above.
            left.SetSourceVersion(1);
        }
    });
}

// Shows the comparison of a view's protocol and makes it first if there is none. A subprotocol
// window passes the request to its top-level window and then opens its own pane there. With other
// given, that protocol is the right side; without it the user picks a database version on the
// source page.
void CProtocolViewComparisons::Open(iDiagramView& shown, kestrel::iComponentInfo* other) {
    kestrel::guarded(kClass, u"CompareProtocols", [&] {
        CWyvNetView* view = protocolView(shown);
        CWyvNetDoc* doc = view != nullptr ? view->GetWyvNetDoc() : nullptr;
        if (doc == nullptr || doc->GetRootNode() == nullptr) {
            return;
        }
        const appframe::WaitCursor wait;
        if (doc->IsSubprotocolDocument()) {
            if (CWyvNetView* top = topLevelView(doc)) {
                // The top level must be compared first: OpenSubprotocolPane finds the subprotocol
                // in that comparison and does nothing without it.
                top->CompareProtocols(nullptr);
                OpenSubprotocolPane(*view, *top);
            }
            return;
        }
        view->setFocus();
        // Edits are written into the protocol before it is copied for the left side; without this
        // the comparison would miss the latest ones.
        if (doc->isModified()) {
            doc->UpdateProtocol();
        }
        if (view->GetDiffDocument() != nullptr && other == nullptr) {
            // "Recompare": the comparison takes the protocol window as it stands now.
            Refresh(*view, 2, false, false);
        }
        // Asked anew instead of with an else, so a window that is gone after the refresh is
        // replaced by a new one.
        if (view->GetDiffDocument() == nullptr) {
            kestrel::Ptr<CProtocolComparer> comparer;
            kestrel::WideString itemPath;
            PrepareComparer(*view, comparer, itemPath);
            CProtocolComparer::CDiffProtocolInfo& right = comparer->GetRightSide();
            kestrel::WideString error;
            if (other != nullptr) {
                // A copy: the caller's protocol may be another window's, still being edited.
                right.SetDiffProtocol(other, doc->GetServerConnection(), true, false);
            } else {
                kestrel::Ptr<kestrel::iComponentInfo> base;
                // An empty itemPath from PrepareComparer comes in here too; when the comparer
                // cannot set up the right side from it, its message is shown and no window opens.
                if (!comparer->ConfigureDiff(itemPath.c_str(), error)) {
                    appframe::MessageBox(QString(), appframe::toQString(error)).exec(view);
                    return;
                }
                // The version the window read, or once it saved, the one before: the user may pick
                // another on the source page.
                const CProtocolNode* root = doc->GetRootNode();
                // Must come before the source page, which reads the proposed version when it is
                // constructed.
                comparer->ProposeBaseVersion(root->GetProtocolVersion(), doc->IsSavedSinceOpen());
                CProtocolDiffSourceDlg source(*comparer, false, view);
                // Cancel leaves the view without a comparison, as nothing has been attached to it
                // yet.
                if (source.DoModal() != CQuillonBaseDlg::IDOK) {
                    return;
                }
                if (!comparer->LoadBaseProtocol(base, error) || base.get() == nullptr) {
                    if (!error.isEmpty()) {
                        showFailure(view, error);
                    }
                    return;
                }
            }
            // The comparer is given away here, so neither it nor the reference right may be used
            // afterwards.
            CWyvNetDiffDoc* diff = CProtocolDiffHelper::OpenComparison(std::move(comparer), view, error);
            if (diff == nullptr) {
                showFailure(view, error);
                return;
            }
            // Attached only after the window opened, so a failed comparison leaves the view as it
            // was and the next try starts from the beginning.
            view->SetDiffDocument(diff);
            // The comparison's tab stands right behind its protocol window's.
            iWindowTabs& tabs = iWindowTabs::Get();
            tabs.SetWindowsAdjacent(tabs.ChildFrameOf(doc), CChildDiffFrame::FrameOf(diff->GetSplittedView()));
        }
        // Brings an existing comparison to the front too, not only a new one.
        CProtocolDiffHelper::ShowProtocolDiff(view->GetDiffDocument());
        if (CSplittedProtocolView* splitted = view->GetDiffDocument()->GetSplittedView()) {
            splitted->SetSelection(view);
        }
    });
}

// Goes from a protocol window to its comparison, comparing again first if the protocol has changed
// since. Unlike Open it never makes a comparison: without one it does nothing.
void CProtocolViewComparisons::Switch(iDiagramView& shown) {
    kestrel::guarded(kClass, u"SwitchView", [&] {
        CWyvNetView* view = protocolView(shown);
        CWyvNetDoc* doc = view != nullptr ? view->GetWyvNetDoc() : nullptr;
        if (doc == nullptr) {
            return;
        }
        const appframe::WaitCursor wait;
        if (doc->IsSubprotocolDocument()) {
            if (CWyvNetView* top = topLevelView(doc)) {
                // The top-level window switches first, so that its comparison is up to date when
                // this subprotocol is looked up in it.
                top->SwitchView();
                OpenSubprotocolPane(*view, *top);
            }
            return;
        }
        if (view->GetDiffDocument() == nullptr) {
            return;
        }
        // Mode 1 leaves it to the comparer whether a new run is needed. When it is not, the window
        // is shown with the results it has.
        if (PrepareForRecompare(*view, 1)) {
            DoComparison(*view, false);
        }
        CProtocolDiffHelper::ShowProtocolDiff(view->GetDiffDocument());
        if (CSplittedProtocolView* splitted = view->GetDiffDocument()->GetSplittedView()) {
            splitted->SetSelection(view);
        }
    });
}

// Compares again in place, in the window that exists. The mode is passed to PrepareForRecompare;
// quiet keeps a failed comparison from showing a message box.
void CProtocolViewComparisons::Refresh(iDiagramView& shown, int mode, bool quiet, bool syncSelection) {
    kestrel::guarded(kClass, u"RefreshProtocolDiff", [&] {
        CWyvNetView* view = protocolView(shown);
        if (view == nullptr || view->GetDiffDocument() == nullptr) {
            return;
        }
        if (PrepareForRecompare(*view, mode)) {
            DoComparison(*view, quiet);
        }
        // The comparison is asked for again, since it may have changed during the run above. The
        // selection is synchronised even when no new run was needed.
        if (syncSelection && view->GetDiffDocument() != nullptr) {
            if (CSplittedProtocolView* splitted = view->GetDiffDocument()->GetSplittedView()) {
                splitted->SetSelection(view);
            }
        }
    });
}

// Brings the left side up to date where the mode asks for it and tells whether DoComparison should
// run. Subprotocol windows give false: their comparison belongs to the top-level window.
bool CProtocolViewComparisons::PrepareForRecompare(CWyvNetView& view, int mode) {
    return kestrel::guarded(kClass, u"PrepareForRecompare", [&] {
        CWyvNetDoc* doc = view.GetWyvNetDoc();
        CWyvNetDiffDoc* diff = view.GetDiffDocument();
        CProtocolComparer* comparer = diff != nullptr ? diff->GetProtocolComparer() : nullptr;
        if (doc == nullptr || comparer == nullptr || doc->IsSubprotocolDocument()) {
            return false;
        }
        view.setFocus();
        // Comes before the time check below, so that the check and the copy both see the document
        // with its edits written in.
        if (doc->isModified()) {
            doc->UpdateProtocol();
        }
        if (mode == 1) {
            // Mode 1 is only a question, replaced here by the comparer's answer for the document's
            // present time.
            mode = comparer->GetRecompareMode(doc->GetLastModifiedTime());
        }
        // Bit 2 means that the left side is read anew: modes 2 and 3 do that and compare, another
        // mode that is not 0 compares the sides as they are, and 0 does nothing.
        if ((mode & 2) != 0 && doc->GetRootNode() != nullptr) {
            CProtocolComparer::CDiffProtocolInfo& left = comparer->GetLeftSide();
            // A copy again, so later edits in the protocol window do not reach the comparison.
            left.SetDiffProtocol(doc->GetRootNode()->GetComponentInfo(), doc->GetServerConnection(), true, false);
            left.SetTitle(doc->GetTitle().c_str());
            left.SetGuid(doc->GetRootNode()->GetGUID().c_str());
            // The time stamp follows once the comparison succeeds (DoComparison): after a failure
            // the next refresh still sees the document as changed and tries again.
        }
        return mode != 0;
    });
}

// Runs the comparison and, when it succeeds, brings the window up to date. Both callers come here
// only after PrepareForRecompare returned true, so a missing comparer is an error and throws.
bool CProtocolViewComparisons::DoComparison(CWyvNetView& view, bool quiet) {
    return kestrel::guarded(kClass, u"DoComparison", [&] {
        CWyvNetDiffDoc* diff = view.GetDiffDocument();
        CProtocolComparer* comparer = diff != nullptr ? diff->GetProtocolComparer() : nullptr;
        if (comparer == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::WideString error;
        // On failure the panes, the list and the time stamp are left alone, so the window keeps
        // what it showed.
        if (!comparer->Compare(error)) {
            if (!quiet) {
                showFailure(&view, error);
            }
            return false;
        }
        // Every comparison run takes the left side from the document as it stands.
        if (CWyvNetDoc* doc = view.GetWyvNetDoc()) {
            comparer->SetLeftTakenAt(doc->GetLastModifiedTime());
        }
        // The panes draw the sides again: the left one may have been read anew.
        if (CSplittedProtocolView* splitted = diff->GetSplittedView()) {
            splitted->RedrawSides();
        }
        // Follows the redrawing of the panes, so the refreshed results meet diagrams of the sides
        // just compared. It starts again at the top level with no difference chosen.
        diff->Refresh(CProtocolComparer::TopLevel, -1, nullptr, nullptr, false);
        return true;
    });
}

// Closes the comparison window from the side of its protocol view; without a comparison it does
// nothing.
void CProtocolViewComparisons::Close(iDiagramView& shown) {
    kestrel::guarded(kClass, u"CloseProtocolDiff", [&] {
        CWyvNetView* view = protocolView(shown);
        CWyvNetDiffDoc* diff = view != nullptr ? view->GetDiffDocument() : nullptr;
        if (diff == nullptr) {
            return;
        }
        // Both links are cut before the window closes, so that by then neither the view nor the
        // comparison's document still refers to the other.
        view->SetDiffDocument(nullptr);
        diff->SetOwnerView(nullptr);
        for (appframe::View* shownBy : diff->views()) {
            // Climbs from the view to the nearest child frame around it, which is the window to
            // close.
            for (QWidget* w = shownBy; w != nullptr; w = w->parentWidget()) {
                if (auto* frame = qobject_cast<appframe::ChildFrame*>(w)) {
                    frame->close();
                    // Leaves at once after closing, so neither diff nor its list of views is
                    // touched again once the window may have taken them along.
                    return;
                }
            }
        }
    });
}

CProtocolComparer* CProtocolViewComparisons::GetDiffWndComparer(const QWidget* window) {
    // FrameOf takes a pointer that is not const because it may return the widget itself. It only
    // walks up the parents, so the window is not changed, and null gives null.
    const CChildDiffFrame* frame = CChildDiffFrame::FrameOf(const_cast<QWidget*>(window));
    return frame != nullptr ? frame->GetProtocolComparer() : nullptr;
}
