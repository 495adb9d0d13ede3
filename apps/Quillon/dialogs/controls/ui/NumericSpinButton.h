// CNumericSpinButton: up and down arrows that step a floating-point value shown in a buddy edit box.
#pragma once

#include <QtWidgets/QAbstractSpinBox>

#include "dialogs/controls/model/NumericSpin.h"

class QLineEdit;

// The value lives in the buddy's text; the integer position only keeps the arrows' state. Without
// locale: the decimal point is ".". Wraps when told to (the up-down control's wrap style).
class CNumericSpinButton : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit CNumericSpinButton(QWidget* parent = nullptr);

    void SetRangeAndDelta(double min, double max, double delta);
    void GetRangeAndDelta(double& min, double& max, double& delta) const;
    double GetPos() const;
    void SetPos(double value);
    void SetDecimals(int decimals) { m_spin.decimals = decimals; }
    int GetDecimals() const { return m_spin.decimals; }
    // Null or empty: automatic.
    void SetFormat(const char16_t* format);
    void SetWrap(bool wrap) { setWrapping(wrap); }
    bool Validate();
    const kestrel::WideString& GetError() const { return m_spin.error; }
    void Refresh() { SetRangeAndDelta(m_spin.minValue, m_spin.maxValue, m_spin.delta); }
    int IntPosition() const { return m_position; }
    int IntRange() const { return m_spin.intRange; }
    QLineEdit* Buddy() const { return lineEdit(); }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    void setBuddyValue(double value);
    void setPosition(double value);

    NumericSpin m_spin;
    int m_position = 0;
};
