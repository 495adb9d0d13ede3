// CComponentAndParameterNameDlg: the component path typed or browsed for, its parameters offered.
#include "definitions/ui/ComponentAndParameterNameDlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "connection/model/ProtocolSaveServices.h"
#include "core/model/WyvNetDocServices.h"
#include "definitions/ui/ParentLinkCombo.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "kestrel/CText.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Lets the user type or browse for a component path and pick one of that component's parameters. A
// new path goes through SetComponentName, which asks the loader for the component and refills the
// parameter list, while the parameter name follows the edit text through the combo's signals. The
// current path and name live in two members that the caller reads after the dialog closes. OnOK
// fills them from the fields, and OnCancel puts the initial values back.
constexpr char16_t kNameDlgClass[] = u"CLinkPropertyDlg";
// The save dialog's option that makes it choose an existing component.
constexpr unsigned kChooseComponent = 16;

// Compares without regard to letter case and treats a null string as empty, so null and u"" count
// as the same path.
bool samePath(const kestrel::WideString& a, const kestrel::WideString& b) {
    return kestrel::compareNoCase(a.c_str() != nullptr ? a.c_str() : u"", b.c_str() != nullptr ? b.c_str() : u"") == 0;
}

// Starts from the label's own font so that only weight and slant change. The dialog is the label's
// parent and deletes it.
QLabel* boldLabel(QWidget& dialog, const QString& text, const QRect& rect, int id) {
    auto* label = new QLabel(text, &dialog);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setItalic(false);
    label->setFont(bold);
    label->setGeometry(rect);
    SetDialogItemId(label, id);
    return label;
}

}  // namespace

// Builds the controls and stores the initial values, with null turned into empty text. The current
// path and name stay empty until OnInitDialog applies the initial ones, so the loader is not
// called from here.
CComponentAndParameterNameDlg::CComponentAndParameterNameDlg(const kestrel::WideString& componentPath,
                                                             const kestrel::WideString& parameterName,
                                                             ComponentLoader loader, QWidget* parent,
                                                             ComponentBrowser browser)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon),
      m_loader(std::move(loader)),
      m_browser(std::move(browser)),
      m_initialComponentPath(componentPath.c_str() != nullptr ? componentPath : kestrel::WideString(u"")),
      m_initialParameterName(parameterName.c_str() != nullptr ? parameterName : kestrel::WideString(u"")) {
    setWindowTitle(QStringLiteral("Component and Parameter Name"));
    SetTemplateSize(260, 112);
    m_instruction = new QLabel(this);
    m_instruction->setWordWrap(true);
    m_instruction->setGeometry(DluRect(7, 7, 246, 20));
    SetDialogItemId(m_instruction, IDC_INSTRUCTION);
    boldLabel(*this, QStringLiteral("Component Name:"), DluRect(7, 32, 200, 10), IDC_COMPONENT_LABEL);
    m_component = new QLineEdit(this);
    m_component->setGeometry(DluRect(7, 43, 222, 14));
    SetDialogItemId(m_component, IDC_COMPONENT);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setGeometry(DluRect(233, 43, 20, 14));
    SetDialogItemId(m_browse, IDC_BROWSE);
    boldLabel(*this, QStringLiteral("Parameter Name:"), DluRect(7, 62, 200, 10), IDC_PARAMETER_LABEL);
    m_parameter = new QComboBox(this);
    m_parameter->setEditable(true);
    // Without this, pressing Enter in the editable combo would add the typed text to the list of
    // parameters offered.
    m_parameter->setInsertPolicy(QComboBox::NoInsert);
    m_parameter->setGeometry(DluRect(7, 73, 246, 14));
    SetDialogItemId(m_parameter, IDC_PARAMETER);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(93, 93, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(148, 93, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(203, 93, 50, 14));
    connect(m_browse, &QPushButton::clicked, this, [this] { OnComponentBrowse(); });
    // Fires for typing and for setEditText alike, so the stored name follows the field unless the
    // combo's signals are blocked.
    connect(m_parameter, &QComboBox::editTextChanged, this, [this](const QString& text) {
        catchForWindow(kNameDlgClass, u"OnEditChangeParameterName", [&] { SetParameterName(appframe::toWideString(text)); });
    });
    connect(m_parameter, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        catchForWindow(kNameDlgClass, u"OnSelEndParameterName", [&] {
            if (index >= 0) {
                SetParameterName(appframe::toWideString(m_parameter->itemText(index)));
            }
        });
    });
}

bool CComponentAndParameterNameDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("Edit Component Name and Parameter Name"));
    m_instruction->setText(
        QStringLiteral("Enter (or browse) for a component, then enter a parameter name that exists on that component."));
    // The name goes first because SetComponentName hands the current parameter name to the choices
    // along with the component.
    SetParameterName(m_initialParameterName);
    // An empty initial path equals the empty current one, so this returns at once: nothing is
    // loaded and the list is not filled.
    SetComponentName(m_initialComponentPath);
    m_component->setText(appframe::toQString(m_initialComponentPath));
    // Has to follow SetComponentName, which puts back the text it found in the combo, and that is
    // still empty at this point.
    m_parameter->setEditText(appframe::toQString(m_initialParameterName));
    m_component->setFocus();
    return true;
}

void CComponentAndParameterNameDlg::SetComponentName(const kestrel::WideString& path) {
    kestrel::guardedCatch(kNameDlgClass, u"SetComponentName", [&] {
        // A path that differs only in letter case is not loaded again, and the stored spelling
        // stays as it was.
        if (samePath(path, m_componentPath)) {
            return;
        }
        // Stored before loading, so the new path stands even when no component could be read. The
        // choices are then built without one.
        m_componentPath = path.c_str() != nullptr ? path : kestrel::WideString(u"");
        kestrel::Ptr<kestrel::iComponentInfo> component;
        if (!m_componentPath.isEmpty() && m_loader) {
            appframe::WaitCursor wait;
            if (!m_loader(m_componentPath, component)) {
                // Drops whatever a failed loader may have left in the pointer, so the choices
                // never see a component from a failed read.
                component = kestrel::Ptr<kestrel::iComponentInfo>();
            }
        }
        m_choices.SetState(m_parameterName, component.get());
        const QString typed = m_parameter->currentText();
        // Refilling the combo can change its edit text, and the resulting signal would overwrite
        // m_parameterName. The blocker lasts to the end of the lambda and so covers the restoring
        // of the typed text too.
        const QSignalBlocker quiet(m_parameter);
        FillParentLinkCombo(m_choices, *m_parameter, true);
        m_parameter->setEditText(typed);
    });
}

// Ignores a change in letter case alone: with "Rows" stored, "ROWS" leaves "Rows" in place. Null
// is stored as empty text.
void CComponentAndParameterNameDlg::SetParameterName(const kestrel::WideString& name) {
    if (!samePath(name, m_parameterName)) {
        m_parameterName = name.c_str() != nullptr ? name : kestrel::WideString(u"");
    }
}

// Opens the save dialog on the current path as a chooser. After anything but OK, chosen is left
// untouched and ok is false.
void CComponentAndParameterNameDlg::ChooseWithSaveDialog(kestrel::WideString& chosen, bool& ok) {
    SaveDialogConfig config;
    config.title = kestrel::WideString(u"Select a Component");
    config.initialName = m_componentPath;
    config.flags = kChooseComponent;
    CSaveComponentDLG chooser(iWyvNetDocServices::Get().GetPrimaryServerConnection(), config, this);
    ok = chooser.DoModal() == IDOK;
    if (ok) {
        chosen = chooser.GetPathName();
    }
}

void CComponentAndParameterNameDlg::OnComponentBrowse() {
    kestrel::guardedCatch(kNameDlgClass, u"OnComponentBrowse", [&] {
        // Takes in what is typed before the chooser opens, so browsing starts from the text in the
        // field. A newly typed path is loaded here, and its parameters stay on offer even if the
        // chooser is then cancelled.
        SetParameterName(appframe::toWideString(m_parameter->currentText()));
        SetComponentName(appframe::toWideString(m_component->text()));
        kestrel::WideString chosen;
        bool ok = false;
        if (m_browser) {
            ok = m_browser(m_componentPath, chosen);
        } else {
            ChooseWithSaveDialog(chosen, ok);
        }
        if (!ok) {
            return;
        }
        appframe::WaitCursor wait;
        // Choosing the current component again, in any letter case, leaves both the field and the
        // parameter list alone.
        if (!samePath(chosen, m_componentPath)) {
            SetComponentName(chosen);
            m_component->setText(appframe::toQString(chosen));
        }
    });
}

void CComponentAndParameterNameDlg::OnOK() {
    catchForWindow(kNameDlgClass, u"OnOK", [&] {
        SetParameterName(appframe::toWideString(m_parameter->currentText()));
        // The typed path is taken as it stands; its parameters are not read again for it.
        m_componentPath = appframe::toWideString(m_component->text());
        // Comes last so that both members hold the final values when the base class handles OK. If
        // reading the fields throws, this call is not reached.
        CQuillonBaseDlg::OnOK();
    });
}

// Browsing and typing may already have changed both members, so they are reset before the base
// class handles the cancel. A caller that reads them anyway gets back what it passed in, with null
// as empty text.
void CComponentAndParameterNameDlg::OnCancel() {
    catchForWindow(kNameDlgClass, u"OnCancel", [&] {
        m_parameterName = m_initialParameterName;
        m_componentPath = m_initialComponentPath;
        CQuillonBaseDlg::OnCancel();
    });
}
