// CPromoteParameterDlg: the three choices and the check of the answer.
#include "dialogs/ui/PromoteParameterDlg.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"

namespace {
// Asks how a parameter is to be linked to the parent and leaves the decisions to m_rules, which
// supplies the texts, the proposed name and the list entries, and then judges the answer and holds
// the result. OnInitDialog sets one of two starting states, depending on whether the parameter
// exists on the parent. After that OnChoice enables the input that belongs to the clicked radio
// button, and OnOK closes the dialog once the rules return no refusal.
constexpr const char16_t* kPromoteClass = u"CPromoteParameterDlg";
}

// Creates and places the controls with fixed texts; the message and the text of the first choice
// are replaced from the rules in OnInitDialog.
CPromoteParameterDlg::CPromoteParameterDlg(const kestrel::WideString& name,
                                           const kestrel::iPropertyCollection* parentParameters, bool existsOnParent,
                                           int options, const char16_t* group, QWidget* parent)
    : CQuillonBaseDlg(186, parent, StyleAppIcon), m_rules(name, parentParameters, existsOnParent, options, group) {
    setWindowTitle(QStringLiteral("Promote Parameter"));
    SetTemplateSize(300, 143);
    m_message = new QLabel(QStringLiteral("Promote message"), this);
    m_message->setWordWrap(true);
    m_message->setGeometry(DluRect(7, 7, 286, 16));
    SetDialogItemId(m_message, IDC_MESSAGE);
    // The group makes the three radio buttons exclude one another. The dialog owns it as its
    // parent, so no member is needed.
    auto* choices = new QButtonGroup(this);
    choices->addButton(AddRadio(IDC_NEW_CHOICE, QStringLiteral("Link parameter to a new parameter on the parent."),
                                DluRect(7, 27, 286, 10)));
    auto* newLabel = new QLabel(QStringLiteral("Name this new parameter:"), this);
    newLabel->setGeometry(DluRect(19, 41, 104, 8));
    SetDialogItemId(newLabel, IDC_NEW_NAME_LABEL);
    m_newName = new QLineEdit(this);
    m_newName->setGeometry(DluRect(125, 39, 168, 12));
    SetDialogItemId(m_newName, IDC_NEW_NAME);
    newLabel->setBuddy(m_newName);
    choices->addButton(AddRadio(
        IDC_COPY_CHOICE,
        // Two lines, as the template's taller button shows it: a radio button does not wrap.
        QStringLiteral("Link parameter to the parent parameters of the same name and\ncopy all attributes to the parent."),
        DluRect(7, 56, 286, 18)));
    choices->addButton(AddRadio(IDC_EXISTING_CHOICE, QStringLiteral("Link parameter to an existing parameter on the parent."),
                                DluRect(7, 78, 286, 10)));
    auto* parentLabel = new QLabel(QStringLiteral("Select this parent parameter:"), this);
    parentLabel->setGeometry(DluRect(19, 92, 104, 8));
    SetDialogItemId(parentLabel, IDC_PARENT_LABEL);
    m_parents = new QComboBox(this);
    m_parents->setGeometry(DluRect(125, 90, 168, 12));
    SetDialogItemId(m_parents, IDC_PARENT_COMBO);
    parentLabel->setBuddy(m_parents);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(129, 122, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(186, 122, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(243, 122, 50, 14));
}

QRadioButton* CPromoteParameterDlg::AddRadio(int id, const QString& text, const QRect& rect) {
    auto* radio = new QRadioButton(text, this);
    radio->setGeometry(rect);
    SetDialogItemId(radio, id);
    // Connected to clicked, which setChecked() does not emit. The starting choice therefore does
    // not run OnChoice, and OnInitDialog has to enable and disable the fields itself.
    connect(radio, &QRadioButton::clicked, this, [this, id] { OnChoice(id); });
    return radio;
}

bool CPromoteParameterDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kPromoteClass, u"OnInitDialog", [&] {
        const auto enable = [this](int id, bool on) { GetDlgItem(id)->setEnabled(on); };
        // With a parameter already on the parent, the existing choice is preselected, the name
        // field is off and the copy choice stays available. Without one, the copy choice is
        // switched off and a new name is proposed.
        if (m_rules.ExistsOnParent()) {
            static_cast<QRadioButton*>(GetDlgItem(IDC_EXISTING_CHOICE))->setChecked(true);
            enable(IDC_NEW_NAME, false);
            enable(IDC_NEW_NAME_LABEL, false);
        } else {
            enable(IDC_PARENT_COMBO, false);
            enable(IDC_PARENT_LABEL, false);
            enable(IDC_COPY_CHOICE, false);
            enable(IDC_EXISTING_CHOICE, m_rules.ExistingChoiceOffered());
            static_cast<QRadioButton*>(GetDlgItem(IDC_NEW_CHOICE))->setChecked(true);
            m_newName->setText(appframe::toQString(m_rules.ProposedName()));
        }
        static_cast<QRadioButton*>(GetDlgItem(IDC_NEW_CHOICE))->setText(appframe::toQString(m_rules.NewChoiceText()));
        m_message->setText(appframe::toQString(m_rules.Message()));
        int selected = -1;
        const kestrel::Array<kestrel::WideString> names = m_rules.ParentChoices(selected);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            m_parents->addItem(appframe::toQString(names[i]));
        }
        // Must follow the loop: a combo box makes the first item added to it the current one. An
        // index of -1 leaves nothing selected.
        m_parents->setCurrentIndex(selected);
        // Comes last so that an empty list overrides what either branch above has enabled.
        if (names.getSize() == 0) {
            enable(IDC_EXISTING_CHOICE, false);
            enable(IDC_PARENT_COMBO, false);
            enable(IDC_PARENT_LABEL, false);
        }
    });
    return true;
}

// Copying needs neither input: for IDC_COPY_CHOICE both flags are false, so the name field and the
// parent list are both switched off together with their labels.
void CPromoteParameterDlg::OnChoice(int id) {
    const bool named = id == IDC_NEW_CHOICE;
    const bool chosen = id == IDC_EXISTING_CHOICE;
    GetDlgItem(IDC_NEW_NAME)->setEnabled(named);
    GetDlgItem(IDC_NEW_NAME_LABEL)->setEnabled(named);
    GetDlgItem(IDC_PARENT_COMBO)->setEnabled(chosen);
    GetDlgItem(IDC_PARENT_LABEL)->setEnabled(chosen);
}

void CPromoteParameterDlg::OnOK() {
    const auto checked = [this](int id) { return static_cast<QRadioButton*>(GetDlgItem(id))->isChecked(); };
    // A state with no button checked is passed on as NoChoice, so the rules judge that case too.
    const CPromoteParameterRules::Choice choice = checked(IDC_NEW_CHOICE)        ? CPromoteParameterRules::NewParameter
                                                  : checked(IDC_EXISTING_CHOICE) ? CPromoteParameterRules::ExistingParameter
                                                  : checked(IDC_COPY_CHOICE)     ? CPromoteParameterRules::CopyAttributes
                                                                                 : CPromoteParameterRules::NoChoice;
    // Set at the very end of the guarded block. A refusal returns from the lambda, not from OnOK,
    // and an exception skips the assignment; in both cases the flag stays false and the dialog
    // stays open.
    bool accepted = false;
    catchForWindow(kPromoteClass, u"OnOk", [&] {
        // Both texts are handed over whatever the choice is. An empty string in return means the
        // answer was accepted.
        const kestrel::WideString refusal =
            m_rules.Accept(choice, appframe::toWideString(m_newName->text()), appframe::toWideString(m_parents->currentText()));
        if (!refusal.isEmpty()) {
            appframe::MessageBox(QString(), appframe::toQString(refusal), QMessageBox::Ok, appframe::MessageIcon::Warning)
                .exec(this);
            return;
        }
        accepted = true;
    });
    if (accepted) {
        EndDialog(IDOK);
    }
}

void CPromoteParameterDlg::DoHelp() { CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\custom\\promote_parm.htm")); }
