// CTaskBarCtrl: the painted strip of the window tab bar.
#include "frame/ui/TaskBarCtrl.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include <memory>

#include "nodes/ui/ProtocolNode.h"
#include "kestrel/iComponentInfo.h"
#include "frame/ui/WndTabs.h"
#include "document/ui/WyvNetDoc.h"
#include "appframe/ChildFrame.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Seven rows of four bytes, most significant bit leftmost, a 0 bit being ink.
constexpr unsigned char kGlyphBits[28] = {0xbd, 0xfb, 0xdf, 0xbd, 0xb9, 0xf3, 0xcf, 0x9d, 0xb1, 0xe3,
                                          0xc7, 0x8d, 0xa3, 0xc7, 0xe3, 0xc5, 0xb1, 0xe3, 0xc7, 0x8d,
                                          0xb9, 0xf3, 0xcf, 0x9d, 0xbd, 0xfb, 0xdf, 0xbd};


// The model's right and bottom lie one past the last pixel, whereas this QRect constructor takes
// the last pixel itself. Left 10 and right 30 give pixels 10 to 29, a width of 20.
QRect qRect(const CTaskBarModel::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// The drop arrow of group tabs (8x8) and the close icon of the tab menu (16x16): drawn in magenta
// keyed images whose key colour is clear.
QPixmap Keyed(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    // With MaskInColor the pixels that match the colour become clear and the others stay opaque,
    // so the images must be filled with exactly this magenta before drawing.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    return pixmap;
}

QPixmap DropArrow() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    for (int row = 0; row < 4; ++row) {
        for (int x = row; x < 7 - row; ++x) {
            image.setPixel(x, row + 2, qRgb(0, 0, 0));
        }
    }
    return Keyed(image);
}

QPixmap CloseIcon() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    // Each line gets two pixels of either diagonal, so the strokes are two wide: at i = 4 they are
    // x 4 and 5, and x 10 and 11. The cross covers the middle 8 by 8 pixels.
    for (int i = 4; i < 12; ++i) {
        image.setPixel(i, i, qRgb(0, 0, 0));
        image.setPixel(15 - i, i, qRgb(0, 0, 0));
        image.setPixel(i + 1, i, qRgb(0, 0, 0));
        image.setPixel(14 - i, i, qRgb(0, 0, 0));
    }
    return Keyed(image);
}

// Finds the frame behind a window key of the model. The key is only compared with the area's
// current windows and never dereferenced, so a key whose window has left the area gives null. Null
// also comes back without an area or for a window that is no ChildFrame; callers have to test for
// it.
appframe::ChildFrame* FrameIn(QMdiArea* area, const void* window) {
    if (area == nullptr) {
        return nullptr;
    }
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (sub == window) {
            return qobject_cast<appframe::ChildFrame*>(sub);
        }
    }
    return nullptr;
}

}  // namespace

CTaskBarCtrl::CTaskBarCtrl(CWndTabs& tabs, QMdiArea* area, QWidget* parent) : QWidget(parent), m_tabs(tabs), m_area(area) {
    setObjectName(QStringLiteral("CTaskBarCtrl"));
    // Qt does not clear the background under this attribute, so paintEvent must cover the whole
    // widget itself, as its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The vertical policy is fixed, so this height is the one the bar gets in a layout: a font 16
// pixels high makes it 24. The width is only a wish, because the bar expands.
QSize CTaskBarCtrl::sizeHint() const { return QSize(400, fontMetrics().height() + 8); }

QBitmap CTaskBarCtrl::Glyphs() { return QBitmap::fromData(QSize(32, 7), kGlyphBits, QImage::Format_Mono); }

QImage CTaskBarCtrl::GlyphImage(int glyph, QColor ink) {
    QImage image(8, 7, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 7; ++y) {
        // The four glyphs lie side by side in each row, so a row step is four bytes: row 2 of
        // glyph 3 is byte 11. The glyph must be 0 to 3; a larger one would read from the next row
        // or past the table.
        const unsigned char byte = kGlyphBits[y * 4 + glyph];
        for (int x = 0; x < 8; ++x) {
            if ((byte & (0x80 >> x)) == 0) {
                image.setPixelColor(x, y, ink);
            }
        }
    }
    return image;
}

void CTaskBarCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // An empty size is not passed on, so the model keeps its last layout while the bar is
    // collapsed.
    if (width() > 0 && height() > 0) {
        m_tabs.GetModel().SetClientSize(width(), height());
    }
}

void CTaskBarCtrl::PaintButtons(QPainter& painter) {
    CTaskBarModel& model = m_tabs.GetModel();
    if (!model.ButtonsShown()) {
        return;
    }
    const QColor ink = palette().color(QPalette::ButtonText);
    // The order must match the glyph table: g picks the image, while the hit code at the same
    // place asks the model for state and rectangle.
    const int glyphs[] = {CTaskBarModel::HitFirst, CTaskBarModel::HitPrevious, CTaskBarModel::HitNext, CTaskBarModel::HitLast};
    for (int g = 0; g < 4; ++g) {
        const int hit = glyphs[g];
        const int state = model.GetButtonState(hit);
        if (state == CTaskBarModel::ButtonHidden) {
            continue;
        }
        const QRect area = qRect(model.GetButtonRect(hit)).adjusted(1, 2, -1, -2);
        painter.fillRect(area, palette().color(QPalette::Button));
        painter.setPen(state == CTaskBarModel::ButtonPushed ? palette().color(QPalette::Dark) : palette().color(QPalette::Light));
        // A one-pixel pen draws a rectangle's right and bottom edges one pixel beyond its size, so
        // the outline is reduced by one to stay on the filled area.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        // Half of the 8 by 7 glyph is taken off the centre to place its top left corner.
        painter.drawImage(area.center() - QPoint(4, 3), GlyphImage(g, ink));
    }
}

void CTaskBarCtrl::PaintTab(QPainter& painter, int index) {
    const CTaskBarModel::Item& item = m_tabs.GetModel().GetItem(index);
    if (!item.visible) {
        return;
    }
    const QRect r = qRect(item.rect);
    painter.fillRect(r, item.selected ? QColor(234, 234, 234) : palette().color(QPalette::Button));
    // The selected tab swaps the light and the dark edge colour, which makes it look pressed in.
    const QColor outer = item.selected ? palette().color(QPalette::Shadow) : palette().color(QPalette::Light);
    const QColor inner = item.selected ? palette().color(QPalette::Light) : palette().color(QPalette::Shadow);
    painter.setPen(outer);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(inner);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    const bool group = !item.members.empty();
    // A group tab keeps 20 pixels free at the right for the drop arrow, which starts 14 pixels
    // from the edge and is 8 wide; a plain tab keeps 6. Longer text is elided to this width.
    const QRect textArea(QPoint(r.left() + 28, r.top() + 2), QPoint(r.right() - (group ? 20 : 6), r.bottom() - 2));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(appframe::toQString(item.text), Qt::ElideRight, textArea.width()));
    if (group) {
        painter.drawPixmap(r.right() - 14, r.top() + r.height() / 2 - 4, DropArrow());
    }
}

void CTaskBarCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    PaintButtons(painter);
    for (int i = 0; i < m_tabs.GetModel().GetItemCount(); ++i) {
        PaintTab(painter, i);
    }
}

bool CTaskBarCtrl::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int hit = m_tabs.GetModel().HitTest(help->pos().x(), help->pos().y());
        // Tabs have hits from 0 up; a negative hit is a scroll button or no tab at all, and any
        // tip still open is then hidden.
        if (hit >= 0) {
            QToolTip::showText(help->globalPos(), appframe::toQString(m_tabs.GetModel().GetItem(hit).tooltip), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void CTaskBarCtrl::Activate(const void* window) {
    // A window closed since the model recorded it is not found, and the call does nothing.
    if (appframe::ChildFrame* frame = FrameIn(m_area, window)) {
        m_area->setActiveSubWindow(frame);
    }
}

void CTaskBarCtrl::mousePressEvent(QMouseEvent* event) {
    CTaskBarModel& model = m_tabs.GetModel();
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    const int hit = model.HitTest(point.x(), point.y());
    if (event->button() == Qt::RightButton) {
        if (hit >= 0) {
            // The menu is a child of the bar, which would keep it until the bar goes; the owning
            // pointer deletes it as soon as exec returns, so menus do not pile up.
            std::unique_ptr<QMenu> menu(MakeContextMenu(hit));
            if (menu != nullptr) {
                menu->exec(event->globalPosition().toPoint());
            }
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Negative hits go to the model, which takes the press as a button step; the repaint then
    // shows the new state.
    if (hit < 0) {
        model.PressButton(hit);
        update();
        return;
    }
    model.SetCurSel(hit, true);
    update();
    // A plain tab activates its window at once. A group tab stands for several windows, so it
    // opens its menu below the tab and activation waits for the choice.
    if (model.GetItem(hit).members.empty()) {
        Activate(model.GetItem(hit).window);
        return;
    }
    std::unique_ptr<QMenu> menu(MakeGroupMenu(hit));
    if (menu != nullptr) {
        menu->exec(mapToGlobal(qRect(model.GetItem(hit).rect).bottomLeft()));
    }
}

void CTaskBarCtrl::mouseReleaseEvent(QMouseEvent* event) {
    m_tabs.GetModel().ReleaseButtons();
    update();
    QWidget::mouseReleaseEvent(event);
}

QMenu* CTaskBarCtrl::MakeGroupMenu(int index) {
    CTaskBarModel& model = m_tabs.GetModel();
    const CTaskBarModel::Item& item = model.GetItem(index);
    if (item.members.empty()) {
        return nullptr;
    }
    // The group's protocol is brought up to date first, so that its members' runtime ids are the
    // current ones; each member's key is the runtime id of its protocol.
    appframe::ChildFrame* own = FrameIn(m_area, item.window);
    if (auto* groupDoc = own == nullptr ? nullptr : dynamic_cast<CWyvNetDoc*>(own->document());
        groupDoc != nullptr && !groupDoc->IsDiffDocument()) {
        // A failure is logged and the menu opens with the ids as they were: no exception leaves a
        // mouse handler.
        kestrel::guardedCatch(u"CTaskBarItem", u"UpdateProtocol", [groupDoc] { groupDoc->UpdateProtocol(); });
    }
    for (int m = 0; m < static_cast<int>(item.members.size()); ++m) {
        appframe::ChildFrame* frame = FrameIn(m_area, item.members[static_cast<std::size_t>(m)].window);
        auto* doc = frame == nullptr ? nullptr : dynamic_cast<CWyvNetDoc*>(frame->document());
        kestrel::WideString key;
        // Each link may be null, for instance for a window without a root node. The key is then
        // empty but still stored, so that no key from an earlier menu stays in the sort.
        if (doc != nullptr && doc->GetRootNode() != nullptr && doc->GetRootNode()->GetComponentInfo() != nullptr) {
            const char16_t* runtimeId = doc->GetRootNode()->GetComponentInfo()->getRuntimeID();
            key = runtimeId == nullptr ? u"" : runtimeId;
        }
        model.SetMemberSortKey(index, m, key);
    }
    // Sorting has to wait until all keys are set, and must come before the entries are added,
    // since they follow the order of the members.
    model.SortMembers(index);
    const QMdiSubWindow* active = m_area == nullptr ? nullptr : m_area->activeSubWindow();
    auto* menu = new QMenu(this);
    auto addEntry = [&](const void* window) {
        appframe::ChildFrame* frame = FrameIn(m_area, window);
        QAction* action = menu->addAction(frame == nullptr ? QString() : appframe::toQString(CTaskBarModel::DisplayText(
                                                                   appframe::toWideString(frame->windowTitle()))));
        if (frame == active) {
            menu->setDefaultAction(action);
        }
        // The entry keeps only the window key and looks the frame up again when triggered, so a
        // window closed in the meantime is simply not activated.
        connect(action, &QAction::triggered, this, [this, window] { Activate(window); });
    };
    // The group's own window is not among its members, so the sort leaves it at the top.
    addEntry(item.window);
    for (const CTaskBarModel::Member& member : item.members) {
        addEntry(member.window);
    }
    return menu;
}

QMenu* CTaskBarCtrl::MakeContextMenu(int index) {
    const CTaskBarModel::Item& item = m_tabs.GetModel().GetItem(index);
    appframe::ChildFrame* frame = FrameIn(m_area, item.window);
    // A found frame also proves that the area is not null, which the connections to the area
    // further down rely on.
    if (item.text.isEmpty() || frame == nullptr || frame->document() == nullptr) {
        return nullptr;
    }
    auto* menu = new QMenu(this);
    if (item.members.empty()) {
        // A right-click on a plain tab brings its window to the front even if the menu is then
        // dismissed; a group tab leaves the active window as it is.
        Activate(item.window);
        QAction* close = menu->addAction(CloseIcon(), QStringLiteral("Close     Ctrl+W"));
        // With the frame as receiver, Qt drops the connection if the frame is destroyed before the
        // action is triggered.
        connect(close, &QAction::triggered, frame, &QWidget::close);
        return menu;
    }
    QMdiArea* area = m_area;
    connect(menu->addAction(QStringLiteral("Cascade")), &QAction::triggered, area, &QMdiArea::cascadeSubWindows);
    connect(menu->addAction(QStringLiteral("Tile Horizontally")), &QAction::triggered, area, &QMdiArea::tileSubWindows);
    connect(menu->addAction(QStringLiteral("Tile Vertically")), &QAction::triggered, area, &QMdiArea::tileSubWindows);
    menu->addSeparator();
    // The keys are copied because closing windows can change the model's items while the loop
    // runs, and the action fires after this method has returned.
    std::vector<const void*> windows{item.window};
    for (const CTaskBarModel::Member& member : item.members) {
        windows.push_back(member.window);
    }
    connect(menu->addAction(QStringLiteral("Close Group")), &QAction::triggered, this, [this, windows] {
        for (const void* window : windows) {
            // Each key is looked up at its turn, so a window that went with an earlier one is
            // skipped. A frame that refuses to close does not stop the others.
            if (appframe::ChildFrame* f = FrameIn(m_area, window)) {
                f->close();
            }
        }
    });
    return menu;
}
