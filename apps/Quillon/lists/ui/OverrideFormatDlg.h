// COverrideFormatDlg: the prompt that offers to override a format the current style supplies.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QCheckBox;
class QLabel;

// "Add Format" (OK) or Cancel; afterwards the caller reads the don't-ask value (1 when "Don't ask
// me again" was checked).
class COverrideFormatDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_MESSAGE = 2043;
    static constexpr int IDC_DONT_ASK = 1660;

    COverrideFormatDlg(const kestrel::WideString& format, const kestrel::WideString& style, QWidget* parent = nullptr);

    int GetDontAsk() const { return m_dontAsk; }
    void OnOK() override;

    // The rule a format list follows before it adds an own format in place of the style's: true at
    // once when the user chose not to be asked, else the prompt's answer; "Add Format" with the box
    // checked remembers that choice.
    static bool AskToOverride(const kestrel::WideString& format, const kestrel::WideString& style, QWidget* parent);

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_format;
    kestrel::WideString m_style;
    int m_dontAsk = 0;
    QLabel* m_message;
    QCheckBox* m_dontAskBox;
};
