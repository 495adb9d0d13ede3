// CPropertyGridBaseView and CPropertyGridView: the designer's handling of a grid's view.
#include "grids/ui/PropertyGridView.h"

#include <memory>
#include <optional>
#include <vector>

#include <QtGui/QClipboard>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeView>

#include "grids/model/GridFrame.h"
#include "grids/model/GridItemFlags.h"
#include "grids/model/GridTooltips.h"
#include "grids/ui/PropertyGridBase.h"
#include "appframe/Text.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// One relay at a time in the process: a tooltip shown from a relayed event must not relay again.
bool g_relaying = false;

// A kit row as HasInvalidChildren sees it.
class KitRow : public iGridRowView {
public:
    // Copies the shape of the whole subtree at construction, so rows added or removed later are
    // not seen. Captions are read from the kit row on request, so the rows must outlive this
    // object.
    explicit KitRow(const grids::PropertyGridItem& item) : m_item(item) {
        for (int i = 0; i < item.childCount(); ++i) {
            m_children.push_back(std::make_unique<KitRow>(*item.child(i)));
        }
    }
    kestrel::WideString Caption() const override { return appframe::toWideString(m_item.caption()); }
    std::int32_t ChildCount() const override { return static_cast<std::int32_t>(m_children.size()); }
    const iGridRowView* Child(std::int32_t index) const override {
        return index >= 0 && index < ChildCount() ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    const grids::PropertyGridItem& m_item;
    std::vector<std::unique_ptr<KitRow>> m_children;
};

// Counts the rows above this one, categories included: a row without a parent gives 0, its child
// 1. ShowToolTip turns a level into 14 pixels.
int indentOf(const grids::PropertyGridItem& item) {
    int indent = 0;
    for (const grids::PropertyGridItem* above = item.parentItem(); above != nullptr; above = above->parentItem()) {
        ++indent;
    }
    return indent;
}

// The Windows virtual-key code of a function key, 0 for any other key.
int virtualKeyOf(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F24 ? 112 + (key - Qt::Key_F1) : 0; }

// Mouse moves are not listed: while the cursor moves inside the tip's bounds the tip stays.
bool hidesTip(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Leave:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Both widgets are watched because mouse events go to the viewport and keys to the view. Without
// mouse tracking the viewport would report moves just while a button is held, and tips would not
// follow the cursor.
CPropertyGridBaseView::CPropertyGridBaseView(CPropertyGridBase& grid) : QObject(&grid), m_grid(grid) {
    grid.view()->installEventFilter(this);
    grid.view()->viewport()->installEventFilter(this);
    grid.view()->viewport()->setMouseTracking(true);
}

// The grid holds its view as a member, which is destroyed before the kit grid underneath, so
// view() can still be asked here.
CPropertyGridBaseView::~CPropertyGridBaseView() {
    if (QTreeView* view = m_grid.view()) {
        view->removeEventFilter(this);
        view->viewport()->removeEventFilter(this);
    }
}

// First lets the event retire an outdated tip, then handles it by type. With this order a move
// that leaves one row's bounds can show the next row's tip at once.
bool CPropertyGridBaseView::eventFilter(QObject* watched, QEvent* event) {
    QTreeView* view = m_grid.view();
    if (view == nullptr) {
        return false;
    }
    QWidget* viewport = view->viewport();
    if (watched == viewport && viewport->isVisible() && !g_relaying) {
        // A mouse event carries the cursor; any other event takes the cursor where it is.
        const bool mouse = event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonRelease;
        const QPoint cursor = mouse ? static_cast<QMouseEvent*>(event)->position().toPoint()
                                    : viewport->mapFromGlobal(QCursor::pos());
        // Hiding a tip can itself cause events; the flag keeps them from entering OnToolTipEvent
        // again.
        g_relaying = true;
        OnToolTipEvent(event->type(), cursor);
        g_relaying = false;
    }
    if (watched == viewport) {
        switch (event->type()) {
        case QEvent::ToolTip:
            // The kit shows a row's description; the designer's tooltips replace it.
            return !m_useToolkitTooltips;
        case QEvent::MouseMove: {
            const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
            kestrel::guardedCatch(u"CPropertyGridBaseView", u"ShowToolTip", [&] { ShowToolTip(point); });
            // The kit still gets the move, whatever became of the tip.
            return false;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The handler's answer decides whether the kit sees the press; buttons other than the
            // left one go straight to the kit.
            return mouse->button() == Qt::LeftButton && OnLeftButtonDown(mouse->position().toPoint());
        }
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            return mouse->button() == Qt::LeftButton && OnLeftButtonDoubleClick(mouse->position().toPoint());
        }
        default:
            return false;
        }
    }
    if (watched == view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returns before the relay below, so Ctrl+F12 is not also passed on as a function key.
        if (key->key() == Qt::Key_F12 && (key->modifiers() & Qt::ControlModifier) != 0) {
            QGuiApplication::clipboard()->setText(DiagnosticText());
            return true;
        }
        // F1 gives 112 and F10 gives 121. After the notification the key goes on to the view,
        // since the filter answers false.
        const int virtualKey = virtualKeyOf(key->key());
        if (virtualKey != 0) {
            OnFunctionKeyNotify(0, virtualKey);
        }
    }
    return false;
}

// An empty text means that no tip is remembered. Otherwise the tip goes when the cursor is outside
// its bounds or when the event is of a kind that hides tips.
void CPropertyGridBaseView::OnToolTipEvent(int eventType, const QPoint& cursor) {
    if (m_tipText.isEmpty()) {
        return;
    }
    if (!m_tipBounds.contains(cursor) || hidesTip(static_cast<QEvent::Type>(eventType))) {
        hideTip();
    }
}

// Forgetting the text matters as much as hiding it: ShowToolTip returns early for the text it
// remembers, so the same tip could not come back otherwise.
void CPropertyGridBaseView::hideTip() {
    m_tipText.clear();
    m_tipBounds = QRect();
    QToolTip::hideText();
}

// The position is global, but Qt takes the bounds in the viewport's coordinates and hides the tip
// itself when the cursor leaves them. The caller has already set m_tipText.
void CPropertyGridBaseView::showTip(const QString& text, const QRect& textRect, const QRect& bounds) {
    QWidget* viewport = m_grid.view()->viewport();
    m_tipBounds = bounds;
    QToolTip::showText(viewport->mapToGlobal(textRect.topLeft()), text, viewport, bounds);
}

// Picks the tip for the row under the cursor: over the caption CGridTooltips chooses the text and
// its place, over the value it is the value itself when it does not fit. Nothing is shown while a
// popup such as a drop-down list is open.
void CPropertyGridBaseView::ShowToolTip(const QPoint& point) {
    if (m_useToolkitTooltips || QApplication::activePopupWidget() != nullptr) {
        return;
    }
    grids::PropertyGridItem* item = m_grid.itemAt(point);
    // The collection is tested here because FindProperty raises an error without one.
    if (item == nullptr || item->isCategory() || m_grid.GetPropertyCollection() == nullptr) {
        return;
    }
    QWidget* viewport = m_grid.view()->viewport();
    const QRect valueRect = m_grid.valueRect(item);
    const QRect row(0, valueRect.top(), viewport->width(), valueRect.height());
    // The divider position is a fraction of the viewport's width: 0.4 of 400 pixels gives a
    // caption area from x 0 to 159.
    const QRect captionArea =
        QRect(row.left(), row.top(), static_cast<int>(viewport->width() * m_grid.dividerPosition()), row.height())
            .normalized();
    kestrel::iProperty* property = m_grid.FindProperty(item);
    if (property == nullptr) {
        return;
    }
    const auto* parameter = static_cast<const kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
    const QFontMetrics metrics(m_grid.view()->font());
    const int indent = indentOf(*item);

    if (captionArea.contains(point)) {
        grids::PropertyGridItem* parent = item->parentItem();
        // A null text stands for "no parent to name" and becomes a null pointer below; a category
        // does not count as a parent.
        const QString parentCaption = parent != nullptr && !parent->isCategory() ? parent->caption() : QString();
        const GridTooltipChoice choice =
            CGridTooltips::ForCaption(parameter, m_grid.GetLinkNode(), appframe::wideText(item->caption()),
                                      parentCaption.isNull() ? nullptr : appframe::wideText(parentCaption),
                                      m_grid.IsInterfaceGrid());
        const QString text = appframe::toQString(choice.text);
        // The same text was already dealt with, shown or not, so moving along the row does not
        // make the tip flicker.
        if (text == m_tipText) {
            return;
        }
        m_tipText = text;
        QRect textRect;
        bool captionPlacement = choice.placement == GridTooltipChoice::CaptionPlacement;
        if (!captionPlacement) {
            const KitRow rowView(*item);
            // A collapsed row whose validation message comes with invalid children is opened under
            // the cursor, so that the user sees the rows concerned. A cursor in the first 28
            // pixels of the caption area does not open it.
            if (choice.validationMessage && item->hasChildren() && !item->isExpanded() &&
                point.x() >= captionArea.left() + 28 &&
                CGridTooltips::HasInvalidChildren(&rowView, m_grid.GetLinkNode(), m_grid.GetPropertyCollection())) {
                item->expand();
                captionPlacement = true;
                textRect = captionArea;
            } else {
                const int half = captionArea.height() / 2;
                // Puts the tip behind the caption, half a row up. A caption 60 pixels wide at
                // indent 1 moves the left edge by 60 + 14 + 9 = 83; in a row 20 high the top rises
                // by 11.
                textRect = captionArea.adjusted(metrics.horizontalAdvance(item->caption()) + 14 * indent + 9,
                                                -(half + 1), 0, -half);
            }
        } else {
            // Lays the tip over the caption itself: at indent 2 it starts 27 pixels to the right
            // and one pixel higher.
            textRect = captionArea.adjusted(14 * indent - 1, -1, 0, 0);
        }
        // A tip over the caption is needed just when the text is cut off, with 3 pixels to spare:
        // a text 100 wide shows its tip in less than 103. Tips placed behind the caption skip this
        // test.
        if (captionPlacement && textRect.width() >= metrics.horizontalAdvance(text) + 3) {
            return;
        }
        showTip(text, textRect, captionArea);
        return;
    }
    if (parameter == nullptr || !CGridTooltips::ShowsValueTooltip(parameter->getType())) {
        return;
    }
    const QString text = item->value();
    if (text == m_tipText) {
        return;
    }
    // Remembered before the tests below, so a value judged to need no tip is not measured again on
    // the next move while it stays remembered.
    m_tipText = text;
    QWidget* editor = m_grid.inplaceEditor();
    // Values of several lines get no tip, nor does the row being edited, where the tip would cover
    // the typing.
    if (text.contains(QLatin1Char('\n')) || (editor != nullptr && item->isSelected() && editor->hasFocus())) {
        return;
    }
    // The rest of the row beside the caption: with 160 of 400 pixels for the caption it starts at
    // x 160 and is 240 wide.
    const QRect bounds(captionArea.right() + 1, row.top(), row.width() - captionArea.width(), row.height());
    const QRect textRect = valueRect.adjusted(-1, -2, 0, 1);
    if (textRect.width() >= metrics.horizontalAdvance(text) + 3) {
        return;
    }
    showTip(text, textRect, bounds);
}

// Passes on the keys in the frame's relayed range and F10, which is tested on its own; other keys,
// or a missing frame, change nothing. The answer is 0 either way.
int CPropertyGridBaseView::OnFunctionKeyNotify(int, int virtualKey) {
    const bool relayed = (virtualKey >= iGridFrame::kFirstRelayedKey && virtualKey <= iGridFrame::kLastRelayedKey) ||
                         virtualKey == iGridFrame::kRelayedF10;
    if (relayed && GetGridFrame() != nullptr) {
        GetGridFrame()->RelayFunctionKey(virtualKey);
    }
    return 0;
}

QString CPropertyGridBaseView::DiagnosticText() const {
    grids::PropertyGridItem* item = m_grid.selectedItem();
    if (item == nullptr) {
        return QStringLiteral("No Item Selected");
    }
    // The caption's text colour as the row is drawn (the theme's, else the view's), as the system
    // writes colours: red in the low byte.
    const grids::PropertyGridTheme* theme = m_grid.customTheme();
    const std::optional<QColor> themed = theme != nullptr ? theme->textColor(*item, 0) : std::nullopt;
    const QColor colour = themed ? *themed : m_grid.view()->palette().color(QPalette::Text);
    // Red is 255 and blue 16711680, so a row "Name" with value "Pump" and a red caption gives
    // "255;Name;Pump".
    const unsigned value = static_cast<unsigned>(colour.red()) | (static_cast<unsigned>(colour.green()) << 8) |
                           (static_cast<unsigned>(colour.blue()) << 16);
    return QString::number(value) + QLatin1Char(';') + item->caption() + QLatin1Char(';') + item->value();
}

// ---- CPropertyGridView

bool CPropertyGridView::OnLeftButtonDown(const QPoint& point) {
    // A press on a row is left to the kit and the row's own click rules; what follows handles the
    // empty area below the rows.
    if (m_grid.itemAt(point) != nullptr) {
        return false;
    }
    // Cleared first, so the owner or the frame told below finds no row selected.
    m_grid.setSelectedItem(nullptr);
    if (m_grid.IsSingleParameterGrid()) {
        m_grid.NotifyOwner(CPropertyGridBase::kSelectionChanged, nullptr);
    } else if (m_grid.IsParameterGrid() && m_grid.view()->hasFocus() && GetGridFrame() != nullptr &&
               GetGridFrame()->HasParameterHelpPane()) {
        // With no parameter selected any more, the frame is asked to show the node again. As in
        // the row's onSelect, this needs the focus in the view and a help pane.
        GetGridFrame()->ShowCurrentNodeAgain();
    }
    return false;
}

// Sends the owner the code that a press on a "..." row raises, for rows whose value cannot be
// typed. A row with an edit box is left out, as a double click there belongs to the text. The kit
// gets the event in any case.
bool CPropertyGridView::OnLeftButtonDoubleClick(const QPoint& point) {
    grids::PropertyGridItem* item = m_grid.itemAt(point);
    if (item != nullptr && m_grid.valueRect(item).normalized().contains(point) &&
        (item->flags() & gridflags::Expand) != 0 && (item->flags() & gridflags::Edit) == 0) {
        m_grid.NotifyOwner(grids::InplaceButtonDown, item);
    }
    return false;
}
