// CExpressionDLG: views by mode, checks, Apply and OK, the running watch and the kept carets.
#include "editors/ui/ExpressionDLG.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "editor/EditorView.h"
#include "editor/Qsci.h"
#include "editors/model/ScriptCheckReport.h"
#include "editors/ui/KestrelScriptView.h"
#include "editors/ui/LanguageViews.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "nodes/ui/LinkNode.h"
#include "zqParser/ExpressionParser.h"

namespace {

constexpr const char16_t* kClass = u"CExpressionDLG";
constexpr int kInitial = 0;
constexpr int kMain = 1;
constexpr int kFinal = 2;
// Indexed by part number, like m_views and the name tables, so the order of the three constants
// above must not change alone.
constexpr unsigned kPartFlags[3] = {scriptcheck::ChangedInitial, scriptcheck::ChangedMain, scriptcheck::ChangedFinal};

const QString kRunningText = QStringLiteral(
    "WARNING: The protocol is currently running. Changes cannot be applied until the job is finished.");
const QString kCompletedText =
    QStringLiteral("INFO: The running job is completed. It is safe to apply your changes to the protocol.");
const QString kRunningRefused = QStringLiteral("Unable to edit a running protocol");

// The views give LF line ends; a stored text may hold CR LF.
bool sameText(const kestrel::WideString& a, const kestrel::WideString& b) {
    // Both sides are normalised, so a stored "a\r\nb" equals the view's "a\nb" and a text is not
    // taken for changed just because it was loaded. A lone CR is left as it is and still counts as
    // a difference.
    QString left = appframe::toQString(a);
    QString right = appframe::toQString(b);
    left.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    right.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return left == right;
}

// A null pointer and a zero-length text count as the same.
bool isEmptyText(const kestrel::WideString& text) { return text.c_str() == nullptr || text.c_str()[0] == u'\0'; }

QMessageBox::StandardButton ask(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                appframe::MessageIcon icon) {
    return appframe::MessageBox(QString(), text, buttons, icon).exec(parent).button;
}

}  // namespace

// Outside the three-part mode the initial and final texts are dropped. A negative tab index
// becomes 0 here; the upper limit waits for OnInitDialog, where the number of tabs is known.
// modes.expression is passed as the base's check button switch, so script modes do not show that
// button.
CExpressionDLG::CExpressionDLG(Modes modes, const kestrel::WideString& mainText, const kestrel::WideString& initialText,
                               const kestrel::WideString& finalText, const kestrel::WideString& caption, int initialTab,
                               kestrel::iComponentInfo* component, CLinkNode* node, QWidget* parent)
    : CEditorBaseDlg(IDD, IDC_TABS, modes.expression, true, parent),
      m_modes(modes),
      m_caption(caption),
      m_initial(modes.threePart ? initialText : kestrel::WideString()),
      m_main(mainText),
      m_final(modes.threePart ? finalText : kestrel::WideString()),
      m_initialTab(initialTab < 0 ? 0 : initialTab),
      m_node(node),
      m_component(component),
      m_tabs(new QTabWidget(this)),
      m_hint(new QPlainTextEdit(this)),
      m_warning(new QLabel(this)),
      m_runningWatch(new QTimer(this)) {
    SetTemplateSize(400, 260);
    const int top = ToolbarBottom();
    m_hint->setReadOnly(true);
    m_hint->setFocusPolicy(Qt::NoFocus);
    m_hint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hint->setGeometry(7, top, DluRect(0, 0, 386, 20).width(), DluRect(0, 0, 386, 20).height());
    SetDialogItemId(m_hint, IDC_HINT);
    const int below = m_hint->geometry().bottom() + 4;
    // The warning and the tabs start at the same height on purpose: the warning takes no room
    // unless a protocol is running, and OnInitDialog then moves the tabs below it.
    m_warning->setGeometry(7, below, m_hint->width(), 18);
    m_warning->setWordWrap(true);
    SetDialogItemId(m_warning, IDC_WARNING);
    const QRect buttons = DluRect(0, 238, 50, 14);
    // The height is worked out from the button row, so the tabs end six pixels above it.
    m_tabs->setGeometry(7, below, m_hint->width(), buttons.top() - 6 - below);
    SetDialogItemId(m_tabs, IDC_TABS);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(178, 238, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(233, 238, 50, 14));
    AddButton(IDAPPLY, QStringLiteral("Apply"), DluRect(288, 238, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(343, 238, 50, 14));
    // Only prepared here. OnInitDialog starts the timer if the protocol is running at that moment.
    m_runningWatch->setInterval(kRunningWatchMs);
    connect(m_runningWatch, &QTimer::timeout, this, &CExpressionDLG::CheckRunningState);
}

CExpressionDLG::~CExpressionDLG() = default;

// part must be 0 to 2. In the three-part mode these names are more than labels: they are also the
// parameter names in Check, the keys of the applied values and the keys of the kept carets, so a
// changed wording changes all of those.
kestrel::WideString CExpressionDLG::TabName(int part) const {
    static const char16_t* const expression[3] = {u"Initial Expression", u"Expression", u"Final Expression"};
    static const char16_t* const script[3] = {u"Initial Script", u"Script", u"Final Script"};
    if (m_modes.expression) {
        return kestrel::WideString(expression[part]);
    }
    if (part == kMain && m_modes.vbScript) {
        return kestrel::WideString(u"VBScript");
    }
    return kestrel::WideString(script[part]);
}

// With a single part the caption serves as the parameter name that Check looks up and as the key
// of the applied value.
kestrel::WideString CExpressionDLG::checkName(int part) const { return m_modes.threePart ? TabName(part) : m_caption; }

// The modes are tested in a fixed order, so expression wins if several are set. OnInitDialog loads
// the placement under this name and closing saves it under the same one.
kestrel::WideString CExpressionDLG::placementName() const {
    if (m_modes.expression) {
        return kestrel::WideString(u"ExpressionWindowPos");
    }
    if (m_modes.vbScript) {
        return kestrel::WideString(u"VBScriptWindowPos");
    }
    return kestrel::WideString(m_modes.python ? u"PythonWindowPos" : u"XYZWindowPos");
}

kestrel::WideString CExpressionDLG::GetHelpTopic() const {
    if (m_modes.expression) {
        return kestrel::WideString(u"user\\kscript\\exp_edit.htm");
    }
    return kestrel::WideString(m_modes.vbScript ? u"user\\ui\\dialogs\\vbscript_dialog.htm"
                                                : u"user\\ui\\dialogs\\script_dialog.htm");
}

// isVisible is also false while the dialog itself is not on screen, so the text is empty then too.
QString CExpressionDLG::GetWarningText() const { return m_warning->isVisible() ? m_warning->text() : QString(); }

// The tab widget is the parent and owns the view. Modes without a view of their own, Python among
// them, get the plain one.
CScintillaView* CExpressionDLG::makeView() {
    if (m_modes.expression) {
        return new CKestrelScriptView(m_tabs);
    }
    if (m_modes.vbScript) {
        return new CVBScriptView(m_tabs);
    }
    return new CScintillaView(m_tabs);
}

bool CExpressionDLG::OnInitDialog() {
    // The running state is settled before the base class call below, because that call registers
    // the tab area as an anchored control and the tabs should have their final place by then.
    m_protocolRunning = m_node != nullptr && CLinkNode::IsProtocolRunning(m_node);
    if (m_protocolRunning) {
        m_warning->show();
        updateRunningMessage();
        m_runningWatch->start();
        const int top = m_warning->geometry().bottom() + 4;
        // Only the top edge moves. If the tabs end at pixel 299 and the new top is 60, the height
        // is 299 - 60 + 1 = 240 and the bottom edge stays at 299.
        m_tabs->setGeometry(m_tabs->x(), top, m_tabs->width(), m_tabs->geometry().bottom() - top + 1);
    } else {
        m_warning->hide();
    }
    CEditorBaseDlg::OnInitDialog();
    // This dialog has no information panel.
    ToolButton(IDC_INFO)->hide();
    if (m_modes.expression) {
        QString hint = QStringLiteral("\u25CF F5: Keywords and Functions");
        // F9 is offered in expression mode only when there is a node.
        if (m_node != nullptr) {
            hint += QStringLiteral("\t\t\u25CF F9: Property Names");
        }
        hint += QStringLiteral("\r\n\u25CF F4: Calculable Properties ( F6: By Category, F7: Refresh List)\r\n");
        m_hint->setPlainText(hint);
    } else if (m_modes.vbScript) {
        m_hint->setPlainText(QStringLiteral(
            "\u25CF F5: Keywords and Functions\t\t\u25CF F9: Property Names\r\n\u25CF F4: Calculable Properties (F7: "
            "Refresh)\t\u25CF Objects: Data, Component, Parameters, Globals\r\n"));
    } else {
        m_hint->setPlainText(QStringLiteral("Enter script."));
    }
    setWindowTitle(appframe::toQString(m_caption));
    for (int part = kInitial; part <= kFinal; ++part) {
        // A part that is skipped gets no view, which is why the later loops test m_views for null.
        if (part != kMain && !m_modes.threePart) {
            continue;
        }
        CScintillaView* view = makeView();
        m_views[part] = view;
        m_tabs->addTab(view, appframe::toQString(TabName(part)));
        view->InitializeEditor(false);
        ApplyEditorSettings(*view);
        view->SetTitle(m_caption);
        if (!isEmptyText(storedText(part))) {
            view->SetText(storedText(part));
            // Loading the text counts as an edit in the control. Without this, the first Undo
            // would take the user back to an empty editor.
            view->Control().emptyUndoBuffer();
        }
    }
    // With a single tab any requested index ends at 0; with three tabs an index of 5 becomes 2.
    m_tabs->setCurrentIndex(std::min(m_initialTab, m_tabs->count() - 1));
    LoadWindowPos(placementName());
    initGuide();
    // Has to follow the loading of the texts, since a caret position means nothing in an empty
    // view.
    restoreEditingState();
    // Drops any change mark that filling the views may have set through OnScintillaChanged.
    m_modified = false;
    if (CScintillaView* view = GetView()) {
        view->setFocus();
    }
    UpdateDialogControls();
    return true;
}

const kestrel::WideString& CExpressionDLG::storedText(int part) const {
    return part == kInitial ? m_initial : part == kMain ? m_main : m_final;
}

kestrel::WideString& CExpressionDLG::storedText(int part) {
    return part == kInitial ? m_initial : part == kMain ? m_main : m_final;
}

// Null when there is no current tab, as while the dialog is still being built; callers test for
// it.
CScintillaView* CExpressionDLG::GetView() const { return qobject_cast<CScintillaView*>(m_tabs->currentWidget()); }

// A null view asks about all parts, any other about that one alone. The comparison is with the
// stored text, which SaveScript renews, so after an Apply it means changed since then.
bool CExpressionDLG::isViewDirty(const CScintillaView* view) const {
    for (int part = kInitial; part <= kFinal; ++part) {
        if (m_views[part] != nullptr && (view == nullptr || view == m_views[part]) &&
            !sameText(m_views[part]->GetText(), storedText(part))) {
            return true;
        }
    }
    return false;
}

bool CExpressionDLG::GetCustomControlState(int id) {
    if (id == IDOK) {
        return scriptcheck::OkEnabled(m_modified, m_protocolRunning);
    }
    if (id == IDAPPLY) {
        return scriptcheck::ApplyEnabled(m_modified, m_protocolRunning);
    }
    return true;
}

// m_modified only goes up here: typing a character and deleting it again leaves it set until a
// save clears it. It must be set before the base call, which refreshes OK and Apply from it at
// once.
void CExpressionDLG::OnScintillaChanged(CScintillaView& view) {
    if (!m_modified && isViewDirty(&view)) {
        m_modified = true;
    }
    CEditorBaseDlg::OnScintillaChanged(view);
}

// True means that the caller may go on, not that the text has no errors. It is also returned when
// a script has no component, when the component does not know the name, when an exception was
// caught, and when the user declines to fix what was found.
bool CExpressionDLG::Check(CScintillaView& view, const kestrel::WideString& name, bool askToFix) {
    try {
        if (m_component == nullptr && !m_modes.expression) {
            return true;
        }
        const kestrel::WideString text = view.GetText();
        scriptcheck::Messages messages;
        bool failed = false;
        if (m_modes.expression) {
            // The parser's result is already true for a failure, while checkParameterValue below
            // returns true for success and is negated.
            failed = zqExpressionParser::CheckExpression(text, messages);
            // Walked from the end, so that the report follows the parser's order.
            scriptcheck::Messages reversed;
            // The index is unsigned, so the loop counts from the size down to 1 and reads i - 1.
            // Three messages are read as 2, 1, 0, and an empty list never enters the loop.
            for (std::uint32_t i = messages.getSize(); i > 0; --i) {
                reversed.add(messages[i - 1]);
            }
            messages = reversed;
        } else {
            if (m_component->findParameter(name.c_str()) == nullptr) {
                return true;
            }
            failed = !m_component->checkParameterValue(name.c_str(), true, false, kestrel::StringValue(text.c_str()),
                                                       messages);
        }
        if (!failed) {
            return true;
        }
        // The faulty part is brought to the front before the message, so the user sees the
        // selected line behind it.
        m_tabs->setCurrentWidget(&view);
        const scriptcheck::Report report =
            scriptcheck::BuildReport(messages, [&view](int line) { return view.GetLine(line); });
        // -1 means that the report names no line. Any other number goes to Scintilla as it is, and
        // Scintilla counts lines from zero.
        if (report.faultLine != -1) {
            const auto line = static_cast<unsigned long>(report.faultLine);
            view.SendScintilla(QsciScintillaBase::SCI_GOTOLINE, line);
            const long start = view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            // This position lies before the line end characters, so the selection covers the text
            // of the line and not its break.
            const long end = view.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
            view.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
        }
        QString shown = appframe::toQString(report.text);
        if (askToFix) {
            shown += QStringLiteral("\nWould you like to fix these errors?");
            // No means keep the text as it is, and the save goes on; Yes returns false and leaves
            // the user at the selected line.
            return ask(this, shown, QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Information) ==
                   QMessageBox::No;
        }
        ask(this, shown, QMessageBox::Ok, appframe::MessageIcon::Information);
        return false;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"Check");
        return true;
    }
}

void CExpressionDLG::CheckSyntax() {
    CScintillaView* view = GetView();
    if (view == nullptr) {
        return;
    }
    int part = kMain;
    // Finds the part number of the current view, because checkName needs it to choose the name.
    for (int i = kInitial; i <= kFinal; ++i) {
        part = m_views[i] == view ? i : part;
    }
    // The call does not ask to fix, so a found error returns false after its own message and the
    // second box does not appear.
    if (Check(*view, checkName(part), false)) {
        ask(this, QStringLiteral("No Errors"), QMessageBox::Ok, appframe::MessageIcon::Information);
    }
}

bool CExpressionDLG::SaveScript(bool fromApply) {
    // Asks the node directly and does not rely on m_protocolRunning, which the timer only
    // refreshes at intervals and never sets to true. A call from OnClose skips this test.
    if (fromApply && m_node != nullptr && CLinkNode::IsProtocolRunning(m_node)) {
        ask(this, kRunningRefused, QMessageBox::Ok, appframe::MessageIcon::Information);
        return false;
    }
    AppliedText record;
    for (int part = kInitial; part <= kFinal; ++part) {
        CScintillaView* view = m_views[part];
        // With three parts only the changed ones are applied. A single part always goes through,
        // changed or not.
        if (view == nullptr || (m_modes.threePart && !isViewDirty(view))) {
            continue;
        }
        if (m_modes.expression && !Check(*view, checkName(part), true)) {
            return false;
        }
        // From here on the part counts as unchanged, because isViewDirty compares against this
        // text.
        storedText(part) = view->GetText();
        // m_changed collects the parts over the whole life of the dialog, while the record carries
        // only those of this call.
        m_changed |= kPartFlags[part];
        record.changed |= kPartFlags[part];
        // A target can take one text, so it is used for a single part alone. Three parts, or a
        // dialog without a target, go by name into the map.
        if (!m_modes.threePart && GetNotifyTarget() != nullptr) {
            record.target = GetNotifyTarget();
            record.text = storedText(part);
        } else {
            record.values[std::u16string(appframe::toQString(checkName(part)).toStdU16String())] = storedText(part);
        }
    }
    if (CScintillaView* view = GetView()) {
        view->setFocus();
    }
    // Cleared before the opener is notified; the update at the end then sets OK and Apply from the
    // new state.
    m_modified = false;
    if (GetNotify()) {
        GetNotify()(record);
    }
    UpdateDialogControls();
    return true;
}

int CExpressionDLG::OnApply() {
    // Whether the save went through is not passed on: the method returns 0 either way, and
    // SaveScript has told the user of any refusal.
    kestrel::guardedCatch(kClass, u"OnApply", [&] { SaveScript(true); });
    return 0;
}

// Does not call the notify callback as Apply does. The texts are left in the stored parts and the
// flags in m_changed. Each early return leaves only the lambda, so the dialog stays open because
// closing and the base OnOK are not reached.
void CExpressionDLG::OnOK() {
    kestrel::guardedCatch(kClass, u"OnOK", [&] {
        if (isViewDirty(nullptr)) {
            m_changed |= scriptcheck::ChangedMain;
        }
        for (int part = kInitial; part <= kFinal; ++part) {
            if (m_views[part] != nullptr) {
                storedText(part) = m_views[part]->GetText();
            }
        }
        // Every part is checked here, also an unchanged one, and the first that the user wants to
        // fix stops the closing.
        if (m_modes.expression) {
            for (int part = kInitial; part <= kFinal; ++part) {
                if (m_views[part] != nullptr && !Check(*m_views[part], checkName(part), true)) {
                    return;
                }
            }
        }
        // The tests run from left to right, so the question appears only if something was changed
        // and the protocol is running at this moment.
        if (m_changed > 0 && m_node != nullptr && CLinkNode::IsProtocolRunning(m_node) &&
            ask(this, QStringLiteral("Unable to edit a running protocol. Do you want to close and lose your changes?"),
                QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Information) == QMessageBox::No) {
            return;
        }
        closing();
        CEditorBaseDlg::OnOK();
    });
}

// Closes without asking; the question about unsaved changes belongs to OnClose, which ends here
// once it is settled.
void CExpressionDLG::OnCancel() {
    closing();
    CEditorBaseDlg::OnCancel();
}

void CExpressionDLG::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window by itself. OnClose may still decide to
    // stay, and otherwise closes through OnCancel.
    event->ignore();
    OnClose();
}

void CExpressionDLG::OnClose() {
    if (m_modified) {
        // While the protocol runs there is nothing to offer but leaving or staying, so the choice
        // to save is given only in the other branch.
        if (m_protocolRunning) {
            if (ask(this,
                    QStringLiteral("The protocol is currently running and cannot be edited. Closing this window will "
                                   "lose your unsaved changes. Would you like to continue?"),
                    QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question) == QMessageBox::No) {
                return;
            }
        } else {
            const QMessageBox::StandardButton answer =
                ask(this, QStringLiteral("Would you like to save your changes?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, appframe::MessageIcon::Question);
            // Yes closes only if the save succeeds. If the user chooses to fix an error found on
            // the way, the dialog stays open.
            if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !SaveScript(false))) {
                return;
            }
        }
    }
    OnCancel();
}

// Shared by OK and Cancel, and called before the base class ends the dialog, while the views and
// the window geometry can still be read.
void CExpressionDLG::closing() {
    m_runningWatch->stop();
    saveGuideSetting();
    SaveWindowPos(placementName());
    saveEditingState();
}

void CExpressionDLG::CheckRunningState() {
    // m_protocolRunning is true only if there was a node, so the first test also guards the
    // second. The watch goes one way, from running to completed, and then stops itself.
    if (m_protocolRunning && !CLinkNode::IsProtocolRunning(m_node)) {
        // The flag comes first, because both the message and the button states below are worked
        // out from it.
        m_protocolRunning = false;
        updateRunningMessage();
        m_runningWatch->stop();
        UpdateDialogControls();
    }
}

void CExpressionDLG::updateRunningMessage() {
    m_warning->setText(m_protocolRunning ? kRunningText : kCompletedText);
    // The warning's colour tells running from completed at a glance.
    m_warning->setStyleSheet(m_protocolRunning ? QStringLiteral("color: #c00000;") : QStringLiteral("color: #006000;"));
}

void CExpressionDLG::saveEditingState() {
    // Carets are kept by node and name, so both are needed. The caption is required even with
    // three parts, whose keys are the tab names.
    if (m_node == nullptr || isEmptyText(m_caption)) {
        return;
    }
    for (int part = kInitial; part <= kFinal; ++part) {
        if (m_views[part] != nullptr) {
            // The key must be formed exactly as in restoreEditingState, or the caret is not found
            // again.
            const kestrel::WideString name = m_modes.threePart ? TabName(part) : m_caption;
            CLinkNode::CacheEditingState(m_node, name.c_str(), m_views[part]->GetCaretPosition());
        }
    }
}

void CExpressionDLG::restoreEditingState() {
    if (m_node == nullptr || isEmptyText(m_caption)) {
        return;
    }
    for (int part = kInitial; part <= kFinal; ++part) {
        int position = 0;
        const kestrel::WideString name = m_modes.threePart ? TabName(part) : m_caption;
        // If nothing was kept for the part, the caret stays where loading the text left it.
        if (m_views[part] != nullptr && CLinkNode::GetEditingState(m_node, name.c_str(), position)) {
            m_views[part]->SetCaretPosition(position);
        }
    }
}
