// CSplittedProtocolView, CProtocolDiffBannerView and CProtocolDiffListView: the comparison window.
#include "compare/ui/SplittedProtocolView.h"

#include <algorithm>

#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include "nodes/ui/LinkNode.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "compare/ui/WyvNetTiledView.h"
#include "appframe/Text.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CSplittedProtocolView";
// The margin of a diagram scaled to fit its pane, as the fit command of a protocol window.
constexpr int kSplitFitMargin = 6;

// The widget itself counts as being within the pane, and a null widget is within nothing. The walk
// goes up the parent chain, so a focused child deep inside a pane still finds it.
bool isWithin(const QWidget* widget, const QWidget* pane) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == pane) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- Banner and list

CProtocolDiffBannerView::CProtocolDiffBannerView() {
    setObjectName(QStringLiteral("ProtocolDiffBanner"));
    setMargin(4);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC8));
    setPalette(colours);
}

// The label gets rich text, so title and status are escaped first: a "<" in a protocol's name
// shows as typed. Line ends of the status become breaks only after the escaping, which would
// otherwise turn the breaks themselves into visible text. The signal goes out on every call, even
// for the same text; fitBannerRow merges repeated requests.
void CProtocolDiffBannerView::SetBannerText(const kestrel::WideString& title, const kestrel::WideString& status) {
    QString text = QStringLiteral("<b>%1</b>").arg(appframe::toQString(title).toHtmlEscaped());
    if (!status.isEmpty()) {
        text += QStringLiteral("<br>") + appframe::toQString(status).toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                                               QStringLiteral("<br>"));
    }
    setText(text);
    Q_EMIT BannerTextChanged();
}

CProtocolDiffListView::CProtocolDiffListView() { setObjectName(QStringLiteral("ProtocolDiffList")); }

// ---- The comparison window's view

CSplittedProtocolView::CSplittedProtocolView() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rows = new QSplitter(Qt::Vertical, this);
    layout->addWidget(m_rows);
    // A child created with a QSplitter as its parent is inserted into it at once, so the order of
    // creation sets the rows: banners 0, diagrams 1, and the list added below becomes 2. fitRows
    // relies on these three positions.
    auto* banners = new QSplitter(Qt::Horizontal, m_rows);
    auto* diagrams = new QSplitter(Qt::Horizontal, m_rows);
    // Side 0 is the left column and side 1 the right. The same arrays are indexed by
    // CProtocolComparer::Side in the getters, so the two numberings have to agree.
    for (int side = 0; side < 2; ++side) {
        m_banners[side] = new CProtocolDiffBannerView;
        // A long difference scrolls in its banner instead of pushing the diagrams down.
        m_bannerAreas[side] = new QScrollArea;
        m_bannerAreas[side]->setWidgetResizable(true);
        m_bannerAreas[side]->setFrameShape(QFrame::NoFrame);
        m_bannerAreas[side]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With a line spacing of 16 and the banner's margin of 4, for example, the least height is
        // 16 + 2 * 4 = 24.
        m_bannerAreas[side]->setWidget(m_banners[side]);
        // A line of text at least, not the scroll bar's own height.
        m_bannerAreas[side]->setMinimumHeight(m_banners[side]->fontMetrics().lineSpacing() + 2 * m_banners[side]->margin());
        banners->addWidget(m_bannerAreas[side]);
        connect(m_banners[side], &CProtocolDiffBannerView::BannerTextChanged, this, [this] { fitBannerRow(); });
        m_panes[side] = new CWyvNetTiledView;
        diagrams->addWidget(m_panes[side]);
    }
    m_list = new CProtocolDiffListView;
    m_rows->addWidget(m_list);
    // When the window grows, only the diagrams take the extra height; banners and list keep theirs
    // until fitRows shares the rows out again.
    m_rows->setStretchFactor(0, 0);
    m_rows->setStretchFactor(1, 1);
    m_rows->setStretchFactor(2, 0);
    m_rows->setChildrenCollapsible(false);
    // The two diagrams scroll together, so that the same place of both sides stays in view, except
    // while each scrolls to its own object of a difference.
    for (int side = 0; side < 2; ++side) {
        // Each pane leads the other, so the connections run both ways. The echo dies out by
        // itself: one bar moves to 120, the other is set to 120, and setting the first to 120
        // again changes nothing and emits nothing.
        QGraphicsView& from = m_panes[side]->canvas();
        QGraphicsView& to = m_panes[1 - side]->canvas();
        // The following bar is the connection's context: a pane that goes first takes it along.
        const auto follow = [this](QScrollBar* leader, QScrollBar* follower) {
            connect(leader, &QScrollBar::valueChanged, follower, [this, follower](int value) {
                if (!m_scrollingApart) {
                    follower->setValue(value);
                }
            });
        };
        follow(from.horizontalScrollBar(), to.horizontalScrollBar());
        follow(from.verticalScrollBar(), to.verticalScrollBar());
    }
    // Only a row chosen by the user goes on to ShowDiff. m_filling marks the changes this class
    // makes itself, and a negative row means that the list has no current row.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0) {
            ShowDiff(row);
        }
    });
}

CSplittedProtocolView::~CSplittedProtocolView() {
    kestrel::guardedDestructor(kClass, [&] {
        // The splitter owns the panes too, but would delete them only in the QWidget base
        // destructor, after this class's part is gone. A pane deleted here leaves its parent's
        // children, so it isn't deleted twice.
        for (CWyvNetTiledView*& pane : m_panes) {
            delete pane;
            pane = nullptr;
        }
    });
}

void CSplittedProtocolView::resizeEvent(QResizeEvent* event) {
    appframe::View::resizeEvent(event);
    fitBannerRow();
}

void CSplittedProtocolView::fitBannerRow() {
    // Measured once the splitter has placed its rows (on its first showing, after this view's).
    if (!m_fitPending) {
        m_fitPending = true;
        // Queued to run from the event loop, with this view as context, so the call is dropped if
        // the view is destroyed first. Any number of requests before then, such as both banners
        // changing their text, lead to a single fit.
        QMetaObject::invokeMethod(this, [this] { fitRows(); }, Qt::QueuedConnection);
    }
}

void CSplittedProtocolView::fitRows() {
    // Cleared before the measuring and the early returns, so that a later request can always queue
    // another fit.
    m_fitPending = false;
    if (m_rows == nullptr || m_rows->count() != 3) {
        return;
    }
    // While the rows have no height yet there is nothing to share out; the next resize or banner
    // text asks again.
    QList<int> sizes = m_rows->sizes();
    const int total = sizes.value(0) + sizes.value(1) + sizes.value(2);
    if (sizes.size() != 3 || total <= 0) {
        return;
    }
    int wanted = 0;
    for (QScrollArea* area : m_bannerAreas) {
        // The scroll area's full width is used even while a vertical scroll bar narrows its
        // viewport, so the height is measured as if no bar were needed. The taller of the two
        // banners decides for the row.
        const int width = std::max(area->viewport()->width(), area->width());
        wanted = std::max(wanted, area->widget()->heightForWidth(width) + 2 * area->frameWidth());
    }
    // The banners up to a quarter, the list what it has unless the diagrams would keep less than
    // half; the diagrams the rest.
    const int banners = std::min(wanted, std::max(m_rows->widget(0)->minimumSizeHint().height(), total / 4));
    const int listLeast = m_rows->widget(2)->minimumSizeHint().height();
    // (Half of the whole height: the splitter's handles take their part of it.)
    const int half = (m_rows->height() + 1) / 2;
    // Example: total 600, splitter height 610, banners wanting 200, list at 220 with a least
    // height of 60. The banners get 600 / 4 = 150, half is 305, the list min(220, 600 - 150 - 305)
    // = 145, the diagrams the remaining 305. The list never grows here: height that the banners
    // give up goes to the diagrams.
    const int list = std::max(std::min(sizes[2], total - banners - half), std::min(listLeast, sizes[2]));
    const QList<int> fitted{banners, std::max(0, total - banners - list), list};
    if (fitted != sizes) {
        m_rows->setSizes(fitted);
    }
}

// Null while no document is attached or when it is of another type; the callers test for it.
CWyvNetDiffDoc* CSplittedProtocolView::GetDocument() const { return dynamic_cast<CWyvNetDiffDoc*>(document()); }

// Row 0 gives the banner label itself, not the scroll area around it that sits in the splitter.
// The list spans the window and answers for column 0 only.
QWidget* CSplittedProtocolView::GetPane(int row, int column) const {
    if (column < 0 || column > 1) {
        return nullptr;
    }
    switch (row) {
        case 0:
            return m_banners[column];
        case 1:
            return m_panes[column];
        case 2:
            return column == 0 ? m_list : nullptr;
        default:
            return nullptr;
    }
}

CWyvNetTiledView* CSplittedProtocolView::GetDiagramPane(CProtocolComparer::Side side) const { return m_panes[side]; }

CProtocolDiffBannerView* CSplittedProtocolView::GetBanner(CProtocolComparer::Side side) const {
    return m_banners[side];
}

int CSplittedProtocolView::GetActivePane() const {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !isWithin(focus, this)) {
        return -1;
    }
    return isWithin(focus, m_panes[0]) || isWithin(focus, m_banners[0]) ? 0 : 1;
}

void CSplittedProtocolView::OnInitialComparison(int scale) {
    kestrel::guarded(kClass, u"OnInitialComparison", [&] {
        CWyvNetDiffDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetProtocolComparer() == nullptr) {
            kestrel::throwNullDereference();
        }
        // The panes are set up before the scale and the results, because ChangeScale and
        // UpdateDiffResults pass over a pane without a document.
        m_panes[1]->OnInitView(this, CProtocolComparer::RightSide, CProtocolComparer::TopLevel, doc);
        m_panes[0]->OnInitView(this, CProtocolComparer::LeftSide, CProtocolComparer::TopLevel, doc);
        ChangeScale(scale);
        UpdateDiffResults();
    });
}

// Leaves the list and the banners as they are; UpdateDiffResults renews those.
void CSplittedProtocolView::RedrawSides() {
    kestrel::guarded(kClass, u"RedrawSides", [&] {
        for (CWyvNetTiledView* pane : m_panes) {
            if (pane->document() != nullptr) {
                pane->ReloadSide();
            }
        }
    });
}

void CSplittedProtocolView::UpdateDiffResults() {
    kestrel::guarded(kClass, u"UpdateDiffResults", [&] {
        for (CWyvNetTiledView* pane : m_panes) {
            if (pane->document() != nullptr) {
                pane->UpdateDiffResults();
            }
        }
        fillDiffList();
        updateBanners();
    });
}

bool CSplittedProtocolView::CanNavigateDiff(int direction) const {
    const CWyvNetDiffDoc* doc = GetDocument();
    const CProtocolComparer* comparer = doc != nullptr ? doc->GetProtocolComparer() : nullptr;
    return comparer != nullptr && comparer->CanNavigateDiff(direction);
}

void CSplittedProtocolView::Navigate() {
    kestrel::guarded(kClass, u"Navigate", [&] {
        if (CWyvNetTiledView* pane = m_panes[CProtocolComparer::RightSide]) {
            pane->Navigate();
        }
    });
}

bool CSplittedProtocolView::Navigate(int direction) {
    return kestrel::guarded(kClass, u"Navigate", [&] {
        CWyvNetDiffDoc* doc = GetDocument();
        CProtocolComparer* comparer = doc != nullptr ? doc->GetProtocolComparer() : nullptr;
        if (comparer == nullptr) {
            return false;
        }
        // A negative index means there is no difference that way; the selection, the list and the
        // banners then stay as they were.
        const int index = comparer->NavigateDiff(direction);
        if (index < 0) {
            return false;
        }
        ShowDiff(index);
        return true;
    });
}

// Both the list's rows and Navigate end here, so the comparer's current difference, the
// selections, the chosen row and the banners change together. An index the comparer refuses
// changes none of them.
void CSplittedProtocolView::ShowDiff(int index) {
    kestrel::guarded(kClass, u"ShowDiff", [&] {
        CWyvNetDiffDoc* doc = GetDocument();
        CProtocolComparer* comparer = doc != nullptr ? doc->GetProtocolComparer() : nullptr;
        if (comparer == nullptr || !comparer->SetCurrentDiff(index)) {
            return;
        }
        const kestrel::iProtocolDiffItem* item = comparer->GetDiffItem(CProtocolComparer::TopLevel, index);
        // Each side scrolls to its own object; the other side must not pull it back.
        m_scrollingApart = true;
        // Resets the flag if a step below throws; the normal path resets it by hand after the
        // loop. Left set, it would keep the diagrams from scrolling together from then on.
        const kestrel::OnFailure together([this] { m_scrollingApart = false; });
        for (CWyvNetTiledView* pane : m_panes) {
            pane->GetSelection()->ClearSelection();
            // A pipe difference selects both its ends; the protocol's own difference selects none.
            const int ids[2] = {static_cast<int>(item->GetComponentID()),
                                item->GetType() == kestrel::iProtocolDiffItem::NewPipe ||
                                        item->GetType() == kestrel::iProtocolDiffItem::DeletedPipe
                                    ? static_cast<int>(item->GetDestinationComponentID())
                                    : -1};
            // A pipe from component 12 to 15 gives the ids 12 and 15, a changed component 12 gives
            // 12 and -1. An id that a side doesn't show finds no node, so that pane is neither
            // selected nor scrolled for it. When both ends are found, the destination is scrolled
            // to last.
            for (const int id : ids) {
                if (CLinkNode* node = pane->FindNodeInView(id)) {
                    pane->GetSelection()->ExtendSelection(node);
                    pane->ScrollToObject(node);
                }
            }
            pane->widget()->update();
        }
        m_scrollingApart = false;
        // Choosing the row emits currentRowChanged, which would call ShowDiff again from within
        // itself; m_filling holds that back.
        m_filling = true;
        m_list->setCurrentRow(index);
        m_filling = false;
        updateBanners();
    });
}

void CSplittedProtocolView::SetSelection(CWyvNetView* view) {
    kestrel::guarded(kClass, u"SetSelection", [&] {
        if (view == nullptr) {
            return;
        }
        // The panes hold nodes of their own, so the view's nodes are matched by local id and not
        // by object. Selected objects that are not link nodes are passed over, as are nodes that a
        // side lacks.
        for (CWyvNetTiledView* pane : m_panes) {
            pane->GetSelection()->ClearSelection();
            for (CGoObject* object : view->GetSelection()->GetObjects()) {
                const auto* node = dynamic_cast<CLinkNode*>(object);
                if (CLinkNode* shown = node != nullptr ? pane->FindNodeInView(node->GetLocalID()) : nullptr) {
                    pane->GetSelection()->ExtendSelection(shown);
                }
            }
        }
    });
}

void CSplittedProtocolView::SetScaleToFitOrDefault(bool fit) {
    kestrel::guarded(kClass, u"SetScaleToFitOrDefault", [&] {
        if (!fit) {
            ChangeScale(CProtocolDiffHelper::GetDiffScale(nullptr));
            return;
        }
        // Each pane is fitted by itself, so a large protocol beside a small one can leave the two
        // at different scales.
        for (CWyvNetTiledView* pane : m_panes) {
            if (pane->document() != nullptr) {
                pane->SetScaleToFit(kSplitFitMargin);
            }
        }
    });
}

void CSplittedProtocolView::ChangeScale(int percent) {
    kestrel::guarded(kClass, u"ChangeScale", [&] {
        for (CWyvNetTiledView* pane : m_panes) {
            if (pane->document() != nullptr) {
                pane->ChangeScale(percent);
            }
        }
    });
}

// Row numbers have to equal the comparer's indexes, since a chosen row is passed to ShowDiff as it
// is. m_filling covers the clearing, the adding and the restored current row, so a refill doesn't
// scroll the panes.
void CSplittedProtocolView::fillDiffList() {
    const CWyvNetDiffDoc* doc = GetDocument();
    const CProtocolComparer* comparer = doc != nullptr ? doc->GetProtocolComparer() : nullptr;
    m_filling = true;
    m_list->clear();
    const std::uint32_t count = comparer != nullptr ? comparer->GetDiffItemCount(CProtocolComparer::TopLevel) : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A row of several lines: the difference, then what it holds, each level further in.
        const QString text = appframe::toQString(comparer->GetDiffText(CProtocolComparer::TopLevel, static_cast<int>(i)));
        // Index 0 is shown as "1.". The text is put in last, so a "%1" within it isn't taken for a
        // placeholder.
        m_list->addItem(QStringLiteral("%1. %2").arg(i + 1).arg(text));
    }
    if (comparer != nullptr && comparer->GetCurrentDiff() >= 0) {
        m_list->setCurrentRow(comparer->GetCurrentDiff());
    }
    m_filling = false;
}

// Run after the current difference or the results change. Without a document the banners keep
// their last text.
void CSplittedProtocolView::updateBanners() {
    CWyvNetDiffDoc* doc = GetDocument();
    if (doc != nullptr) {
        doc->UpdateDiffBannerPane(CProtocolComparer::RightSide, CProtocolComparer::TopLevel, false);
        doc->UpdateDiffBannerPane(CProtocolComparer::LeftSide, CProtocolComparer::TopLevel, false);
    }
}
