// CShowErrors: the error list dialog: the last error and, behind "Details>>", the whole message stack.
#pragma once

#include <vector>

#include "dialogs/ui/QuillonBaseDlg.h"

class QLabel;
class QPlainTextEdit;
class QRect;
class QWidget;

// A read-only text box of the error windows, placed at rect and known by its dialog item id.
QPlainTextEdit* CreateErrorTextBox(QWidget* parent, int id, const QRect& rect);

// Opens collapsed to the last error; "Details>>" (1074) shows the stack and reads "<<No Details"
// until it is pressed again. A caption given replaces "Run Errors".
class CShowErrors : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_DETAILS = 1074;
    static constexpr int IDC_LAST_ERROR = 1075;
    static constexpr int IDC_ERROR_STACK = 1077;
    static constexpr int IDC_STACK_LABEL = 1922;

    CShowErrors(std::vector<kestrel::WideString> messages, const char16_t* caption, QWidget* parent = nullptr);

    kestrel::WideString GetHelpTopic() const override {
        return kestrel::WideString(u"user\\prots\\view_prot_errors.htm");
    }

    void OnRunDetails();
    bool AreDetailsShown() const { return m_detailsShown; }
    QSize GetFullSize() const { return QSize(m_fullWidth, m_fullHeight); }
    // The texts of the two boxes as they were given (the stack's lines each end in CR LF).
    const QString& GetLastErrorText() const { return m_lastErrorText; }
    const QString& GetErrorStackText() const { return m_errorStackText; }

protected:
    bool OnInitDialog() override;

private:
    QPlainTextEdit* m_lastError;
    QPlainTextEdit* m_errorStack;
    QLabel* m_stackLabel;
    QPushButton* m_details;
    bool m_detailsShown = true;
    int m_fullWidth = 0;
    int m_fullHeight = 0;
    QString m_lastErrorText;
    QString m_errorStackText;
    std::vector<kestrel::WideString> m_messages;
    const char16_t* m_caption;
};
