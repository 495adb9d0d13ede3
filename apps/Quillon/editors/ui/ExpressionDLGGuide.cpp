// CExpressionDLG: the scripting guide of the KestrelScript form: the help control below the tabs,
// its buttons, the bar between script and guide, and the page that follows the selected word.
#include <algorithm>

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "appframe/Text.h"
#include "core/model/RegistryKeys.h"
#include "editors/model/EditorSettings.h"
#include "editors/model/HelpServerProxy.h"
#include "editors/model/ScriptCheckReport.h"
#include "editors/model/ScriptGuide.h"
#include "editors/ui/ExpressionDLG.h"

#include <algorithm>
#include "editors/ui/HtmlCtrl.h"
#include "editors/ui/ScriptWords.h"
#include "editor/Qsci.h"
#include "grids/ui/ControlSplitter.h"
#include "kestrelCore/CatchProtocol.h"
#include "shell/model/IntellisenseLists.h"
#include "zqParser/FunctionFactory.h"

namespace {

// Runs the help pane that opens under the script tabs and follows the text selected in the current
// view. initGuide builds the controls and restores the stored share, ExpandDialog and
// ContractDialog open and close the pane, and layoutGuide places help and bar from the tabs'
// geometry. While the pane is open, m_guideWatch calls updateGuideStates, which lets
// DisplayHelpContent turn the selection into an address for guideNavigate. m_lastShown and
// m_lastUpdate carry what was shown last, and when, from one tick to the next; the buttons set
// them too, through guideMoved. m_scriptProportion is the script's share of the height and
// outlives closing.
constexpr const char16_t* kGuideClass = u"CExpressionDLG";
constexpr const char16_t* kGuideSetting = u"ExpressionWindowExtension";
constexpr int kGuideButtonSize = 22;

// A function-local static is built on first use, so the source can be set from any other
// initializer. It starts as an empty std::function.
CExpressionDLG::HelpProxySource& helpProxySource() {
    static CExpressionDLG::HelpProxySource source;
    return source;
}

// Calling an empty std::function throws, hence the test first. The source is asked anew on each
// use, so a proxy that comes or goes later is noticed.
CHelpServerProxy* guideProxy() { return helpProxySource() ? helpProxySource()() : nullptr; }

// QRect::right() and bottom() name the last pixel inside, while a Box ends one past it. QRect(10,
// 20, 100, 50) has right 109 and bottom 69 and becomes the box 10, 20, 110, 70; rectOf turns that
// back into the same rectangle.
scriptguide::Box boxOf(const QRect& rect) {
    return scriptguide::Box{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

QRect rectOf(const scriptguide::Box& box) { return QRect(box.left, box.top, box.right - box.left, box.bottom - box.top); }

// Serves as the predicate that ChooseContent receives. The argument counts are demanded by the
// call but dropped; only whether the factory knows the word matters.
bool isBuiltInFunction(const std::u16string& word) {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    return zqFunctionFactory::GetNumArguments(word.c_str(), minimum, maximum);
}

// Without lists, or with an empty keyword list, the result is an empty string, so callers need no
// null test.
std::string guideKeywords() {
    CIntellisenseLists* lists = scriptwords::Lists();
    if (lists == nullptr || lists->KestrelScriptKeywords().isEmpty()) {
        return {};
    }
    return lists->KestrelScriptKeywords().c_str();
}

}  // namespace

void CExpressionDLG::SetHelpProxySource(HelpProxySource source) { helpProxySource() = std::move(source); }

// The buttons share the row of OK and Cancel, at its left; the guide's area ends above that row.
void CExpressionDLG::makeGuideControls() {
    // The same dialog-unit row as the OK button's in initGuide; the tool buttons are centred on it
    // in pixels.
    const QRect row = DluRect(0, 238, 50, 14);
    struct GuideButton {
        int id;
        QStyle::StandardPixmap icon;
        const char* tip;
    };
    // The order here fixes the indices of m_guideButtons that the other methods use: 0 back, 1
    // forward, 2 home, 3 hide, 4 show.
    const GuideButton buttons[5] = {
        {IDC_GUIDE_BACK, QStyle::SP_ArrowBack, "Back to Previous Document"},
        {IDC_GUIDE_FORWARD, QStyle::SP_ArrowForward, "Forward to Next Document"},
        {IDC_GUIDE_HOME, QStyle::SP_DirHomeIcon, "Scripting Guide Home Page"},
        {IDC_GUIDE_HIDE, QStyle::SP_TitleBarShadeButton, "Hide Scripting Guide"},
        {IDC_GUIDE_SHOW, QStyle::SP_TitleBarUnshadeButton, "Show Scripting Guide"},
    };
    const int top = row.top() + (row.height() - kGuideButtonSize) / 2;
    // Each step is 22 + 2 pixels, so the buttons start at 7, 31, 55 and 79. Hide adds nothing,
    // which puts Show at 79 as well.
    int left = 7;
    for (int i = 0; i < 5; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(buttons[i].icon));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(QString::fromLatin1(buttons[i].tip));
        button->setAutoRaise(true);
        SetDialogItemId(button, buttons[i].id);
        button->setGeometry(left, top, kGuideButtonSize, kGuideButtonSize);
        m_guideButtons[i] = button;
        // Hide and Show take turns in one place.
        left += i == 3 ? 0 : kGuideButtonSize + 2;
    }
    QToolButton* show = m_guideButtons[4];
    show->setText(QStringLiteral("Guide"));
    show->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Show carries text beside its icon and so needs more than the square the loop gave it; its
    // left edge stays where Hide's is.
    show->setGeometry(show->x(), top, std::max(70, show->sizeHint().width()), std::max(kGuideButtonSize, show->sizeHint().height()));
    connect(m_guideButtons[0], &QToolButton::clicked, this, &CExpressionDLG::OnGuideBack);
    connect(m_guideButtons[1], &QToolButton::clicked, this, &CExpressionDLG::OnGuideForward);
    connect(m_guideButtons[2], &QToolButton::clicked, this, &CExpressionDLG::OnGuideHome);
    connect(m_guideButtons[3], &QToolButton::clicked, this, &CExpressionDLG::ContractDialog);
    connect(show, &QToolButton::clicked, this, &CExpressionDLG::ExpandDialog);
    m_guideHint = new QLabel(QStringLiteral("For information, highlight text in your script."), this);
    m_guideHint->setWordWrap(true);
    // Beside the Hide button, which the guide shows while open; two lines centred on the row.
    const int hintLeft = m_guideButtons[3]->geometry().right() + 8;
    const QRect ok = DluRect(178, 238, 50, 14);
    const int hintHeight = 2 * m_guideHint->fontMetrics().lineSpacing() + 2;
    // The width runs to 8 pixels before OK but never below 40, which also keeps it positive when a
    // wide font or scaling leaves little room.
    m_guideHint->setGeometry(hintLeft, row.center().y() - hintHeight / 2, std::max(40, ok.left() - 8 - hintLeft),
                             hintHeight);
    SetDialogItemId(m_guideHint, IDC_GUIDE_HINT);
    // Stays hidden: it only marks the place and id until ExpandDialog hands it to the help
    // control.
    m_guidePlace = new QLabel(QStringLiteral("Information"), this);
    SetDialogItemId(m_guidePlace, IDC_GUIDE_PLACE);
    m_guidePlace->hide();
    m_splitter = new CControlSplitter(this);
    SetDialogItemId(m_splitter, IDC_GUIDE_SPLITTER);
    m_splitter->setCursor(Qt::SplitVCursor);
    connect(m_splitter, &CControlSplitter::splitMoved, this, [this] {
        // The bar moved the tabs' bottom and the guide's top; the share follows, within the minima.
        m_scriptProportion = CalculateScriptProportion();
        layoutGuide();
    });
    // Made but not started. ExpandDialog starts it and ContractDialog stops it, so a closed guide
    // neither polls nor loads pages.
    m_guideWatch = new QTimer(this);
    m_guideWatch->setInterval(kGuideWatchMs);
    connect(m_guideWatch, &QTimer::timeout, this, &CExpressionDLG::updateGuideStates);
}

// In the other modes nothing is made and the guide's pointers stay null; ExpandDialog and
// UpdateGuideControls recognise that by m_guideButtons[0]. Opening comes last because it needs the
// bar, the half button height and the stored share.
void CExpressionDLG::initGuide() {
    if (!m_modes.expression) {
        return;
    }
    makeGuideControls();
    // Half the height of OK serves as the gap between tabs and guide, in which the bar lies.
    m_halfButton = DluRect(178, 238, 50, 14).height() / 2;
    m_splitter->SetOrientation(CControlSplitterRules::Vertical);
    for (QToolButton* button : m_guideButtons) {
        AddAnchor(button, 2);
    }
    AddAnchor(m_guideHint, 2);
    UpdateGuideControls();
    loadGuideSetting();
    if (m_openGuideAtStart) {
        ExpandDialog();
    }
}

void CExpressionDLG::loadGuideSetting() {
    int stored = 0;
    // With nothing stored the guide stays closed and the share keeps its initial 0.65.
    if (!editorsettings::ReadNumber(CQNRegistryKeys::GetInstance().GetMainKey(), kGuideSetting, stored)) {
        return;
    }
    const scriptcheck::GuideState state = scriptcheck::GuideStateOf(stored, m_scriptProportion);
    m_openGuideAtStart = state.open;
    m_scriptProportion = state.scriptProportion;
}

void CExpressionDLG::saveGuideSetting() {
    if (!m_modes.expression) {
        return;
    }
    // While open, the share is measured from the tabs as they stand. While closed, the tabs fill
    // the whole area and would give a wrong share, so the one kept by ContractDialog is written.
    // One number holds both the open state and the share.
    if (m_expanded) {
        m_scriptProportion = CalculateScriptProportion();
    }
    editorsettings::WriteNumber(CQNRegistryKeys::GetInstance().GetMainKey(), kGuideSetting,
                                scriptcheck::StoredGuideValue(m_expanded, m_scriptProportion));
}

// The area ends 6 pixels above OK, or above the dialog's lower edge if there is no OK. It is
// computed on each call because the button moves with the dialog.
int CExpressionDLG::guideAreaBottom() const {
    const QWidget* ok = GetDlgItem(IDOK);
    return (ok != nullptr ? ok->y() : height()) - 6;
}

float CExpressionDLG::CalculateScriptProportion() const {
    return scriptguide::ScriptProportion(boxOf(m_tabs->geometry()), guideAreaBottom());
}

void CExpressionDLG::UpdateGuideControls() {
    if (m_guideButtons[0] == nullptr) {
        return;
    }
    const bool shown = m_expanded;
    // initGuide calls this before the first opening, when there is no help control yet.
    if (m_help != nullptr) {
        m_help->setVisible(shown);
    }
    for (int i = 0; i < 3; ++i) {
        m_guideButtons[i]->setVisible(shown);
    }
    // Hide and Show take turns.
    m_guideButtons[3]->setVisible(shown);
    m_guideButtons[4]->setVisible(!shown);
    m_guideHint->setVisible(shown);
    m_splitter->setVisible(shown);
}

void CExpressionDLG::ExpandDialog() {
    if (m_expanded || m_guideButtons[0] == nullptr) {
        return;
    }
    // Set before any layout, since layoutGuide does nothing while the guide counts as closed.
    m_expanded = true;
    if (m_help == nullptr) {
        // Made on the first opening only, in the place of the "Information" static, which it takes.
        m_help = new CExpressionDLGHelpCtrl();
        m_guidePlace->setGeometry(m_tabs->x(), m_tabs->geometry().bottom() + 1 + m_halfButton, m_tabs->width(),
                                  scriptguide::kGuideMinimum);
        m_help->CreateFromStatic(m_guidePlace);
        m_guidePlace = nullptr;
        // The bar moves the script's bottom and the guide's top.
        CControlSplitter::SetControlId(m_tabs, IDC_TABS);
        CControlSplitter::SetControlId(m_help, IDC_GUIDE_PLACE);
        m_splitter->AddToTopOrLeftControls(IDC_TABS, CControlSplitterRules::BottomEdge);
        m_splitter->AddToBottomOrRightControls(IDC_GUIDE_PLACE, CControlSplitterRules::TopEdge);
    }
    // The tabs still fill the closed dialog's area here; the stored share tells where their new
    // bottom goes.
    const QRect tabs = m_tabs->geometry();
    const int bottom = scriptguide::ExpandedTabBottom(boxOf(tabs), guideAreaBottom(), m_scriptProportion);
    // Moving the tabs must not cost the views their carets or selections.
    struct Kept {
        CScintillaView* view;
        int caret;
        kestrel::WideString selection;
        int start;
        int end;
    };
    // Taken before the resize and put back after it. The caret goes first and the selection last,
    // because placing a caret in Scintilla can end a selection. Views missing in this mode are
    // null and skipped.
    std::vector<Kept> kept;
    for (CScintillaView* view : m_views) {
        if (view != nullptr) {
            const int start = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
            const int end = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
            kept.push_back({view, view->GetCaretPosition(), view->GetSelectedText(), start, end});
        }
    }
    m_tabs->setGeometry(tabs.x(), tabs.y(), tabs.width(), std::max(1, bottom - tabs.y()));
    for (const Kept& each : kept) {
        each.view->SetCaretPosition(each.caret);
        if (!each.selection.isEmpty()) {
            each.view->SetSelectionRange(each.start, each.end);
        }
    }
    layoutGuide();
    UpdateGuideControls();
    // Recorded only once the tabs have their new height; ContractDialog keeps the same order.
    GetAnchorLayout().RecordSize();
    m_guideWatch->start();
}

void CExpressionDLG::ContractDialog() {
    if (!m_expanded) {
        return;
    }
    // Must be read before the tabs grow back, or the share of the closed layout would replace the
    // user's.
    m_scriptProportion = CalculateScriptProportion();
    m_expanded = false;
    m_guideWatch->stop();
    // The help control is hidden, not destroyed, so the next opening finds it with its page and
    // skips the creation.
    UpdateGuideControls();
    const QRect tabs = m_tabs->geometry();
    m_tabs->setGeometry(tabs.x(), tabs.y(), tabs.width(), std::max(1, guideAreaBottom() - tabs.y()));
    GetAnchorLayout().RecordSize();
}

// The base class runs first, so guideAreaBottom sees where OK has moved to. m_scriptProportion is
// only read here: a window made small enough for the minima to apply does not change the share
// used when it grows again.
void CExpressionDLG::resizeEvent(QResizeEvent* event) {
    CEditorBaseDlg::resizeEvent(event);
    if (m_expanded) {
        // The anchors grew the tabs with the dialog; the share decides where the guide begins.
        const QRect tabs = m_tabs->geometry();
        const int bottom = scriptguide::ExpandedTabBottom(boxOf(tabs), guideAreaBottom(), m_scriptProportion);
        m_tabs->setGeometry(tabs.x(), tabs.y(), tabs.width(), std::max(1, bottom - tabs.y()));
        layoutGuide();
    }
}

void CExpressionDLG::layoutGuide() {
    if (!m_expanded || m_help == nullptr) {
        return;
    }
    const int area = guideAreaBottom();
    QRect tabs = m_tabs->geometry();
    // The script keeps its minimum before the guide keeps its own.
    const int most = area - m_halfButton - scriptguide::kGuideMinimum - tabs.y();
    // Suppose the area ends at 400, the tabs start at 10, the half button is 7 and the minima are
    // 100 for the guide and 60 for the script. Then most is 283: tabs 350 high shrink to 283 and
    // tabs 40 high grow to 60. The inner min stops the script's minimum from passing the area's
    // end.
    const int height = std::max(std::min(tabs.height(), most), std::min(scriptguide::kScriptMinimum, area - tabs.y()));
    if (height != tabs.height()) {
        tabs.setHeight(std::max(1, height));
        m_tabs->setGeometry(tabs);
    }
    const scriptguide::Box box = boxOf(tabs);
    m_help->setGeometry(rectOf(scriptguide::GuideBox(box, m_halfButton, area)));
    m_splitter->setGeometry(rectOf(scriptguide::SplitterBox(box, m_halfButton)));
    // Follows the new geometry of tabs, help and bar, so that the bar's limits are not those of
    // the former layout.
    m_splitter->ResetMaxExtents();
}

// Runs every 250 ms while the guide is open. Back and Forward need a browser that exists; the &&
// keeps a null m_help from being used.
void CExpressionDLG::updateGuideStates() {
    kestrel::guardedCatch(kGuideClass, u"OnUpdateInfo", [&] {
        const bool exists = m_help != nullptr && m_help->IsCreated();
        m_guideButtons[0]->setEnabled(exists && m_help->CanGoBack());
        m_guideButtons[1]->setEnabled(exists && m_help->CanGoForward());
        m_splitter->setEnabled(m_help != nullptr);
        // The hint is greyed while the mouse is over the tabs. rect() is in the tabs' own
        // coordinates, so the global cursor position is mapped first.
        m_guideHint->setEnabled(!m_tabs->rect().contains(m_tabs->mapFromGlobal(QCursor::pos())));
        if (m_help != nullptr) {
            DisplayHelpContent();
        }
    });
}

bool CExpressionDLG::IsGuidePageShown() const {
    return m_help != nullptr && m_help->IsCreated() && !m_guideAddress.isEmpty() && !m_help->IsLoading();
}

// An empty address is recorded but not loaded: the browser keeps its page, and IsGuidePageShown
// reports false.
void CExpressionDLG::guideNavigate(const kestrel::WideString& address) {
    m_guideAddress = address;
    if (m_help != nullptr && !address.isEmpty()) {
        m_help->LoadFromURL(address);
    }
}

void CExpressionDLG::DisplayHelpContent() {
    // Whole seconds limit the pace: after a page shown in second 100, the ticks in that second
    // return here and the first one in second 101 goes on. A choice of Nothing leaves m_lastUpdate
    // alone, so the next tick looks again.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    CScintillaView* view = GetView();
    if (now <= m_lastUpdate || view == nullptr) {
        return;
    }
    const kestrel::WideString selected = view->GetSelectedText();
    const scriptguide::Choice choice =
        scriptguide::ChooseContent(selected.isEmpty() ? std::u16string() : std::u16string(selected.c_str()),
                                   m_lastShown.toStdU16String(), isBuiltInFunction, guideKeywords());
    CHelpServerProxy* proxy = guideProxy();
    kestrel::WideString address;
    switch (choice.show) {
        case scriptguide::Show::Nothing: return;
        // OnGuideHome navigates and sets m_lastShown and m_lastUpdate itself through guideMoved,
        // so the lines after the switch must not run for it.
        case scriptguide::Show::Home: OnGuideHome(); return;
        case scriptguide::Show::Function:
            if (proxy != nullptr) {
                proxy->GetKestrelScriptHelpPrefix(address);
            }
            address += u"function=";
            address += choice.word.c_str();
            break;
        // Without a proxy the address stays empty and guideNavigate loads nothing; the word still
        // counts as shown.
        case scriptguide::Show::Keyword:
            if (proxy != nullptr) {
                proxy->GetUserGuideTopicUrl(scriptguide::kKeywordsTopic, choice.word.c_str(), address);
            }
            break;
    }
    guideNavigate(address);
    m_lastShown = QString::fromStdU16String(choice.word);
    m_lastUpdate = now;
}

// After a button the selection goes, so that the page stays until the user selects anew.
void CExpressionDLG::guideMoved(const QString& lastShown) {
    // The buttons pass a marker such as scriptguide::kBack instead of a word. ChooseContent gets
    // it as the last shown text on the next tick and can tell a button's page from a word's.
    m_lastShown = lastShown;
    m_lastUpdate = QDateTime::currentSecsSinceEpoch();
    if (CScintillaView* view = GetView()) {
        const int caret = view->GetCaretPosition();
        // An empty range at the caret drops the selection without moving the caret; focus then
        // returns from the button to the script.
        view->SetSelectionRange(caret, caret);
        view->setFocus();
    }
}

void CExpressionDLG::OnGuideBack() {
    if (m_help == nullptr) {
        return;
    }
    m_help->GoBack();
    guideMoved(QString::fromStdU16String(scriptguide::kBack));
}

void CExpressionDLG::OnGuideForward() {
    if (m_help == nullptr) {
        return;
    }
    m_help->GoForward();
    guideMoved(QString::fromStdU16String(scriptguide::kForward));
}

void CExpressionDLG::OnGuideHome() {
    if (m_help == nullptr) {
        return;
    }
    kestrel::WideString address;
    // Without a proxy the address is empty and the page stays, yet guideMoved still clears the
    // selection and notes the home marker.
    if (CHelpServerProxy* proxy = guideProxy()) {
        proxy->GetUserGuideTopicUrl(scriptguide::kHomeTopic, nullptr, address);
    }
    guideNavigate(address);
    guideMoved(QString::fromStdU16String(scriptguide::kHome));
}
