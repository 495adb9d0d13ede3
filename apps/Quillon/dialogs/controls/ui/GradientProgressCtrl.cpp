// xxGradientProgressCtrl: the bands, the background and the two-coloured text of one paint.
#include "dialogs/controls/ui/GradientProgressCtrl.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>

// Hands range, position and step to the model and asks it for the bands at the current width on
// each paint. The setters only store and schedule a repaint, so several calls in a row can end in
// one paint.
xxGradientProgressCtrl::xxGradientProgressCtrl(QWidget* parent) : QWidget(parent) {
    bkColor = palette().color(QPalette::Button);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void xxGradientProgressCtrl::SetRange(int lower, int upper) {
    m_state.SetRange(lower, upper);
    update();
}

void xxGradientProgressCtrl::SetPos(int position) {
    m_state.SetPos(position);
    update();
}

void xxGradientProgressCtrl::SetStep(int step) { m_state.SetStep(step); }

void xxGradientProgressCtrl::StepIt() {
    m_state.StepIt();
    update();
}

void xxGradientProgressCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    // WA_OpaquePaintEvent stops Qt from erasing the widget first, so this fill has to cover all of
    // it.
    painter.fillRect(rect(), face);
    m_lastPaint = m_state.Paint(width());
    for (const GradientBand& band : m_lastPaint.bands) {
        painter.fillRect(QRect(band.left, 0, band.right - band.left, height() + 1), ColorOf(band.color));
    }
    // A negative backgroundLeft means there is no unfilled part to paint.
    if (m_lastPaint.backgroundLeft >= 0) {
        painter.fillRect(QRect(m_lastPaint.backgroundLeft, 0, width() - m_lastPaint.backgroundLeft, height() + 1), bkColor);
    }
    if (progressText.isEmpty()) {
        return;
    }
    if (textFont != nullptr) {
        painter.setFont(*textFont);
    }
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // The same text is drawn twice at the same place under complementary clips. With width 200 and
    // fillWidth 80, pixels 0 to 79 take the filled colour and 80 to 199 the empty one, even inside
    // a letter.
    painter.save();
    painter.setClipRect(QRect(0, 0, m_lastPaint.fillWidth, height()));
    painter.setPen(textColorFilled);
    painter.drawText(rect(), flags, progressText);
    painter.restore();
    painter.setClipRect(QRect(m_lastPaint.fillWidth, 0, width() - m_lastPaint.fillWidth, height()));
    painter.setPen(textColorEmpty);
    painter.drawText(rect(), flags, progressText);
}
