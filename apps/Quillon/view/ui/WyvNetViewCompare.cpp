// CWyvNetView: the comparison of the view's protocol, in a comparison window attached to the view,
// which the comparison windows (iComparisonWindows) open, refresh and close.
#include "core/ui/ComparisonWindows.h"
#include "view/ui/WyvNetViewPrivate.h"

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

const CWyvNetView::SubDiffPaneOpener& CWyvNetView::GetSubDiffPaneOpener() { return subDiffPaneOpener(); }

bool CWyvNetView::OpenToSubDiffWindow(CWyvNetView& from, CWyvNetView& top) {
    return iComparisonWindows::Get().OpenSubprotocolPane(from, top);
}

void CWyvNetView::OnCompareSubprotocols() { iComparisonWindows::Get().CompareSubprotocols(*this); }

void CWyvNetView::CompareProtocols(kestrel::iComponentInfo* other) { iComparisonWindows::Get().Open(*this, other); }

void CWyvNetView::SwitchView() { iComparisonWindows::Get().Switch(*this); }

void CWyvNetView::RefreshProtocolDiff(int mode, bool quiet, bool syncSelection) {
    iComparisonWindows::Get().Refresh(*this, mode, quiet, syncSelection);
}

void CWyvNetView::CloseProtocolDiff() { iComparisonWindows::Get().Close(*this); }

void CWyvNetView::ClearDiffDocument(CWyvNetDiffDoc* doc) {
    if (doc == d->m_diffDocument) {
        d->m_diffDocument = nullptr;
    }
}
