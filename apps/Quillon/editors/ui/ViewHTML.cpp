// CViewHTML: set-up, the help editing menu, wrapping and links; CHttpLinkDlg.
#include "editors/ui/ViewHTML.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include "editor/EditorView.h"
#include "editor/Qsci.h"

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "core/model/WyvNetDocServices.h"
#include "dialogs/model/ReferenceRules.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "editors/ui/ScriptWords.h"
#include "editors/ui/SelectReferenceDlg.h"
#include "editors/model/HtmlHelpText.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

using htmlhelp::CmdBold;
using htmlhelp::CmdBulletedList;
using htmlhelp::CmdCode;
using htmlhelp::CmdComponentHelpReference;
using htmlhelp::CmdComponentLink;
using htmlhelp::CmdHttpLink;
using htmlhelp::CmdItalics;
using htmlhelp::CmdNumberedList;
using htmlhelp::CmdParagraph;
using htmlhelp::CmdParameterHelpReference;
using htmlhelp::CmdPre;
using htmlhelp::CmdTable;
using htmlhelp::CmdUnderline;
using htmlhelp::EscapeLinkAddress;
using htmlhelp::LinkText;
using htmlhelp::WrapOf;
using htmlhelp::Wrapped;

// Commands go through RunCommand, which hands them to Scintilla, to Wrap, to one of the dialogs or
// to the base. Whatever these produce enters the text through ReplaceSelection, so it takes the
// place of the selection, or goes in at the caret when nothing is selected. Links from both link
// dialogs pass through InsertLink, which turns away an empty address or text.
CViewHTML::CViewHTML(QWidget* parent) : CScintillaView(parent) {}

// The XML lexer stands for the HTML one: its style numbers are those of the table.
void CViewHTML::InitializeEditor(bool greyBackground) {
    SetLanguageName(u"HTML");
    Control().setLanguage(QStringLiteral("XML"));
    CScintillaView::InitializeEditor(greyBackground);
    ScintillaStyleTable styles;
    GetStyleTable(styles);
    // Applied after the base's set-up, so these styles stand over whatever it has set.
    ApplyStyleTable(styles);
}

void CViewHTML::GetStyleTable(ScintillaStyleTable& table) {
    // Assigning replaces the whole table, so entries the caller already had are dropped. Tags,
    // attributes and quoted strings share one colour; the default entry leaves its colours at -1.
    table = {
        {32, -1, -1, 1, -1, u"Default"},        {1, 0x137D00, -1, 1, -1, u"Tag"},
        {11, 0x137D00, -1, 1, -1, u"Tag End"},  {3, 0x137D00, -1, 1, -1, u"Attribute"},
        {6, 0x137D00, -1, 1, -1, u"Double String"}, {7, 0x137D00, -1, 1, -1, u"Single String"},
    };
}

// A parameter's help offers a reference to a library parameter's help, any other help text one to a
// library component's help; a text that is nobody's help, or a user without the developer role,
// offers neither.
std::unique_ptr<QMenu> CViewHTML::BuildContextMenu() {
    auto menu = std::make_unique<QMenu>();
    // In a read-only view Copy is the one entry that can be enabled, and then only with a
    // selection. The list, table and help reference entries need an editable view with nothing
    // selected.
    const bool edit = !IsReadOnly();
    const bool selection = HasSelection();
    AddMenuItem(*menu, CmdUndo, QStringLiteral("Undo"), edit && SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0);
    AddMenuItem(*menu, CmdRedo, QStringLiteral("Redo"), edit && SendScintilla(QsciScintillaBase::SCI_CANREDO) != 0);
    menu->addSeparator();
    AddMenuItem(*menu, CmdCut, QStringLiteral("Cut"), edit && selection);
    AddMenuItem(*menu, CmdCopy, QStringLiteral("Copy"), selection);
    AddMenuItem(*menu, CmdPaste, QStringLiteral("Paste"), edit && SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
    menu->addSeparator();
    AddMenuItem(*menu, CmdHttpLink, QStringLiteral("Create Hyperlink (URL or File)"), edit);
    AddMenuItem(*menu, CmdComponentLink, QStringLiteral("Create Link to Component"), edit);
    menu->addSeparator();
    AddMenuItem(*menu, CmdParagraph, QStringLiteral("Paragraph <p>"), edit);
    AddMenuItem(*menu, CmdBold, QStringLiteral("Bold <strong>"), edit);
    AddMenuItem(*menu, CmdItalics, QStringLiteral("Italics <em>"), edit);
    AddMenuItem(*menu, CmdUnderline, QStringLiteral("Underline <u>"), edit);
    AddMenuItem(*menu, CmdCode, QStringLiteral("Code <code>"), edit);
    AddMenuItem(*menu, CmdPre, QStringLiteral("Insert Text as Is <pre>"), edit);
    menu->addSeparator();
    AddMenuItem(*menu, CmdBulletedList, QStringLiteral("Bulleted List"), edit && !selection);
    AddMenuItem(*menu, CmdNumberedList, QStringLiteral("Numbered List"), edit && !selection);
    AddMenuItem(*menu, CmdTable, QStringLiteral("Insert Table"), edit && !selection);
    // SetHelpReferenceKind must have been called before the menu is built; the view starts with
    // NoHelpReference. The kind and the role are looked at for each new menu.
    if (m_helpReferenceKind != NoHelpReference && scriptwords::IsDeveloperRole()) {
        menu->addSeparator();
        if (m_helpReferenceKind == ParameterHelp) {
            AddMenuItem(*menu, CmdParameterHelpReference, QStringLiteral("Insert Parameter Help Reference"),
                        edit && !selection);
        } else {
            AddMenuItem(*menu, CmdComponentHelpReference, QStringLiteral("Insert Component Help Reference"),
                        edit && !selection);
        }
    }
    // Clears up separators left without entries around them.
    RemoveExtraSeparators(*menu);
    return menu;
}

// True means the command was recognized, not that the text changed: a cancelled dialog or a
// refused link gives true as well.
bool CViewHTML::RunCommand(int command) {
    switch (command) {
        case CmdUndo: SendScintilla(QsciScintillaBase::SCI_UNDO); return true;
        case CmdRedo: SendScintilla(QsciScintillaBase::SCI_REDO); return true;
        case CmdCut: SendScintilla(QsciScintillaBase::SCI_CUT); return true;
        case CmdCopy: SendScintilla(QsciScintillaBase::SCI_COPY); return true;
        case CmdPaste: SendScintilla(QsciScintillaBase::SCI_PASTE); return true;
        case CmdHttpLink: OnHTTPLink(); return true;
        case CmdComponentLink: OnCreateCompLink(); return true;
        // The chooser has its own numbering: a component's help is kind 4 there but 1 in
        // HelpReferenceKind. Pass the reference constants, not m_helpReferenceKind.
        case CmdParameterHelpReference: OnInsertHelpReference(reference::kParameterHelp); return true;
        case CmdComponentHelpReference: OnInsertHelpReference(reference::kComponentHelp); return true;
        default: break;
    }
    // Any command for which WrapOf has an opening text is handled here, so a new wrapping command
    // needs no case in the switch. The rest go to the base.
    if (WrapOf(command).open != nullptr) {
        Wrap(command);
        return true;
    }
    return CScintillaView::RunCommand(command);
}

// With nothing selected the caret lands before the closing text.
void CViewHTML::Wrap(int command) {
    const htmlhelp::Wrap texts = WrapOf(command);
    // Must be read before the replacement, which uses up the selection.
    const bool selection = HasSelection();
    ReplaceSelection(Wrapped(command, GetSelectedText()));
    if (!selection) {
        // Counts on the caret standing at the end of the inserted text. With a closing text of 4
        // characters and the caret at 20 it goes back to 16, between the two texts, ready for
        // typing.
        SetCaretPosition(GetCaretPosition() - static_cast<int>(QString::fromUtf16(texts.close).size()));
    }
}

void CViewHTML::OnHTTPLink() {
    CHttpLinkDlg dialog(GetSelectedText(), this);
    if (dialog.DoModal() == CQuillonBaseDlg::IDOK) {
        // If either string is empty, InsertLink leaves the selection as it was, even though the
        // user pressed OK.
        InsertLink(dialog.GetEscapedAddress(), dialog.GetLinkText());
    }
}

void CViewHTML::OnCreateCompLink() {
    kestrel::guardedCatch(u"CViewHtml", u"OnCreateCompLink", [&] {
        SaveDialogConfig config;
        config.title = u"Create Link to Component";
        config.flags = CSaveComponentDLG::FlagsLinkChooser;
        // The selected text is offered as the link's text; the dialog's own link text is what gets
        // inserted.
        config.texts[CSaveComponentDLG::TextLinkText] = GetSelectedText();
        CSaveComponentDLG dialog(iWyvNetDocServices::Get().GetPrimaryServerConnection(), config, this);
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return;
        }
        // The link carries the component's GUID instead of its path. When none is found the GUID
        // is empty and InsertLink inserts nothing.
        const kestrel::WideString guid = GetGUID(dialog.GetPathName());
        InsertLink(guid, dialog.GetLinkText());
    });
}

// The chooser of a library parameter's help (kind 2) or a library component's help (kind 4); its
// reference, with its start and end tokens, in place of the selection.
void CViewHTML::OnInsertHelpReference(int kind) {
    // The kind selects the method name used for reporting and is passed on to the chooser. Any
    // value other than kParameterHelp is reported under the component name.
    catchForWindow(u"CViewHtml", kind == reference::kParameterHelp ? u"OnInsertParamHelpReference" : u"OnInsertCompHelpReference",
                   [&] {
                       CSelectReferenceDlg dialog(kind, kestrel::WideString(), kestrel::WideString(), this);
                       if (dialog.DoModal() == CQuillonBaseDlg::IDOK) {
                           ReplaceSelection(dialog.GetReferenceString(true));
                       }
                   });
}

bool CViewHTML::InsertLink(const kestrel::WideString& address, const kestrel::WideString& text) {
    if (address.isEmpty() || text.isEmpty()) {
        return false;
    }
    // LinkText takes the text first and the address second, the reverse of this method's own
    // parameters. Both are wide strings, so a swap would compile unnoticed.
    ReplaceSelection(LinkText(text, address));
    return true;
}

kestrel::WideString CViewHTML::GetGUID(const kestrel::WideString& path) {
    // Declared outside the lambda, so there is a value to return whichever way the lambda ends; it
    // stays empty until the property has been read.
    kestrel::WideString guid(u"");
    kestrel::guardedCatch(u"CViewHtml", u"GetGUID", [&] {
        iWyvNetDocServices& services = iWyvNetDocServices::Get();
        kestrel::Ptr<kestrel::iComponentInfo> component;
        // Both the call's result and the pointer must be good before the component is used.
        if (services.CreateComponentByName(services.GetPrimaryServerConnection(), path.c_str(), 0, component, true) &&
            component.get() != nullptr) {
            const kestrel::iPropertyCollection* values = component->getParameterValues();
            // A component without parameter values or without this property gives an empty GUID
            // and no message. The message below is for a path from which no component could be
            // created.
            const kestrel::iProperty* property = values != nullptr ? values->find(VLT_ComponentGUID) : nullptr;
            if (property != nullptr) {
                property->getValue().getString(guid);
            }
            // Leaves the lambda only, skipping the message; the method then returns whatever GUID
            // was read.
            return;
        }
        appframe::MessageBox(QString(), QStringLiteral("Unable to find component ") + appframe::toQString(path),
                             QMessageBox::Ok, appframe::MessageIcon::Information)
            .exec(this);
    });
    return guid;
}

// ---- CHttpLinkDlg

CHttpLinkDlg::CHttpLinkDlg(const kestrel::WideString& linkText, QWidget* parent)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon), m_initialText(linkText) {
    // The labels and edits are children of the dialog, which frees them. The link text is kept in
    // m_initialText and reaches its edit in OnInitDialog.
    setWindowTitle(QStringLiteral("HTTP Link"));
    SetTemplateSize(250, 80);
    auto* addressLabel = new QLabel(QStringLiteral("Enter an HTTP address:"), this);
    addressLabel->setGeometry(DluRect(7, 7, 180, 9));
    m_address = new QLineEdit(this);
    m_address->setGeometry(DluRect(7, 17, 180, 14));
    SetDialogItemId(m_address, IDC_ADDRESS);
    auto* textLabel = new QLabel(QStringLiteral("Enter the text to be displayed for the link:"), this);
    textLabel->setGeometry(DluRect(7, 37, 180, 9));
    m_text = new QLineEdit(this);
    m_text->setGeometry(DluRect(7, 47, 180, 14));
    SetDialogItemId(m_text, IDC_LINKTEXT);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(193, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(193, 25, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(193, 43, 50, 14));
}

bool CHttpLinkDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_text->setText(appframe::toQString(m_initialText));
    // The link text may already be filled in from the selection, while the address always starts
    // empty, so typing begins there.
    m_address->setFocus();
    return true;
}

// Read from the edit at the time of the call, so the dialog object must still exist; the callers
// ask after DoModal while it is in scope. The text is returned just as typed, unlike the address.
kestrel::WideString CHttpLinkDlg::GetLinkText() const { return appframe::toWideString(m_text->text()); }

kestrel::WideString CHttpLinkDlg::GetEscapedAddress() const {
    // The escaping is done here, so InsertLink receives an address that is ready to use and must
    // not be given one escaped twice.
    return EscapeLinkAddress(appframe::toWideString(m_address->text()));
}

kestrel::WideString CHttpLinkDlg::GetHelpTopic() const { return kestrel::WideString(u"user\\custom\\html_links.htm"); }
