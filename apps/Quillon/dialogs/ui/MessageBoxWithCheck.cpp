// CMessageBoxWithCheck, CTwoButtonMessageDlg and CLocalShortcutAlert.
#include "dialogs/ui/MessageBoxWithCheck.h"

#include <algorithm>

#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include "dialogs/model/MessageBoxGrowth.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Asks questions whose caption, message and button words come from the caller. One dialog adds an
// icon and an optional check box and grows to fit its text; the other keeps a fixed layout. Both
// only store their texts in the constructor and put them on the controls in OnInitDialog.
// CLocalShortcutAlert picks one of the two by its check-box switch, makes it on demand and owns it
// beyond DoModal, so the tick can still be read after the dialog has closed.
constexpr const char16_t* kClass = u"CMessageBoxWithCheck";
// The application's title, the caption of a box that names none.
const QString kApplicationTitle = QStringLiteral("Quillon");

QString messageText(const char16_t* text) { return appframe::toQString(text); }

// The cases must stay in step with shownIconType, which reports the type for the pixmap chosen
// here. An unknown type such as 0 takes the default branch in both: the warning pixmap here and 48
// there.
QStyle::StandardPixmap iconPixmap(int iconType) {
    switch (iconType) {
    case CMessageBoxWithCheck::IconError:
        return QStyle::SP_MessageBoxCritical;
    case CMessageBoxWithCheck::IconQuestion:
        return QStyle::SP_MessageBoxQuestion;
    case CMessageBoxWithCheck::IconInformation:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxWarning;
    }
}

int shownIconType(int iconType) {
    switch (iconType) {
    case CMessageBoxWithCheck::IconError:
    case CMessageBoxWithCheck::IconQuestion:
    case CMessageBoxWithCheck::IconInformation:
        return iconType;
    default:
        return CMessageBoxWithCheck::IconWarning;
    }
}

}  // namespace

// Lays the controls out in dialog units at the template's size of 331 by 107. The title and button
// words set here are placeholders or defaults: OnInitDialog replaces the title, but a button's
// word only when the caller gave one.
CMessageBoxWithCheck::CMessageBoxWithCheck(const char16_t* caption, const char16_t* message, const char16_t* checkText,
                                           const char16_t* okText, const char16_t* cancelText, int iconType,
                                           bool checked, QWidget* parent)
    : CQuillonBaseDlg(856, parent, StyleAppIcon),
      m_checked(checked),
      m_iconType(iconType),
      m_caption(messageText(caption)),
      m_message(messageText(message)),
      m_checkText(messageText(checkText)),
      m_okText(messageText(okText)),
      m_cancelText(messageText(cancelText)) {
    setWindowTitle(QStringLiteral("Dialog"));
    SetTemplateSize(331, 107);
    m_icon = new QLabel(this);
    m_icon->setGeometry(DluRect(7, 7, 21, 20));
    SetDialogItemId(m_icon, IDC_ICON);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_messageLabel->setGeometry(DluRect(36, 7, 288, 40));
    SetDialogItemId(m_messageLabel, IDC_MESSAGE);
    m_check = new QCheckBox(this);
    m_check->setGeometry(DluRect(36, 55, 288, 16));
    SetDialogItemId(m_check, IDC_CHECK);
    // The clicked signal comes from the user and not from setChecked, so putting the initial state
    // on the box in OnInitDialog does not run this. Copying each click at once keeps m_checked
    // current whichever way the dialog closes.
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) { m_checked = on; });
    AddButton(IDOK, QStringLiteral("OK"), DluRect(214, 86, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(274, 86, 50, 14));
}

// Fills the controls from the stored texts. An empty button text leaves the constructor's "OK" or
// "Cancel" standing, and an empty check text hides the box.
bool CMessageBoxWithCheck::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    AddAnchor(IDC_MESSAGE, 4);
    AddAnchor(IDC_CHECK, 4);
    setWindowTitle(m_caption.isEmpty() ? kApplicationTitle : m_caption);
    if (!m_message.isEmpty()) {
        m_messageLabel->setText(m_message);
    }
    if (!m_checkText.isEmpty()) {
        m_check->setText(m_checkText);
        m_check->setChecked(m_checked);
        m_check->show();
    } else {
        m_check->hide();
    }
    m_shownIcon = shownIconType(m_iconType);
    m_icon->setPixmap(style()->standardIcon(iconPixmap(m_iconType), nullptr, this).pixmap(32, 32));
    if (!m_okText.isEmpty()) {
        static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(m_okText);
    }
    if (!m_cancelText.isEmpty()) {
        static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(m_cancelText);
    }
    // This has to follow the texts, because ResizeDialog measures the message that the label holds
    // at that moment.
    ResizeDialog();
    return true;
}

// Lays the text out in a rectangle of the given pixel width and no height. Word wrapping lets the
// bounding rectangle run past the bottom, so its height is what the wrapped text needs in the
// control's own font.
int CMessageBoxWithCheck::CalcTextHeight(const QWidget& control, const QString& text, int width) const {
    if (text.isEmpty()) {
        return 0;
    }
    return kestrel::guarded(kClass, u"CalcTextHeight", [&] {
        const QFontMetrics metrics(control.font());
        return metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text).height();
    });
}

// Reads the present geometry, lets MessageBoxGrowth work out the new one and applies it; only
// heights and vertical positions change. The message's floor is the icon's bottom edge less the
// label's top: in the template's units 7 + 20 - 7 = 20.
void CMessageBoxWithCheck::ResizeDialog() {
    kestrel::guarded(kClass, u"ResizeDialog", [&] {
        QWidget* ok = GetDlgItem(IDOK);
        QWidget* cancel = GetDlgItem(IDCANCEL);
        MessageBoxGeometry present;
        present.dialogHeight = height();
        present.messageHeight = m_messageLabel->height();
        present.checkBoxTop = m_check->y();
        present.checkBoxHeight = m_check->height();
        present.buttonsTop = ok->y();
        // A short message still keeps the icon's height, so that nothing rises over the icon.
        const int neededMessage =
            std::max(CalcTextHeight(*m_messageLabel, m_messageLabel->text(), m_messageLabel->width()),
                     m_icon->y() + m_icon->height() - m_messageLabel->y());
        // The box itself and its gap take the left of the check box's text.
        QStyleOptionButton option;
        // Takes over the check box's state and font, so that the style answers the two metrics for
        // this very control.
        option.initFrom(m_check);
        const int boxRoom = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, m_check) +
                            style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, m_check);
        // The text decides, not the widget's visibility: a child of a window that is not yet on
        // screen does not count as visible.
        const bool hasCheck = !m_checkText.isEmpty();
        // The text wraps in what the indicator leaves over. With a 13-pixel indicator and a
        // 6-pixel gap, a 400-pixel check box has 381 pixels for its words; measuring at 400 could
        // come out a line short.
        const int neededCheck = hasCheck ? CalcTextHeight(*m_check, m_checkText, m_check->width() - boxRoom) : 0;
        const MessageBoxGeometry grown = MessageBoxGrowth::Grow(present, neededMessage, hasCheck, neededCheck);
        m_messageLabel->resize(m_messageLabel->width(), grown.messageHeight);
        m_check->setGeometry(m_check->x(), grown.checkBoxTop, m_check->width(), grown.checkBoxHeight);
        // Both buttons take the one top that was read from OK, which relies on the constructor
        // placing them in the same row.
        ok->move(ok->x(), grown.buttonsTop);
        cancel->move(cancel->x(), grown.buttonsTop);
        resize(width(), grown.dialogHeight);
    });
}

CTwoButtonMessageDlg::CTwoButtonMessageDlg(const QString& caption, const QString& okText, const QString& cancelText,
                                           const QString& message, QWidget* parent)
    : CQuillonBaseDlg(556, parent, StyleAppIcon),
      m_caption(caption),
      m_okText(okText),
      m_cancelText(cancelText),
      m_message(message) {
    setWindowTitle(QStringLiteral("SET ME"));
    SetTemplateSize(282, 78);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_messageLabel->setGeometry(DluRect(7, 7, 268, 44));
    SetDialogItemId(m_messageLabel, IDC_MESSAGE);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(165, 57, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(225, 57, 50, 14));
}

// The texts go in without a test for empty, so an empty one replaces the constructor's word,
// unlike in CMessageBoxWithCheck.
bool CTwoButtonMessageDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(m_caption);
    m_messageLabel->setText(m_message);
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(m_okText);
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(m_cancelText);
    return true;
}

// Only a null pointer brings in a default; an empty string is kept as it is. What it then shows
// depends on the dialog: an empty okText gives a blank button in CTwoButtonMessageDlg, but "OK" in
// CMessageBoxWithCheck. The message has no default.
CLocalShortcutAlert::CLocalShortcutAlert(const char16_t* message, const char16_t* okText, const char16_t* cancelText,
                                         const char16_t* caption, bool withCheckBox)
    : m_caption(caption != nullptr ? appframe::toQString(caption) : QStringLiteral("Local Subprotocol Shortcut")),
      m_message(appframe::toQString(message)),
      m_okText(okText != nullptr ? appframe::toQString(okText) : QStringLiteral("OK")),
      m_cancelText(cancelText != nullptr ? appframe::toQString(cancelText) : QStringLiteral("Cancel")),
      m_withCheckBox(withCheckBox) {}

CLocalShortcutAlert::~CLocalShortcutAlert() {
    kestrel::guardedDestructor(u"CLocalShortcutAlert", [&] { m_dialog.reset(); });
}

// A caller may run this before DoModal to reach the dialog through GetDialog; DoModal then uses
// that same object. Neither dialog gets a parent, so m_dialog is its only owner.
void CLocalShortcutAlert::CreateDialog() {
    kestrel::guarded(u"CLocalShortcutAlert", u"CreateDialog", [&] {
        if (m_dialog != nullptr) {
            return;
        }
        if (m_withCheckBox) {
            m_dialog = std::make_unique<CMessageBoxWithCheck>(
                appframe::wideText(m_caption), appframe::wideText(m_message), u"Don't show this message again",
                appframe::wideText(m_okText), appframe::wideText(m_cancelText), CMessageBoxWithCheck::IconWarning, false);
        } else {
            m_dialog = std::make_unique<CTwoButtonMessageDlg>(m_caption, m_okText, m_cancelText, m_message);
        }
    });
}

// The dialog is not released afterwards, because IsDontShowAgainChecked reads the tick from it.
int CLocalShortcutAlert::DoModal() {
    return kestrel::guarded(u"CLocalShortcutAlert", u"DoModal", [&] {
        CreateDialog();
        return m_dialog != nullptr ? m_dialog->DoModal() : 3;
    });
}

// The cast gives null both for the dialog without a check box and when no dialog was made, and the
// answer is then false. A tick counts after Cancel too.
bool CLocalShortcutAlert::IsDontShowAgainChecked() const {
    const auto* withCheck = dynamic_cast<const CMessageBoxWithCheck*>(m_dialog.get());
    return withCheck != nullptr && withCheck->m_checked;
}
