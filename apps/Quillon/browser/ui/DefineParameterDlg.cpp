// CDefineParameterDlg: the six pages, the mode and tab rules, the tagged texts and OK.
#include "browser/ui/DefineParameterDlg.h"

#include <algorithm>

#include "appframe/WaitCursor.h"
#include "browser/ui/ParamDefPages.h"
#include "definitions/model/ParamDefRules.h"
#include "definitions/ui/DisableTabCtrl.h"
#include "definitions/ui/PropSheetResize.h"
#include "editors/ui/EditorBaseDlg.h"
#include "editors/ui/KestrelScriptView.h"
#include "editors/ui/ScintillaView.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Edits one parameter through six tabbed pages that work on the same property and parameter
// objects held by the dialog. Opening creates the definition page first, then fills the script
// pages, their examples and the tab states; a change of the parameter's reference runs the script
// and tab updates again. OnOK checks the name, lets the definition page write, then settles the
// legal values and stores the scripts, and closes only if each check passes. Help and script texts
// go through storeTagged, which can keep a text both as typed and with its parameter tags
// resolved.
const char16_t* const kDefineParameterClass = u"CDefineParameterDlg";
// Key for the saved window position. OnInitDialog reads under it and both OnOK and OnCancel write
// under it, so they must share it.
const char16_t* const kDefineParameterPosition = u"DefineParameter";
constexpr unsigned kDefineParameterTemplate = 724;
constexpr unsigned kStyle = CQuillonBaseDlg::StyleAppIcon | CQuillonBaseDlg::StyleTemplateMinimum |
                            CQuillonBaseDlg::StyleGripper | CQuillonBaseDlg::StyleNoErase;

// Gives an empty string for a missing property as well as for a property without a name, so
// callers need no null test of their own.
kestrel::WideString nameOf(const kestrel::iProperty* property) {
    return kestrel::WideString(property != nullptr && property->getName() != nullptr ? property->getName() : u"");
}

// These four wrappers share one signature, so storeTagged can take the target of a text as a plain
// function pointer.
void setValidation(kestrel::iParameter& parameter, const char16_t* text) { parameter.setValidationScript(text); }
void setEnabling(kestrel::iParameter& parameter, const char16_t* text) { parameter.setEnablingScript(text); }
void setLegalScript(kestrel::iParameter& parameter, const char16_t* text) { parameter.setLegalValuesScript(text); }
void setHelp(kestrel::iParameter& parameter, const char16_t* text) { parameter.setHelp(text); }

}  // namespace

// m_parameter is the parameter side of the same property object, and is null when there is no
// property or it is not a parameter. The methods below therefore test it before use.
CDefineParameterDlg::CDefineParameterDlg(kestrel::iComponentInfoProvider* provider, bool addMode, bool showReference,
                                         const kestrel::WideString& componentName,
                                         kestrel::iPropertyCollection* collection, kestrel::iProperty* property,
                                         kestrel::iComponentInfo* component, QWidget* parent)
    : CQuillonBaseDlg(kDefineParameterTemplate, parent, kStyle),
      m_provider(provider),
      m_collection(collection),
      m_property(property),
      m_parameter(property != nullptr
                      ? static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()))
                      : nullptr),
      m_component(component),
      m_componentName(componentName),
      m_addMode(addMode) {
    setWindowTitle(QStringLiteral("Edit Parameter"));
    SetTemplateSize(351, 263);
    // Worked out before the pages are built, since they receive this dialog and HasLegalValues
    // answers from this flag.
    m_outputMode = paramdef::IsOutputName(nameOf(m_property).c_str());
    m_tabs = new CDisableTabCtrl;
    // All six tabs stay in sight: the sheet is as wide as they need.
    m_tabs->setUsesScrollButtons(false);
    m_sheet = new CPropSheetResize(this, m_tabs);
    m_sheet->setGeometry(DluRect(7, 7, 337, 228));
    m_sheet->setTabPosition(QTabWidget::South);
    m_definition = new CParamDef(*this, showReference);
    m_legalValues = new CParamDefValidValues(*this);
    // Script kinds count from 1 and the array from 0: kind 1 is validation, 2 enabling, 3 legal
    // values.
    for (int kind = 1; kind <= 3; ++kind) {
        m_scripts[kind - 1] = new CParamDefAdv(*this, kind);
    }
    m_metadata = new CParamDefMetaData(*this);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(185, 242, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(240, 242, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(294, 242, 50, 14));
    // The order of these calls fixes the tab indexes. UpdatePages counts on the scripts being tabs
    // 2 to 4, and OnOK on the definition page being tab 0.
    m_sheet->AddPage(m_definition, QStringLiteral("Parameter"));
    m_sheet->AddPage(m_legalValues, QStringLiteral("Legal Values"));
    m_sheet->AddPage(m_scripts[0], QStringLiteral("Validation Script"));
    m_sheet->AddPage(m_scripts[1], QStringLiteral("Enable Script"));
    m_sheet->AddPage(m_scripts[2], QStringLiteral("Legal Values Script"));
    m_sheet->AddPage(m_metadata, QStringLiteral("Metadata"));
    // A font wider than the template's would hide the last tabs or the scripts' last buttons: the
    // dialog grows to show them all.
    const int pageMargins = m_sheet->width() - m_sheet->contentsRect().width() + 8;
    // The wider of the two needs, less the present width. With a sheet of 600, tabs asking for 640
    // and a toolbar with margins of 520, extra is 644 - 600 = 44. A result of zero or less leaves
    // the template's size alone.
    const int extra = std::max(m_tabs->sizeHint().width() + 4, editortools::ToolbarWidth() + pageMargins) -
                      m_sheet->width();
    if (extra > 0) {
        resize(width() + extra, height());
        m_sheet->resize(m_sheet->width() + extra, m_sheet->height());
        // The anchors are added only in OnInitDialog, so the buttons must be moved by hand here to
        // keep their distance from the right edge.
        for (int id : {IDOK, IDCANCEL, IDHELP}) {
            if (QWidget* button = GetDlgItem(id)) {
                button->move(button->x() + extra, button->y());
            }
        }
    }
}

CDefineParameterDlg::~CDefineParameterDlg() = default;

// Takes the kind, not the array index; a kind outside 1 to 3 gives null.
CParamDefAdv* CDefineParameterDlg::ScriptPage(int kind) const {
    return kind >= 1 && kind <= 3 ? m_scripts[kind - 1] : nullptr;
}

bool CDefineParameterDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    kestrel::guardedCatch(kDefineParameterClass, u"OnInitDialog", [this] {
        if (m_addMode) {
            setWindowTitle(QStringLiteral("Add Parameter"));
        }
        // The definition page is created ahead of the rest, because UpdatePages changes its
        // controls and the focus goes to its main control at the end.
        m_definition->EnsureCreated();
        UpdateScripts();
        writeExamples();
        UpdatePages();
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
        AddAnchor(m_sheet, 12);
        // Comes after the anchors, so that the sheet and buttons can follow if the restored
        // position brings another size.
        LoadWindowPos(kestrel::WideString(kDefineParameterPosition));
        if (QWidget* name = m_definition->MainControl()) {
            name->setFocus(Qt::OtherFocusReason);
        }
    });
    return true;
}

// The parameter's name is copied into the text at the time of the call; UpdatePages does not write
// the examples again after a change of name.
void CDefineParameterDlg::writeExamples() {
    const std::u16string name(nameOf(m_property).c_str());
    const std::u16string common = u" - Parameter() is the value of " + name +
                                  u"\r\n - ParameterName() returns the name of this parameter\r\n"
                                  u" - Parameter('X') is the value of parameter X\r\n";
    m_scripts[0]->SetExample(kestrel::WideString(
        (u"- Final statement should evaluate to True or False\r\n" + common +
         u" - SetInvalidDetails('reason') for validation failure flyover text\r\n - Example:\r\n"
         u"\tSetInvalidDetails(\r\n\t       ParameterName() . ' must be positive & less than Maximum');\r\n"
         u"\tParameter() >= 0 and Parameter() < Parameter('Maximum');")
            .c_str()));
    m_scripts[1]->SetExample(kestrel::WideString(
        (u"- Final statement should evaluate to True or False\r\n" + common +
         u" - SetDisabledDetails('reason') for disabled flyover text\r\n - Example:\r\n"
         u"\tSetDisabledDetails(\r\n\t       'To enable '.ParameterName().', set Mode to \"Exact\"');\r\n"
         u"\tParameter('Mode') eq 'Exact';")
            .c_str()));
    // Leaves out the common lines, as this script hands over a list through SetLegalValues instead
    // of ending in True or False.
    m_scripts[2]->SetExample(kestrel::WideString(
        u"- SetLegalValues(stringarray) defines the list of legal values\r\n"
        u" - Parameter('X') is the value of parameter X\r\n - Example:\r\n\tresize(lvals, 2);\r\n"
        u"\tif (Parameter('Mode') eq 'Exact') then\r\n\t    lvals[1] := 'ala'; lvals[2] := 'gly';\r\n\telse\r\n"
        u"\t    lvals[1] := 'asn'; lvals[2] := 'asp';\r\n\tend if;\r\n\tSetLegalValues(lvals);"));
}

void CDefineParameterDlg::UpdatePages() {
    kestrel::guarded(kDefineParameterClass, u"UpdatePages", [this] {
        // Taken from the name again first, because the type controls, the legal values page and
        // the HasLegalValues call below all depend on it.
        m_outputMode = paramdef::IsOutputName(nameOf(m_property).c_str());
        m_definition->ShowTypeControls(m_outputMode);
        m_legalValues->SetOutputMode(m_outputMode);
        // Without a parameter the type is passed as an empty string, not as null.
        m_tabs->EnableTab(kTabLegalValues, HasLegalValues(m_parameter != nullptr ? m_parameter->getType() : u""));
        for (int tab = 2; tab <= 4; ++tab) {
            m_tabs->EnableTab(tab, true);
        }
        update();
    });
}

void CDefineParameterDlg::UpdateScripts() {
    kestrel::guarded(kDefineParameterClass, u"UpdateScripts", [this] {
        if (m_parameter == nullptr) {
            return;
        }
        const bool referenced = HasReference();
        for (CParamDefAdv* page : m_scripts) {
            // The page gets the text kept with its tags, not the resolved script, so the user goes
            // on editing what was typed. It comes from the parameter and takes the place of what
            // the page held.
            page->SetScript(kestrel::WideString(
                m_parameter->getTagReference(static_cast<kestrel::ReferencesFlags>(page->TagKind()))));
            // A parameter that refers to another one shows its scripts but does not let them be
            // edited.
            page->SetReadOnly(referenced);
        }
    });
}

void CDefineParameterDlg::OnParameterReferenceChange() {
    kestrel::guarded(kDefineParameterClass, u"OnParameterReferenceChange", [this] {
        UpdateScripts();
        UpdatePages();
    });
}

// When resolving succeeds, two texts are stored: the typed one as the tag reference, which
// UpdateScripts shows again, and the resolved one through the setter. Otherwise the typed text
// goes to the setter alone. Without a parameter nothing is stored.
void CDefineParameterDlg::storeTagged(unsigned kind, const kestrel::WideString& text,
                                      void (*setter)(kestrel::iParameter&, const char16_t*)) {
    if (m_parameter == nullptr) {
        return;
    }
    // An empty WideString may return a null pointer, so the setters are given an empty string
    // instead.
    const char16_t* plain = text.c_str() != nullptr ? text.c_str() : u"";
    kestrel::WideString resolved;
    if (kestrel::util::resolveParameterTagReferences(m_provider, nameOf(m_property).c_str(),
                                                     static_cast<kestrel::ReferencesFlags>(kind), text, resolved)) {
        m_parameter->setTagReference(static_cast<kestrel::ReferencesFlags>(kind), plain);
        setter(*m_parameter, resolved.c_str() != nullptr ? resolved.c_str() : u"");
        return;
    }
    setter(*m_parameter, plain);
}

void CDefineParameterDlg::SetParameterHelp(const kestrel::WideString& text) {
    kestrel::guarded(kDefineParameterClass, u"SetParameterHelp", [&] { storeTagged(kTagHelp, text, setHelp); });
}

void CDefineParameterDlg::SetValidationScript(const kestrel::WideString& text) {
    kestrel::guarded(kDefineParameterClass, u"SetValidationScript", [&] { storeTagged(kTagValidationScript, text, setValidation); });
}

void CDefineParameterDlg::SetEnablingScript(const kestrel::WideString& text) {
    kestrel::guarded(kDefineParameterClass, u"SetEnablingScript", [&] { storeTagged(kTagEnablingScript, text, setEnabling); });
}

void CDefineParameterDlg::SetLegalValuesScript(const kestrel::WideString& text) {
    kestrel::guarded(kDefineParameterClass, u"SetLegalValuesScript",
                     [&] { storeTagged(kTagLegalValuesScript, text, setLegalScript); });
}

// A null reference and an empty one both count as none.
bool CDefineParameterDlg::HasReference() const {
    const char16_t* reference = m_parameter != nullptr ? m_parameter->getReference() : nullptr;
    return reference != nullptr && *reference != 0;
}

// The answer depends on m_outputMode as well as the type, so after a change of name UpdatePages
// must run before it is right.
bool CDefineParameterDlg::HasLegalValues(const char16_t* type) const {
    return paramdef::HasLegalValues(type, m_outputMode);
}

void CDefineParameterDlg::EnableTooltip(bool readOnly, CScintillaView& view, const kestrel::WideString& text) {
    // An editable view gets an empty text, which takes away the hover text left from an earlier
    // read-only state.
    kestrel::guardedCatch(kDefineParameterClass, u"EnableTooltip",
                          [&] { view.SetHoverText(readOnly ? text : kestrel::WideString(u"")); });
}

void CDefineParameterDlg::OnScintillaKillFocus(CScintillaView& view) {
    // Only the legal values are written when their editor loses the focus; the script pages are
    // read in OnOK.
    if (&view == m_legalValues->Editor()) {
        m_legalValues->WriteValidValues();
    }
}

void CDefineParameterDlg::OnShowPreview(CScintillaView& view) {
    for (CParamDefAdv* page : m_scripts) {
        // The request may come from a page's editor or from its preview, and both lead to the same
        // page.
        if (&view == page->Editor() || &view == page->PreviewView()) {
            page->OnScintillaShowPreview();
        }
    }
}

kestrel::WideString CDefineParameterDlg::GetHelpTopic() const {
    CQN_PropertyPage* page = m_sheet->GetActivePage();
    // With no active page, the topic is worked out from an empty page topic and the output mode.
    return paramdef::HelpTopic(m_outputMode, page != nullptr ? page->GetHelpTopic() : kestrel::WideString(u""));
}

void CDefineParameterDlg::OnOK() {
    kestrel::guardedCatch(kDefineParameterClass, u"OnOk", [this] {
        appframe::WaitCursor wait;
        // Saved before the checks, so the position is kept even when a check then holds the dialog
        // open.
        SaveWindowPos(kestrel::WideString(kDefineParameterPosition));
        if (!m_definition->CheckName(false)) {
            // The jump to the first tab is made only for a visible dialog; the return that keeps
            // it open applies either way.
            if (isVisible() && m_definition->MainControl() != nullptr) {
                m_sheet->setCurrentIndex(0);
                m_definition->MainControl()->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        // Must come before the lines below, which read the type and name from the objects this
        // page writes to.
        m_definition->SetParamDef();
        if (m_parameter == nullptr) {
            return;
        }
        // Enforced only when both hold: the type can have legal values in the present mode, and
        // the name's rule asks for it.
        m_parameter->setLegalValuesAreEnforced(HasLegalValues(m_parameter->getType()) &&
                                               paramdef::EnforcesLegalValues(nameOf(m_property).c_str()));
        m_legalValues->UpdateValueBasedOnLegalValues();
        for (CParamDefAdv* page : m_scripts) {
            // A page whose window was never made cannot have been edited, so its stored script is
            // left alone.
            if (!page->HasWindow()) {
                continue;
            }
            // Pages are checked and stored one by one. If the enabling script fails, the
            // validation script before it has already been stored, the legal values script has not
            // been looked at, and the dialog stays open on the failing page.
            if (!page->Check(true)) {
                m_sheet->setCurrentWidget(page);
                return;
            }
            const kestrel::WideString script = page->GetScript();
            switch (page->ScriptKind()) {
            case 1:
                SetValidationScript(script);
                break;
            case 2:
                SetEnablingScript(script);
                break;
            // Covers kind 3, the only one left.
            default:
                SetLegalValuesScript(script);
                break;
            }
        }
        EndDialog(IDOK);
    });
}

void CDefineParameterDlg::OnCancel() {
    SaveWindowPos(kestrel::WideString(kDefineParameterPosition));
    // The metadata page is told only while it is the active one, and before the base class ends
    // the dialog.
    if (m_sheet->GetActivePage() == m_metadata) {
        m_metadata->OnParentCanceled();
    }
    CQuillonBaseDlg::OnCancel();
}

void CDefineParameterDlg::moveEvent(QMoveEvent* event) {
    CQuillonBaseDlg::moveEvent(event);
    kestrel::guardedCatch(kDefineParameterClass, u"OnMove", [this] {
        // As in OnCancel, only an active metadata page hears of the move; the base class has
        // handled the event by then.
        if (m_sheet->GetActivePage() == m_metadata) {
            m_metadata->OnParentMoved();
        }
    });
}
