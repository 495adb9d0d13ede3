// CWyvNetTiledView: one side of a comparison window.
#include "WyvNetTiledView.h"

#include <QtGui/QPainter>

#include "ChildFrame.h"
#include "DiagramLinks.h"
#include "LinkNode.h"
#include "WyvNetDiffDoc.h"
#include "appframe/MdiArea.h"
#include "diagram/GoBitmap.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {
constexpr const char16_t* kClass = u"CWyvNetTiledView";
}  // namespace

CProtocolComparer* CWyvNetTiledView::comparer() const {
    return m_comparisonDoc != nullptr ? m_comparisonDoc->GetProtocolComparer() : nullptr;
}

void CWyvNetTiledView::OnInitView(CSplittedProtocolView*, CProtocolComparer::Side side, const char16_t* level,
                                  CWyvNetDiffDoc* comparisonDoc) {
    kestrel::guarded(kClass, u"OnInitView", [&] {
        if (comparisonDoc == nullptr || comparisonDoc->GetProtocolComparer() == nullptr || document() != nullptr) {
            kestrel::throwNullDereference();
        }
        m_side = side;
        m_level = level;
        m_comparisonDoc = comparisonDoc;
        const CProtocolComparer::CDiffProtocolInfo& info = comparisonDoc->GetProtocolComparer()->GetSide(side);
        // The side document lives as long as this view, its only one.
        auto* doc = new CWyvNetDiffDoc;
        doc->SetComparisonDocument(comparisonDoc);
        attach(*doc);
        doc->SetProtocolNode(info.GetModel(), info.GetServer());
        doc->SetTitle(info.GetTitle().c_str());
        onInitialUpdate();
        DrawProtocol(true, false);
    });
}

void CWyvNetTiledView::ReloadSide() {
    kestrel::guarded(kClass, u"ReloadSide", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        const CProtocolComparer* diffs = comparer();
        if (doc == nullptr || diffs == nullptr) {
            return;
        }
        const CProtocolComparer::CDiffProtocolInfo& info = diffs->GetSide(m_side);
        const int scale = GetScale();
        doc->SetProtocolNode(info.GetModel(), info.GetServer());
        doc->SetTitle(info.GetTitle().c_str());
        doc->ClearAndRedrawProtocol(true, nullptr, true, false, false);
        ChangeScale(scale);
    });
}

void CWyvNetTiledView::UpdateDiffResults() {
    kestrel::guarded(kClass, u"UpdateDiffResults", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        const CProtocolComparer* diffs = comparer();
        if (doc == nullptr || diffs == nullptr) {
            return;
        }
        GoPosition pos = doc->GetFirstObjectPos();
        while (CGoObject* object = doc->GetNextObjectAtTop(pos)) {
            if (auto* node = dynamic_cast<CLinkNode*>(object)) {
                node->UpdateDiffState(m_side, m_level.c_str(), *diffs);
            } else if (auto* link = dynamic_cast<CLink*>(object)) {
                link->UpdateDiffState(m_side, m_level.c_str(), *diffs);
            }
        }
        widget()->update();
    });
}

bool CWyvNetTiledView::IsADifferenceNode(CLinkNode* node) const {
    const CProtocolComparer* diffs = comparer();
    int label = 0;
    return node != nullptr && diffs != nullptr &&
           diffs->IsADifferenceNode(m_side, m_level.c_str(), node->GetLocalID(), label) >= 0;
}

void CWyvNetTiledView::DoDrawViewObjects(QPainter& painter, const GoRect& area) {
    CWyvNetView::DoDrawViewObjects(painter, area);
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr) {
        return;
    }
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    painter.save();
    painter.setPen(QPen(QColor(0xE0, 0x40, 0x00), 3));
    painter.setBrush(Qt::NoBrush);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        const CGoBitmap* icon = nodes[i]->GetIcon();
        if (icon == nullptr || nodes[i]->GetDiffState().GetLabelNumber() <= 0) {
            continue;
        }
        // Document y grows upwards; the painter's downwards.
        const GoRect box = icon->GetBoundingRect();
        painter.drawRect(QRect(QPoint(box.left, -box.top), QPoint(box.right, -box.bottom)).adjusted(-5, -5, 5, 5));
    }
    painter.restore();
}

CLinkNode* CWyvNetTiledView::FindNode(int localId) const {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr || localId < 0) {
        return nullptr;
    }
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (nodes[i]->GetLocalID() == localId) {
            return nodes[i];
        }
    }
    return nullptr;
}

void CWyvNetTiledView::OnGoToOriginalProtocol() {
    kestrel::guardedCatch(kClass, u"OnGoToOriginalProtocol", [&] {
        CWyvNetView* owner = m_comparisonDoc != nullptr ? m_comparisonDoc->GetOwnerView() : nullptr;
        CChildFrame* frame = owner != nullptr ? CChildFrame::FrameOfDocument(owner->GetWyvNetDoc()) : nullptr;
        if (frame != nullptr && frame->mdiArea() != nullptr) {
            frame->mdiArea()->setActiveSubWindow(frame);
        }
    });
}
