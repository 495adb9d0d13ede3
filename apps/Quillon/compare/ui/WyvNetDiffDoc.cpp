// CWyvNetDiffDoc: the comparison window's document and the side documents of its panes.
#include "compare/ui/WyvNetDiffDoc.h"

#include "appframe/Text.h"
#include "compare/ui/SplittedProtocolView.h"
#include "document/model/DocumentRules.h"
#include "view/ui/WyvNetView.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kClass = u"CWyvNetDiffDoc";
}  // namespace

CWyvNetDiffDoc::CWyvNetDiffDoc() = default;

// The protocol view forgets its comparison, so that its next "Compare" opens a new window.
CWyvNetDiffDoc::~CWyvNetDiffDoc() {
    kestrel::guardedDestructor(kClass, [&] {
        if (m_ownerView != nullptr) {
            m_ownerView->ClearDiffDocument(this);
        }
    });
}

void CWyvNetDiffDoc::SetProtocolComparer(kestrel::Ptr<CProtocolComparer> comparer) {
    m_comparer = std::move(comparer);
}

CProtocolComparer* CWyvNetDiffDoc::GetProtocolComparer() const {
    return m_comparisonDoc != nullptr ? m_comparisonDoc->GetProtocolComparer() : m_comparer.get();
}

CProtocolComparer* CWyvNetDiffDoc::GetProtocolComparer(appframe::Document* document) {
    const auto* diff = dynamic_cast<CWyvNetDiffDoc*>(document);
    return diff != nullptr ? diff->GetProtocolComparer() : nullptr;
}

CSplittedProtocolView* CWyvNetDiffDoc::GetSplittedView() const {
    for (appframe::View* view : views()) {
        if (auto* splitted = dynamic_cast<CSplittedProtocolView*>(view)) {
            return splitted;
        }
    }
    return nullptr;
}

void CWyvNetDiffDoc::Refresh(const char16_t*, int, const void*, const void*, bool) {
    kestrel::guarded(kClass, u"Refresh", [&] {
        if (CSplittedProtocolView* view = GetTopLevelDoc()->GetSplittedView()) {
            view->UpdateDiffResults();
        }
    });
}

void CWyvNetDiffDoc::UpdateDiffBannerPane(CProtocolComparer::Side side, const char16_t* level, bool) {
    kestrel::guarded(kClass, u"UpdateDiffBannerPane", [&] {
        CSplittedProtocolView* view = GetTopLevelDoc()->GetSplittedView();
        const CProtocolComparer* comparer = GetProtocolComparer();
        if (view == nullptr || comparer == nullptr) {
            return;
        }
        const std::uint32_t count = comparer->GetDiffItemCount(level);
        kestrel::WideString status;
        if (!comparer->HasCompared()) {
            status = u"Not compared";
        } else if (count == 0) {
            status = u"The protocols are identical";
        } else if (comparer->GetCurrentDiff() < 0) {
            status.format(u"%u difference(s)", count);
        } else {
            status.format(u"Difference %d of %u: ", comparer->GetCurrentDiff() + 1, count);
            kestrel::WideString text = comparer->GetDiffText(level, comparer->GetCurrentDiff());
            text.trimLeft();
            text.trimRight();
            status += text;
        }
        view->GetBanner(side)->SetBannerText(comparer->GetSide(side).GetTitle(), status);
    });
}

void CWyvNetDiffDoc::SetDiffTitle(CWyvNetDoc* viewDocument, bool) {
    kestrel::guarded(kClass, u"SetDiffTitle", [&] {
        CProtocolComparer* comparer = GetProtocolComparer();
        if (comparer == nullptr) {
            return;
        }
        if (viewDocument != nullptr) {
            comparer->GetLeftSide().SetTitle(viewDocument->GetTitle().c_str());
        }
        // The window (and its tab) reads as the diagram of the base side, at the right, reads: the
        // side's title as a protocol window shows its own, after its last path delimiter. The
        // banners give both sides' whole titles.
        SetTitle(comparer->GetRightSide().GetTitle().c_str());
        // Its tab names both sides, so that it does not read as a window of the base side.
        const CWyvNetDocRules::TabLabel tab = CWyvNetDocRules::ComparisonTabLabel(
            comparer->GetLeftSide().GetTitle().c_str(), comparer->GetRightSide().GetTitle().c_str());
        setTabLabel(appframe::toQString(tab.text), appframe::toQString(tab.toolTip));
    });
}
