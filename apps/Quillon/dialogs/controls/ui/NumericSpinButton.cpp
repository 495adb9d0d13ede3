// CNumericSpinButton: steps on the buddy's value and the integer position behind the arrows.
#include "dialogs/controls/ui/NumericSpinButton.h"

#include <QtWidgets/QLineEdit>

#include "appframe/Text.h"

CNumericSpinButton::CNumericSpinButton(QWidget* parent) : QAbstractSpinBox(parent) {
    Refresh();
}

void CNumericSpinButton::SetRangeAndDelta(double min, double max, double delta) {
    if (m_spin.SetRangeAndDelta(min, max, delta)) {
        setPosition(GetPos());
    }
}

void CNumericSpinButton::GetRangeAndDelta(double& min, double& max, double& delta) const {
    min = m_spin.minValue;
    max = m_spin.maxValue;
    delta = m_spin.delta;
}

double CNumericSpinButton::GetPos() const { return NumericSpin::ParseValue(appframe::toWideString(lineEdit()->text())); }

void CNumericSpinButton::SetPos(double value) {
    setBuddyValue(value);
    setPosition(value);
}

void CNumericSpinButton::SetFormat(const char16_t* format) {
    m_spin.format = format != nullptr ? format : u"";
}

bool CNumericSpinButton::Validate() { return m_spin.Validate(GetPos()); }

void CNumericSpinButton::stepBy(int steps) {
    const double value = m_spin.Step(GetPos(), steps, wrapping());
    setBuddyValue(value);
    setPosition(value);
}

void CNumericSpinButton::setBuddyValue(double value) { lineEdit()->setText(appframe::toQString(m_spin.TextOf(value))); }

void CNumericSpinButton::setPosition(double value) {
    int position = 0;
    if (m_spin.PositionOf(value, position)) {
        m_position = position;
    }
}
