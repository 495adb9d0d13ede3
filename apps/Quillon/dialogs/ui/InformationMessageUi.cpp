// CInformationMessageUi: an information box per message.
#include "dialogs/ui/InformationMessageUi.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"

void CInformationMessageUi::ShowInformation(const kestrel::WideString& text) {
    appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Information);
    // The text names servers and versions: it is shown as written.
    box.setTextFormat(Qt::PlainText);
    box.exec(QApplication::activeWindow());
}
