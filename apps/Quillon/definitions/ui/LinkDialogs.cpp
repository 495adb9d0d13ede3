// CLinkParentParameterDlg and CLinkPropertyDlg: their forms, the names offered and the choices read.
#include "definitions/ui/LinkDialogs.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "dialogs/ui/ClientErrorReport.h"
#include "definitions/model/LinkDialogTexts.h"
#include "appframe/Text.h"

namespace {

// Builds two small dialogs that ask for a name and hand it back through getters. The constructors
// place the controls; OnInitDialog then sets the texts, visibility and values that depend on the
// mode, so the setters of the parent parameter dialog must be called before it runs. OnOK copies
// the controls into the members before it calls the base class, and until then the name getters
// give what the caller passed in. Captions, instructions and help topics are looked up in
// linkdialogs by the same mode.
QLabel* instructionLabel(CQuillonBaseDlg& dialog, const QRect& rect, int id) {
    auto* label = new QLabel(&dialog);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(rect);
    SetDialogItemId(label, id);
    return label;
}

// Global leaves the switch and shares the final return, so a value outside the enum also ends as
// Global and the function has a result on each path.
linkdialogs::PropertyLink linkKindOf(CLinkPropertyDlg::Mode mode) {
    switch (mode) {
    case CLinkPropertyDlg::Mode::Data:
        return linkdialogs::PropertyLink::Data;
    case CLinkPropertyDlg::Mode::Script:
        return linkdialogs::PropertyLink::Script;
    case CLinkPropertyDlg::Mode::Global:
        break;
    }
    return linkdialogs::PropertyLink::Global;
}

}  // namespace

// ---- CLinkParentParameterDlg ----

CLinkParentParameterDlg::CLinkParentParameterDlg(const kestrel::WideString& name,
                                                 const kestrel::Array<kestrel::WideString>& candidates, bool group,
                                                 QWidget* parent)
    : CQuillonBaseDlg(656, parent, StyleAppIcon), m_name(name), m_candidates(candidates), m_group(group) {
    setWindowTitle(QStringLiteral("Promote Parameter to Parent"));
    SetTemplateSize(250, 100);
    m_instruction = instructionLabel(*this, DluRect(7, 7, 236, 40), IDC_INSTRUCTION);
    // Both lists stand in one place; the form shows one of them.
    m_edit = new QComboBox(this);
    m_edit->setEditable(true);
    // A typed name stays in the edit field; without NoInsert, pressing Enter would add it to the
    // candidates.
    m_edit->setInsertPolicy(QComboBox::NoInsert);
    m_edit->setGeometry(DluRect(7, 50, 236, 14));
    SetDialogItemId(m_edit, IDC_NAME_EDIT);
    m_list = new QComboBox(this);
    m_list->setGeometry(DluRect(7, 50, 236, 14));
    SetDialogItemId(m_list, IDC_NAME_LIST);
    // The instruction above says what the list holds; its readers know it by this name.
    m_edit->setAccessibleName(QStringLiteral("Parent parameter"));
    m_list->setAccessibleName(QStringLiteral("Parent parameter"));
    m_wholeGroupBox = new QCheckBox(QStringLiteral("Promote entire group"), this);
    m_wholeGroupBox->setGeometry(DluRect(7, 68, 120, 10));
    SetDialogItemId(m_wholeGroupBox, IDC_WHOLE_GROUP);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(83, 81, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(138, 81, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(193, 81, 50, 14));
}

// Both OnInitDialog and OnOK pick their combo box here, so the box that was filled is also the one
// read, provided the mode does not change in between.
QComboBox* CLinkParentParameterDlg::GetNameBox() const { return m_initializeUsing ? m_list : m_edit; }

bool CLinkParentParameterDlg::OnInitDialog() {
    // The member starts as true. It is cleared here when the choice is not offered, so
    // GetPromoteEntireGroup answers false for a plain parameter even if the dialog ends without
    // OnOK.
    if (!m_group || !m_groupPromotionAllowed) {
        m_wholeGroup = false;
    }
    CQuillonBaseDlg::OnInitDialog();
    m_wholeGroupBox->setChecked(m_wholeGroup);
    // The mode is not known in the constructor, as SetInitializeUsing comes after it; the title
    // set there is replaced here.
    const linkdialogs::Texts texts = linkdialogs::ParentParameterTexts(m_initializeUsing, m_group);
    setWindowTitle(QString::fromUtf16(texts.caption));
    m_instruction->setText(QString::fromUtf16(texts.instruction));
    m_wholeGroupBox->setVisible(m_group && m_groupPromotionAllowed);
    QComboBox* used = GetNameBox();
    (used == m_list ? m_edit : m_list)->hide();
    used->clear();
    for (std::uint32_t i = 0; i < m_candidates.getSize(); ++i) {
        used->addItem(appframe::toQString(m_candidates[i]));
    }
    if (m_initializeUsing) {
        // The candidates keep their given order in this list, so the index from ChosenCandidate is
        // also the row. An empty list has no row to select and gets -1.
        used->setCurrentIndex(used->count() > 0 ? static_cast<int>(linkdialogs::ChosenCandidate(m_candidates, m_name)) : -1);
    } else {
        // The editable list sorts its names as the user reads them; the chosen name stands in its edit.
        used->model()->sort(0);
        // The lookup follows the sort because sorting moves the rows. It ignores case and gives -1
        // when the name is not listed.
        used->setCurrentIndex(used->findText(appframe::toQString(m_name), Qt::MatchFixedString));
        // Must come after setCurrentIndex, which replaces the edit text with the row's text or
        // clears it for -1. With the name "width" and a candidate "Width", the row "Width" is
        // selected but the field still reads "width".
        used->setEditText(appframe::toQString(m_name));
    }
    used->setFocus();
    return true;
}

void CLinkParentParameterDlg::OnOK() {
    catchForWindow(u"CLinkParentPropertyDlg", u"OnOK", [&] {
        QComboBox* used = GetNameBox();
        // In the initialise form this is the selected row's text, or an empty name when there were
        // no candidates.
        m_name = appframe::toWideString(used->currentText());
        // The conditions are tested again so that a hidden box cannot yield true.
        m_wholeGroup = m_group && m_groupPromotionAllowed && m_wholeGroupBox->isChecked();
        CQuillonBaseDlg::OnOK();
    });
}

void CLinkParentParameterDlg::DoHelp() {
    // The topic is looked up at the time of the call, so it follows the current mode and group
    // flag.
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(linkdialogs::ParentParameterTexts(m_initializeUsing, m_group).helpTopic));
}

// ---- CLinkPropertyDlg ----

CLinkPropertyDlg::CLinkPropertyDlg(Mode mode, const kestrel::WideString& name, bool showReinitialize,
                                   bool reinitialize, QWidget* parent)
    : CQuillonBaseDlg(648, parent, StyleAppIcon),
      m_mode(mode),
      m_name(name),
      m_showReinitialize(showReinitialize),
      m_reinitialize(reinitialize) {
    setWindowTitle(QStringLiteral("Link Property Dialog"));
    SetTemplateSize(250, 100);
    m_instruction = instructionLabel(*this, DluRect(7, 7, 236, 40), IDC_INSTRUCTION);
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(DluRect(7, 50, 236, 14));
    SetDialogItemId(m_edit, IDC_NAME);
    m_edit->setAccessibleName(QStringLiteral("Property name"));
    m_reinitializeBox = new QCheckBox(QStringLiteral("Reinitialize for each data"), this);
    m_reinitializeBox->setGeometry(DluRect(7, 68, 120, 10));
    SetDialogItemId(m_reinitializeBox, IDC_REINITIALIZE);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(83, 81, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(138, 81, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(193, 81, 50, 14));
}

bool CLinkPropertyDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    const linkdialogs::Texts texts = linkdialogs::PropertyLinkTexts(linkKindOf(m_mode));
    setWindowTitle(QString::fromUtf16(texts.caption));
    m_instruction->setText(QString::fromUtf16(texts.instruction));
    // The script form hides the field, yet it is still filled below and read in OnOK, so the
    // caller's name passes through it.
    m_edit->setVisible(m_mode != Mode::Script);
    m_reinitializeBox->setVisible(m_showReinitialize);
    // Set even when the box is hidden, because OnOK reads it regardless. Opened with
    // showReinitialize false and reinitialize true, the dialog still answers true after OK.
    m_reinitializeBox->setChecked(m_reinitialize);
    m_edit->setText(appframe::toQString(m_name));
    m_edit->setFocus();
    return true;
}

// The only place that writes the name and the reinitialize flag; a dialog that ends without it
// keeps the caller's values.
void CLinkPropertyDlg::OnOK() {
    catchForWindow(u"CLinkParentPropertyDlg", u"OnOK", [&] {
        m_name = appframe::toWideString(m_edit->text());
        m_reinitialize = m_reinitializeBox->isChecked();
        CQuillonBaseDlg::OnOK();
    });
}

void CLinkPropertyDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(linkdialogs::PropertyLinkTexts(linkKindOf(m_mode)).helpTopic));
}
