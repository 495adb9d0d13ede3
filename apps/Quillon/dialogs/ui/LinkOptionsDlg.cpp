// CLinkOptionsDlg: the options shown, the window type's defaults applied, the text written on OK.
#include "dialogs/ui/LinkOptionsDlg.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kLinkOptionsClass = u"CLinkOptionsDlg";

constexpr const char* kTypeLabels[linkoptions::WindowTypeCount] = {
    "&Same window", "&New window", "&Pop-up window", "Same Tessary tab", "New Tessary tab", "Left Tessary pane",
    "Inherit from form",
};
constexpr const char* kFlagLabels[linkoptions::FlagCount] = {
    "Stat&us bar", "&Toolbar", "&Menu bar", "&Resizable", "Scro&ll bars", "&Address bar", "Window si&ze",
};
constexpr int kFlagIds[linkoptions::FlagCount] = {1660, 1679, 1680, 1681, 1682, 1661, 1683};

}  // namespace

CLinkOptionsDlg::CLinkOptionsDlg(const kestrel::WideString& optionsText, const kestrel::WideString& parameterName,
                                 kestrel::iPropertyCollection* component, QWidget* parent)
    : CQuillonBaseDlg(698, parent, StyleAppIcon),
      m_options(optionsText.isNull() ? kestrel::WideString(u"") : optionsText),
      m_parameterName(parameterName.isNull() ? kestrel::WideString(u"") : parameterName),
      m_elements(linkoptions::Split(m_options)),
      m_mapping(component),
      m_kind(m_mapping.GetComponentKind()) {
    SetTemplateSize(262, 200);
    setWindowTitle(QStringLiteral("Link Options"));
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    m_description->setGeometry(DluRect(7, 7, 248, 40));
    SetDialogItemId(m_description, IDC_DESCRIPTION);
    m_description->setAccessibleName(QStringLiteral("Description"));
    auto* group = new QButtonGroup(this);
    for (int type = 0; type < linkoptions::WindowTypeCount; ++type) {
        m_types[type] = new QRadioButton(QString::fromUtf8(kTypeLabels[type]), this);
        m_types[type]->setGeometry(DluRect(7, 54 + 14 * type, 110, 12));
        SetDialogItemId(m_types[type], IDC_SAME_WINDOW + type);
        group->addButton(m_types[type], type);
        connect(m_types[type], &QRadioButton::clicked, this, [this, type] {
            catchForWindow(kLinkOptionsClass, u"OnWindowType", [&] {
                ShowOptions(linkoptions::DefaultsFor(type));
                UpdateEnableStates();
            });
        });
    }
    for (int flag = 0; flag < linkoptions::FlagCount; ++flag) {
        m_flags[flag] = new QCheckBox(QString::fromUtf8(kFlagLabels[flag]), this);
        m_flags[flag]->setGeometry(DluRect(130, 54 + 14 * flag, 120, 12));
        SetDialogItemId(m_flags[flag], kFlagIds[flag]);
    }
    connect(m_flags[linkoptions::WindowSize], &QCheckBox::clicked, this, [this](bool on) {
        linkoptions::Options options = ReadControls();
        linkoptions::SetWindowSize(options, on);
        ShowOptions(options);
        UpdateEnableStates();
    });
    auto sizeEdit = [this](const char* label, int id, int y) {
        auto* caption = new QLabel(QString::fromUtf8(label), this);
        caption->setGeometry(DluRect(142, y, 40, 12));
        auto* edit = new QLineEdit(this);
        edit->setValidator(new QIntValidator(0, 99999, edit));
        edit->setGeometry(DluRect(184, y, 50, 12));
        SetDialogItemId(edit, id);
        caption->setBuddy(edit);
        return edit;
    };
    m_width = sizeEdit("&Width:", IDC_WIDTH, 152);
    m_height = sizeEdit("&Height:", IDC_HEIGHT, 166);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(97, 182, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(151, 182, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(205, 182, 50, 14));
}

bool CLinkOptionsDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kLinkOptionsClass, u"OnInitDialog", [&] {
        const bool results = m_kind == 1 || m_kind == 2;
        if (results) {
            setWindowTitle(QStringLiteral("Display Results As"));
            m_description->setPlainText(QStringLiteral(
                "Define how to display the results.\nFirst choose the type of window for the results page. Depending "
                "on the window type you can specify additional window settings such as the window size and "
                "visibility of the browser controls."));
        } else {
            m_description->setPlainText(QStringLiteral(
                "Define link options.\nFirst choose the type of window for the linked page. Depending on the window "
                "type you can specify additional window settings such as the window size and visibility of the "
                "browser controls."));
        }
        m_types[linkoptions::InheritFromForm]->setVisible(m_kind == 2);
        // Options still kept in the mapped format parameter are shown when this parameter has none.
        kestrel::Array<kestrel::WideString> format;
        if (m_parameterName.equalsNoCase(m_mapping.LinkOptionsParameter()) && m_mapping.GetMappedFormatValue(format)) {
            m_mappedRowIndex = FindLinkOptionsValueIndex(format);
            if (m_mappedRowIndex != -1 && m_elements.getSize() == 0) {
                m_elements = linkoptions::Split(format[static_cast<std::uint32_t>(m_mappedRowIndex)]);
            }
        }
        ShowOptions(linkoptions::Read(m_elements, m_kind));
        UpdateEnableStates();
    });
    return true;
}

void CLinkOptionsDlg::ShowOptions(const linkoptions::Options& options) {
    for (int type = 0; type < linkoptions::WindowTypeCount; ++type) {
        m_types[type]->setChecked(type == options.windowType);
    }
    for (int flag = 0; flag < linkoptions::FlagCount; ++flag) {
        m_flags[flag]->setChecked(options.flags[flag]);
    }
    m_width->setText(appframe::toQString(options.width));
    m_height->setText(appframe::toQString(options.height));
}

int CLinkOptionsDlg::CheckedWindowType() const {
    for (int type = 0; type < linkoptions::WindowTypeCount; ++type) {
        if (m_types[type]->isChecked()) {
            return type;
        }
    }
    return -1;
}

linkoptions::Options CLinkOptionsDlg::ReadControls() const {
    linkoptions::Options options;
    options.windowType = CheckedWindowType();
    for (int flag = 0; flag < linkoptions::FlagCount; ++flag) {
        options.flags[flag] = m_flags[flag]->isChecked();
    }
    options.width = appframe::toWideString(m_width->text());
    options.height = appframe::toWideString(m_height->text());
    return options;
}

void CLinkOptionsDlg::UpdateEnableStates() {
    const linkoptions::EnableStates states = linkoptions::EnableStatesOf(ReadControls());
    for (linkoptions::Flag bar : {linkoptions::StatusBar, linkoptions::Toolbar, linkoptions::MenuBar,
                                  linkoptions::ScrollBars, linkoptions::AddressBar}) {
        m_flags[bar]->setEnabled(states.bars);
    }
    m_flags[linkoptions::Resizable]->setEnabled(states.resizable);
    m_flags[linkoptions::WindowSize]->setEnabled(states.resizable);
    m_width->setEnabled(states.size);
    m_height->setEnabled(states.size);
}

void CLinkOptionsDlg::OnOK() {
    // The text is built whole before it replaces the stored options; a failure keeps the dialog
    // open and the options as they were.
    catchForWindow(kLinkOptionsClass, u"OnOk", [&] {
        const linkoptions::Options options = ReadControls();
        if (options.windowType < 0) {
            throw kestrel::Exception(u"Unsupported window button selected: %d", options.windowType);
        }
        m_options = linkoptions::Write(options);
        EndDialog(IDOK);
    });
}

bool CLinkOptionsDlg::GetMappedFormatValue(kestrel::Array<kestrel::WideString>& out) const {
    if (m_mappedRowIndex == -1 || !m_mapping.GetMappedFormatValue(out)) {
        return false;
    }
    RemoveFormatRowAt(out, m_mappedRowIndex);
    return true;
}

void CLinkOptionsDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(m_kind == 0 ? u"user\\report\\link_options.htm"
                                                               : u"user\\report\\display_results_as_dialog.htm"));
}
