// xxGradientProgressCtrl: the progress bar that draws its filled part as a left-to-right colour gradient.
#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include "dialogs/controls/model/GradientProgress.h"

class QFont;

// The owner sets the colours, text and font directly; they take effect on the next paint. The
// filled part ends on a band edge at or after the position, the rest is bkColor, and the text is
// centred over both in two colours split at the fill width.
class xxGradientProgressCtrl : public QWidget {
    Q_OBJECT

public:
    explicit xxGradientProgressCtrl(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    void SetPos(int position);
    void SetStep(int step);
    void StepIt();
    int GetPos() const { return m_state.position; }
    GradientProgress& State() { return m_state; }
    void SetStartColor(ColorValue color) { m_state.startColor = color; }
    void SetEndColor(ColorValue color) { m_state.endColor = color; }
    // The band table of the last paint.
    const GradientPaint& LastPaint() const { return m_lastPaint; }

    QColor bkColor;
    QColor textColorFilled{Qt::black};
    QColor textColorEmpty{Qt::black};
    QString progressText;
    const QFont* textFont = nullptr;  // not owned; null: the widget's own font

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GradientProgress m_state;
    GradientPaint m_lastPaint;
};

// A 0x00BBGGRR colour value as a QColor.
inline QColor ColorOf(ColorValue color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }
