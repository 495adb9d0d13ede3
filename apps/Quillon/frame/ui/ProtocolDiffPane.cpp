// CProtocolDiffPane: one level's differences of a comparison, as a tree.
#include "frame/ui/ProtocolDiffPane.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "compare/ui/ChildDiffFrame.h"
#include "compare/ui/SplittedProtocolView.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/MainFrame.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Lists the differences a comparer reports for one level as tree rows and keeps the pane's caption
// in step with them. ShowLevel stores the comparison and the level and then calls fill, which
// rebuilds the whole tree from those two members. When the pane becomes visible without a
// comparison, showEvent reaches OnShowPane, which takes the comparison of the active window along
// the same path. A click on a row without a parent leads back to the comparison window through
// showInWindow.
constexpr const char16_t* kClass = u"CProtocolDiffPane";

// The name of the protocol at the level on the comparison's left side: its display name, each
// subprotocol's on the way.
kestrel::WideString levelName(const CProtocolComparer& comparer, const kestrel::WideString& level) {
    const kestrel::iProtocolInfo* protocol = comparer.GetSide(CProtocolComparer::LeftSide).GetProtocol();
    kestrel::WideString name = comparer.GetSide(CProtocolComparer::LeftSide).GetTitle();
    // The top level has no ids to walk, so the title alone is its name.
    if (level == CProtocolComparer::TopLevel) {
        return name;
    }
    std::uint32_t from = 0;
    // For "4:7" the first pass reads "4" and sets from to 2; the second finds no colon, reads "7"
    // up to length 3 and sets from to 4, which ends the loop. A member that is no protocol ends it
    // too, since nothing can be looked up below it.
    while (protocol != nullptr && from <= level.getLength()) {
        std::uint32_t colon = level.find(u":", from);
        if (colon == kestrel::WideString::npos) {
            colon = level.getLength();
        }
        kestrel::WideString id;
        level.mid(from, colon - from, id);
        kestrel::iComponentInfo* member = protocol->getComponentByLocalID(appframe::toQString(id).toInt());
        // An id the protocol does not know stops the walk; the name keeps the parts found so far.
        if (member == nullptr) {
            break;
        }
        name += u" / ";
        name += member->getDisplayName() != nullptr ? member->getDisplayName() : member->getName();
        protocol = static_cast<kestrel::iProtocolInfo*>(member->findAs(kestrel::iProtocolInfo::Tag()));
        from = colon + 1;
    }
    return name;
}

}  // namespace

CProtocolDiffPane::CProtocolDiffPane(kestrel::WideString helpTopic)
    : iWyvNetCaptionPane(WyvNetPanes::ProtocolComparison, 0, std::move(helpTopic)), m_tree(new QTreeWidget(this)) {
    m_tree->setObjectName(QStringLiteral("ProtocolDiffTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Child rows are the further lines of a difference, so a click on one does nothing.
        if (item != nullptr && item->parent() == nullptr) {
            showInWindow(m_tree->indexOfTopLevelItem(item));
        }
    });
}

void CProtocolDiffPane::ShowLevel(CWyvNetDiffDoc* comparison, const kestrel::WideString& level) {
    kestrel::guarded(kClass, u"ShowLevel", [&] {
        m_comparison = comparison;
        m_level = level.isEmpty() ? kestrel::WideString(CProtocolComparer::TopLevel) : level;
        fill();
    });
}

void CProtocolDiffPane::OnShowPane(bool shown) {
    kestrel::guardedCatch(kClass, u"OnShowPane", [&] {
        CMainFrame* frame = CMainFrame::Find();
        // A comparison already on display is kept, whichever window is in front. Once its document
        // is destroyed the weak pointer reads null, and the next showing takes a new one.
        if (!shown || !m_comparison.isNull() || frame == nullptr) {
            return;
        }
        auto* front = CChildDiffFrame::FrameOf(frame->GetMdiArea().currentSubWindow());
        CSplittedProtocolView* view = front != nullptr ? front->GetSplittedView() : nullptr;
        if (view != nullptr) {
            ShowLevel(view->GetDocument(), kestrel::WideString(CProtocolComparer::TopLevel));
        }
    });
}

// Shown from the pane menu (or its tab brought to the front), the pane has its comparison.
void CProtocolDiffPane::showEvent(QShowEvent* event) {
    iWyvNetCaptionPane::showEvent(event);
    OnShowPane(true);
}

void CProtocolDiffPane::fill() {
    m_tree->clear();
    // The document may have gone since ShowLevel, so the pointer is tested at each fill; without a
    // comparer the tree stays empty and the caption falls back to the plain pane name.
    const CProtocolComparer* comparer = !m_comparison.isNull() ? m_comparison->GetProtocolComparer() : nullptr;
    if (comparer == nullptr) {
        SetTitle(GetPaneName().c_str());
        return;
    }
    kestrel::WideString title = GetPaneName();
    title += u" - ";
    title += levelName(*comparer, m_level);
    SetTitle(title.c_str());
    const std::uint32_t count = comparer->GetDiffItemCount(m_level.c_str());
    for (std::uint32_t i = 0; i < count; ++i) {
        const QStringList lines = appframe::toQString(comparer->GetDiffText(m_level.c_str(), static_cast<int>(i)))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.isEmpty()) {
            continue;
        }
        // Rows count from 1. The number is substituted before the text, so a percent sign with a
        // digit inside the text is not taken for a placeholder.
        auto* row = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("%1. %2").arg(i + 1).arg(lines.front())});
        for (qsizetype line = 1; line < lines.size(); ++line) {
            new QTreeWidgetItem(row, QStringList{lines[line].trimmed()});
        }
    }
    if (count == 0) {
        new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("No differences")});
    }
    m_tree->expandAll();
}

void CProtocolDiffPane::showInWindow(int index) {
    kestrel::guardedCatch(kClass, u"showInWindow", [&] {
        CSplittedProtocolView* view = !m_comparison.isNull() ? m_comparison->GetSplittedView() : nullptr;
        // Another level's row numbers mean nothing to the window, which shows the top level, so
        // such clicks are ignored.
        if (view == nullptr || m_level != CProtocolComparer::TopLevel) {
            return;
        }
        if (CChildDiffFrame* frame = CChildDiffFrame::FrameOf(view); frame != nullptr && frame->mdiArea() != nullptr) {
            frame->mdiArea()->setActiveSubWindow(frame);
        }
        view->ShowDiff(index);
    });
}

QStringList CProtocolDiffPane::Lines() const {
    QStringList lines;
    // Two depths are read because fill builds no deeper: a difference with lines "a" and "b" comes
    // out as "1. a | b".
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(row);
        QStringList parts{item->text(0)};
        for (int child = 0; child < item->childCount(); ++child) {
            parts.append(item->child(child)->text(0));
        }
        lines.append(parts.join(QStringLiteral(" | ")));
    }
    return lines;
}
