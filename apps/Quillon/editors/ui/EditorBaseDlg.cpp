// CEditorBaseDlg and CEditorBasePage: the toolbar, its update pass, the display switches and the tooltips.
#include "editors/ui/EditorBaseDlg.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "appframe/Text.h"
#include "dialogs/ui/ToolIcons.h"
#include "editor/EditorView.h"
#include "editor/Qsci.h"
#include "editors/model/EditorSettings.h"

namespace {

// When a button is enabled.
enum class Need { Selection, Paste, AnyText, Undo, Redo, View, Always };

// One table row drives a button from creation to its enabled state. themeIcon and keys may be
// null. image is an index into the strip and not the place in the row: Line Numbers uses 9
// although it stands before Go To Line, which uses 8.
struct Tool {
    int id;
    const char16_t* label;    // the accessible name
    const char16_t* tooltip;
    Need need;
    const char* themeIcon;    // the desktop theme's icon of the tool, if it names one
    int image;                // the program's own image in strip 704
    const char* keys;         // the view's keys for the same command, if it has any
};

constexpr const char* kToolImages = ":/quillon/bitmaps/704.png";

// In the order of the row.
constexpr Tool kTools[] = {
    {CEditorBaseDlg::IDC_CUT, u"Cut", u"Cut", Need::Selection, "edit-cut", 0, "Ctrl+X"},
    {CEditorBaseDlg::IDC_COPY, u"Copy", u"Copy", Need::Selection, "edit-copy", 1, "Ctrl+C"},
    {CEditorBaseDlg::IDC_PASTE, u"Paste", u"Paste", Need::Paste, "edit-paste", 2, "Ctrl+V"},
    {CEditorBaseDlg::IDC_PRINT, u"Print", u"Print", Need::AnyText, "document-print", 3, "Ctrl+P"},
    {CEditorBaseDlg::IDC_UNDO, u"Undo", u"Undo", Need::Undo, "edit-undo", 4, "Ctrl+Z"},
    {CEditorBaseDlg::IDC_REDO, u"Redo", u"Redo", Need::Redo, "edit-redo", 5, "Ctrl+Y"},
    {CEditorBaseDlg::IDC_FIND, u"Find", u"Find", Need::AnyText, "edit-find", 6, "Ctrl+F"},
    {CEditorBaseDlg::IDC_REPLACE, u"Replace", u"Replace", Need::AnyText, "edit-find-replace", 7, "Ctrl+H"},
    {CEditorBaseDlg::IDC_LINENUMBERS, u"Line Numbers", u"Show/Hide Line Numbers", Need::View, nullptr, 9, nullptr},
    {CEditorBaseDlg::IDC_GOTO, u"Go To Line", u"Go To Line Number", Need::AnyText, "go-jump", 8, "Ctrl+G"},
    {CEditorBaseDlg::IDC_FOLDING, u"Folding", u"Show/Hide Folding", Need::View, nullptr, 10, nullptr},
    {CEditorBaseDlg::IDC_WORDWRAP, u"Word Wrap", u"Enable/Disable Word Wrap", Need::View, nullptr, 11, nullptr},
    {CEditorBaseDlg::IDC_ZOOMIN, u"Zoom In", u"Zoom In", Need::AnyText, "zoom-in", 14, "Ctrl++"},
    {CEditorBaseDlg::IDC_ZOOMOUT, u"Zoom Out", u"Zoom Out", Need::AnyText, "zoom-out", 15, "Ctrl+-"},
    {CEditorBaseDlg::IDC_CHECK, u"Check", u"Check Expression Syntax", Need::AnyText, "tools-check-spelling", 12, nullptr},
    {CEditorBaseDlg::IDC_INFO, u"Information", u"Show/Hide Script Editing Information", Need::Always, "dialog-information", 16,
     nullptr},
};

// In milliseconds, as setToolTipDuration takes it, so a tip stays for 30 seconds.
constexpr int kToolTipDuration = 30000;
constexpr int kToolHeight = 22;
constexpr int kToolGap = 2;
constexpr int kToolTop = 4;

// Without a view only Always is met, and the null test has to come before the switch because the
// cases dereference the view. Need::View has no case of its own: it falls to the default, where
// the view is already known to exist.
bool needMet(Need need, const CScintillaView* view) {
    if (need == Need::Always) {
        return true;
    }
    if (view == nullptr) {
        return false;
    }
    switch (need) {
        case Need::Selection: return view->HasSelection();
        // The answers are asked of the editor control on each pass and nothing is cached here, so
        // a button's state is as fresh as the last update pass.
        case Need::Paste: return view->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0;
        case Need::AnyText: return view->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) > 0;
        case Need::Undo: return view->SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0;
        case Need::Redo: return view->SendScintilla(QsciScintillaBase::SCI_CANREDO) != 0;
        default: return true;
    }
}

}  // namespace

CEditorBaseDlg::CEditorBaseDlg(unsigned templateId, int editorAreaId, bool showCheckButton, bool drawGripper,
                               QWidget* parent)
    : CQuillonBaseDlg(templateId, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_editorAreaId(editorAreaId),
      m_showCheckButton(showCheckButton),
      m_drawGripper(drawGripper) {
    // The buttons exist from construction on, so ToolButton and a derived OnInitDialog can rely on
    // them. The callback runs on a click and not here, which matters because RunToolCommand calls
    // pure virtual methods that the derived class supplies.
    m_buttons = editortools::MakeToolbar(*this, [this](int id) { RunToolCommand(id); });
}

CEditorBaseDlg::~CEditorBaseDlg() {
    // qApp is null once the application object is gone, so a dialog that outlives it skips the
    // removal.
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

int CEditorBaseDlg::ToolbarBottom() const { return editortools::ToolbarBottom(); }

QToolButton* CEditorBaseDlg::ToolButton(int id) const {
    // find is used because operator[] would insert a null button for an unknown id, and the method
    // is const. Callers get null for an id that is not in the toolbar.
    const auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second : nullptr;
}

void CEditorBaseDlg::SetNotifyTarget(Notify notify, void* target) {
    // The target is an opaque pointer that this class only stores and returns. The callback may be
    // empty, so a caller tests GetNotify before calling it.
    m_notify = std::move(notify);
    m_notifyTarget = target;
}

void CEditorBaseDlg::ApplyEditorSettings(CScintillaView& view) {
    // The switches are loaded anew on each call, so a view made later gets what the last toggle
    // stored, even if another dialog stored it.
    const editorsettings::Switches switches = editorsettings::Load();
    view.ShowLineNumbers(switches.lineNumbers);
    view.ShowFolding(switches.folding);
    view.SetWordWrap(switches.lineWrapping);
}

bool CEditorBaseDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    AddAnchor(IDC_HINT, 4);
    // The buttons stand in a row below the editor, which grows both ways: they follow the bottom
    // edge as well as the right one, or the editor would grow under them.
    AddAnchor(IDOK, 3);
    AddAnchor(IDCANCEL, 3);
    AddAnchor(IDHELP, 3);
    AddAnchor(m_editorAreaId, 12);
    AddAnchor(IDAPPLY, 3);
    AddAnchor(IDC_WARNING, 4);
    // MakeToolbar adds an entry for each tool, so the lookup finds a button even when the check
    // button is not wanted. It is then hidden and not left out, which keeps the map complete for
    // the update pass.
    m_buttons[IDC_CHECK]->setVisible(m_showCheckButton);
    setSizeGripEnabled(m_drawGripper);
    // The update pass follows every input event of the program while the dialog lives.
    qApp->installEventFilter(this);
    // Scheduled and not run at once: a derived OnInitDialog makes its views after this call
    // returns, and the pass should see them.
    ScheduleUpdate();
    return true;
}

// The filter only watches. It sees an event before the receiver does, so the update is scheduled
// for later, when the key or click has taken effect. The base class decides whether the event goes
// on.
bool CEditorBaseDlg::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn: ScheduleUpdate(); break;
        default: break;
    }
    return CQuillonBaseDlg::eventFilter(watched, event);
}

// At once: OK and Apply follow the text before anything else can be clicked.
void CEditorBaseDlg::OnScintillaChanged(CScintillaView&) { UpdateDialogControls(); }

// Joins a burst of events into one pass: a key press and its release handled before the timer
// fires cost a single update. The zero timer fires once control is back in the event loop, and
// with this as its context it does not fire for a destroyed dialog.
void CEditorBaseDlg::ScheduleUpdate() {
    if (m_updateScheduled) {
        return;
    }
    m_updateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so that an event raised by the pass itself can schedule another
        // one.
        m_updateScheduled = false;
        UpdateDialogControls();
    });
}

void CEditorBaseDlg::UpdateDialogControls() {
    editortools::UpdateToolbar(m_buttons, GetView(), m_informationShown);
    for (int id : {IDOK, IDAPPLY}) {
        // A dialog without one of the two buttons is allowed; the missing one is passed over.
        if (QWidget* button = GetDlgItem(id)) {
            button->setEnabled(GetCustomControlState(id));
        }
    }
}

void CEditorBaseDlg::RunToolCommand(int id) {
    // The information switch comes before the view test because it needs no view. The new state is
    // set first and then handed to DoShowInfo.
    if (id == IDC_INFO) {
        m_informationShown = !m_informationShown;
        DoShowInfo(m_informationShown);
        ScheduleUpdate();
        return;
    }
    CScintillaView* view = GetView();
    if (view == nullptr) {
        return;
    }
    // The check belongs to the dialog and not to the view, and RunViewCommand ignores its id, so
    // it has to be picked out here.
    if (id == IDC_CHECK) {
        CheckSyntax();
    } else {
        editortools::RunViewCommand(id, *view, windowTitle());
    }
    ScheduleUpdate();
}

namespace editortools {

// The buttons belong to the parent as its children; the returned map only refers to them and must
// not be used after the parent is gone.
std::map<int, QToolButton*> MakeToolbar(QWidget& parent, const std::function<void(int)>& run) {
    std::map<int, QToolButton*> buttons;
    // The places are fixed once: a hidden check button leaves its place empty.
    int x = 7;
    for (const Tool& tool : kTools) {
        auto* button = new QToolButton(&parent);
        button->setText(QString::fromUtf16(tool.label));
        toolicons::ShowIcon(*button, toolicons::ToolIcon(tool.themeIcon, QString::fromLatin1(kToolImages), tool.image));
        button->setToolTip(toolicons::TipWithKeys(QString::fromUtf16(tool.tooltip),
                                                  QKeySequence(QString::fromLatin1(tool.keys != nullptr ? tool.keys : ""))));
        button->setToolTipDuration(kToolTipDuration);
        button->setAutoRaise(true);
        // Tab reaches the buttons; a click leaves the keyboard in the editor.
        button->setFocusPolicy(Qt::TabFocus);
        // A button is at least as wide as it is high, and wider if its style asks for it. With all
        // at the minimum of 22 pixels the left edges are 7, 31, 55 and so on.
        const int width = std::max(kToolHeight, button->sizeHint().width());
        button->setGeometry(x, kToolTop, width, kToolHeight);
        x += width + kToolGap;
        SetDialogItemId(button, tool.id);
        const int id = tool.id;
        // run and id are captured by value, since both the argument and the loop variable are gone
        // when a click comes. With the parent as context, the connection ends with it.
        QObject::connect(button, &QToolButton::clicked, &parent, [run, id] { run(id); });
        buttons[tool.id] = button;
    }
    // A click on a checkable button flips its mark at once through Qt. The update pass after the
    // command then sets the mark from the real state, so the two cannot drift apart.
    for (int id : {CEditorBaseDlg::IDC_LINENUMBERS, CEditorBaseDlg::IDC_FOLDING, CEditorBaseDlg::IDC_WORDWRAP,
                   CEditorBaseDlg::IDC_INFO}) {
        buttons[id]->setCheckable(true);
    }
    return buttons;
}

// With the constants above this is 4 + 22 + 2 = 28 pixels, the first free row for the controls
// below.
int ToolbarBottom() { return kToolTop + kToolHeight + kToolGap; }

int ToolbarWidth() {
    // Measures a real toolbar on a widget that is never shown, because the widths depend on the
    // style's size hints. The buttons go with the widget at the end. Sixteen buttons of 22 pixels
    // end at 7 + 16 * 22 + 15 * 2 = 389, and the right margin makes it 396.
    QWidget scratch;
    int right = 0;
    for (const auto& [id, button] : MakeToolbar(scratch, [](int) {})) {
        // QRect::right is the last pixel inside the rectangle, so one is added to get the edge.
        right = std::max(right, button->geometry().right() + 1);
    }
    return right + 7;
}

void UpdateToolbar(const std::map<int, QToolButton*>& buttons, CScintillaView* view, bool informationShown) {
    for (const Tool& tool : kTools) {
        // at throws for a missing id, so the map must hold every tool, as the one from MakeToolbar
        // does.
        buttons.at(tool.id)->setEnabled(needMet(tool.need, view));
    }
    // Without a view the three display buttons keep their last mark; they are disabled by the loop
    // above.
    if (view != nullptr) {
        buttons.at(CEditorBaseDlg::IDC_LINENUMBERS)->setChecked(view->LineNumbersShown());
        buttons.at(CEditorBaseDlg::IDC_FOLDING)->setChecked(view->FoldingShown());
        buttons.at(CEditorBaseDlg::IDC_WORDWRAP)->setChecked(view->WordWrapOn());
    }
    buttons.at(CEditorBaseDlg::IDC_INFO)->setChecked(informationShown);
}

// Handles the commands that need nothing but a view. Other ids, the check and the information
// switch among them, fall to the default and do nothing, so the owner has to deal with them first.
void RunViewCommand(int id, CScintillaView& view, const QString& windowTitle) {
    switch (id) {
        case CEditorBaseDlg::IDC_CUT: view.RunCommand(CScintillaView::CmdCut); break;
        case CEditorBaseDlg::IDC_COPY: view.RunCommand(CScintillaView::CmdCopy); break;
        case CEditorBaseDlg::IDC_PASTE: view.RunCommand(CScintillaView::CmdPaste); break;
        case CEditorBaseDlg::IDC_PRINT: {
            kestrel::WideString title = view.GetTitle();
            // A view with no title, null or empty, prints under the title of its window.
            if (title.c_str() == nullptr || title.c_str()[0] == u'\0') {
                title = appframe::toWideString(windowTitle);
            }
            view.PrintText(title);
            break;
        }
        case CEditorBaseDlg::IDC_UNDO: view.RunCommand(CScintillaView::CmdUndo); break;
        case CEditorBaseDlg::IDC_REDO: view.RunCommand(CScintillaView::CmdRedo); break;
        case CEditorBaseDlg::IDC_FIND: view.ShowFindDialog(true); break;
        case CEditorBaseDlg::IDC_REPLACE: view.ShowFindDialog(false); break;
        case CEditorBaseDlg::IDC_GOTO: view.GoToLine(); break;
        case CEditorBaseDlg::IDC_LINENUMBERS:
            view.ShowLineNumbers(!view.LineNumbersShown());
            // The state is read back from the view after the change, so the setting holds what the
            // view really shows. The folding and word wrap toggles work the same way.
            editorsettings::Store(editorsettings::kLineNumbers, view.LineNumbersShown());
            break;
        case CEditorBaseDlg::IDC_FOLDING:
            view.ShowFolding(!view.FoldingShown());
            editorsettings::Store(editorsettings::kFolding, view.FoldingShown());
            break;
        case CEditorBaseDlg::IDC_WORDWRAP:
            view.SetWordWrap(!view.WordWrapOn());
            editorsettings::Store(editorsettings::kLineWrapping, view.WordWrapOn());
            break;
        case CEditorBaseDlg::IDC_ZOOMIN: view.SendScintilla(QsciScintillaBase::SCI_ZOOMIN); break;
        case CEditorBaseDlg::IDC_ZOOMOUT: view.SendScintilla(QsciScintillaBase::SCI_ZOOMOUT); break;
        default: break;
    }
}

}  // namespace editortools

// ---- CEditorBasePage

CEditorBasePage::CEditorBasePage(bool showCheckButton, QWidget* parent)
    : CQN_PropertyPage(parent), m_showCheckButton(showCheckButton) {}

// Gives null for every id until OnInitDialog has made the buttons.
QToolButton* CEditorBasePage::ToolButton(int id) const {
    const auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second : nullptr;
}

int CEditorBasePage::ToolbarBottom() const { return editortools::ToolbarBottom(); }

void CEditorBasePage::OnInitDialog() {
    m_buttons = editortools::MakeToolbar(*this, [this](int id) { RunToolCommand(id); });
    // Made while the page is being shown: children made now are not shown with it.
    for (const auto& [id, button] : m_buttons) {
        // Each button is shown explicitly, except the check button when the page does not want it.
        button->setVisible(id != CEditorBaseDlg::IDC_CHECK || m_showCheckButton);
    }
}

void CEditorBasePage::UpdateToolbar() {
    // The page may be asked to update before it was first shown. The map is empty then, and the
    // shared function would throw on the first lookup.
    if (!m_buttons.empty()) {
        editortools::UpdateToolbar(m_buttons, GetActiveEditor(), m_informationShown);
    }
}

void CEditorBasePage::RunToolCommand(int id) {
    if (id == CEditorBaseDlg::IDC_INFO) {
        m_informationShown = !m_informationShown;
        ShowScriptInfo(m_informationShown);
    } else if (id == CEditorBaseDlg::IDC_CHECK) {
        // false asks for a check that reports to the user. The result is not needed here.
        Check(false);
    } else if (CScintillaView* view = GetActiveEditor()) {
        editortools::RunViewCommand(id, *view, window()->windowTitle());
    }
    // Runs at once after each command, even one that found no view, so that a display button
    // flipped by the click is set again.
    UpdateToolbar();
}

// Changes only the flag and the button, and does not call ShowScriptInfo. A derived page can use
// it to bring the button in line with a panel that it has switched itself.
void CEditorBasePage::SetInformationShown(bool on) {
    m_informationShown = on;
    UpdateToolbar();
}
