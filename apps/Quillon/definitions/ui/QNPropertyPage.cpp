// CQN_PropertyPage: heading font, help routing and the controls made on first show.
#include "definitions/ui/QNPropertyPage.h"

#include <QtGui/QKeyEvent>

#include "dialogs/ui/QuillonBaseDlg.h"

CQN_PropertyPage::CQN_PropertyPage(QWidget* parent) : QWidget(parent) {}

kestrel::WideString CQN_PropertyPage::GetHelpTopic() const {
    return kestrel::WideString(u"user\\intro\\about_quillon.htm");
}

void CQN_PropertyPage::DoHelp() {
    if (auto* dialog = qobject_cast<CQuillonBaseDlg*>(window())) {
        dialog->DoHelp(GetHelpType(), GetHelpTopic());
    }
}

QFont CQN_PropertyPage::MakeHeadingFont(const QFont& font) {
    QFont heading(font);
    heading.setBold(true);
    // Qt reports a pixel size of -1 for a font sized in points, so the unit the font was set in is
    // the one scaled. A 9 point font gives 10.8, cut to 10.
    if (font.pixelSize() > 0) {
        heading.setPixelSize(static_cast<int>(font.pixelSize() * 1.2));
    } else {
        heading.setPointSize(static_cast<int>(font.pointSize() * 1.2));
    }
    return heading;
}

void CQN_PropertyPage::EnsureCreated() {
    if (m_created) {
        return;
    }
    // Set before OnInitDialog, so a nested call returns at once and HasWindow is already true
    // while the controls are made. The heading font is also ready for them by then.
    m_created = true;
    m_headingFont = MakeHeadingFont(font());
    OnInitDialog();
}

void CQN_PropertyPage::showEvent(QShowEvent* event) {
    EnsureCreated();
    QWidget::showEvent(event);
}

void CQN_PropertyPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        DoHelp();
        // Accepting the event keeps F1 from travelling on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
