// CNumericSpinButton: up and down arrows that step a floating-point value shown in a buddy edit box.
#pragma once

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "dialogs/controls/model/NumericSpin.h"

class QLineEdit;

// The value lives in the buddy's text; the integer position only keeps the arrows' state. Without
// locale: the decimal point is ".". The arrows are the control's own painting (one control, as the
// up-down beside an edit box is), pressed with the mouse (held: repeated) or with the Up and Down
// keys in the buddy; they are enabled while the buddy is. Wraps when told to (the up-down
// control's wrap style).
class CNumericSpinButton : public QWidget {
    Q_OBJECT

public:
    explicit CNumericSpinButton(QWidget* parent = nullptr);

    // Attaches the arrows to the edit box that shows the value; the stored range and step apply
    // again, as on attaching the control to its window.
    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return m_buddy; }

    void SetRangeAndDelta(double min, double max, double delta);
    void GetRangeAndDelta(double& min, double& max, double& delta) const;
    // The buddy's text read as a number; 0 without a buddy.
    double GetPos() const;
    void SetPos(double value);
    void SetDecimals(int decimals) { m_spin.decimals = decimals; }
    int GetDecimals() const { return m_spin.decimals; }
    // Null or empty: automatic.
    void SetFormat(const char16_t* format);
    void SetWrap(bool wrap) { m_wrap = wrap; }
    // With a buddy, refuses values below 0 and above 1000 (whatever the range); true when no error stands.
    bool Validate();
    const kestrel::WideString& GetError() const { return m_spin.error; }
    void Refresh() { SetRangeAndDelta(m_spin.minValue, m_spin.maxValue, m_spin.delta); }
    int IntPosition() const { return m_position; }
    int IntRange() const { return m_spin.intRange; }

    // One press of the arrows: steps up (positive) or down (negative).
    void StepBy(int steps);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBuddyValue(double value);
    void setPosition(double value);

    NumericSpin m_spin;
    // The buddy, forgotten when it goes (it is watched by its QObject address: it may be half
    // destroyed by then).
    QLineEdit* m_buddy = nullptr;
    QObject* m_buddyObject = nullptr;
    QMetaObject::Connection m_buddyGone;
    bool m_wrap = false;
    int m_position = 0;
    // The arrow held down (1 up, -1 down, 0 none) and the timer that repeats it.
    int m_held = 0;
    QTimer m_repeat;
};
