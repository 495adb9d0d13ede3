// CNumericSpinButton: steps on the buddy's value and the integer position behind the arrows.
#include "dialogs/controls/ui/NumericSpinButton.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include "appframe/Text.h"

namespace {

// A held arrow repeats after this long, then at the shorter interval.
constexpr int kFirstRepeatMs = 400;
// Steps of a held arrow come at 0, 400, 460 and 520 ms, and so on.
constexpr int kRepeatMs = 60;

}  // namespace

CNumericSpinButton::CNumericSpinButton(QWidget* parent) : QWidget(parent) {
    // A click on the arrows must not take the keyboard focus away from the edit box.
    setFocusPolicy(Qt::NoFocus);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // The timer starts with the long first delay; the first timeout switches it to the short
        // one.
        m_repeat.setInterval(kRepeatMs);
        StepBy(m_held);
    });
    Refresh();
}

// The old buddy is fully detached first; otherwise its keys would still step the new one, and its
// destruction would clear the new pointers. A null buddy is allowed and leaves the enabled state
// as it was.
void CNumericSpinButton::SetBuddy(QLineEdit* buddy) {
    if (m_buddy != nullptr) {
        m_buddy->removeEventFilter(this);
        disconnect(m_buddyGone);
    }
    m_buddy = buddy;
    m_buddyObject = buddy;
    if (buddy != nullptr) {
        buddy->installEventFilter(this);
        // destroyed is emitted when the QLineEdit part is already gone, so the handler only clears
        // the pointers and never uses the edit.
        m_buddyGone = connect(buddy, &QObject::destroyed, this, [this] {
            m_buddy = nullptr;
            m_buddyObject = nullptr;
        });
        setEnabled(buddy->isEnabled());
    }
    Refresh();
}

void CNumericSpinButton::SetRangeAndDelta(double min, double max, double delta) {
    // A refused range leaves the position alone. An accepted one recomputes it from the buddy's
    // value, whose text is not rewritten.
    if (m_spin.SetRangeAndDelta(min, max, delta)) {
        setPosition(GetPos());
    }
}

void CNumericSpinButton::GetRangeAndDelta(double& min, double& max, double& delta) const {
    min = m_spin.minValue;
    max = m_spin.maxValue;
    delta = m_spin.delta;
}

// The buddy's text is the only store of the value and is parsed on each call, so what the user has
// typed is the start of the next step.
double CNumericSpinButton::GetPos() const {
    return m_buddy != nullptr ? NumericSpin::ParseValue(appframe::toWideString(m_buddy->text())) : 0.0;
}

void CNumericSpinButton::SetPos(double value) {
    setBuddyValue(value);
    setPosition(value);
}

void CNumericSpinButton::SetFormat(const char16_t* format) {
    // A null format becomes an empty one. Text already in the buddy keeps its old form until the
    // next value is written.
    m_spin.format = format != nullptr ? format : u"";
}

bool CNumericSpinButton::Validate() {
    if (m_buddy == nullptr) {
        return m_spin.error.isEmpty();
    }
    return m_spin.Validate(GetPos());
}

void CNumericSpinButton::StepBy(int steps) {
    // A disabled button ignores key steps and timer ticks too, not just clicks.
    if (steps == 0 || m_buddy == nullptr || !isEnabled()) {
        return;
    }
    const double value = m_spin.Step(GetPos(), steps, m_wrap);
    setBuddyValue(value);
    setPosition(value);
}

void CNumericSpinButton::setBuddyValue(double value) {
    if (m_buddy != nullptr) {
        m_buddy->setText(appframe::toQString(m_spin.TextOf(value)));
    }
}

void CNumericSpinButton::setPosition(double value) {
    int position = 0;
    // The result goes through a local, so when the value has no position the last valid m_position
    // stays.
    if (m_spin.PositionOf(value, position)) {
        m_position = position;
    }
}

QSize CNumericSpinButton::sizeHint() const {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(extent, 2 * extent);
}

void CNumericSpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 21 gives 10 and 11 rows, with no gap between
    // them.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const int step = i == 0 ? 1 : -1;
        QStyleOptionButton bevel;
        bevel.initFrom(this);
        bevel.rect = halves[i];
        bevel.state |= m_held == step ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &bevel, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(2, 1, -2, -1);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    }
}

void CNumericSpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The same height() / 2 as in paintEvent, so the half that looks pressed is the one that
    // steps.
    m_held = event->position().y() < height() / 2 ? 1 : -1;
    StepBy(m_held);
    // The first step has been made above; restarting with the long delay also replaces the short
    // interval left from an earlier hold.
    m_repeat.start(kFirstRepeatMs);
    update();
}

void CNumericSpinButton::mouseReleaseEvent(QMouseEvent* event) {
    m_repeat.stop();
    m_held = 0;
    update();
    QWidget::mouseReleaseEvent(event);
}

bool CNumericSpinButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched != nullptr && watched == m_buddyObject) {
        if (event->type() == QEvent::EnabledChange) {
            // Qt sends EnabledChange after the state has changed, so isEnabled already gives the
            // new one.
            setEnabled(m_buddy->isEnabled());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                StepBy(key == Qt::Key_Up ? 1 : -1);
                // Up and Down are consumed even when StepBy does nothing; the edit box never sees
                // them.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
