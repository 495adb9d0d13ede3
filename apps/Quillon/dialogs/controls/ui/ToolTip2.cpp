// CToolTip2 and CToolTipListBox: layout and painting of the tip, and the hover that moves it from entry to entry.
#include "dialogs/controls/ui/ToolTip2.h"

#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include "dialogs/controls/model/ToolTipLayout.h"
#include "appframe/Text.h"

// ---- CToolTip2 ----

CToolTip2::CToolTip2(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_owner(owner) {
    // Showing the tip must not activate its window, or the owner would lose the keyboard focus
    // while the mouse merely passes over it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The explorer panes' font where the main window has them; the application's otherwise.
    setFont(QApplication::font());
}

// Stores the trimmed text without measuring or moving anything. A visible tip keeps its old size,
// so callers hide it, set the text and show it again, as HoverAt does.
void CToolTip2::SetText(const QString& text) {
    m_text = appframe::toQString(ToolTipLayout::TrimText(appframe::toWideString(text)));
}

bool CToolTip2::Show(QPoint pointInOwner) {
    if (m_text.isEmpty() || m_shown) {
        return false;
    }
    m_position = pointInOwner;
    // m_shown is the tip's own record, and while it is set further Show calls are refused. It must
    // be cleared through Hide(); a bare hide() would leave the tip blocked.
    m_shown = true;
    layOut();
    return true;
}

void CToolTip2::Hide() {
    hide();
    m_shown = false;
}

// Sizes the window from the same font and the same line splitting that paintEvent uses. The two
// must stay in step, or lines would be cut off.
void CToolTip2::layOut() {
    ++m_layouts;
    const QFontMetrics metrics(font());
    const auto lines = ToolTipLayout::Lines(appframe::toWideString(m_text));
    const ToolTipSize size = ToolTipLayout::Size(
        lines, [&](const kestrel::WideString& line) { return metrics.horizontalAdvance(appframe::toQString(line)); },
        metrics.height());
    // Without an owner the position is taken as a screen position. The extra pixel keeps the tip's
    // corner off the exact point.
    const QPoint topLeft = (m_owner != nullptr ? m_owner->mapToGlobal(m_position) : m_position) + QPoint(1, 1);
    setGeometry(QRect(topLeft, QSize(size.width, size.height)));
    show();
    raise();
    update();
}

void CToolTip2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette tips = QToolTip::palette();
    painter.fillRect(rect(), tips.color(QPalette::ToolTipBase));
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the given size, so the
    // rectangle is shrunk to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(tips.color(QPalette::ToolTipText));
    const QFontMetrics metrics(font());
    int y = ToolTipLayout::TextTop;
    for (const kestrel::WideString& line : ToolTipLayout::Lines(appframe::toWideString(m_text))) {
        painter.drawText(QRect(ToolTipLayout::TextLeft, y, width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         appframe::toQString(line));
        y += metrics.height();
    }
}

void CToolTip2::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_owner != nullptr) {
        QEvent leave(QEvent::Leave);
        // sendEvent delivers at once and does not take ownership, so an event on the stack is fine
        // here.
        QApplication::sendEvent(m_owner, &leave);
    }
}

// ---- CToolTipListBox ----

CToolTipListBox::CToolTipListBox(QWidget* parent) : CFontListBox(parent), m_tip(this) {
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // With this attribute Qt sends the hover events that viewportEvent turns into HoverAt calls.
    viewport()->setAttribute(Qt::WA_Hover);
}

// An empty callback turns tips off: HoverAt still follows the entry but shows nothing new.
void CToolTipListBox::SetTextCallback(TextCallback callback, bool atCursor) {
    m_textCallback = std::move(callback);
    m_tipAtCursor = atCursor;
}

void CToolTipListBox::HoverAt(QPoint point) {
    QListWidgetItem* entry = itemAt(point);
    if (entry == nullptr) {
        // Forgetting the entry lets the tip appear again when the mouse returns to the same one.
        m_hoverIndex = -1;
        m_tip.Hide();
        return;
    }
    const int index = row(entry);
    // Moves within one entry stop here, so the tip stays where it first appeared and the callback
    // runs once per entry change.
    if (index == m_hoverIndex) {
        return;
    }
    m_hoverIndex = index;
    if (m_textCallback) {
        // Hiding comes first because Show refuses while a tip is up. If the callback returns an
        // empty text, Show refuses that too and the list is left without a tip.
        m_tip.Hide();
        m_tip.SetText(m_textCallback(index, entry->data(Qt::UserRole)));
        showTip(point);
    }
}

void CToolTipListBox::showTip(QPoint point) {
    // Both positions are in viewport coordinates, while the tip's owner is the list itself, hence
    // the mapTo below. With the tip at the cursor, a hover at (30, 40) gives (40, 35), to which
    // layOut adds one pixel each way.
    const QPoint at = m_tipAtCursor ? point + QPoint(10, -5) : QPoint(viewport()->width(), 0);
    m_tip.Show(viewport()->mapTo(this, at));
}

bool CToolTipListBox::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        HoverAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        // The tip over the list sends its own leave here: it goes once the cursor is outside the list.
        if (!viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()))) {
            m_hoverIndex = -1;
            m_tip.Hide();
        }
        break;
    default:
        break;
    }
    // Hover and leave events are passed on as well, so the base list keeps its own handling of
    // them.
    return CFontListBox::viewportEvent(event);
}
