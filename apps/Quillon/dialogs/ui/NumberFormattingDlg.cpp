// CNumberFormattingDlg: the digits and kind of a format shown, the format written on OK.
#include "dialogs/ui/NumberFormattingDlg.h"

#include <algorithm>

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include "appframe/Text.h"
#include "dialogs/model/NumberFormatRules.h"
#include "dialogs/ui/ClientErrorReport.h"

namespace {

constexpr const char16_t* kNumberFormattingClass = u"CNumberFormattingDlg";

}  // namespace

CNumberFormattingDlg::CNumberFormattingDlg(const kestrel::WideString& format, QWidget* parent)
    : CQuillonBaseDlg(841, parent, StyleAppIcon), m_format(format.isNull() ? kestrel::WideString(u"") : format) {
    SetTemplateSize(186, 62);
    setWindowTitle(QStringLiteral("Number Formatting"));
    auto* label = new QLabel(QStringLiteral("&Show:"), this);
    label->setGeometry(DluRect(7, 9, 30, 12));
    m_digits = new QLineEdit(this);
    // The pattern also accepts an empty field, which counts as 0 for the arrows.
    m_digits->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_digits));
    m_digits->setGeometry(DluRect(40, 7, 30, 13));
    SetDialogItemId(m_digits, IDC_DIGITS);
    label->setBuddy(m_digits);
    // The up-down control beside the digits: 0 to 100, and it writes into the digits edit.
    m_spin = new QSpinBox(this);
    m_spin->setRange(0, 100);
    m_spin->setGeometry(DluRect(71, 7, 12, 13));
    m_spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_spin->setAccessibleName(QStringLiteral("Digits"));
    SetDialogItemId(m_spin, IDC_SPIN);
    // The two show one number: each follows the other.
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int value) {
        const QSignalBlocker quiet(m_digits);
        m_digits->setText(QString::number(value));
    });
    connect(m_digits, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Without the blocker the spin box would write its number back into the text being typed.
        // Typing "007" sets the arrows to 7 and leaves the text; "250" sets them to 100 and leaves
        // "250". OnOK reads the edit, not the arrows.
        const QSignalBlocker quiet(m_spin);
        m_spin->setValue(std::clamp(text.toInt(), 0, 100));
    });
    m_kind = new QComboBox(this);
    m_kind->setEditable(true);
    m_kind->setGeometry(DluRect(88, 7, 91, 60));
    m_kind->setAccessibleName(QStringLiteral("Kind"));
    SetDialogItemId(m_kind, IDC_KIND);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(20, 41, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(74, 41, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(128, 41, 50, 14));
}

bool CNumberFormattingDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kNumberFormattingClass, u"OnInitDialog", [&] {
        const QString digits = appframe::toQString(numberformat::GetDigits(m_format));
        // Blocked until the block ends, so setting the arrows does not write a number into the
        // edit. A format without digits therefore leaves the edit empty instead of showing "0".
        const QSignalBlocker quiet(m_spin);
        m_spin->setValue(std::clamp(digits.toInt(), 0, 100));
        m_digits->setText(digits);
        m_kind->addItem(QString::fromUtf16(numberformat::kSignificantFigures));
        m_kind->addItem(QString::fromUtf16(numberformat::kDecimalPlaces));
        // On an editable combo this sets only the text and leaves the current index alone, which
        // is why OnOK looks the kind up by its text.
        m_kind->setCurrentText(QString::fromUtf16(numberformat::GetPrecisionKind(m_format)));
    });
    return true;
}

void CNumberFormattingDlg::OnOK() {
    catchForWindow(kNumberFormattingClass, u"OnOk", [&] {
        // A kind typed into the combo's edit field is not one of its entries: "g" then.
        const int entry = m_kind->findText(m_kind->currentText(), Qt::MatchExactly);
        const kestrel::WideString kind =
            entry >= 0 ? appframe::toWideString(m_kind->itemText(entry)) : kestrel::WideString(u"");
        // The format is replaced only after Build has returned, and the dialog ends after that. An
        // exception in either step keeps the dialog from ending with IDOK.
        m_format = numberformat::Build(appframe::toWideString(m_digits->text()), kind);
        EndDialog(IDOK);
    });
}

void CNumberFormattingDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\report\\number_formatting_dialog.htm"));
}
