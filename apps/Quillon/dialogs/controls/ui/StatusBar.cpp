// xxStatusBar and xxStatusBarPane: panes, layout, painting of text, bitmap and progress panes, the animation timer.
#include "dialogs/controls/ui/StatusBar.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

#include "dialogs/controls/ui/GradientProgressCtrl.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

// Draws a row of panes with QPainter and keeps each pane in two parallel vectors: the indicator
// (id, style, width, text) and the pane object (look, font, optional progress child).
// SetIndicators builds both vectors together, so an index that passes checkIndex is valid in
// either. The setters change the stored data and ask for a repaint; positions are not stored but
// worked out by GetItemRect for painting and hit testing alike. Painting also drives the
// animation: paintEvent advances the scroll offsets through the pane painters and then starts or
// stops the timer, whose tick does no more than request the next paint.
ColorValue valueOf(const QColor& color) { return MakeColor(color.red(), color.green(), color.blue()); }

// Starts from left and top and swaps one bit per axis. The old bit has to be cleared first,
// because Qt alignment values are flags and left combined with right would be contradictory. When
// both are set, centre wins over right and vertical centre wins over bottom; paintBitmap follows
// the same precedence. PaneAlignRight with PaneAlignVCenter, for example, gives AlignRight |
// AlignVCenter.
Qt::Alignment alignmentOf(std::uint32_t format) {
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    if ((format & PaneAlignCenter) != 0) {
        alignment = (alignment & ~Qt::AlignLeft) | Qt::AlignHCenter;
    } else if ((format & PaneAlignRight) != 0) {
        alignment = (alignment & ~Qt::AlignLeft) | Qt::AlignRight;
    }
    if ((format & PaneAlignVCenter) != 0) {
        alignment = (alignment & ~Qt::AlignTop) | Qt::AlignVCenter;
    } else if ((format & PaneAlignBottom) != 0) {
        alignment = (alignment & ~Qt::AlignTop) | Qt::AlignBottom;
    }
    return alignment;
}

// A bitmap pane names its image: one of the program's built-in bitmaps by name, else a file.
QPixmap bitmapNamed(const QString& name) {
    // The resource path is tried first, so a built-in bitmap hides a disk file of the same name.
    // If neither can be loaded the result is a null pixmap, which paintBitmap checks for.
    const QString builtIn = QStringLiteral(":/quillon/bitmaps/%1.png").arg(name);
    return QPixmap(QFile::exists(builtIn) ? builtIn : name);
}

}  // namespace

// ---- xxStatusBarPane ----

xxStatusBarPane::xxStatusBarPane(QWidget& bar, const StatusPaneColors& colors)
    : m_bar(bar), m_colors(colors), m_font(bar.font()) {
    // The state takes its default colours from the bar's palette as it was when the pane was made;
    // m_colors keeps the same set for later colour changes.
    m_state.Reset(colors);
}

// The child holds a pointer to m_font, so it is deleted here, while the members still exist.
// Deleting a QWidget also takes it off its parent's child list, so the bar does not delete it a
// second time.
xxStatusBarPane::~xxStatusBarPane() { delete m_child; }

xxStatusBarPane& xxStatusBarPane::operator=(const xxStatusBarPane& other) {
    // Self-assignment must do nothing, or the pane would lose its own progress bar.
    if (this != &other) {
        m_state = other.m_state;
        // The progress bar is never copied: the target's goes.
        delete m_child;
        m_child = nullptr;
    }
    return *this;
}

// The size is in tenths of a point: 95 gives 9.5 points. m_font is assigned in place, so the
// address a progress child received in SetFlags stays valid.
void xxStatusBarPane::SetFont(const char16_t* face, int pointTenths) {
    m_state.SetFont(face, pointTenths);
    m_font = QFont(appframe::toQString(face));
    m_font.setPointSizeF(pointTenths / 10.0);
}

// Brings the child into line with the progress flag. Setting the flag again while a child exists
// keeps that child, and clearing it again when there is none does nothing. A pointer from
// GetChildControl is therefore invalid once the flag has been cleared.
void xxStatusBarPane::SetFlags(std::uint32_t flags) {
    m_state.paneFlags = flags;
    if ((flags & PaneProgress) != 0 && m_child == nullptr) {
        // The pane's own bar, never the last bar made in the process: the bar owns the pane.
        m_child = new xxGradientProgressCtrl(&m_bar);
        m_child->setObjectName(QStringLiteral("PaneProgress"));
        // Passes an address, not a copy: the pane must outlive its child, which the destructor and
        // the delete below ensure.
        m_child->textFont = &m_font;
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_child->show();
    } else if ((flags & PaneProgress) == 0 && m_child != nullptr) {
        delete m_child;
        m_child = nullptr;
    }
}

// ---- xxStatusBar ----

xxStatusBar::xxStatusBar(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    // The timer is only set up here. paintEvent starts it once a pane turns out to be animated.
    m_timer->setInterval(AnimationInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { update(); });
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is down, and mouseMessage would
    // miss plain hovering.
    setMouseTracking(true);
}

// Saved copies and live panes are plain objects, not QObjects, so Qt's parent ownership does not
// cover them. This body runs before QWidget's destructor, so progress bars go with their panes
// while the bar is still a valid parent.
xxStatusBar::~xxStatusBar() {
    for (auto& [index, saved] : m_saved) {
        delete saved;
    }
    for (xxStatusBarPane* pane : m_panes) {
        delete pane;
    }
}

bool xxStatusBar::CreateBar(QWidget* owner, const std::vector<unsigned>& indicators, std::uint32_t firstPaneStyle) {
    m_owner = owner;
    // The null test comes first, so without an owner SetIndicators is not called and the existing
    // panes stay as they were.
    if (owner == nullptr || !SetIndicators(indicators)) {
        appframe::MessageBox(QString(), QStringLiteral("Unable to create Statusbar."), QMessageBox::Ok,
                             appframe::MessageIcon::None)
            .exec(owner);
        return false;
    }
    // Changing the parent hides a widget, which is why show() is needed at the end.
    setParent(owner);
    setObjectName(QStringLiteral("StatusBar59393"));
    // The height follows the font: a font height of 16 gives a bar of 24, in which GetItemRect
    // makes panes 21 high and paintPane leaves 19 inside the frame.
    setFixedHeight(fontMetrics().height() + 8);
    if (!m_indicators.empty()) {
        // Must come after SetIndicators, which gives each new indicator style 0.
        m_indicators[0].style = firstPaneStyle;
    }
    show();
    return true;
}

// Destroys the old panes with their progress bars, so references from GetPaneItem and child
// pointers obtained earlier become invalid. An empty list is accepted and leaves a bar without
// panes.
bool xxStatusBar::SetIndicators(const std::vector<unsigned>& indicators) {
    for (xxStatusBarPane* pane : m_panes) {
        delete pane;
    }
    m_panes.clear();
    m_indicators.clear();
    const StatusPaneColors barColors = colors();
    for (const unsigned id : indicators) {
        // Style 0 means a sunken frame, enabled and not stretching; the width starts at 100 pixels
        // and the text empty. One push to each vector per id keeps the two the same length.
        m_indicators.push_back(Indicator{id, 0, 100, kestrel::WideString()});
        m_panes.push_back(new xxStatusBarPane(*this, barColors));
    }
    update();
    return true;
}

// Reads the palette at the time of the call. Panes keep their copy, so a later palette change does
// not reach those already made.
StatusPaneColors xxStatusBar::colors() const {
    StatusPaneColors colors;
    colors.buttonFace = valueOf(palette().color(QPalette::Button));
    colors.menuText = valueOf(palette().color(QPalette::WindowText));
    colors.menu = valueOf(palette().color(QPalette::Window));
    return colors;
}

// The index is tested while still signed, before callers cast it to size_t, where -1 would turn
// into a huge number. With no panes each index fails, and the reported upper bound is -1.
void xxStatusBar::checkIndex(int index) const {
    if (index < 0 || index >= GetCount()) {
        throw kestrel::InvalidIndexException(index, GetCount() - 1);
    }
}

xxStatusBarPane& xxStatusBar::GetPaneItem(int index) {
    checkIndex(index);
    return *m_panes[static_cast<std::size_t>(index)];
}

// Returns the previous style, so a caller can put it back later. The repaint is needed even when
// just the stretch bit changes, since that moves the neighbouring panes.
std::uint32_t xxStatusBar::SetPaneStyle(int index, std::uint32_t style) {
    checkIndex(index);
    const std::uint32_t old = m_indicators[static_cast<std::size_t>(index)].style;
    m_indicators[static_cast<std::size_t>(index)].style = style;
    update();
    return old;
}

int xxStatusBar::SetPaneWidth(int index, int width) {
    checkIndex(index);
    const int old = m_indicators[static_cast<std::size_t>(index)].width;
    m_indicators[static_cast<std::size_t>(index)].width = width;
    update();
    return old;
}

std::uint32_t xxStatusBar::GetPaneStyle(int index) const {
    checkIndex(index);
    return m_indicators[static_cast<std::size_t>(index)].style;
}

int xxStatusBar::GetPaneWidth(int index) const {
    checkIndex(index);
    return m_indicators[static_cast<std::size_t>(index)].width;
}

unsigned xxStatusBar::GetPaneID(int index) const {
    checkIndex(index);
    return m_indicators[static_cast<std::size_t>(index)].id;
}

void xxStatusBar::SetPaneText(int index, const kestrel::WideString& text) {
    checkIndex(index);
    m_indicators[static_cast<std::size_t>(index)].text = text;
    update();
}

kestrel::WideString xxStatusBar::GetPaneText(int index) const {
    checkIndex(index);
    return m_indicators[static_cast<std::size_t>(index)].text;
}

QRect xxStatusBar::GetItemRect(int index) const {
    checkIndex(index);
    // Panes from the left with a gap between them; a stretching pane takes what the others leave.
    int fixed = 0;
    // Sums the fixed widths plus one gap per pane; a stretching pane counts for its gap alone.
    for (const Indicator& indicator : m_indicators) {
        fixed += ((indicator.style & SBPS_STRETCH) != 0 ? 0 : indicator.width) + PaneGap;
    }
    // Also keeps a square of the bar's height free at the right end for the gripper. With width
    // 400, height 20 and panes stretch, 100 and 50, fixed is 2 + 102 + 52 = 156 and free is 400 -
    // 2 - 156 - 20 = 222. The panes then start at 2, 226 and 328, and the last ends 22 pixels
    // before the edge. In a window too narrow for the fixed panes, free is 0 rather than negative.
    const int free = std::max(0, width() - 2 - fixed - height());
    int x = 2;
    for (int i = 0; i < GetCount(); ++i) {
        const Indicator& indicator = m_indicators[static_cast<std::size_t>(i)];
        const int paneWidth = (indicator.style & SBPS_STRETCH) != 0 ? free : indicator.width;
        if (i == index) {
            return QRect(x, 2, paneWidth, height() - 3);
        }
        x += paneWidth + PaneGap;
    }
    return QRect();
}

int xxStatusBar::HitTestPane(QPoint point) const {
    QPoint local = point;
    // The point is converted through global coordinates, so it works however deeply the bar is
    // nested in the dialog.
    if (qobject_cast<QDialog*>(m_owner) != nullptr) {
        local = mapFromGlobal(m_owner->mapToGlobal(point));
    }
    for (int i = 0; i < GetCount(); ++i) {
        // Gaps, margins and the gripper area belong to no pane, so a point there gives -1.
        if (GetItemRect(i).contains(local)) {
            return i;
        }
    }
    return -1;
}

void xxStatusBar::SavePane(int index) {
    checkIndex(index);
    // The first save wins: saving again before a restore keeps the older look, so nested temporary
    // changes still return to the original.
    if (m_saved.contains(index)) {
        return;
    }
    auto* copy = new xxStatusBarPane(*this, colors());
    // Copies the state alone, so the saved pane never gets a progress child of its own.
    copy->State() = m_panes[static_cast<std::size_t>(index)]->State();
    m_saved[index] = copy;
}

void xxStatusBar::RestorePane(int index) {
    checkIndex(index);
    const auto found = m_saved.find(index);
    if (found == m_saved.end()) {
        return;
    }
    *m_panes[static_cast<std::size_t>(index)] = *found->second;
    // The saved copy is used up by the restore, so the next SavePane takes a fresh one. Without a
    // saved copy, RestorePane returns earlier and changes nothing.
    delete found->second;
    m_saved.erase(found);
    update();
}

void xxStatusBar::MovePaneControl(int index, const QRect& rect) {
    checkIndex(index);
    if (xxGradientProgressCtrl* child = m_panes[static_cast<std::size_t>(index)]->GetChildControl()) {
        // Grows the given rectangle by one pixel on each side. paintPane passes the pane's inside,
        // already shrunk by one, so the child covers the full item rectangle, frame included.
        // Panes without a child are ignored.
        child->setGeometry(rect.adjusted(-1, -1, 1, 1));
    }
}

bool xxStatusBar::IsAnimating() const { return m_timer->isActive(); }

void xxStatusBar::paintEvent(QPaintEvent*) {
    // Qt paints into the window's back buffer and copies it in one go: no flicker to avoid here.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    bool animated = false;
    for (int i = 0; i < GetCount(); ++i) {
        paintPane(painter, i);
        animated = animated || m_panes[static_cast<std::size_t>(i)]->State().IsAnimated();
    }
    // Decided after the panes are painted and corrected in both directions, so a flag change takes
    // effect at the next paint. The isActive tests matter: start() on a running timer would
    // restart its interval.
    if (animated && !m_timer->isActive()) {
        m_timer->start();
    } else if (!animated && m_timer->isActive()) {
        m_timer->stop();
    }
    // A maximized window cannot be resized by its corner, so the grip is left out.
    if (window() == nullptr || !window()->isMaximized()) {
        paintGripper(painter);
    }
}

void xxStatusBar::paintPane(QPainter& painter, int index) {
    const Indicator& indicator = m_indicators[static_cast<std::size_t>(index)];
    xxStatusBarPane& pane = *m_panes[static_cast<std::size_t>(index)];
    const QRect item = GetItemRect(index);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // SBPS_POPOUT draws a frame even when SBPS_NOBORDERS is set too. Raised has light at the top
    // and left and dark at the bottom and right; sunken is the reverse.
    if ((indicator.style & SBPS_POPOUT) != 0 || (indicator.style & SBPS_NOBORDERS) == 0) {
        const bool raised = (indicator.style & SBPS_POPOUT) != 0;
        painter.setPen(raised ? light : shadow);
        painter.drawLine(item.topLeft(), item.topRight());
        painter.drawLine(item.topLeft(), item.bottomLeft());
        painter.setPen(raised ? shadow : light);
        painter.drawLine(item.bottomLeft(), item.bottomRight());
        painter.drawLine(item.topRight(), item.bottomRight());
    }
    const bool enabled = (indicator.style & SBPS_DISABLED) == 0;
    const QRect inner = item.adjusted(1, 1, -1, -1);
    const xxStatusBarPaneState& state = pane.State();
    painter.fillRect(inner, ColorOf(enabled ? state.enabledBkColor : state.disabledBkColor));
    painter.save();
    // Scrolled and tiled content starts left of or above the pane, and the clip keeps it off the
    // frame and the neighbours. The save and restore around it stop the clip from reaching the
    // next pane.
    painter.setClipRect(inner);
    switch (state.Kind()) {
    case PaneText:
    case PaneText2:
        paintText(painter, pane, inner, enabled, index);
        break;
    case PaneBitmap:
        paintBitmap(painter, pane, inner, enabled);
        break;
    case PaneProgress:
        // The child widget paints itself; the bar just keeps its geometry in step with the layout
        // at each paint.
        MovePaneControl(index, inner);
        break;
    default:
        break;
    }
    painter.restore();
}

void xxStatusBar::paintText(QPainter& painter, xxStatusBarPane& pane, const QRect& rect, bool enabled, int index) {
    xxStatusBarPaneState& state = pane.State();
    // The indicator's own text, set through SetPaneText, is handed to the model, which decides
    // what is drawn.
    const QString text = appframe::toQString(state.TextToDraw(enabled, GetPaneText(index)));
    if (text.isEmpty()) {
        return;
    }
    painter.setFont(pane.Font());
    painter.setPen(ColorOf(enabled ? state.enabledTextColor : state.disabledTextColor));
    const Qt::Alignment alignment = alignmentOf(state.TextFormat());
    const QFontMetrics metrics(pane.Font());
    const bool tiled = (state.paneFlags & PaneTile) != 0;
    if (!tiled) {
        // Must run before the offsets are read, since it updates hOffset and vOffset for this
        // paint.
        state.AdvanceOffsets(metrics.horizontalAdvance(text), metrics.height(), rect.width(), rect.height(), false);
        const QRect shifted = rect.adjusted(-state.hOffset, -state.vOffset, 0, 0);
        painter.drawText(shifted, static_cast<int>(alignment), text);
        return;
    }
    // Two blanks keep neighbouring copies apart. They are part of the measured tile width, so the
    // step between copies includes them.
    const QString tile = text + QStringLiteral("  ");
    const int tileWidth = metrics.horizontalAdvance(tile);
    const int tileHeight = metrics.height();
    state.AdvanceOffsets(tileWidth, tileHeight, rect.width(), rect.height(), true);
    const bool across = (state.paneFlags & PaneScrollH) != 0;
    const bool down = (state.paneFlags & PaneScrollV) != 0;
    // Starting at minus the offset lets a partly scrolled-out copy fill the leading edge. With
    // left 3, right 102, hOffset 5 and a tile width of 40, copies are drawn at -2, 38 and 78; the
    // next, 118, is past the edge.
    const int left = rect.left() - state.hOffset;
    const int top = rect.top() - state.vOffset;
    auto draw = [&](int x, int y) {
        // QRect::right() and bottom() are the last pixels inside, hence the + 1 when turning them
        // into a width and height.
        painter.drawText(QRect(x, y, rect.right() - x + 1, rect.bottom() - y + 1), static_cast<int>(alignment), tile);
    };
    if (across && !down) {
        for (int x = left; x <= rect.right(); x += tileWidth) {
            draw(x, top);
        }
    } else if (down && !across) {
        for (int y = top; y <= rect.bottom(); y += tileHeight) {
            draw(left, y);
        }
    } else if (across && down) {
        for (int x = left; x <= rect.right(); x += tileWidth) {
            for (int y = top; y <= rect.bottom(); y += tileHeight) {
                draw(x, y);
            }
        }
    } else {
        // Tiled text without a scroll direction is drawn once, whereas a tiled bitmap in the same
        // case fills the pane both ways.
        draw(left, top);
    }
}

void xxStatusBar::paintBitmap(QPainter& painter, xxStatusBarPane& pane, const QRect& rect, bool enabled) {
    xxStatusBarPaneState& state = pane.State();
    const kestrel::WideString& name = state.GetText(enabled);
    if (name.isEmpty()) {
        return;
    }
    const QPixmap bitmap = bitmapNamed(appframe::toQString(name));
    // This test also protects the tiling loops below: a null pixmap has width and height 0, and a
    // step of 0 would never end.
    if (bitmap.isNull()) {
        return;  // a name no module holds: the background alone
    }
    const int cx = bitmap.width();
    const int cy = bitmap.height();
    const bool tiled = (state.paneFlags & PaneTile) != 0;
    const bool across = (state.paneFlags & PaneScrollH) != 0;
    const bool down = (state.paneFlags & PaneScrollV) != 0;
    state.AdvanceOffsets(cx, cy, rect.width(), rect.height(), tiled);
    const int left = rect.left() - state.hOffset;
    const int top = rect.top() - state.vOffset;
    if (tiled) {
        if (across && !down) {
            for (int x = left; x < rect.right(); x += cx) {
                painter.drawPixmap(x, top, bitmap);
            }
        } else if (down && !across) {
            for (int y = top; y < rect.bottom(); y += cy) {
                painter.drawPixmap(left, y, bitmap);
            }
        } else {
            for (int y = top; y < rect.bottom(); y += cy) {
                for (int x = left; x < rect.right(); x += cx) {
                    painter.drawPixmap(x, y, bitmap);
                }
            }
        }
        return;
    }
    // A scrolling bitmap ignores stretching and alignment: its place comes from the offsets alone.
    if (across || down) {
        painter.drawPixmap(left, top, bitmap);
    } else if ((state.paneFlags & PaneStretch) != 0) {
        painter.drawPixmap(rect, bitmap);
    } else {
        // Alignment moves the top-left corner. In a pane from 3 to 102, a bitmap 20 wide starts at
        // 102 + 1 - 20 = 83 when right-aligned and at (3 + 102 + 1 - 20) / 2 = 43 when centred.
        // Centre is tested after right, so it wins if both are set.
        QPoint corner = rect.topLeft();
        const std::uint32_t format = state.paneFlags;
        if ((format & PaneAlignRight) != 0) {
            corner.setX(rect.right() + 1 - cx);
        }
        if ((format & PaneAlignCenter) != 0) {
            corner.setX((rect.left() + rect.right() + 1 - cx) / 2);
        }
        if ((format & PaneAlignBottom) != 0) {
            corner.setY(rect.bottom() + 1 - cy);
        }
        if ((format & PaneAlignVCenter) != 0) {
            corner.setY((rect.top() + rect.bottom() + 1 - cy) / 2);
        }
        // Target and source have the same size, so the bitmap is drawn unscaled and cut off at the
        // pane's edge.
        painter.drawPixmap(QRect(corner, rect.bottomRight()), bitmap, QRect(0, 0, rect.right() - corner.x() + 1, rect.bottom() - corner.y() + 1));
    }
}

void xxStatusBar::paintGripper(QPainter& painter) {
    const int right = width() - 1;
    const int bottom = height() - 1;
    // Diagonals run from the bottom edge to the right edge, in a pattern of four: one light, one
    // left out, two dark. The light ones are 1, 5, 9, 13 and 17, the gaps 2, 6, 10 and 14.
    for (int i = 1; i <= 17; ++i) {
        const int phase = i % 4;
        if (phase == 2) {
            continue;
        }
        painter.setPen(phase == 1 ? palette().color(QPalette::Light) : palette().color(QPalette::Dark));
        painter.drawLine(right - i, bottom, right, bottom - i);
    }
}

void xxStatusBar::forward(QMouseEvent* event) {
    // The owner's slots run before the base class handles the event. For a move, button() is
    // NoButton, so a receiver has to tell moves apart by the event type.
    Q_EMIT mouseMessage(static_cast<int>(event->type()), static_cast<int>(event->button()), event->position().toPoint());
}

void xxStatusBar::mousePressEvent(QMouseEvent* event) {
    forward(event);
    QWidget::mousePressEvent(event);
}

void xxStatusBar::mouseReleaseEvent(QMouseEvent* event) {
    forward(event);
    QWidget::mouseReleaseEvent(event);
}

void xxStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
    forward(event);
    QWidget::mouseDoubleClickEvent(event);
}

void xxStatusBar::mouseMoveEvent(QMouseEvent* event) {
    forward(event);
    QWidget::mouseMoveEvent(event);
}

void xxStatusBar::hideEvent(QHideEvent* event) {
    // As the window's destruction does: the animation stops with the bar out of sight.
    m_timer->stop();
    QWidget::hideEvent(event);
}
