// CLinkParameterDlg: the link type list, the target with its candidates, the component chooser.
#include "definitions/ui/LinkParameterDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "definitions/ui/ParentLinkCombo.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "kestrel/CText.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ComponentPath.h"

namespace {

// Edits a link's type and target, with m_state as the one holder of the values and the controls as
// its view. Typed or picked target text goes into the state at once through signals, while the
// type list is compared with the state on each update pass and applied by SetSelectedLinkType.
// Where code changes the target box itself, its signals are blocked so that the change does not
// run back into the state. OnOK therefore has only the refresh flag left to store, and the
// parameter is written only when the caller asks for it through UpdateProperty or
// UpdatePropertyRefresh.
constexpr char16_t kLinkDlgClass[] = u"CLinkPropertyDlg";

// A null string counts as empty, so a missing text and an empty one are equal; case is ignored.
bool sameLinkText(const kestrel::WideString& a, const kestrel::WideString& b) {
    return kestrel::compareNoCase(a.c_str() != nullptr ? a.c_str() : u"", b.c_str() != nullptr ? b.c_str() : u"") == 0;
}

}  // namespace

CLinkParameterDlg::CLinkParameterDlg(kestrel::iPropertyCollection*, kestrel::iProperty* property,
                                     kestrel::iComponentInfo* protocol, bool allowRemoval,
                                     CComponentAndParameterNameDlg::ComponentLoader loader, QWidget* parent)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon),
      m_property(property),
      m_protocol(protocol),
      m_allowRemoval(allowRemoval),
      m_loader(std::move(loader)),
      m_state(property) {
    setWindowTitle(QStringLiteral("Create Link Parameter"));
    SetTemplateSize(250, 118);
    auto* typeLabel = new QLabel(QStringLiteral("Link type:"), this);
    QFont bold = typeLabel->font();
    bold.setBold(true);
    bold.setItalic(false);
    typeLabel->setFont(bold);
    typeLabel->setGeometry(DluRect(7, 9, 50, 10));
    SetDialogItemId(typeLabel, IDC_LINK_TYPE_LABEL);
    m_linkType = new QComboBox(this);
    m_linkType->setGeometry(DluRect(60, 7, 183, 14));
    SetDialogItemId(m_linkType, IDC_LINK_TYPE);
    m_helpText = new QLabel(this);
    m_helpText->setWordWrap(true);
    m_helpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_helpText->setGeometry(DluRect(7, 26, 236, 30));
    SetDialogItemId(m_helpText, IDC_HELP_TEXT);
    m_target = new QComboBox(this);
    m_target->setEditable(true);
    m_target->setInsertPolicy(QComboBox::NoInsert);
    m_target->setGeometry(DluRect(7, 60, 212, 14));
    SetDialogItemId(m_target, IDC_TARGET);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setGeometry(DluRect(223, 60, 20, 14));
    SetDialogItemId(m_browse, IDC_BROWSE);
    m_refresh = new QCheckBox(QStringLiteral("Refresh for each process data"), this);
    m_refresh->setGeometry(DluRect(7, 80, 150, 10));
    SetDialogItemId(m_refresh, IDC_REFRESH);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(83, 97, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(138, 97, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(193, 97, 50, 14));
    connect(m_browse, &QPushButton::clicked, this, [this] { OnComponentParameter(); });
    // Keeps the state in step with each keystroke, which is why OnOK does not read the target box.
    connect(m_target, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_state.SetLinkText(appframe::toWideString(text)); });
    // Sent when the user picks a row, not when code selects one. The row's text is taken from the
    // list itself, so it does not depend on what the edit field shows at that moment.
    connect(m_target, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0) {
            m_state.SetLinkText(appframe::toWideString(m_target->itemText(index)));
        }
    });
}

bool CLinkParameterDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_target->setFocus();
    // The rows of the type list match m_entries one to one; the index lookups in
    // SetSelectedLinkType and updateDialogControls rely on that order.
    m_entries = CLinkParameterState::LinkTypeEntries(m_state.GetInitialLinkType(), m_allowRemoval);
    {
        // The first item added to an empty list becomes current by itself. The signals stay
        // blocked until the real row is chosen below.
        const QSignalBlocker quiet(m_linkType);
        m_linkType->clear();
        for (const CLinkParameterState::LinkTypeEntry& entry : m_entries) {
            m_linkType->addItem(QString::fromUtf16(entry.text));
        }
    }
    // An initial type of 0 opens the dialog as type 1; other types open as they are, so 5 stays 5.
    // This needs m_entries filled first, as it searches them for the row.
    SetSelectedLinkType(m_state.GetInitialLinkType() == 0 ? 1 : m_state.GetInitialLinkType());
    // The refresh flag keeps what the metadata says: the box is never shown but carries it.
    m_refresh->setChecked(m_state.GetRefresh());
    m_refresh->hide();
    m_choices.SetState(m_state.GetLinkText(), m_protocol);
    // Clearing and filling the box changes its edit text. Without the blocker the clear alone
    // would store an empty link text in the state.
    const QSignalBlocker quiet(m_target);
    FillParentLinkCombo(m_choices, *m_target, true);
    // The fill leaves the chosen name of m_choices in the field; the state's own text has the last
    // word.
    m_target->setEditText(appframe::toQString(m_state.GetLinkText()));
    return true;
}

// Brings the help text, the selected row, the "..." button and the state to one link type. It
// serves both the opening of the dialog and a later choice in the list.
void CLinkParameterDlg::SetSelectedLinkType(std::int32_t linkType) {
    kestrel::guardedCatch(kLinkDlgClass, u"SetSelectedLinkType", [&] {
        m_helpText->setText(QString::fromUtf16(CLinkParameterState::GetLinkTypeHelpText(linkType, m_property)));
        // Row 0 is the fallback for a type that is not in the list. The next update pass then
        // finds that row's type different from the state's and switches to it.
        int entry = 0;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].linkType == linkType) {
                entry = static_cast<int>(i);
                break;
            }
        }
        {
            const QSignalBlocker quiet(m_linkType);
            m_linkType->setCurrentIndex(m_entries.empty() ? -1 : entry);
        }
        // The component chooser is offered for link type 5 alone.
        m_browse->setVisible(linkType == 5);
        m_state.SelectLinkType(linkType);
        const QSignalBlocker quiet(m_target);
        // The text is read back after SelectLinkType, so the field shows what the state holds for
        // the new type.
        m_target->setEditText(appframe::toQString(m_state.GetLinkText()));
    });
}

void CLinkParameterDlg::updateDialogControls() {
    kestrel::guardedCatch(kLinkDlgClass, u"OnUpdateLinkType", [&] {
        const int index = m_linkType->currentIndex();
        if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) {
            throw kestrel::Exception(u"No link type is selected");
        }
        // The update pass can run many times; without this comparison each run would rewrite the
        // target field while the user types in it.
        if (m_entries[static_cast<std::size_t>(index)].linkType != m_state.GetLinkType()) {
            SetSelectedLinkType(m_entries[static_cast<std::size_t>(index)].linkType);
        }
    });
}

void CLinkParameterDlg::OnComponentParameter() {
    kestrel::guardedCatch(kLinkDlgClass, u"OnUpdateLinkType", [&] {
        kestrel::WideString path;
        kestrel::WideString name;
        // The current link text is taken apart into a component path and a parameter name, which
        // the chooser starts from; the chosen pair is joined again below.
        CComponentPath::splitComponentFunctionAndArguments(m_state.GetLinkText(), path, name);
        CComponentAndParameterNameDlg chooser(path, name, m_loader, this);
        if (chooser.DoModal() != IDOK) {
            return;
        }
        appframe::WaitCursor wait;
        // A choice that differs at most in case leaves the link text as it was: a path "Lib"
        // chosen over "lib" with the same name changes nothing.
        if (sameLinkText(chooser.GetComponentPath(), path) && sameLinkText(chooser.GetParameterName(), name)) {
            return;
        }
        kestrel::WideString joined;
        CComponentPath::unsplitComponentFunctionAndArguments(chooser.GetComponentPath(), chooser.GetParameterName(),
                                                             joined);
        // Stored directly, because the blocked signal below would otherwise have been what carries
        // the text into the state.
        m_state.SetLinkText(joined);
        const QSignalBlocker quiet(m_target);
        m_target->setEditText(appframe::toQString(joined));
    });
}

// Writes to the property passed in, which need not be the one the dialog was opened with.
void CLinkParameterDlg::UpdateProperty(kestrel::iProperty* property) const {
    catchForWindow(kLinkDlgClass, u"UpdateProperty", [&] { m_state.UpdateProperty(property); });
}

void CLinkParameterDlg::UpdatePropertyRefresh(kestrel::iProperty* property) const {
    catchForWindow(kLinkDlgClass, u"UpdatePropertyRefresh", [&] { m_state.UpdatePropertyRefresh(property); });
}

void CLinkParameterDlg::OnOK() {
    catchForWindow(kLinkDlgClass, u"OnOK", [&] {
        // The box is hidden and was set from the state in OnInitDialog, so the flag normally
        // returns with the value it had.
        m_state.SetRefresh(m_refresh->isChecked());
        CQuillonBaseDlg::OnOK();
    });
}

void CLinkParameterDlg::OnCancel() {
    catchForWindow(kLinkDlgClass, u"OnCancel", [&] { CQuillonBaseDlg::OnCancel(); });
}
