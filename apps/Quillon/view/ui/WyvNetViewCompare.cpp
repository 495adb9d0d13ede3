// CWyvNetView: the comparison of the view's protocol, in a comparison window attached to the view.
#include "compare/ui/ChildDiffFrame.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "frame/ui/ChildFrame.h"
#include "connection/model/ComponentDefStruct.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "nodes/ui/ProtocolNode.h"
#include "compare/ui/SplittedProtocolView.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "document/ui/WyvNetDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "frame/ui/WndTabs.h"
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

constexpr const char16_t* kClass = u"CWyvNetView";

void showFailure(QWidget* parent, const kestrel::WideString& reason) {
    kestrel::WideString text;
    text.format(CWyvNetView::kComparisonFailed, reason.isEmpty() ? u"Unknown reason" : reason.c_str());
    appframe::MessageBox(QString(), appframe::toQString(text)).exec(parent);
}

// The view of the top-level window above a subprotocol window, or null.
CWyvNetView* topLevelView(CWyvNetDoc* doc) {
    CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
    CWyvNetDoc* top = root != nullptr ? root->GetTopLevelDocument() : nullptr;
    return top != nullptr && top != doc ? top->GetView() : nullptr;
}

}  // namespace

const char16_t* const CWyvNetView::kComparisonFailed = u"Protocol comparison failed: \n\n%ls";

namespace {
CWyvNetView::SubDiffPaneOpener& subDiffPaneOpener() {
    static CWyvNetView::SubDiffPaneOpener opener;
    return opener;
}
}  // namespace

CWyvNetView::SubDiffPaneOpener CWyvNetView::SetSubDiffPaneOpener(SubDiffPaneOpener opener) {
    SubDiffPaneOpener previous = std::move(subDiffPaneOpener());
    subDiffPaneOpener() = std::move(opener);
    return previous;
}

bool CWyvNetView::OpenToSubDiffWindow(CWyvNetView& from, CWyvNetView& top) {
    return kestrel::guarded(kClass, u"OpenToSubDiffWindow", [&] {
        CWyvNetDiffDoc* diff = top.GetDiffDocument();
        CProtocolComparer* comparer = diff != nullptr ? diff->GetProtocolComparer() : nullptr;
        CWyvNetDoc* doc = from.GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (comparer == nullptr || root == nullptr) {
            return false;
        }
        const kestrel::WideString id = root->GetRuntimeID();
        int index = -1;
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
        if (!CViewRules::SubprotocolDiffHasOwnPane(kind) || !subDiffPaneOpener()) {
            return false;
        }
        return subDiffPaneOpener()(*diff, id, from);
    });
}

void CWyvNetView::OnCompareSubprotocols() {
    catchForWindow(kClass, u"OnCompareSubprotocols", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolNode* node = GetHookedProtocolNode(false);
        if (doc == nullptr || node == nullptr || !node->IsModified()) {
            return;
        }
        std::unique_ptr<CProtocolComparer> comparer;
        CProtocolDiffHelper::CreateProtocolComparer(comparer, false);
        if (comparer == nullptr) {
            return;
        }
        CQNServerConnection* server = doc->GetServerConnection();
        comparer->GetLeftSide().SetDiffProtocol(node->GetComponentInfo(), server, true, true);
        // The proposal for the other side: the database's version at the node's path on this
        // window's server. There is no dialog yet to choose another, so the proposal is taken.
        const kestrel::WideString path = node->GetComponentPath();
        CProtocolComparer::CDiffProtocolInfo& right = comparer->GetRightSide();
        right.SetPath(path.c_str());
        right.SetTitle(path.c_str());
        right.SetDiffProtocol(nullptr, server, false, true);
        kestrel::Ptr<kestrel::iComponentInfo> base;
        kestrel::WideString error;
        if (!comparer->LoadProtocolFromDiffInfo(CProtocolComparer::RightSide, base, error) || base.get() == nullptr) {
            if (!error.isEmpty()) {
                showFailure(this, error);
            }
            return;
        }
        if (!CProtocolDiffHelper::CompareProtocols(comparer->GetLeftSide().GetModel(), node->GetName().c_str(), base.get(),
                                                   path.c_str(), server, 1, &error)) {
            showFailure(this, error);
        }
    });
}

void CWyvNetView::PrepareComparer(std::unique_ptr<CProtocolComparer>& comparer, kestrel::WideString& itemPath) {
    kestrel::guarded(kClass, u"PrepareComparer", [&] {
        itemPath = u"";
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (root == nullptr) {
            kestrel::throwNullDereference();
        }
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
        comparer->SetLeftTakenAt(doc->GetLastModifiedTime());
        const int version = doc->GetSourceVersion();
        const kestrel::WideString guid = root->GetGUID();
        CMainFrame* frame = CMainFrame::Find();
        if (frame == nullptr || !(version == -4 || version >= -2) || guid.equalsNoCase(VLT_ProtocolGUID)) {
            return;
        }
        const ComponentDefStruct* item = frame->ExplorerFindItemPath(root->GetComponentPath().c_str());
        if (item == nullptr) {
            item = frame->ExplorerFindItemPathByGuid(guid.c_str(), false, false);
        }
        if (item == nullptr) {
            return;
        }
        itemPath = item->path;
        // A component inside a package is compared with the package's version.
        if (item->FindSlash()) {
            left.SetSourceVersion(1);
        }
    });
}

void CWyvNetView::CompareProtocols(kestrel::iComponentInfo* other) {
    kestrel::guarded(kClass, u"CompareProtocols", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || doc->GetRootNode() == nullptr) {
            return;
        }
        const appframe::WaitCursor wait;
        if (doc->IsSubprotocolDocument()) {
            if (CWyvNetView* top = topLevelView(doc)) {
                top->CompareProtocols(nullptr);
                OpenToSubDiffWindow(*this, *top);
            }
            return;
        }
        setFocus();
        if (doc->isModified()) {
            doc->UpdateProtocol();
        }
        if (m_diffDocument != nullptr && other == nullptr) {
            // "Recompare": the comparison takes the protocol window as it stands now.
            RefreshProtocolDiff(2, false, false);
        }
        if (m_diffDocument == nullptr) {
            std::unique_ptr<CProtocolComparer> comparer;
            kestrel::WideString itemPath;
            PrepareComparer(comparer, itemPath);
            CProtocolComparer::CDiffProtocolInfo& right = comparer->GetRightSide();
            kestrel::WideString error;
            if (other != nullptr) {
                // A copy: the caller's protocol may be another window's, still being edited.
                right.SetDiffProtocol(other, doc->GetServerConnection(), true, false);
            } else {
                kestrel::Ptr<kestrel::iComponentInfo> base;
                if (!comparer->ConfigureDiff(itemPath.c_str(), error)) {
                    appframe::MessageBox(QString(), appframe::toQString(error)).exec(this);
                    return;
                }
                if (!comparer->LoadBaseProtocol(base, error) || base.get() == nullptr) {
                    if (!error.isEmpty()) {
                        showFailure(this, error);
                    }
                    return;
                }
            }
            CWyvNetDiffDoc* diff = CProtocolDiffHelper::OpenComparison(std::move(comparer), this, error);
            if (diff == nullptr) {
                showFailure(this, error);
                return;
            }
            m_diffDocument = diff;
            // The comparison's tab stands right behind its protocol window's.
            if (CWndTabs* tabs = CWndTabs::Get()) {
                tabs->SetWindowsAdjacent(CChildFrame::FrameOfDocument(doc),
                                         CChildDiffFrame::FrameOf(diff->GetSplittedView()));
            }
        }
        CProtocolDiffHelper::ShowProtocolDiff(m_diffDocument);
        if (CSplittedProtocolView* splitted = m_diffDocument->GetSplittedView()) {
            splitted->SetSelection(this);
        }
    });
}

void CWyvNetView::SwitchView() {
    kestrel::guarded(kClass, u"SwitchView", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        const appframe::WaitCursor wait;
        if (doc->IsSubprotocolDocument()) {
            if (CWyvNetView* top = topLevelView(doc)) {
                top->SwitchView();
                OpenToSubDiffWindow(*this, *top);
            }
            return;
        }
        if (m_diffDocument == nullptr) {
            return;
        }
        if (PrepareForRecompare(1)) {
            DoComparison(false);
        }
        CProtocolDiffHelper::ShowProtocolDiff(m_diffDocument);
        if (CSplittedProtocolView* splitted = m_diffDocument->GetSplittedView()) {
            splitted->SetSelection(this);
        }
    });
}

void CWyvNetView::RefreshProtocolDiff(int mode, bool quiet, bool syncSelection) {
    kestrel::guarded(kClass, u"RefreshProtocolDiff", [&] {
        if (m_diffDocument == nullptr) {
            return;
        }
        if (PrepareForRecompare(mode)) {
            DoComparison(quiet);
        }
        if (syncSelection && m_diffDocument != nullptr) {
            if (CSplittedProtocolView* splitted = m_diffDocument->GetSplittedView()) {
                splitted->SetSelection(this);
            }
        }
    });
}

bool CWyvNetView::PrepareForRecompare(int mode) {
    return kestrel::guarded(kClass, u"PrepareForRecompare", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolComparer* comparer = m_diffDocument != nullptr ? m_diffDocument->GetProtocolComparer() : nullptr;
        if (doc == nullptr || comparer == nullptr || doc->IsSubprotocolDocument()) {
            return false;
        }
        setFocus();
        if (doc->isModified()) {
            doc->UpdateProtocol();
        }
        if (mode == 1) {
            mode = comparer->GetRecompareMode(doc->GetLastModifiedTime());
        }
        if ((mode & 2) != 0 && doc->GetRootNode() != nullptr) {
            CProtocolComparer::CDiffProtocolInfo& left = comparer->GetLeftSide();
            left.SetDiffProtocol(doc->GetRootNode()->GetComponentInfo(), doc->GetServerConnection(), true, false);
            left.SetTitle(doc->GetTitle().c_str());
            left.SetGuid(doc->GetRootNode()->GetGUID().c_str());
            // The time stamp follows once the comparison succeeds (DoComparison): after a failure
            // the next refresh still sees the document as changed and tries again.
        }
        return mode != 0;
    });
}

bool CWyvNetView::DoComparison(bool quiet) {
    return kestrel::guarded(kClass, u"DoComparison", [&] {
        CProtocolComparer* comparer = m_diffDocument != nullptr ? m_diffDocument->GetProtocolComparer() : nullptr;
        if (comparer == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::WideString error;
        if (!comparer->Compare(error)) {
            if (!quiet) {
                showFailure(this, error);
            }
            return false;
        }
        // Every comparison run takes the left side from the document as it stands.
        if (CWyvNetDoc* doc = GetWyvNetDoc()) {
            comparer->SetLeftTakenAt(doc->GetLastModifiedTime());
        }
        // The panes draw the sides again: the left one may have been read anew.
        if (CSplittedProtocolView* splitted = m_diffDocument->GetSplittedView()) {
            splitted->RedrawSides();
        }
        m_diffDocument->Refresh(CProtocolComparer::TopLevel, -1, nullptr, nullptr, false);
        return true;
    });
}

void CWyvNetView::CloseProtocolDiff() {
    kestrel::guarded(kClass, u"CloseProtocolDiff", [&] {
        CWyvNetDiffDoc* diff = m_diffDocument;
        m_diffDocument = nullptr;
        if (diff == nullptr) {
            return;
        }
        diff->SetOwnerView(nullptr);
        for (appframe::View* view : diff->views()) {
            for (QWidget* w = view; w != nullptr; w = w->parentWidget()) {
                if (auto* frame = qobject_cast<appframe::ChildFrame*>(w)) {
                    frame->close();
                    return;
                }
            }
        }
    });
}

void CWyvNetView::ClearDiffDocument(CWyvNetDiffDoc* doc) {
    if (doc == m_diffDocument) {
        m_diffDocument = nullptr;
    }
}
