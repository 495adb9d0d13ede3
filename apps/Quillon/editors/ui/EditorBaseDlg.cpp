// CEditorBaseDlg: the toolbar, its update pass, the display switches and the tooltips.
#include "editors/ui/EditorBaseDlg.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "appframe/Text.h"
#include "editor/EditorView.h"
#include "editor/Qsci.h"
#include "editors/model/EditorSettings.h"

namespace {

// When a button is enabled.
enum class Need { Selection, Paste, AnyText, Undo, Redo, View, Always };

struct Tool {
    int id;
    const char16_t* label;
    const char16_t* tooltip;
    Need need;
};

// In the order of the row.
constexpr Tool kTools[] = {
    {CEditorBaseDlg::IDC_CUT, u"Cut", u"Cut", Need::Selection},
    {CEditorBaseDlg::IDC_COPY, u"Copy", u"Copy", Need::Selection},
    {CEditorBaseDlg::IDC_PASTE, u"Paste", u"Paste", Need::Paste},
    {CEditorBaseDlg::IDC_PRINT, u"Print", u"Print", Need::AnyText},
    {CEditorBaseDlg::IDC_UNDO, u"Undo", u"Undo", Need::Undo},
    {CEditorBaseDlg::IDC_REDO, u"Redo", u"Redo", Need::Redo},
    {CEditorBaseDlg::IDC_FIND, u"Find", u"Find", Need::AnyText},
    {CEditorBaseDlg::IDC_REPLACE, u"Repl", u"Replace", Need::AnyText},
    {CEditorBaseDlg::IDC_LINENUMBERS, u"#", u"Show/Hide Line Numbers", Need::View},
    {CEditorBaseDlg::IDC_GOTO, u"Go", u"Go To Line Number", Need::AnyText},
    {CEditorBaseDlg::IDC_FOLDING, u"Fold", u"Show/Hide Folding", Need::View},
    {CEditorBaseDlg::IDC_WORDWRAP, u"Wrap", u"Enable/Disable Word Wrap", Need::View},
    {CEditorBaseDlg::IDC_ZOOMIN, u"+", u"Zoom In", Need::AnyText},
    {CEditorBaseDlg::IDC_ZOOMOUT, u"-", u"Zoom Out", Need::AnyText},
    {CEditorBaseDlg::IDC_CHECK, u"Check", u"Check Expression Syntax", Need::AnyText},
    {CEditorBaseDlg::IDC_INFO, u"Info", u"Show/Hide Script Editing Information", Need::Always},
};

constexpr int kToolTipDuration = 30000;
constexpr int kToolHeight = 22;
constexpr int kToolGap = 2;
constexpr int kToolTop = 4;

bool needMet(Need need, const CScintillaView* view) {
    if (need == Need::Always) {
        return true;
    }
    if (view == nullptr) {
        return false;
    }
    switch (need) {
        case Need::Selection: return view->HasSelection();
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
    // The places are fixed once: a hidden check button leaves its place empty.
    int x = 7;
    for (const Tool& tool : kTools) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf16(tool.label));
        button->setToolTip(QString::fromUtf16(tool.tooltip));
        button->setToolTipDuration(kToolTipDuration);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        const int width = std::max(kToolHeight, button->sizeHint().width());
        button->setGeometry(x, kToolTop, width, kToolHeight);
        x += width + kToolGap;
        SetDialogItemId(button, tool.id);
        const int id = tool.id;
        connect(button, &QToolButton::clicked, this, [this, id] { RunToolCommand(id); });
        m_buttons[tool.id] = button;
    }
    for (int id : {IDC_LINENUMBERS, IDC_FOLDING, IDC_WORDWRAP, IDC_INFO}) {
        m_buttons[id]->setCheckable(true);
    }
}

CEditorBaseDlg::~CEditorBaseDlg() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

int CEditorBaseDlg::ToolbarBottom() const { return kToolTop + kToolHeight + kToolGap; }

QToolButton* CEditorBaseDlg::ToolButton(int id) const {
    const auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second : nullptr;
}

void CEditorBaseDlg::SetNotifyTarget(Notify notify, void* target) {
    m_notify = std::move(notify);
    m_notifyTarget = target;
}

void CEditorBaseDlg::ApplyEditorSettings(CScintillaView& view) {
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
    m_buttons[IDC_CHECK]->setVisible(m_showCheckButton);
    setSizeGripEnabled(m_drawGripper);
    // The update pass follows every input event of the program while the dialog lives.
    qApp->installEventFilter(this);
    ScheduleUpdate();
    return true;
}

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

void CEditorBaseDlg::ScheduleUpdate() {
    if (m_updateScheduled) {
        return;
    }
    m_updateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_updateScheduled = false;
        UpdateDialogControls();
    });
}

void CEditorBaseDlg::UpdateDialogControls() {
    CScintillaView* view = GetView();
    for (const Tool& tool : kTools) {
        m_buttons[tool.id]->setEnabled(needMet(tool.need, view));
    }
    if (view != nullptr) {
        m_buttons[IDC_LINENUMBERS]->setChecked(view->LineNumbersShown());
        m_buttons[IDC_FOLDING]->setChecked(view->FoldingShown());
        m_buttons[IDC_WORDWRAP]->setChecked(view->WordWrapOn());
    }
    m_buttons[IDC_INFO]->setChecked(m_informationShown);
    for (int id : {IDOK, IDAPPLY}) {
        if (QWidget* button = GetDlgItem(id)) {
            button->setEnabled(GetCustomControlState(id));
        }
    }
}

void CEditorBaseDlg::RunToolCommand(int id) {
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
    switch (id) {
        case IDC_CUT: view->RunCommand(CScintillaView::CmdCut); break;
        case IDC_COPY: view->RunCommand(CScintillaView::CmdCopy); break;
        case IDC_PASTE: view->RunCommand(CScintillaView::CmdPaste); break;
        case IDC_PRINT: print(); break;
        case IDC_UNDO: view->RunCommand(CScintillaView::CmdUndo); break;
        case IDC_REDO: view->RunCommand(CScintillaView::CmdRedo); break;
        case IDC_FIND: view->ShowFindDialog(true); break;
        case IDC_REPLACE: view->ShowFindDialog(false); break;
        case IDC_GOTO: view->GoToLine(); break;
        case IDC_LINENUMBERS:
        case IDC_FOLDING:
        case IDC_WORDWRAP: toggle(id); break;
        case IDC_CHECK: CheckSyntax(); break;
        case IDC_ZOOMIN: view->SendScintilla(QsciScintillaBase::SCI_ZOOMIN); break;
        case IDC_ZOOMOUT: view->SendScintilla(QsciScintillaBase::SCI_ZOOMOUT); break;
        default: break;
    }
    ScheduleUpdate();
}

void CEditorBaseDlg::toggle(int id) {
    CScintillaView& view = *GetView();
    if (id == IDC_LINENUMBERS) {
        view.ShowLineNumbers(!view.LineNumbersShown());
        editorsettings::Store(editorsettings::kLineNumbers, view.LineNumbersShown());
    } else if (id == IDC_FOLDING) {
        view.ShowFolding(!view.FoldingShown());
        editorsettings::Store(editorsettings::kFolding, view.FoldingShown());
    } else {
        view.SetWordWrap(!view.WordWrapOn());
        editorsettings::Store(editorsettings::kLineWrapping, view.WordWrapOn());
    }
}

void CEditorBaseDlg::print() {
    CScintillaView& view = *GetView();
    kestrel::WideString title = view.GetTitle();
    if (title.c_str() == nullptr || title.c_str()[0] == u'\0') {
        title = appframe::toWideString(windowTitle());
    }
    view.PrintText(title);
}
