// CNumberFormattingDlg: how many digits a number of a report shows, as significant figures or
// decimal places.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class CNumberFormattingDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_DIGITS = 1083;
    static constexpr int IDC_SPIN = 1937;
    static constexpr int IDC_KIND = 1389;

    explicit CNumberFormattingDlg(const kestrel::WideString& format, QWidget* parent = nullptr);

    // After OK: "%." + digits + "f" or "g".
    const kestrel::WideString& GetFormat() const { return m_format; }
    QLineEdit* DigitsEdit() const { return m_digits; }
    QComboBox* KindBox() const { return m_kind; }

    void OnOK() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_format;
    QLineEdit* m_digits;
    QSpinBox* m_spin;
    QComboBox* m_kind;
};
