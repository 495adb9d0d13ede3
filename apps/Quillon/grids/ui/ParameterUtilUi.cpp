// CParameterUtilUi: the copy-paste collection and the promotion's message boxes.
#include "grids/ui/ParameterUtilUi.h"

#include <QtWidgets/QApplication>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "zqParser/ParameterCollection.h"

CParameterUtilUi::CParameterUtilUi() : m_copyPaste(CParameterCollection::newInstance()) {}

// Defaulted here because the header only forward-declares CParameterCollection, and releasing
// m_copyPaste needs the full type.
CParameterUtilUi::~CParameterUtilUi() = default;

kestrel::iParameterCollection* CParameterUtilUi::GetCopyPasteParameterCollection() {
    return static_cast<kestrel::iParameterCollection*>(m_copyPaste->getAs(kestrel::iParameterCollection::Tag()));
}

bool CParameterUtilUi::AskOkCancel(const char16_t* text) {
    appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok | QMessageBox::Cancel,
                             appframe::MessageIcon::Warning);
    // True for the OK button alone; any other way the box ends counts as a refusal.
    return box.exec(QApplication::activeWindow()).button == QMessageBox::Ok;
}

void CParameterUtilUi::ShowOk(const char16_t* text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Warning)
        .exec(QApplication::activeWindow());
}

// Both pointers refer to this object, so it must outlive every use of the returned services. The
// fields not set here keep their defaults.
ParameterUtilServices CParameterUtilUi::Services() {
    ParameterUtilServices services;
    services.clipboard = this;
    services.messageBox = this;
    return services;
}
