// CWyvNetTiledView: one side of a comparison window.
#include "compare/ui/WyvNetTiledView.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include "compare/model/ComparisonDisplaySwitches.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "appframe/ChildFrame.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"
#include "diagram/GoBitmap.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {
constexpr const char16_t* kClass = u"CWyvNetTiledView";

// The pane draws a copy of its side: drawing fills in what a window fills in, and the side must
// stay as it was read for the comparisons that follow.
kestrel::Ptr<kestrel::iComponentInfo> shownCopy(kestrel::iComponentInfo* model) {
    if (model == nullptr) {
        return kestrel::Ptr<kestrel::iComponentInfo>();
    }
    kestrel::Object* copied = model->clone();
    return kestrel::Ptr<kestrel::iComponentInfo>(
        static_cast<kestrel::iComponentInfo*>(copied->getAs(kestrel::iComponentInfo::Tag())));
}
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
        doc->SetProtocolNode(shownCopy(info.GetModel()).get(), info.GetServer());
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
        doc->SetProtocolNode(shownCopy(info.GetModel()).get(), info.GetServer());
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
    const CProtocolComparer* diffs = comparer();
    if (doc == nullptr || diffs == nullptr) {
        return;
    }
    const ComparisonDisplaySwitches& switches = ComparisonDisplaySwitches::Get();
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    painter.save();
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        const CGoBitmap* icon = nodes[i]->GetIcon();
        const int label = nodes[i]->GetDiffState().GetLabelNumber();
        if (icon == nullptr || label <= 0) {
            continue;
        }
        // Document y grows upwards; the painter's downwards.
        const GoRect box = icon->GetBoundingRect();
        const QRect shown = QRect(QPoint(box.left, -box.top), QPoint(box.right, -box.bottom)).normalized();
        if (switches.nodeMarker) {
            painter.setPen(QPen(QColor(0xE0, 0x40, 0x00), 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(shown.adjusted(-5, -5, 5, 5));
        }
        // A branch order change has no label (its style raises): painting never throws.
        const CProtocolComparer::DiffType kind = diffs->GetDiffType(m_level.c_str(), label - 1);
        const int style =
            kind == kestrel::iProtocolDiffItem::BranchOrderChange ? -1 : ComparisonLabels::StyleOf(kind);
        if (style >= 0) {
            kestrel::WideString text;
            CProtocolDiffHelper::GetDiffLabel(nodes[i], text);
            drawDiffLabel(painter, shown, appframe::toQString(text), style, switches);
        }
    }
    painter.restore();
}

// The label in a box centred on the chosen corner (or edge) of the icon.
void CWyvNetTiledView::drawDiffLabel(QPainter& painter, const QRect& icon, const QString& text, int style,
                                     const ComparisonDisplaySwitches& switches) {
    const QFontMetrics metrics(painter.font());
    const QSize size(metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
    const ComparisonLabels::Place place = ComparisonLabels::LabelPlace(switches.labelCorner);
    const int x = place.horizontal < 0   ? icon.left() - size.width() / 2
                  : place.horizontal > 0 ? icon.right() - size.width() / 2
                                         : icon.center().x() - size.width() / 2;
    const int y = place.vertical < 0 ? icon.top() - size.height() / 2 : icon.bottom() - size.height() / 2;
    const ComparisonLabels::Colours colours = ComparisonLabels::LabelColours(style, switches.labelColour);
    const QRect box(QPoint(x, y), size);
    painter.setPen(QPen(QColor::fromRgb(colours.text), 1));
    painter.setBrush(QColor::fromRgb(colours.background));
    painter.drawRoundedRect(box, 3, 3);
    painter.drawText(box, Qt::AlignCenter, text);
}

void CWyvNetTiledView::OnGoToOriginalProtocol() {
    kestrel::guardedCatch(kClass, u"OnGoToOriginalProtocol", [&] {
        CWyvNetView* owner = m_comparisonDoc != nullptr ? m_comparisonDoc->GetOwnerView() : nullptr;
        // The protocol window: the child frame that holds the protocol's view.
        for (QWidget* widget = owner; widget != nullptr; widget = widget->parentWidget()) {
            if (auto* frame = qobject_cast<appframe::ChildFrame*>(widget)) {
                if (frame->mdiArea() != nullptr) {
                    frame->mdiArea()->setActiveSubWindow(frame);
                }
                return;
            }
        }
    });
}
