// CMessageBoxWithCheck, CTwoButtonMessageDlg and CLocalShortcutAlert: questions with the buttons'
// own words and an optional check box whose state the caller keeps.
#pragma once

#include <memory>

#include "dialogs/ui/QuillonBaseDlg.h"

class QCheckBox;
class QLabel;

// Sizes itself to its message. A null or empty text: caption the application's title ("Quillon"),
// message the template's, no check box, "OK" / "Cancel". Icon types: 16 error, 32 question, 48
// warning, 64 information; any other the warning icon. After the dialog closes, m_checked is the
// box's state (the initial one when the user never clicked it, also after Cancel).
class CMessageBoxWithCheck : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_MESSAGE = 1318;
    static constexpr int IDC_ICON = 1940;
    static constexpr int IDC_CHECK = 1946;
    enum IconType { IconError = 16, IconQuestion = 32, IconWarning = 48, IconInformation = 64 };

    CMessageBoxWithCheck(const char16_t* caption, const char16_t* message, const char16_t* checkText,
                         const char16_t* okText, const char16_t* cancelText, int iconType, bool checked,
                         QWidget* parent = nullptr);

    // The icon type shown (one of the four).
    int GetShownIconType() const { return m_shownIcon; }
    // The message as the dialog shows it.
    const QString& GetMessageText() const { return m_message; }

    bool m_checked;

protected:
    bool OnInitDialog() override;

private:
    void ResizeDialog();
    int CalcTextHeight(const QWidget& control, const QString& text, int width) const;

    int m_iconType;
    int m_shownIcon = IconWarning;
    QString m_caption;
    QString m_message;
    QString m_checkText;
    QString m_okText;
    QString m_cancelText;
    QLabel* m_icon;
    QLabel* m_messageLabel;
    QCheckBox* m_check;
};

// Two buttons under a message, every text as given (empty ones included).
class CTwoButtonMessageDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_MESSAGE = 1192;

    CTwoButtonMessageDlg(const QString& caption, const QString& okText, const QString& cancelText,
                         const QString& message, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    QString m_caption;
    QString m_okText;
    QString m_cancelText;
    QString m_message;
    QLabel* m_messageLabel;
};

// A yes-or-no question about a local shortcut with default texts; with the check-box switch it
// carries "Don't show this message again".
class CLocalShortcutAlert {
public:
    CLocalShortcutAlert(const char16_t* message, const char16_t* okText, const char16_t* cancelText,
                        const char16_t* caption, bool withCheckBox);
    ~CLocalShortcutAlert();

    // The dialog's result (1 OK, 2 Cancel), or 3 when no dialog could be made.
    int DoModal();
    bool IsDontShowAgainChecked() const;
    // Makes the dialog once; a dialog already made is kept.
    void CreateDialog();
    CQuillonBaseDlg* GetDialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CQuillonBaseDlg> m_dialog;
    QString m_caption;
    QString m_message;
    QString m_okText;
    QString m_cancelText;
    bool m_withCheckBox;
};
