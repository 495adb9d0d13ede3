/*
 * Two small dialogs that carry their values the same way: the constructor keeps the caller's
 * values and builds the controls, OnInitDialog copies the values into the controls, and OnOK
 * copies them back. Since OnOK alone writes the members afterwards, the getters answer the
 * starting values until OK is accepted. The alias is taken as typed, while the options are checked
 * first.
 */
#include "sqldesigner/ui/SQLSmallDialogs.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"

// Positions are in dialog units inside the 186 by 46 template: the buttons end at 129 + 50 = 179,
// which leaves the same 7 units at the right as the label has at the left.
CSQLAlias::CSQLAlias(const kestrel::WideString& alias, QWidget* parent)
    : CQuillonBaseDlg(953, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase), m_alias(alias) {
    setWindowTitle(QStringLiteral("Set Table Alias"));
    SetTemplateSize(186, 46);
    auto* label = new QLabel(QStringLiteral("(Optional) &Table Alias Name:"), this);
    label->setGeometry(DluRect(7, 7, 116, 9));
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(DluRect(7, 19, 116, 13));
    label->setBuddy(m_edit);
    SetDialogItemId(m_edit, IDC_ALIAS);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(129, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(129, 25, 50, 14));
}

bool CSQLAlias::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_edit->setText(appframe::toQString(m_alias));
    return true;
}

void CSQLAlias::OnOK() {
    // Stored before the base class handles OK, so GetAlias already answers the new text when that
    // call returns. An empty edit gives an empty alias.
    m_alias = appframe::toWideString(m_edit->text());
    CQuillonBaseDlg::OnOK();
}

CSQLOptions::CSQLOptions(const kestrel::WideString& ownerName, bool ownerOnly, bool ownerHierarchy, int maxRows,
                         QWidget* parent)
    : CQuillonBaseDlg(719, parent, StyleAppIcon), m_ownerName(ownerName), m_ownerOnly(ownerOnly),
      m_ownerHierarchy(ownerHierarchy), m_maxRows(maxRows) {
    setWindowTitle(QStringLiteral("SQL Browser Options"));
    SetTemplateSize(262, 74);
    m_ownerOnlyBox = new QCheckBox(QStringLiteral("Show &only entities owned by"), this);
    m_ownerOnlyBox->setGeometry(DluRect(7, 7, 192, 10));
    SetDialogItemId(m_ownerOnlyBox, IDC_OWNER_ONLY);
    m_hierarchyBox = new QCheckBox(QStringLiteral("Show entities &hierarchically by owner"), this);
    m_hierarchyBox->setGeometry(DluRect(7, 22, 192, 10));
    SetDialogItemId(m_hierarchyBox, IDC_OWNER_HIERARCHY);
    auto* label = new QLabel(QStringLiteral("&Maximum result rows:"), this);
    label->setGeometry(DluRect(7, 41, 80, 9));
    m_maxRowsEdit = new QLineEdit(this);
    m_maxRowsEdit->setGeometry(DluRect(90, 39, 40, 13));
    // Keeps out signs, letters and spaces, but still lets through an empty text and numbers of any
    // length; OnOK deals with those.
    m_maxRowsEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_maxRowsEdit));
    label->setBuddy(m_maxRowsEdit);
    SetDialogItemId(m_maxRowsEdit, IDC_MAX_ROWS);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(205, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(205, 25, 50, 14));
}

bool CSQLOptions::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // Replaces the caption given in the constructor, as the wording depends on whether an owner
    // name is known.
    m_ownerOnlyBox->setText(m_ownerName.isEmpty()
                                ? QStringLiteral("Only show &entities owned by logged on user")
                                : QStringLiteral("Only show &entities owned by ") + appframe::toQString(m_ownerName));
    m_ownerOnlyBox->setChecked(m_ownerOnly);
    m_hierarchyBox->setChecked(m_ownerHierarchy);
    // The caller's number is shown unchecked; the range is tested on OK.
    m_maxRowsEdit->setText(QString::number(m_maxRows));
    return true;
}

// Checks first and stores afterwards, so a refused number leaves all three options as they were.
// An empty text or one too long for an int fails the conversion, 0 and 101 fail the range, and 1
// and 100 pass.
void CSQLOptions::OnOK() {
    bool number = false;
    const int rows = m_maxRowsEdit->text().toInt(&number);
    if (!number || rows < 1 || rows > 100) {
        appframe::MessageBox(QString(), QStringLiteral("Please enter an integer between 1 and 100."), QMessageBox::Ok,
                             appframe::MessageIcon::Warning)
            .exec(this);
        // With the whole text selected, the next key typed replaces the refused number.
        m_maxRowsEdit->setFocus();
        m_maxRowsEdit->selectAll();
        return;
    }
    m_ownerOnly = m_ownerOnlyBox->isChecked();
    m_ownerHierarchy = m_hierarchyBox->isChecked();
    m_maxRows = rows;
    CQuillonBaseDlg::OnOK();
}
