// The define-parameter pages: their controls, made when first shown, and what they write.
#include "browser/ui/ParamDefPages.h"

#include <algorithm>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "browser/ui/DefineParameterDlg.h"
#include "browser/ui/HelpPreview.h"
#include "browser/ui/HtmlDisplayCtrl.h"
#include "definitions/model/ParamDefMetadata.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "definitions/model/ParamDefRules.h"
#include "editor/Qsci.h"
#include "editor/EditorView.h"
#include "editors/ui/KestrelScriptView.h"
#include "editors/ui/SelectReferenceDlg.h"
#include "editors/ui/ScriptWords.h"
#include "editors/ui/ViewHTML.h"
#include "grids/model/ParameterUtil.h"
#include "kestrel/CText.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/ClassTag.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "lists/ui/OutputListCtrl.h"
#include "lists/ui/ParamDefListCtrl.h"
#include "shell/model/IntellisenseLists.h"
#include "shell/model/QNMetadata.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionParser.h"
#include "zqbaseclient/PredefinedMetaData.h"

namespace {

// Builds the pages of the define-parameter dialog and carries their contents to and from the
// parameter that the dialog holds. A page makes its controls in OnInitDialog, so methods that can
// run earlier test a control pointer or HasWindow and otherwise just keep the requested state.
// Some edits reach the model at once, such as an accepted name, a changed type, outputs and
// metadata; help text and legal values wait for SetParamDef and WriteValidValues. When the
// parameter inherits from a library component, its help, legal values and scripts are shown
// read-only, and those two methods do not write the inherited texts back.
const char16_t* const kDefClass = u"CParamDef";
const char16_t* const kValuesClass = u"CParamDefValidValues";
const char16_t* const kAdvClass = u"CParamDefAdv";
const char16_t* const kMetaClass = u"CParamDefMetaData";

const char16_t* const kInheritedHelp =
    u"The help text for this parameter cannot be modified.\nThis information is inherited from another parameter\n"
    u"that is defined on a library component.";
const char16_t* const kInheritedValues =
    u"The legal values for this parameter cannot be modified.\nThis information is inherited from another "
    u"parameter\nthat is defined on a library component.";
const char16_t* const kInheritedScript =
    u"The script for this parameter cannot be modified.\nThis information is inherited from another parameter\n"
    u"that is defined on a library component.";
const char16_t* const kLegalValuesText =
    u"Enter the list of values that are valid for the parameter. Type each value on a separate line. If you "
    u"specify Array at the Parameter tab, you can select multiple values at protocol design time.";
const char16_t* const kOutputsText =
    u"Use the toolbar buttons to define values for the Output parameter. These values will appear as a list and "
    u"you can select multiple values at protocol design time.";

QString qs(const kestrel::WideString& text) { return appframe::toQString(text); }
QString qs(const char16_t* text) { return QString::fromUtf16(text != nullptr ? text : u""); }
kestrel::WideString ws(const QString& text) { return appframe::toWideString(text); }
kestrel::WideString pageWideText(const char16_t* text) { return kestrel::WideString(text != nullptr ? text : u""); }

// Null counts as empty text and case is ignored, so "BoolType" equals "booltype" and null equals
// "".
bool sameFolded(const char16_t* a, const char16_t* b) {
    return kestrel::compareNoCase(a != nullptr ? a : u"", b != nullptr ? b : u"") == 0;
}

void showMessage(QWidget* parent, const char16_t* text, appframe::MessageIcon icon = appframe::MessageIcon::Warning) {
    appframe::MessageBox(QString(), qs(text), QMessageBox::Ok, icon).exec(parent);
}

// Text into a view that may be read-only, its undo history emptied, its read-only state kept.
void loadView(CScintillaView& view, const kestrel::WideString& text) {
    // Scintilla ignores changes to a read-only document, so the flag has to be off while SetText
    // runs. Emptying the undo buffer keeps Undo from bringing back the text that was shown before.
    // The state found here is put back at the end, so a caller that wants a different one must set
    // it after this call.
    const bool readOnly = view.SendScintilla(QsciScintillaBase::SCI_GETREADONLY) != 0;
    view.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 0);
    view.SetText(text);
    view.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    view.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, readOnly ? 1 : 0);
}

void setViewReadOnly(CScintillaView& view, bool readOnly) {
    view.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, readOnly ? 1 : 0);
}

void plainEditor(CScintillaView& view) {
    view.InitializeEditor(false);
    view.SetWordWrap(true);
    view.ShowFolding(false);
    view.ShowLineNumbers(false);
}

QToolButton* toolButton(QWidget* parent, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// ---- CParamDef

CParamDef::CParamDef(CDefineParameterDlg& dialog, bool showReference)
    : m_dialog(dialog), m_showReference(showReference) {}

kestrel::WideString CParamDef::GetHelpTopic() const {
    return kestrel::WideString(paramdef::kParameterPageTopic);
}

QWidget* CParamDef::MainControl() const { return m_name; }

void CParamDef::OnInitDialog() {
    kestrel::guardedCatch(kDefClass, u"OnInitDialog", [this] {
        kestrel::iProperty* property = m_dialog.Property();
        kestrel::iParameter* parameter = m_dialog.Parameter();
        // Without a property and a parameter the page stays empty: no control is made, and the
        // other methods find m_name, m_type and m_html unset.
        if (property == nullptr || parameter == nullptr) {
            return;
        }
        auto* grid = new QGridLayout(this);
        auto* helpLabel = new QLabel(QStringLiteral("Parameter help:"), this);
        helpLabel->setFont(HeadingFont());
        grid->addWidget(helpLabel, 0, 0, 1, 4);
        m_helpArea = new QTabWidget(this);
        m_html = new CViewHTML;
        m_html->SetHelpReferenceKind(CViewHTML::ParameterHelp);
        plainEditor(*m_html);
        m_helpArea->addTab(m_html, QStringLiteral("HTML"));
        m_preview = new CHelpPreview;
        m_preview->Create();
        m_helpArea->addTab(m_preview, QStringLiteral("Preview"));
        grid->addWidget(m_helpArea, 1, 0, 1, 4);
        grid->setRowStretch(1, 1);

        m_name = new QLineEdit(this);
        m_name->setMaxLength(128);
        m_name->setAccessibleName(QStringLiteral("Parameter name:"));
        SetDialogItemId(m_name, IDC_NAME);
        grid->addWidget(new QLabel(QStringLiteral("Parameter name:"), this), 2, 0);
        grid->addWidget(m_name, 2, 1, 1, 3);

        m_typeLabel = new QLabel(QStringLiteral("Parameter type:"), this);
        m_type = new QComboBox(this);
        m_type->setEditable(true);
        m_type->setAccessibleName(QStringLiteral("Parameter type:"));
        SetDialogItemId(m_type, IDC_TYPE);
        m_array = new QCheckBox(QStringLiteral("Array"), this);
        m_array->setToolTip(QStringLiteral(
            "Check this option when designing a parameter that accepts multiple values (an array)"));
        SetDialogItemId(m_array, IDC_ARRAY);
        grid->addWidget(m_typeLabel, 3, 0);
        grid->addWidget(m_type, 3, 1, 1, 2);
        grid->addWidget(m_array, 3, 3);
        m_required = new QCheckBox(QStringLiteral("Required to run protocol"), this);
        SetDialogItemId(m_required, IDC_REQUIRED);
        grid->addWidget(m_required, 4, 1, 1, 3);
        // The reference row is optional, which is why m_reference is tested further down before
        // its text is set. onRefBrowse and onRefDelete are reached from the two buttons made here
        // and so use m_reference without a test.
        if (m_showReference) {
            m_reference = new QLineEdit(this);
            m_reference->setReadOnly(true);
            SetDialogItemId(m_reference, IDC_REFERENCE);
            auto* browse = new QPushButton(QStringLiteral("..."), this);
            browse->setToolTip(QStringLiteral("Inherit from a parameter of a library component"));
            SetDialogItemId(browse, IDC_REF_BROWSE);
            connect(browse, &QPushButton::clicked, this, [this] { onRefBrowse(); });
            auto* remove = new QPushButton(QStringLiteral("x"), this);
            remove->setToolTip(QStringLiteral("Remove the reference"));
            SetDialogItemId(remove, IDC_REF_DELETE);
            connect(remove, &QPushButton::clicked, this, [this] { onRefDelete(); });
            auto* buttons = new QHBoxLayout;
            buttons->addWidget(browse);
            buttons->addWidget(remove);
            grid->addWidget(new QLabel(QStringLiteral("Inherited from:"), this), 5, 0);
            grid->addWidget(m_reference, 5, 1, 1, 2);
            grid->addLayout(buttons, 5, 3);
        }

        const kestrel::WideString type(parameter->getType() != nullptr ? parameter->getType() : u"");
        kestrel::WideString raw;
        property->getRawValue().getString(raw);
        // Decided once from the stored type and raw value. ShowTypeControls reads it later and
        // keeps the type and array controls hidden for a locked type, whatever the output mode.
        m_typeLocked = paramdef::IsTypeLocked(type.c_str(), raw);
        // The name goes in before the reference, because referenceForDisplay reads the name box to
        // build its text.
        m_name->setText(qs(property->getName()));
        if (m_reference != nullptr) {
            m_reference->setText(qs(referenceForDisplay(kestrel::WideString(parameter->getReference()))));
        }
        // A group cannot be required: the box is shown unchecked and disabled even if the
        // parameter says otherwise. SetPropType applies the same rule when the type changes later.
        const bool group = sameFolded(type.c_str(), u"GroupType");
        m_required->setChecked(!group && ParameterUtil::IsRequired(parameter));
        m_required->setEnabled(!group);
        m_array->setChecked(ParameterUtil::IsMultiValued(parameter));

        QStringList types;
        const paramdef::Texts& builtIn = paramdef::BuiltInTypes();
        for (std::uint32_t i = 0; i < builtIn.getSize(); ++i) {
            types << qs(builtIn[i]);
        }
        types.sort();
        {
            const QSignalBlocker quiet(m_type);
            m_type->addItems(types);
            m_type->setCurrentIndex(0);
            // Selects the list entry that matches the stored type regardless of case. The edit
            // text set afterwards restores the stored spelling, so a parameter with "booltype"
            // selects an entry "BoolType" but still reads "booltype", and a type that is not in
            // the list is shown as it stands.
            for (int i = 0; i < m_type->count(); ++i) {
                if (sameFolded(ws(m_type->itemText(i)).c_str(), type.c_str())) {
                    m_type->setCurrentIndex(i);
                }
            }
            m_type->setEditText(qs(type));
        }
        // Connected only after the box is filled, because editTextChanged also fires for changes
        // made by code, and SetPropType writes the type to the parameter and refreshes the pages.
        connect(m_type, &QComboBox::activated, this, [this](int index) { SetPropType(ws(m_type->itemText(index))); });
        connect(m_type, &QComboBox::editTextChanged, this, [this](const QString& text) { SetPropType(ws(text)); });
        // Uses clicked, which setChecked does not emit, so updateArrayBox can clear the box
        // without coming through onArrayClicked.
        connect(m_array, &QCheckBox::clicked, this, [this](bool checked) { onArrayClicked(checked); });
        connect(m_helpArea, &QTabWidget::currentChanged, this, [this](int index) {
            // Moving to "Preview" shows the help as typed; moving back refreshes nothing.
            if (index == 1) {
                RefreshPreview();
            }
        });
        UpdateHelpView();
        // Applies an output mode that may have been set before the controls existed;
        // ShowTypeControls had then only stored it.
        ShowTypeControls(m_outputMode);
    });
}

kestrel::WideString CParamDef::referenceForDisplay(const kestrel::WideString& reference) const {
    return kestrel::guarded(kDefClass, u"GetReferenceForDisplay", [&] {
        kestrel::WideString found;
        bool known = false;
        if (!reference.isEmpty() && m_dialog.Provider() != nullptr) {
            // A library the server does not know is shown as stored.
            kestrel::guardedCatch(kDefClass, u"GetReferenceForDisplay", [&] {
                kestrel::Ptr<kestrel::iComponentInfo> library;
                m_dialog.Provider()->findComponentInfo(paramdef::SplitReference(reference).guid.c_str(), library, 0);
                if (library.get() != nullptr && library->getName() != nullptr) {
                    found = kestrel::WideString(library->getName());
                    known = true;
                }
            });
        }
        // A null library name means that the lookup found nothing or failed. The separate flag
        // keeps that apart from a library that was found with an empty name.
        return paramdef::ReferenceForDisplay(reference, known ? found.c_str() : nullptr, ws(m_name->text()));
    });
}

void CParamDef::updateArrayBox(const char16_t* type) {
    if (paramdef::SupportsArray(type)) {
        m_array->setEnabled(true);
        return;
    }
    // The box is cleared as well as disabled, because SetPropType stores its checked state right
    // after this call; a tick left behind would make a parameter of a type without arrays
    // multi-valued.
    m_array->setChecked(false);
    m_array->setEnabled(false);
}

void CParamDef::ShowTypeControls(bool outputMode) {
    // Kept before the early return, so a mode chosen before the page is shown takes effect when
    // OnInitDialog calls this method again.
    m_outputMode = outputMode;
    if (!HasWindow() || m_type == nullptr) {
        return;
    }
    const bool hidden = outputMode || m_typeLocked;
    for (QWidget* control : {static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_typeLabel),
                             static_cast<QWidget*>(m_array)}) {
        control->setVisible(!hidden);
        control->setEnabled(!hidden);
    }
    // Comes after the loop, which has just enabled the array box for any type; updateArrayBox
    // disables it again where the type does not support arrays. The type is taken from the
    // parameter, not from the combo box.
    if (!hidden) {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        updateArrayBox(parameter != nullptr ? parameter->getType() : u"");
    }
}

bool CParamDef::CheckName(bool silent) {
    kestrel::iPropertyCollection* collection = m_dialog.Collection();
    kestrel::iProperty* property = m_dialog.Property();
    if (m_name == nullptr || collection == nullptr || property == nullptr) {
        // True if the page has not been built, since there is no typed name to reject. With the
        // name box present but no collection or property to check against, the answer is false.
        return m_name == nullptr;
    }
    const kestrel::WideString name = ws(m_name->text());
    if (name.isEmpty()) {
        // The silent flag suppresses only this message. The question about a hidden duplicate and
        // the other rejection messages appear either way.
        if (!silent) {
            showMessage(this, paramdef::kNameEmpty);
        }
        return false;
    }
    // OnKillActive compares the box with this value to see whether the name has changed since it
    // was last looked at.
    m_lastValidated = name;
    const paramdef::NameCheck check = paramdef::CheckName(*collection, *property, name);
    switch (check) {
    case paramdef::NameCheck::Accepted:
        break;
    // Yes takes up the hidden entry through ReuseHiddenDuplicate and closes the dialog as
    // cancelled, so nothing more is written for the property being edited. The result is false for
    // both answers, because the typed name must not go on to the rename below.
    case paramdef::NameCheck::HiddenDuplicate: {
        const appframe::MessageBoxAnswer answer =
            appframe::MessageBox(QString(), qs(paramdef::kNameHiddenDuplicate), QMessageBox::Yes | QMessageBox::No,
                                 appframe::MessageIcon::Question)
                .exec(this);
        if (answer.button == QMessageBox::Yes) {
            paramdef::ReuseHiddenDuplicate(*collection, name);
            m_dialog.EndWithCancel();
        }
        return false;
    }
    default:
        showMessage(this, paramdef::NameMessage(check));
        return false;
    }
    // An accepted name is written to the collection at once instead of waiting for SetParamDef,
    // and the pages are then refreshed to follow it.
    const kestrel::WideString current(property->getName());
    collection->rename(current.c_str(), name.c_str());
    m_dialog.UpdatePages();
    return true;
}

bool CParamDef::OnKillActive() {
    if (m_name == nullptr) {
        return true;
    }
    // An empty name never passes: it would equal the last validated name before any check ran.
    const kestrel::WideString name = ws(m_name->text());
    // An unchanged name is not checked a second time, and the comparison ignores case: once "Dose"
    // has been validated, "dose" leaves the page without another check. A name that differs must
    // pass CheckName. If it fails, the text is selected, the box gets the focus and false is
    // returned.
    if ((!name.isEmpty() && sameFolded(name.c_str(), m_lastValidated.c_str())) || CheckName(true)) {
        return true;
    }
    m_name->selectAll();
    m_name->setFocus(Qt::OtherFocusReason);
    return false;
}

// Runs for a pick from the list and for each change of the edit text, so it also sees half-typed
// type names and may run twice for one pick. It has to give the same result when repeated with the
// same type.
void CParamDef::SetPropType(const kestrel::WideString& type) {
    kestrel::guarded(kDefClass, u"SetPropType", [&] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        kestrel::iProperty* property = m_dialog.Property();
        if (parameter == nullptr || property == nullptr || m_type == nullptr) {
            return;
        }
        // Called while the parameter still carries its old type, with the new one passed
        // separately; setType follows further down. Moving setType above this call would take the
        // old type away from it.
        paramdef::LeaveBoolType(*parameter, *property, type.c_str());
        const bool group = sameFolded(type.c_str(), u"GroupType");
        if (group) {
            m_required->setChecked(false);
        }
        m_required->setEnabled(!group);
        // Must precede SetMultiValued: it may clear the array box, and the state of the box is
        // what gets stored next.
        updateArrayBox(type.c_str());
        ParameterUtil::SetMultiValued(parameter, m_array->isChecked());
        parameter->setType(type.c_str() != nullptr ? type.c_str() : u"");
        m_dialog.UpdatePages();
    });
}

void CParamDef::onArrayClicked(bool checked) {
    kestrel::guardedCatch(kDefClass, u"OnArray", [&] {
        if (kestrel::iParameter* parameter = m_dialog.Parameter()) {
            ParameterUtil::SetMultiValued(parameter, checked);
        }
    });
}

void CParamDef::onRefBrowse() {
    kestrel::guardedCatch(kDefClass, u"OnRefBrowse", [this] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        if (parameter == nullptr) {
            return;
        }
        const kestrel::WideString current(parameter->getReference() != nullptr ? parameter->getReference() : u"");
        CSelectReferenceDlg chooser(reference::kParameter, ws(m_name->text()), current, this);
        if (chooser.DoModal() != CQuillonBaseDlg::IDOK) {
            return;
        }
        const kestrel::WideString chosen = chooser.GetReferenceString(false);
        // Choosing the same reference again, compared without regard to case, ends here, so the
        // help, scripts and legal values of the parameter are not overwritten.
        if (sameFolded(chosen.c_str(), current.c_str())) {
            return;
        }
        m_reference->setText(qs(referenceForDisplay(chosen)));
        parameter->setReference(chosen.c_str());
        // The library parameter's texts and legal values are copied to the edited parameter so
        // that the pages can show them. pageWideText turns a null text into an empty one, so a
        // script missing from the library replaces the old script instead of leaving it. Without a
        // selected parameter just the reference changes.
        if (kestrel::iParameter* library = chooser.GetSelectedParameter()) {
            m_dialog.SetParameterHelp(pageWideText(library->getHelp()));
            m_dialog.SetValidationScript(pageWideText(library->getValidationScript()));
            m_dialog.SetEnablingScript(pageWideText(library->getEnablingScript()));
            m_dialog.SetLegalValuesScript(pageWideText(library->getLegalValuesScript()));
            parameter->setLegalValues(library->getStaticLegalValues());
        }
        // Comes after the reference and the help have been stored, since it reloads the help from
        // the parameter and asks HasReference whether the view is to be read-only. The dialog is
        // told last, once the parameter holds its new contents.
        UpdateHelpView();
        m_dialog.OnParameterReferenceChange();
    });
}

void CParamDef::onRefDelete() {
    kestrel::guardedCatch(kDefClass, u"OnRefDelete", [this] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        if (parameter == nullptr || !m_dialog.HasReference()) {
            return;
        }
        // Only the reference is removed here. The texts and legal values that onRefBrowse copied
        // are not touched by this method, and UpdateHelpView then makes the help editable if
        // HasReference has become false.
        m_reference->clear();
        parameter->setReference(u"");
        UpdateHelpView();
        m_dialog.OnParameterReferenceChange();
    });
}

void CParamDef::SetParamDef() {
    kestrel::guardedCatch(kDefClass, u"SetParamDef", [this] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        kestrel::iProperty* property = m_dialog.Property();
        if (!HasWindow() || parameter == nullptr || property == nullptr || m_type == nullptr) {
            return;
        }
        // Inherited help is read-only and belongs to the library parameter, so it is not written
        // back as this parameter's own text.
        if (!m_dialog.HasReference()) {
            m_dialog.SetParameterHelp(m_html->GetText());
        }
        const kestrel::WideString type = ws(m_type->currentText());
        // In output mode the type controls are hidden, so the parameter keeps the type it has.
        if (!m_outputMode) {
            parameter->setType(type.c_str());
        }
        const kestrel::WideString current(property->getName());
        // Renames without testing the text. Empty and duplicate names are caught by CheckName,
        // which is not called from here, so the name has to be validated beforehand.
        m_dialog.Collection()->rename(current.c_str(), ws(m_name->text()).c_str());
        const bool boolean = sameFolded(type.c_str(), u"BoolType");
        const bool group = sameFolded(type.c_str(), u"GroupType");
        ParameterUtil::SetRequired(parameter, m_required->isChecked());
        // The array box counts only for ordinary types. BoolType is forced to a single value and
        // gets its definition from DefineBoolean, whatever the box says; GroupType loses its legal
        // values and its multi-valued setting is left alone.
        if (!boolean && !group) {
            ParameterUtil::SetMultiValued(parameter, m_array->isChecked());
        } else if (boolean) {
            ParameterUtil::SetMultiValued(parameter, false);
            paramdef::DefineBoolean(*parameter, *property);
        } else {
            parameter->clearLegalValues();
        }
    });
}

void CParamDef::UpdateHelpView() {
    kestrel::guarded(kDefClass, u"UpdateHelpView", [this] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        if (m_html == nullptr || parameter == nullptr) {
            return;
        }
        // Read-only is switched off first and decided anew after loading, because a reference may
        // have been added or removed since the last call. loadView alone would keep the old state,
        // and the help would stay locked after its reference was deleted.
        setViewReadOnly(*m_html, false);
        loadView(*m_html, kestrel::WideString(parameter->getTagReference(
                              static_cast<kestrel::ReferencesFlags>(CDefineParameterDlg::kTagHelp))));
        const bool referenced = m_dialog.HasReference();
        setViewReadOnly(*m_html, referenced);
        m_dialog.EnableTooltip(referenced, *m_html, kestrel::WideString(kInheritedHelp));
    });
}

void CParamDef::RefreshPreview() {
    kestrel::guarded(kDefClass, u"RefreshPreview", [this] {
        if (m_html == nullptr || m_preview == nullptr) {
            return;
        }
        // Works from the text and name now in the controls, not from the parameter, so typing that
        // SetParamDef has not yet written is included. If the tags cannot be resolved, the preview
        // shows the text as typed.
        const kestrel::WideString text = m_html->GetText();
        kestrel::WideString resolved;
        if (!kestrel::util::resolveParameterTagReferences(
                m_dialog.Provider(), ws(m_name->text()).c_str(),
                static_cast<kestrel::ReferencesFlags>(CDefineParameterDlg::kTagHelp), text, resolved)) {
            resolved = text;
        }
        m_preview->SetHelp(kestrel::WideString(u""), resolved);
    });
}

// ---- CParamDefValidValues

CParamDefValidValues::CParamDefValidValues(CDefineParameterDlg& dialog) : m_dialog(dialog) {}

kestrel::WideString CParamDefValidValues::GetHelpTopic() const {
    return kestrel::WideString(u"user\\ui\\dialogs\\define_parameter_dialog_legal_values.htm");
}

QWidget* CParamDefValidValues::MainControl() const {
    // The cast gives both branches a common type. Either pointer is set only after OnInitDialog,
    // so a caller can get null before the page is shown.
    return m_outputMode ? static_cast<QWidget*>(m_list) : static_cast<QWidget*>(m_editor);
}

void CParamDefValidValues::OnInitDialog() {
    kestrel::guarded(kValuesClass, u"OnInitDialog", [this] {
        auto* column = new QVBoxLayout(this);
        m_description = new QLabel(this);
        m_description->setWordWrap(true);
        column->addWidget(m_description);
        auto* buttons = new QHBoxLayout;
        m_add = toolButton(this, QStringLiteral("+"), QStringLiteral("Add New Output Item"));
        m_delete = toolButton(this, QStringLiteral("-"), QStringLiteral("Delete Output Item"));
        SetDialogItemId(m_add, 1040);
        SetDialogItemId(m_delete, 1041);
        buttons->addWidget(m_add);
        buttons->addWidget(m_delete);
        buttons->addStretch(1);
        column->addLayout(buttons);
        // The editor and the output list are both made, whichever mode is active. A later
        // SetOutputMode then has to do no more than refill one of them and swap their visibility.
        m_editor = new CScintillaView;
        plainEditor(*m_editor);
        m_editor->SetWordWrap(false);
        m_editor->setAccessibleName(QStringLiteral("Legal values"));
        column->addWidget(m_editor, 1);
        m_list = new COutputListCtrl(this);
        m_list->InsertColumn(0, QStringLiteral("Name"), 120);
        m_list->InsertColumn(1, QStringLiteral("Type"), 100);
        m_list->InsertColumn(2, QStringLiteral("Category"), 100);
        m_list->horizontalHeader()->setStretchLastSection(true);
        column->addWidget(m_list, 1);
        connect(m_add, &QToolButton::clicked, this, [this] { AddOutput(); });
        connect(m_delete, &QToolButton::clicked, this, [this] { DeleteSelectedOutput(); });
        if (m_outputMode) {
            initializeOutputs();
        } else {
            initializeValidValues();
        }
        updateControls();
    });
}

void CParamDefValidValues::SetOutputMode(bool on) {
    // Stored before the test, so a mode set ahead of the first showing is picked up by
    // OnInitDialog. Once the page exists, switching fills the view from the parameter, and editor
    // text that WriteValidValues has not stored is replaced.
    m_outputMode = on;
    if (!HasWindow() || m_editor == nullptr) {
        return;
    }
    if (on) {
        initializeOutputs();
    } else {
        initializeValidValues();
    }
    updateControls();
}

void CParamDefValidValues::updateControls() {
    const bool referenced = m_dialog.HasReference();
    m_editor->setVisible(!m_outputMode);
    for (QWidget* control : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_add),
                             static_cast<QWidget*>(m_delete)}) {
        control->setVisible(m_outputMode);
        // Visibility follows the mode alone, while enabling also needs a parameter without a
        // reference: inherited outputs stay visible but cannot be changed.
        control->setEnabled(m_outputMode && !referenced);
    }
    QPalette palette = m_list->palette();
    // The normal colour is taken from the application palette and not from the list, whose own
    // palette may still hold the grey set by an earlier call.
    palette.setColor(QPalette::Base, referenced ? QColor(235, 235, 235) : QApplication::palette().color(QPalette::Base));
    m_list->setPalette(palette);
    m_description->setText(qs(m_outputMode ? kOutputsText : kLegalValuesText));
}

void CParamDefValidValues::initializeValidValues() {
    kestrel::guardedCatch(kValuesClass, u"InitializeValidValues", [this] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        if (parameter == nullptr) {
            return;
        }
        setViewReadOnly(*m_editor, false);
        // JoinLegalValues and the SplitLegalValues call in WriteValidValues are the two directions
        // of one conversion and have to agree on how values are separated.
        loadView(*m_editor, paramdef::JoinLegalValues(parameter->getStaticLegalValues()));
        const bool referenced = m_dialog.HasReference();
        setViewReadOnly(*m_editor, referenced);
        m_dialog.EnableTooltip(referenced, *m_editor, kestrel::WideString(kInheritedValues));
    });
}

void CParamDefValidValues::initializeOutputs() {
    kestrel::guardedCatch(kValuesClass, u"InitializeOutputValidValues", [this] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        kestrel::iComponentInfo* component = m_dialog.Component();
        m_list->SetOwner(this);
        m_list->SetTypeNames(COutputListRules::TypeTags());
        // The method runs again on each switch to output mode, so the old rows go first or the
        // outputs would be listed twice. This happens before the null test, which leaves an empty
        // list when there is no parameter.
        while (m_list->GetItemCount() > 0) {
            m_list->DeleteItem(0);
        }
        if (parameter == nullptr) {
            return;
        }
        const paramdef::Texts names = paramdef::OutputNames(*parameter, *m_dialog.Property());
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            const int row = m_list->InsertItem(static_cast<int>(i), names[i]);
            // These defaults stand when there is no component or it has no class tag for the
            // output: the row then shows the string type and, unless the component supplies one,
            // an empty category.
            kestrel::WideString tag(u"Veltrane.value.StringValue");
            kestrel::WideString category(u"");
            if (component != nullptr) {
                if (component->hasOutputClassTag(names[i].c_str())) {
                    tag = ws(QString::fromLatin1(component->getOutputClassTag(names[i].c_str()).getName()));
                }
                component->findOutputProperty(names[i].c_str(), u"Category", category);
            }
            m_list->SetItemText(row, COutputListRules::TypeColumn, tag);
            m_list->SetItemText(row, COutputListRules::CategoryColumn, category);
        }
    });
}

void CParamDefValidValues::WriteValidValues() {
    kestrel::guardedCatch(kValuesClass, u"WriteValidValues", [this] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        // A page that was never shown has no editor, and its parameter must keep the legal values
        // it already has; clearing them would lose data the user never saw. Inherited values and
        // outputs are not written from the editor either.
        if (m_outputMode || m_editor == nullptr || parameter == nullptr || m_dialog.HasReference()) {
            return;
        }
        // Clearing first lets an emptied editor remove the whole list, since setLegalValues is
        // skipped for zero values. With two values typed, the old list is cleared and the two are
        // then set.
        parameter->clearLegalValues();
        const paramdef::Texts values = paramdef::SplitLegalValues(m_editor->GetText());
        if (values.getSize() != 0) {
            parameter->setLegalValues(values);
        }
    });
}

void CParamDefValidValues::UpdateValueBasedOnLegalValues() {
    kestrel::guarded(kValuesClass, u"UpdateValueBasedOnLegalValues", [this] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        if (!HasWindow() || parameter == nullptr) {
            return;
        }
        // Works on the parameter, not on the editor, so newly typed legal values count only if
        // WriteValidValues has run before.
        paramdef::KeepValueInLegalValues(*parameter, *m_dialog.Property());
        if (m_outputMode) {
            // Output mode forces the multi-valued setting, whatever the array box on the parameter
            // page says, because several outputs can be selected at design time.
            ParameterUtil::SetMultiValued(parameter, true);
        }
    });
}

void CParamDefValidValues::SetOutput(const char16_t* name, const char16_t* typeTag, const char16_t* category, int row,
                                     bool newOutput) {
    kestrel::guarded(kValuesClass, u"SetOutput", [&] {
        kestrel::iParameter* parameter = m_dialog.Parameter();
        kestrel::iComponentInfo* component = m_dialog.Component();
        if (parameter == nullptr || component == nullptr) {
            return;
        }
        // False means that the output was refused because it exists already. Its row is taken out
        // before the message opens, so the list does not show the refused entry behind the modal
        // box.
        if (!paramdef::SetOutput(*parameter, *component, name, typeTag, category, newOutput)) {
            m_list->DeleteItem(row);
            showMessage(this, paramdef::kOutputExists);
        }
    });
}

void CParamDefValidValues::AddOutput() {
    kestrel::guarded(kValuesClass, u"OnOuputaddnew", [this] {
        // Puts an empty row into the list and opens its label for editing. The component is not
        // changed here; SetOutput is where an output gets stored.
        const int row = m_list->InsertItem(m_list->GetItemCount(), kestrel::WideString(u""));
        m_list->setFocus(Qt::OtherFocusReason);
        m_list->EditLabel(row);
    });
}

void CParamDefValidValues::DeleteSelectedOutput() {
    kestrel::guarded(kValuesClass, u"OnOutputdelete", [this] {
        const int row = m_list->GetFirstSelectedRow();
        // Deletes one output at a time: no selection or several selected rows leave everything as
        // it is.
        if (row < 0 || m_list->selectionModel()->selectedRows().size() > 1) {
            return;
        }
        // Read before the row is deleted, because the model finds the output by name and the text
        // goes with the row.
        const kestrel::WideString name = m_list->GetItemText(row, COutputListRules::NameColumn);
        m_list->DeleteItem(row);
        // The outputs belong to the collection's property named "Output", so that one is looked up
        // here instead of using the property the dialog is editing.
        kestrel::iProperty* outputProperty = m_dialog.Collection()->find(u"Output");
        auto* output = outputProperty != nullptr
                           ? static_cast<kestrel::iParameter*>(outputProperty->findAs(kestrel::iParameter::Tag()))
                           : nullptr;
        if (output != nullptr && m_dialog.Component() != nullptr) {
            paramdef::DeleteOutput(*output, *m_dialog.Component(), name.c_str());
        }
    });
}

// ---- CParamDefAdv

CParamDefAdv::CParamDefAdv(CDefineParameterDlg& dialog, int scriptKind)
    : CEditorBasePage(true), m_dialog(dialog), m_kind(scriptKind) {
    // Starts as empty text, not null; SetScript likewise turns null input into empty text.
    m_script = u"";
}

// Any kind other than 1 and 2 counts as the legal values script. GetHelpTopic treats 3 alone that
// way and sends other kinds to the topic of the parameter page, so a new kind has to be added in
// both places.
unsigned CParamDefAdv::TagKind() const {
    switch (m_kind) {
    case 1:
        return CDefineParameterDlg::kTagValidationScript;
    case 2:
        return CDefineParameterDlg::kTagEnablingScript;
    default:
        return CDefineParameterDlg::kTagLegalValuesScript;
    }
}

kestrel::WideString CParamDefAdv::GetHelpTopic() const {
    switch (m_kind) {
    case 1:
        return kestrel::WideString(u"user\\ui\\dialogs\\define_parameter_dialog_validation_script.htm");
    case 2:
        return kestrel::WideString(u"user\\ui\\dialogs\\define_parameter_dialog_enable_script.htm");
    case 3:
        return kestrel::WideString(u"user\\ui\\dialogs\\define_parameter_dialog_legal_values_script.htm");
    default:
        return kestrel::WideString(paramdef::kParameterPageTopic);
    }
}

QWidget* CParamDefAdv::MainControl() const { return m_editor; }

void CParamDefAdv::OnInitDialog() {
    kestrel::guardedCatch(u"CEditorBaseDlg", u"OnInitDialog", [this] {
        // The base class sets up its part first, before ToolbarBottom is read for the top margin
        // that keeps the controls below the toolbar.
        CEditorBasePage::OnInitDialog();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(7, ToolbarBottom() + 4, 7, 7);
        static const char16_t* const kDescriptions[] = {
            u"To validate the parameter and set parameter flyover help, enter a KestrelScript expression. The final "
            u"clause in the script must evaluate to a Boolean. For a script example, click the Information toolbar "
            u"button.",
            u"To enable or disable the parameter and set parameter flyover help, enter a KestrelScript expression. The "
            u"final clause in the script must evaluate to a Boolean. For a script example, click the Information "
            u"toolbar button.",
            u"To generate a list of dynamic legal values for the parameter, enter a KestrelScript expression. If you "
            u"specify Array at the Parameter tab, you can select multiple values at protocol design time. For a script "
            u"example, click the Information toolbar button.",
        };
        // The clamp keeps an unexpected kind inside the three texts: kind 3 gives index 2, kind 0
        // gives index 0 and kind 7 gives index 2.
        auto* description = new QLabel(qs(kDescriptions[std::clamp(m_kind, 1, 3) - 1]), this);
        description->setWordWrap(true);
        column->addWidget(description);
        m_editor = new CKestrelScriptView;
        m_editor->SetScriptType(m_kind);
        m_editor->InitializeEditor(false);
        CEditorBaseDlg::ApplyEditorSettings(*m_editor);
        connect(&m_editor->Control(), &QsciScintilla::textChanged, this, [this] { UpdateToolbar(); });
        connect(&m_editor->Control(), &QsciScintilla::selectionChanged, this, [this] { UpdateToolbar(); });
        column->addWidget(m_editor, 1);
        m_preview = new CKestrelScriptView;
        m_preview->SetScriptType(m_kind);
        m_preview->SetPreviewShown(true);
        m_preview->InitializeEditor(false);
        CEditorBaseDlg::ApplyEditorSettings(*m_preview);
        column->addWidget(m_preview, 1);
        setViewReadOnly(*m_preview, true);
        // SetScript and SetReadOnly may have been called before the page was shown, when they
        // could do no more than keep their values. Both are applied to the new editor here.
        loadView(*m_editor, m_script);
        if (m_readOnly) {
            setViewReadOnly(*m_editor, true);
            m_dialog.EnableTooltip(true, *m_editor, kestrel::WideString(kInheritedScript));
        }
        m_exampleEdit = new QPlainTextEdit(this);
        m_exampleEdit->setReadOnly(true);
        m_exampleEdit->setPlainText(qs(m_example).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        column->addWidget(m_exampleEdit);
        m_tree = new QTreeWidget(this);
        m_tree->setHeaderHidden(true);
        column->addWidget(m_tree, 1);
        // Needs the tree, the example box and both editors, because it sets the visibility of
        // each; it therefore follows their creation. It leaves only the view named by the preview
        // mode visible.
        ShowScriptInfo(false);
        fillFunctionTree();
        UpdateToolbar();
    });
}

void CParamDefAdv::fillFunctionTree() {
    auto* root = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("Functions")});
    // The kind is used as a table index, so it is tested against the number of script types first.
    // Without lists or with a kind out of range, the tree shows just its root.
    if (CIntellisenseLists* lists = scriptwords::Lists(); lists != nullptr && m_kind >= 0 &&
                                                           m_kind < CIntellisenseLists::kScriptTypes) {
        const IntellisenseTable& table = lists->GetIntellisense(m_kind);
        const QStringList names =
            QString::fromUtf8(table.functionNames.c_str() != nullptr ? table.functionNames.c_str() : "")
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& name : names) {
            const auto found = table.descriptions.find(ws(name));
            // A name without a description gets no entry, because the tree shows description lines
            // and not the names themselves. A description "A\nB" yields two items, and empty lines
            // are dropped.
            if (found == table.descriptions.end() || found->getValue().c_str() == nullptr) {
                continue;
            }
            for (const QString& line :
                 QString::fromUtf8(found->getValue().c_str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                // The new item belongs to root, and root belongs to the tree, so they are deleted
                // together with it.
                new QTreeWidgetItem(root, QStringList{line});
            }
        }
    }
    root->setExpanded(true);
}

void CParamDefAdv::SetScript(const kestrel::WideString& text) {
    kestrel::guarded(kAdvClass, u"SetScript", [&] {
        if (sameFolded(text.c_str(), m_script.c_str())) {
            return;
        }
        m_script = text.isNull() ? kestrel::WideString(u"") : text;
        if (m_editor != nullptr) {
            loadView(*m_editor, m_script);
        }
    });
}

kestrel::WideString CParamDefAdv::GetScript() {
    // Once the editor exists it holds the current text. Copying that into m_script also renews the
    // value SetScript compares against; otherwise, text typed since the last load would go
    // unnoticed there.
    if (m_editor != nullptr) {
        m_script = m_editor->GetText();
    }
    return m_script;
}

void CParamDefAdv::SetReadOnly(bool readOnly) {
    kestrel::guarded(kAdvClass, u"SetReadOnly", [&] {
        if (readOnly == m_readOnly) {
            return;
        }
        m_readOnly = readOnly;
        if (m_editor != nullptr) {
            setViewReadOnly(*m_editor, readOnly);
            m_dialog.EnableTooltip(readOnly, *m_editor, kestrel::WideString(kInheritedScript));
        }
    });
}

// A page that was never shown passes. The silent flag holds back only the "No Errors" message;
// faults are reported in either case.
bool CParamDefAdv::Check(bool silent) {
    if (m_editor == nullptr) {
        return true;
    }
    const kestrel::WideString text = m_editor->GetText();
    paramdef::Texts messages;
    bool failed = false;
    // CheckExpression returns true when it finds faults and puts their texts into messages, hence
    // the name of the flag.
    kestrel::guardedCatch(kAdvClass, u"Check", [&] { failed = zqExpressionParser::CheckExpression(text, messages); });
    if (!failed) {
        if (!silent) {
            showMessage(this, u"No Errors", appframe::MessageIcon::Information);
        }
        return true;
    }
    const paramdef::ScriptReport report =
        paramdef::BuildScriptReport(messages, [this](int line) { return m_editor->GetLine(line); });
    // A negative line means that the report names no place in the script. Otherwise the line is
    // turned into character positions and selected: for a first line "a +" these are 0 and 3,
    // without the line end. The selection is made before the message opens, so the user can see
    // which line is meant.
    if (report.faultLine >= 0) {
        const long start = m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, report.faultLine);
        const long end = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, report.faultLine);
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
    }
    showMessage(this, report.text.c_str());
    return false;
}

CScintillaView* CParamDefAdv::GetActiveEditor() const {
    // With the information showing, neither editor is visible, so there is no active one and
    // callers must expect null.
    if (IsInformationShown()) {
        return nullptr;
    }
    return m_previewMode ? static_cast<CScintillaView*>(m_preview) : static_cast<CScintillaView*>(m_editor);
}

void CParamDefAdv::ShowScriptInfo(bool on) {
    SetInformationShown(on);
    if (m_editor == nullptr) {
        return;
    }
    if (on) {
        // A call tip belongs to the editor that is about to be hidden, so it is closed first.
        m_editor->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
    }
    // Leaving the information returns to the view the preview mode names.
    m_tree->setVisible(on);
    m_exampleEdit->setVisible(on);
    // At most one of the three views shows: the information when on, else the preview or the
    // editor. The preview flag is not changed, so with the preview active before, turning the
    // information off brings the preview back.
    m_editor->setVisible(!on && !m_previewMode);
    m_preview->setVisible(!on && m_previewMode);
}

void CParamDefAdv::RefreshPreview() {
    kestrel::guarded(kAdvClass, u"RefreshPreview", [this] {
        if (m_editor == nullptr) {
            return;
        }
        const kestrel::WideString text = m_editor->GetText();
        kestrel::WideString resolved;
        kestrel::iProperty* property = m_dialog.Property();
        // TagKind selects which script of a referenced parameter is meant, so validation, enabling
        // and legal values scripts each resolve against their own kind. If resolving fails, the
        // text is shown as typed.
        if (!kestrel::util::resolveParameterTagReferences(m_dialog.Provider(),
                                                          property != nullptr ? property->getName() : u"",
                                                          static_cast<kestrel::ReferencesFlags>(TagKind()), text,
                                                          resolved)) {
            resolved = text;
        }
        setViewReadOnly(*m_preview, false);
        loadView(*m_preview, resolved);
        setViewReadOnly(*m_preview, true);
    });
}

void CParamDefAdv::OnScintillaShowPreview() {
    kestrel::guardedCatch(kAdvClass, u"OnScintillaShowPreview", [this] {
        if (m_editor == nullptr) {
            return;
        }
        m_previewMode = !m_previewMode;
        if (m_previewMode) {
            // The preview is a snapshot and does not follow later edits, so it is rebuilt each
            // time the user switches to it.
            RefreshPreview();
            m_editor->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
        }
        // While the information covers both editors only the flag changes; ShowScriptInfo shows
        // the matching view when the information is closed.
        if (!IsInformationShown()) {
            m_editor->setVisible(!m_previewMode);
            m_preview->setVisible(m_previewMode);
        }
        UpdateToolbar();
    });
}

// ---- CParamDefMetaData

CParamDefMetaData::CParamDefMetaData(CDefineParameterDlg& dialog) : m_dialog(dialog) {}

kestrel::WideString CParamDefMetaData::GetHelpTopic() const {
    return kestrel::WideString(u"user\\ui\\dialogs\\define_parameter_dialog_meta_data.htm");
}

void CParamDefMetaData::OnInitDialog() {
    kestrel::guardedCatch(kMetaClass, u"OnInitDialog", [this] {
        auto* column = new QVBoxLayout(this);
        auto* hint = new QLabel(QStringLiteral("Use the toolbar buttons to define or delete metadata for the parameter. "
                                               "Click a cell to see the help of the metadata, and double-click to edit it."),
                                this);
        hint->setWordWrap(true);
        column->addWidget(hint);
        auto* buttons = new QHBoxLayout;
        m_add = toolButton(this, QStringLiteral("+"), QStringLiteral("Add New Metadata"));
        m_delete = toolButton(this, QStringLiteral("-"), QStringLiteral("Delete Metadata"));
        SetDialogItemId(m_add, 2119);
        SetDialogItemId(m_delete, 2120);
        buttons->addWidget(m_add);
        buttons->addWidget(m_delete);
        buttons->addStretch(1);
        column->addLayout(buttons);
        m_list = new CParamDefListCtrl(this, this);
        m_list->InsertColumn(0, QStringLiteral("Name"), 150);
        m_list->InsertColumn(1, QStringLiteral("Value"), 150);
        m_list->horizontalHeader()->setStretchLastSection(true);
        column->addWidget(m_list, 2);
        auto* placeholder = new QWidget(this);
        placeholder->setMinimumHeight(60);
        column->addWidget(placeholder, 1);
        m_help = new CHtmlDisplayCtrl;
        // If the help display cannot start, the page works without it: the pointer becomes null,
        // and updateHelpDisplay tests it before each use.
        if (!m_help->OnInit(placeholder)) {
            delete m_help;
            m_help = nullptr;
        }
        connect(m_add, &QToolButton::clicked, this, [this] { AddNew(); });
        connect(m_delete, &QToolButton::clicked, this, [this] { DeleteSelected(); });
        connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { OnListCallback(); });
        initializeMetadata();
        // Called directly because an empty list or one without a selection need not send a
        // selection signal, yet the default help and the state of the delete button must be set.
        OnListCallback();
    });
}

void CParamDefMetaData::initializeMetadata() {
    kestrel::guardedCatch(kMetaClass, u"InitializeMetadata", [this] {
        // The list and m_rows share their indexes, so both are emptied before refilling. Each
        // entry is added to m_rows first and then shown at size minus one: the first entry makes
        // the size 1 and lands in row 0.
        while (m_list->GetItemCount() > 0) {
            m_list->DeleteItem(0);
        }
        m_rows.clear();
        kestrel::iProperty* property = m_dialog.Property();
        if (property == nullptr) {
            throw kestrel::Exception(kestrel::PlainText(u"Failed to get the pointer to the metadata in this parameter!"));
        }
        for (const paramdefmeta::Entry& entry : paramdefmeta::ListedEntries(*kestrel::util::getMetaDataCollection(property))) {
            MetaDataRow row;
            row.Field(MetaDataRow::NameField).text = entry.name;
            row.Field(MetaDataRow::ValueField).text = entry.value;
            fillInLegalValues(row);
            m_rows.push_back(row);
            m_list->SetMetaDataItem(static_cast<int>(m_rows.size()) - 1, row);
        }
    });
}

const MetaDataRow& CParamDefMetaData::GetItem(int row) const {
    // The result refers to an element of m_rows, so it must not be kept across a call that adds,
    // removes or reloads rows.
    if (row < 0 || row >= GetItemCount()) {
        throw kestrel::Exception(u"Invalid index %d for an array of size %d", row, GetItemCount());
    }
    return m_rows[static_cast<std::size_t>(row)];
}

void CParamDefMetaData::fillInLegalValues(MetaDataRow& row) const {
    // Emptied before the lookup, so an unknown name or a failed lookup leaves no legal values
    // instead of those of the previous name.
    row.Field(MetaDataRow::ValueField).legalValues.resize(0);
    kestrel::guardedCatch(kMetaClass, u"FillInLegalValues", [&] {
        CPredefinedMetaData& definitions = CQNMetadata::GetPredefinedMetaData();
        if (const CMetaDataProperty* predefined =
                CQNMetadata::FindMetadataProperty(definitions, row.Field(MetaDataRow::NameField).text.c_str())) {
            row.Field(MetaDataRow::ValueField).legalValues =
                const_cast<CMetaDataProperty*>(predefined)->GetLegalValues();
        }
    });
}

bool CParamDefMetaData::SetItem(int row, int column, const MetaDataRow& item) {
    if (row < 0 || column < 0) {
        return false;
    }
    return kestrel::guarded(kMetaClass, u"SetItem", [&] {
        kestrel::iProperty* property = m_dialog.Property();
        // A row at or past the end means a new entry, which is appended and gets the next free
        // index: with three rows stored, 3 and 7 both become 3.
        const bool newRow = row >= GetItemCount();
        kestrel::WideString oldName(u"");
        if (newRow) {
            m_rows.push_back(item);
            row = GetItemCount() - 1;
        } else {
            // Taken before the stored row is overwritten, because Commit needs the old name to
            // deal with a changed one.
            oldName = m_rows[static_cast<std::size_t>(row)].Field(MetaDataRow::NameField).text;
        }
        MetaDataRow given(item);
        fillInLegalValues(given);
        // This reference must be taken after push_back, which can move the elements and would
        // leave an earlier one dangling.
        MetaDataRow& stored = m_rows[static_cast<std::size_t>(row)];
        // An edited name replaces the whole row, including the legal values that go with the new
        // name. An edited value replaces the value field alone and leaves the stored name as it
        // is.
        if (column == 0) {
            stored = given;
        } else if (column == 1) {
            stored.Field(MetaDataRow::ValueField) = given.Field(MetaDataRow::ValueField);
        }
        const kestrel::WideString shown =
            paramdefmeta::Commit(*kestrel::util::getMetaDataCollection(property), newRow, oldName,
                                 stored.Field(MetaDataRow::NameField).text, stored.Field(MetaDataRow::ValueField).text);
        // For a new entry Commit returns the value text to keep, which may differ from what was
        // passed in. For an existing entry the stored text stays as given.
        if (newRow) {
            stored.Field(MetaDataRow::ValueField).text = shown;
        }
        return true;
    });
}

bool CParamDefMetaData::IsDuplicate(const char16_t* name, int row) const {
    kestrel::Array<kestrel::WideString> names;
    for (const MetaDataRow& stored : m_rows) {
        // The names are added in the order of m_rows, so the row number passed on means the same
        // entry in this array.
        names.add(stored.Field(MetaDataRow::NameField).text);
    }
    return paramdefmeta::IsDuplicate(names, name, row);
}

void CParamDefMetaData::OnListCallback() {
    updateHelpDisplay();
    const int selected = m_list != nullptr ? m_list->GetSelectedRow() : -1;
    if (m_delete != nullptr) {
        // A row made by AddNew is in the list but not yet in m_rows. With two stored entries its
        // index is 2, which is not below the count of 2, so the button stays disabled until
        // SetItem has stored it.
        m_delete->setEnabled(selected >= 0 && selected < GetItemCount());
    }
}

void CParamDefMetaData::updateHelpDisplay() {
    kestrel::guarded(kMetaClass, u"UpdateHelpDisplay", [this] {
        const int selected = m_list != nullptr ? m_list->GetSelectedRow() : -1;
        if (selected < 0) {
            // The kept text is empty although the display shows the default help; m_helpText holds
            // help for a selected entry only.
            m_helpText = u"";
            if (m_help != nullptr) {
                m_help->UpdateTemplateHelp(kestrel::WideString(paramdefmeta::kDefaultHelp));
            }
            return;
        }
        const kestrel::WideString name = m_list->GetCellValue(selected, 0);
        kestrel::WideString predefinedHelp;
        // Tells a predefined name with an empty help text from a name that is not predefined;
        // HelpText gets a null pointer for the latter. A failed lookup counts as not predefined.
        bool predefined = false;
        kestrel::guardedCatch(kMetaClass, u"UpdateHelpDisplay", [&] {
            if (const CMetaDataProperty* found =
                    CQNMetadata::FindMetadataProperty(CQNMetadata::GetPredefinedMetaData(), name.c_str())) {
                predefinedHelp = found->GetHelpText();
                predefined = true;
            }
        });
        m_helpText = paramdefmeta::HelpText(name, predefined ? &predefinedHelp : nullptr);
        if (m_help != nullptr) {
            m_help->UpdateTemplateHelp(m_helpText);
        }
    });
}

void CParamDefMetaData::AddNew() {
    kestrel::guarded(kMetaClass, u"OnAddnew", [this] {
        const int row = m_list->InsertItem(m_list->GetItemCount(), kestrel::WideString(u""));
        // The cell is edited with an empty row as its starting value. m_rows does not grow until
        // SetItem is called.
        m_list->EditCell(row, 0, MetaDataRow(), true);
    });
}

void CParamDefMetaData::DeleteSelected() {
    kestrel::guarded(kMetaClass, u"OnDelete", [this] {
        if (m_list->selectionModel()->selectedRows().size() > 1) {
            return;
        }
        const int row = m_list->GetSelectedRow();
        if (row < 0) {
            return;
        }
        // Must be read while the row still exists; the metadata and m_rows are both searched by
        // this name.
        const kestrel::WideString name = m_list->GetCellValue(row, 0);
        m_list->DeleteItem(row);
        // An unnamed row, such as one from AddNew that was not completed, has no name to delete
        // by, so taking it out of the list is enough.
        if (name.isEmpty()) {
            return;
        }
        paramdefmeta::Delete(*kestrel::util::getMetaDataCollection(m_dialog.Property()), name);
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
            if (sameFolded(it->Field(MetaDataRow::NameField).text.c_str(), name.c_str())) {
                m_rows.erase(it);
                // Ends the loop at the first match, which is also necessary because erase has
                // invalidated the iterator.
                break;
            }
        }
        // Removing the list row may already have caused a selection signal while m_rows still held
        // the deleted entry. Running the callback again sets the help and the delete button by the
        // final count.
        OnListCallback();
    });
}

void CParamDefMetaData::OnParentMoved() {
    kestrel::guardedCatch(kMetaClass, u"OnParentMoved", [this] {
        // The list is null until the page is first shown, while the dialog may be moved or
        // cancelled before that; OnParentCanceled makes the same test.
        if (m_list != nullptr) {
            m_list->OnParentMoved();
        }
    });
}

void CParamDefMetaData::OnParentCanceled() {
    if (m_list != nullptr) {
        m_list->OnParentCanceled();
    }
}
