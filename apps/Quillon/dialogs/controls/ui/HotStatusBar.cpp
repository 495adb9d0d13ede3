// xxHotStatusBar and xxStatusBarCmdUI: panes with tooltips, icons, colours and hot highlights, clicks into the command table.
#include "dialogs/controls/ui/HotStatusBar.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>

#include "dialogs/controls/ui/GradientProgressCtrl.h"
#include "appframe/CommandTable.h"
#include "appframe/IdlePass.h"
#include "appframe/Text.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

constexpr int kPaneWidth = 80;
constexpr int kStatusIconSize = 16;

// The reverse of ColorOf; the alpha of the QColor is dropped.
ColorValue statusColorValueOf(const QColor& color) { return MakeColor(color.red(), color.green(), color.blue()); }

}  // namespace

// ---- xxHotStatusBar ----

xxHotStatusBar::xxHotStatusBar(QWidget* parent)
    : QStatusBar(parent), m_panes(*this), m_tooltipTimer(new QTimer(this)), m_messageTimer(new QTimer(this)) {
    // Without tracking, Qt sends move events only while a button is held, and neither hot panes
    // nor tooltips would follow the pointer.
    setMouseTracking(true);
    m_messageTimer->setSingleShot(true);
    m_messageTimer->setInterval(MessageMs);
    connect(m_messageTimer, &QTimer::timeout, this, [this] { endMessage(); });
    m_tooltipTimer->setSingleShot(true);
    m_tooltipTimer->setInterval(TooltipDelay);
    connect(m_tooltipTimer, &QTimer::timeout, this, [this] { showTooltip(); });
    m_records.defaultTextColor = statusColorValueOf(palette().color(QPalette::WindowText));
    m_records.defaultHotColor = statusColorValueOf(palette().color(QPalette::Light));
}

xxHotStatusBar::~xxHotStatusBar() {
    if (m_watchingInput) {
        qApp->removeEventFilter(this);
    }
}

// The pane must exist: SetPaneText throws on a bar without panes, before the message or the timer
// is touched.
void xxHotStatusBar::ShowMessage(const QString& text) {
    SetPaneText(0, text);
    m_message = text;
    if (text.isEmpty()) {
        endMessage();
        return;
    }
    // Starting a running timer restarts it, so a second message gets its full MessageMs.
    m_messageTimer->start();
    // The press that led to the message is still being delivered: the watch starts after it.
    QTimer::singleShot(0, this, [this] {
        // By the time this runs the message may have ended, or an earlier one may have set up the
        // watch already; in both cases nothing is installed.
        if (!m_message.isEmpty() && !m_watchingInput) {
            m_watchingInput = true;
            qApp->installEventFilter(this);
        }
    });
}

// Common end for the timeout, the user's press and an empty ShowMessage. A second call finds no
// message and no watch and changes nothing.
void xxHotStatusBar::endMessage() {
    m_messageTimer->stop();
    if (m_watchingInput) {
        m_watchingInput = false;
        qApp->removeEventFilter(this);
    }
    // A text that something else put into the pane since stays.
    if (!m_message.isEmpty() && GetCount() > 0 && GetPaneText(0) == m_message) {
        SetPaneText(0, QString());
    }
    m_message.clear();
}

// Only observes: the press goes on to its receiver, because the result is the base class's and not
// true.
bool xxHotStatusBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) {
        endMessage();
    } else if (type == QEvent::KeyPress) {
        // A modifier alone is no action yet.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta) {
            endMessage();
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

// Lists shorter than ids are padded with empty entries, so one index fits all the per-pane
// vectors. An id of 0 gets no tooltip: ids {0, 7} with tooltips {"a", "b"} leave pane 0 without
// one and give pane 1 "b".
bool xxHotStatusBar::SetIndicators(const std::vector<unsigned>& ids, const std::vector<QString>& tooltips,
                                   const std::vector<unsigned>& rightClickIds) {
    m_ids = ids;
    m_tooltips.assign(ids.size(), QString());
    m_rightClickIds.assign(ids.size(), 0);
    m_iconIds.assign(ids.size(), 0);
    m_icons.assign(ids.size(), nullptr);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i < tooltips.size() && ids[i] != 0) {
            m_tooltips[i] = tooltips[i];
        }
        if (i < rightClickIds.size()) {
            m_rightClickIds[i] = rightClickIds[i];
        }
        // The pane has to be added before it can be looked up by its id on the next line.
        m_panes.addPane(static_cast<int>(ids[i]), kPaneWidth);
        QLabel* pane = m_panes.pane(static_cast<int>(ids[i]));
        // The bar sees the mouse over its panes: it decides what is hot and where a click goes.
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
        pane->setContentsMargins(2, 0, 0, 0);
    }
    return true;
}

// The one range check behind the index-taking methods. With three panes, index 3 throws with 3 and
// the highest valid index 2; on an empty bar that highest index is -1.
void xxHotStatusBar::checkIndex(int index) const {
    if (index < 0 || index >= GetCount()) {
        throw kestrel::InvalidIndexException(index, GetCount() - 1);
    }
}

// Callers count panes by position while the framework's panes are found by id; the translation
// between the two is made here.
QLabel* xxHotStatusBar::label(int index) const {
    checkIndex(index);
    return m_panes.pane(static_cast<int>(m_ids[static_cast<std::size_t>(index)]));
}

unsigned xxHotStatusBar::GetPaneID(int index) const {
    checkIndex(index);
    return m_ids[static_cast<std::size_t>(index)];
}

unsigned xxHotStatusBar::GetRightClickID(int index) const {
    checkIndex(index);
    return static_cast<std::size_t>(index) < m_rightClickIds.size() ? m_rightClickIds[static_cast<std::size_t>(index)] : 0;
}

QRect xxHotStatusBar::GetItemRect(int index) const { return label(index)->geometry(); }

// Gives -1 for a point in a gap or beside the panes. The callers rely on that value for "no pane".
int xxHotStatusBar::PaneAt(QPoint point) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetItemRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

// Does nothing until SetCommandTable has been called. Each pane gets its own short-lived updater
// that carries its index, so a handler must not keep a pointer to it.
void xxHotStatusBar::OnUpdateCmdUI() {
    if (m_commands == nullptr) {
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        xxStatusBarCmdUI update(m_ids[static_cast<std::size_t>(i)], *m_commands->action(m_ids[static_cast<std::size_t>(i)]),
                                *this, i, GetCount());
        // Without an update handler a pane stays as it is.
        m_commands->updateWith(update);
    }
}

void xxHotStatusBar::UpdateOnIdle(appframe::IdlePass& idle) {
    idle.add(this, [this] { OnUpdateCmdUI(); });
}

void xxHotStatusBar::SetPaneText(int index, const QString& text) {
    // Called for its range check alone: a bad index throws before the counter goes up or m_ids is
    // read.
    label(index);
    ++m_textSets;
    m_panes.setPaneText(static_cast<int>(m_ids[static_cast<std::size_t>(index)]), text);
}

QString xxHotStatusBar::GetPaneText(int index) const { return label(index)->text(); }

void xxHotStatusBar::SetPaneEnabled(int index, bool on) { label(index)->setEnabled(on); }

bool xxHotStatusBar::IsPaneEnabled(int index) const { return label(index)->isEnabled(); }

// A pane has no tick to show, so the check state is told by its frame: raised when on, sunken when
// off.
void xxHotStatusBar::SetPaneCheck(int index, bool on) { label(index)->setFrameShadow(on ? QFrame::Raised : QFrame::Sunken); }

void xxHotStatusBar::SetPaneIcon(int index, unsigned resourceId) {
    checkIndex(index);
    const auto at = static_cast<std::size_t>(index);
    // Update handlers may set the same icon on every idle pass; this keeps them from reloading it.
    if (m_iconIds[at] == resourceId) {
        return;
    }
    delete m_icons[at];
    m_icons[at] = nullptr;
    // The id is stored before the load is tried, so an icon that doesn't exist is looked for once
    // and not again on each pass.
    m_iconIds[at] = resourceId;
    QLabel* pane = label(index);
    const QString path = QStringLiteral(":/quillon/icons/%1.png").arg(resourceId);
    ++m_iconLoads;
    // An icon that cannot be had leaves the pane without one.
    const QPixmap icon = QFile::exists(path) ? QPixmap(path).scaled(kStatusIconSize, kStatusIconSize) : QPixmap();
    if (!icon.isNull()) {
        auto* image = new QLabel(pane);
        image->setPixmap(icon);
        // Centred on the pane's height at this moment: a pane 22 high puts the icon at y = 3.
        image->setGeometry(2, (pane->height() - kStatusIconSize) / 2, kStatusIconSize, kStatusIconSize);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->show();
        m_icons[at] = image;
    }
    // The text has to start clear of the icon, which covers x 2 to 17: the margin is 16 + 4 = 20
    // with an icon and 2 without.
    pane->setContentsMargins(icon.isNull() ? 2 : kStatusIconSize + 4, 0, 0, 0);
}

unsigned xxHotStatusBar::GetPaneIconId(int index) const {
    checkIndex(index);
    return m_iconIds[static_cast<std::size_t>(index)];
}

void xxHotStatusBar::SetPaneTooltip(int index, const QString& text, const QString& title) {
    checkIndex(index);
    // An empty text keeps the tooltip the pane already has; it does not remove it.
    if (text.isEmpty()) {
        return;
    }
    // With a title the tip becomes rich text, so both parts are escaped to show characters such as
    // & literally. Without one the text is stored unchanged.
    m_tooltips[static_cast<std::size_t>(index)] =
        title.isEmpty() ? text : QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

QString xxHotStatusBar::GetPaneTooltip(int index) const {
    checkIndex(index);
    return m_tooltips[static_cast<std::size_t>(index)];
}

void xxHotStatusBar::SetPaneWidth(int index, int width) { label(index)->setMinimumWidth(width); }

int xxHotStatusBar::GetPaneWidth(int index) const { return label(index)->minimumWidth(); }

// A pane without a record keeps the look it has, so calling this for any valid index does no harm.
void xxHotStatusBar::ApplyRecordColors(int index) {
    const xxHotStatusBarPane* record = m_records.Find(index);
    if (record == nullptr) {
        return;
    }
    const int id = static_cast<int>(GetPaneID(index));
    m_panes.setPaneTextColor(id, ColorOf(record->textColor));
    const std::int64_t background = m_records.BackgroundOf(*record);
    // -1 stands for no background of its own and is passed on as an invalid QColor. The signed
    // 64-bit type keeps it apart from real colour values.
    m_panes.setPaneBackground(id, background == -1 ? QColor() : ColorOf(static_cast<ColorValue>(background)));
}

void xxHotStatusBar::clearHot() {
    // Read before ClearHot, since the old index is needed afterwards to repaint that pane.
    const int old = m_records.HotPane();
    if (m_records.ClearHot()) {
        QToolTip::hideText();
        ApplyRecordColors(old);
    }
}

void xxHotStatusBar::showTooltip() {
    // The timer also runs out after the pointer has moved into a gap (-1), and the index is
    // checked against the current pane count before it is used.
    if (m_tooltipPane < 0 || m_tooltipPane >= GetCount()) {
        return;
    }
    const QString& text = m_tooltips[static_cast<std::size_t>(m_tooltipPane)];
    if (text.isEmpty()) {
        return;
    }
    // A long tip wraps at the tip width.
    const QString shown = fontMetrics().horizontalAdvance(text) > TooltipWidth
                              ? QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(TooltipWidth).arg(text)
                              : text;
    const QRect pane = GetItemRect(m_tooltipPane);
    // Passing the pane's rectangle makes Qt hide the tip once the pointer leaves it.
    QToolTip::showText(mapToGlobal(pane.bottomLeft()), shown, this, pane);
}

bool xxHotStatusBar::event(QEvent* event) {
    // The bar shows its panes' tips itself, after its own delay.
    if (event->type() == QEvent::ToolTip) {
        return true;
    }
    return QStatusBar::event(event);
}

void xxHotStatusBar::mouseMoveEvent(QMouseEvent* event) {
    QStatusBar::mouseMoveEvent(event);
    const int pane = PaneAt(event->position().toPoint());
    // Taken before MouseOver changes it: the pane that was hot and the one that becomes hot both
    // need their colours applied again.
    const int old = m_records.HotPane();
    if (m_records.MouseOver(pane)) {
        if (old >= 0) {
            ApplyRecordColors(old);
        }
        if (m_records.HotPane() >= 0) {
            ApplyRecordColors(m_records.HotPane());
        }
    }
    // Tracked apart from the hot pane, so panes that never turn hot still show tips. Moves within
    // one pane do not restart the delay; crossing from pane 1 to pane 2 does.
    if (pane != m_tooltipPane) {
        m_tooltipPane = pane;
        QToolTip::hideText();
        m_tooltipTimer->start();
    }
}

void xxHotStatusBar::leaveEvent(QEvent* event) {
    m_tooltipTimer->stop();
    // Without this reset, coming back to the same pane would not count as a change and no tip
    // would be scheduled.
    m_tooltipPane = -1;
    clearHot();
    QStatusBar::leaveEvent(event);
}

// The place of the release picks the pane. The highlight is cleared before the command runs, so it
// does not stay on while the command is at work.
void xxHotStatusBar::mouseReleaseEvent(QMouseEvent* event) {
    const int pane = PaneAt(event->position().toPoint());
    if (pane >= 0 && m_commands != nullptr) {
        if (event->button() == Qt::LeftButton) {
            clearHot();
            m_commands->execute(GetPaneID(pane));
        } else if (event->button() == Qt::RightButton && m_rightClickIds[static_cast<std::size_t>(pane)] != 0) {
            clearHot();
            m_commands->execute(m_rightClickIds[static_cast<std::size_t>(pane)]);
        }
    }
    QStatusBar::mouseReleaseEvent(event);
}

// ---- xxStatusBarCmdUI ----

xxStatusBarCmdUI::xxStatusBarCmdUI(appframe::CommandId id, QAction& action, xxHotStatusBar& bar, int index, int count)
    : appframe::CommandUpdate(id, action), m_bar(bar), m_index(index), m_count(count) {}

// The base class's enable is not run here, so the override itself marks that the handler has set
// the state.
void xxStatusBarCmdUI::enable(bool on) {
    markEnableSet();
    m_bar.SetPaneEnabled(m_index, on);
}

void xxStatusBarCmdUI::setCheck(bool on) { m_bar.SetPaneCheck(m_index, on); }

void xxStatusBarCmdUI::setText(const QString& text) {
    // A pane with a record is set only when the text differs from the record's, so a handler
    // repeating "Ready" on each idle pass touches the label once. Without a record, the text is
    // set on every call.
    xxHotStatusBarPane* record = m_bar.Records().Find(m_index);
    if (record == nullptr) {
        m_bar.SetPaneText(m_index, text);
        return;
    }
    const kestrel::WideString wide = appframe::toWideString(text);
    if (record->text == wide) {
        return;
    }
    record->text = wide;
    m_bar.SetPaneText(m_index, text);
}

void xxStatusBarCmdUI::SetTooltip(const QString& text, const QString& title) { m_bar.SetPaneTooltip(m_index, text, title); }

void xxStatusBarCmdUI::SetWidth(int width) {
    // Setting the minimum width can trigger a new layout of the bar, so an unchanged width is left
    // alone.
    if (m_bar.GetPaneWidth(m_index) != width) {
        m_bar.SetPaneWidth(m_index, width);
    }
}

void xxStatusBarCmdUI::SetIcon(unsigned resourceId) { m_bar.SetPaneIcon(m_index, resourceId); }

// Only stores the values; the pane's look changes when ApplyRecordColors next runs for it, as on a
// mouse move that makes it hot. Turning hot off keeps the last hotColor.
void xxStatusBarCmdUI::SetHot(bool hot, ColorValue color) {
    xxHotStatusBarPane& record = m_bar.Records().Record(m_index, appframe::toWideString(m_bar.GetPaneText(m_index)));
    record.hot = hot;
    if (hot) {
        record.hotColor = color;
    }
}

void xxStatusBarCmdUI::SetBackgroundColor(std::int64_t color) {
    xxHotStatusBarPane& record = m_bar.Records().Record(m_index, appframe::toWideString(m_bar.GetPaneText(m_index)));
    record.backgroundColor = color;
    m_bar.ApplyRecordColors(m_index);
}

void xxStatusBarCmdUI::SetTextColor(ColorValue color) {
    xxHotStatusBarPane& record = m_bar.Records().Record(m_index, appframe::toWideString(m_bar.GetPaneText(m_index)));
    // Unlike the background, an unchanged text colour is not applied again.
    if (record.textColor != color) {
        record.textColor = color;
        m_bar.ApplyRecordColors(m_index);
    }
}
