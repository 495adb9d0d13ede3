/*
 * Draws the three page buttons as tabs and wires them to their view. CreateTabs comes first: it
 * makes the buttons and gives each a theme, which SetTabsFont later provides with the owner. The
 * themes ask the owner for mode, results and runnability while painting, so a change there shows
 * only once a button is painted again. Clicks do not switch pages here; they are sent to the view
 * as commands.
 */
#include "sqldesigner/ui/SQLTabButtons.h"

#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "grids/SplitterWnd.h"
#include "sqldesigner/model/SQLPaneGeometry.h"
#include "sqldesigner/ui/SQLDesignerHost.h"

namespace {

void tabLine(QPainter& painter, const QColor& colour, int x1, int y1, int x2, int y2) {
    painter.setPen(colour);
    painter.drawLine(x1, y1, x2, y2);
}

}  // namespace

CSQLTabButtonTheme::~CSQLTabButtonTheme() = default;

bool CSQLTabButtonTheme::DrawBackground(QPainter& painter, const grids::ThemedButton& button, QRect rect) {
    painter.fillRect(rect, FaceColor(button));
    const bool checked = button.GetCheckedState();
    // Mode 0 stands in when there is no owner; tabEdges is told separately whether there is one.
    const int mode = m_owner != nullptr ? m_owner->GetMode() : 0;
    const bool resultsShown = m_owner != nullptr && m_owner->AreResultsShown();
    const sqlpanes::TabEdges edges = sqlpanes::tabEdges(m_kind, checked, m_owner != nullptr, mode, resultsShown);
    // The tab stands 4 pixels above the strip's bottom; the shown page's tab reaches 2 lower.
    const int left = rect.left();
    const int right = rect.left() + rect.width() - 1;
    const int top = rect.top();
    // The last row drawn on. In a strip 24 high from 0, a checked tab ends at 24 - 1 - 4 = 19 and
    // the shown page's at 21.
    const int bottom = rect.top() + rect.height() - 1 - 4 + (checked ? 0 : 2);
    const QColor light = EdgeColor(button, 0);
    const QColor shadow = EdgeColor(button, 1);
    const QColor dark = EdgeColor(button, 2);
    if (edges.top) {
        tabLine(painter, ManagerColor(16), left, top, right, top);
        tabLine(painter, light, left, top + 1, right, top + 1);
    }
    // The sides start two pixels down when there is a top edge, below its two lines.
    if (edges.left) {
        tabLine(painter, light, left, top + (edges.top ? 2 : 0), left, bottom - 2);
    }
    const int from = left + edges.bottomInset;
    // The shortening counts from the shifted start. At left 0 and width 90, an inset of 2 with a
    // shortening of 2 runs from 2 to 89, the tab's right edge; without the shortening it would run
    // 2 pixels past.
    const int to = from + rect.width() - edges.bottomShorten - 1;
    tabLine(painter, dark, from, bottom, to, bottom);
    tabLine(painter, shadow, from, bottom - 1, to, bottom - 1);
    if (edges.right) {
        tabLine(painter, dark, right, top + (edges.top ? 2 : 0), right, bottom - 2);
        tabLine(painter, shadow, right - 1, top + (edges.top ? 2 : 0), right - 1, bottom - 2);
    }
    return true;
}

// Changes only how the text is drawn; the button itself is not disabled here. Without an owner the
// state is returned as it came.
unsigned CSQLTabButtonTheme::TextState(unsigned state) const {
    if (m_kind == Results && m_owner != nullptr && !m_owner->IsRunnable()) {
        state |= Disabled;
    }
    return state;
}

void CSQLTabButtonTheme::DrawButtonText(QPainter& painter, const grids::ThemedButton& button, QRect rect,
                                        unsigned state) {
    const QString text = button.text();
    if (text.isEmpty()) {
        return;
    }
    QString shown = text;
    // The mnemonic mark is not drawn as a character, so it must not count in the width.
    shown.remove(QLatin1Char('&'));
    painter.setFont(button.font());
    const int width = painter.fontMetrics().horizontalAdvance(shown);
    // Centres the text, but never starts left of the button: 50 pixels of text in 80 start at 15,
    // and 100 pixels start at 0 and run over at the right.
    const int x = rect.left() + std::max(0, (rect.width() - width) / 2);
    // The 4 pixels under the tab are left out, so the text is centred on the tab and not on the
    // strip.
    QRect place(x, rect.top(), rect.width() - (x - rect.left()), rect.height() - 4);
    if (button.GetCheckedState()) {
        place.translate(0, -1);
    }
    painter.setPen(TextColor(button, TextState(state)));
    painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
}

CAnimatedButton::CAnimatedButton(const QString& text, QWidget* parent)
    : grids::ThemedButton(text, parent), m_animation(new QLabel(this)),
      m_movie(new QMovie(QStringLiteral(":/quillon/sqldesigner/731.gif"), QByteArray(), this)) {
    m_animation->setObjectName(QStringLiteral("busyAnimation"));
    SetDialogItemId(m_animation, kAnimationId);
    m_animation->setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setMovie(m_movie);
    m_animation->setGeometry(12, 5, 12, 12);
    m_animation->hide();
}

CAnimatedButton::~CAnimatedButton() {
    // Stopped while the label showing it still exists; both are children, deleted later by the
    // base class.
    m_movie->stop();
}

void CAnimatedButton::StartBusy() {
    m_movie->start();
    m_animation->show();
}

void CAnimatedButton::StopBusy() {
    m_animation->hide();
    m_movie->stop();
}

// Also false while the button itself is hidden, even between StartBusy and StopBusy.
bool CAnimatedButton::IsBusyShown() const { return m_animation->isVisible() && m_movie->state() == QMovie::Running; }

void CAnimatedButton::resizeEvent(QResizeEvent* event) {
    grids::ThemedButton::resizeEvent(event);
    m_animation->setGeometry(12, 5, 12, 12);
    repaint();
}

CSQLViewTabs::~CSQLViewTabs() = default;

void CSQLViewTabs::CreateTabs(QWidget* view) {
    m_build = new grids::ThemedButton(QStringLiteral("Build SQL Select"), view);
    m_edit = new grids::ThemedButton(QStringLiteral("Edit SQL"), view);
    m_results = new CAnimatedButton(QStringLiteral("Results"), view);
    const std::pair<grids::ThemedButton*, int> buttons[] = {
        {m_build, kBuildCommand}, {m_edit, kEditCommand}, {m_results, kResultsCommand}};
    // Counts through Kind as the loop runs, so the array above must keep the order BuildSelect,
    // EditSql, Results.
    int kind = CSQLTabButtonTheme::BuildSelect;
    for (const auto& [button, command] : buttons) {
        SetDialogItemId(button, command);
        // A click on a tab leaves the keyboard focus in the pane where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->SetTheme(std::make_unique<CSQLTabButtonTheme>(kind++));
        // The button is also the connection's context, so the lambda's pointer is not used after
        // the button is gone.
        QObject::connect(button, &QPushButton::clicked, button, [button, command] { grids::sendPaneCommand(button, command); });
    }
}

int CSQLViewTabs::GetTabsHeight() { return sqlpanes::kTabsHeight; }

// Does nothing before CreateTabs, so an early resize is harmless.
void CSQLViewTabs::LayoutTabs(const QRect& above) {
    if (m_build == nullptr) {
        return;
    }
    const sqlpanes::TabSpans spans = sqlpanes::layoutTabs(
        sqlpanes::PaneRect{above.left(), above.top(), above.left() + above.width(), above.top() + above.height()});
    auto place = [](QWidget* button, const sqlpanes::PaneRect& span) {
        button->setGeometry(span.left, span.top, span.width(), span.height());
    };
    place(m_build, spans.build);
    place(m_edit, spans.edit);
    place(m_results, spans.results);
}

// Null before CreateTabs. The casts are unchecked and rely on the themes set there, so a button
// given another kind of theme would break this.
CSQLTabButtonTheme* CSQLViewTabs::SetTabsFont(const QFont& font, iSQLDesignerHost* owner) {
    if (m_build == nullptr) {
        return nullptr;
    }
    for (grids::ThemedButton* button : {m_build, m_edit, static_cast<grids::ThemedButton*>(m_results)}) {
        button->SetFontEx(font);
        static_cast<CSQLTabButtonTheme*>(button->GetTheme())->SetOwner(owner);
        button->update();
    }
    return static_cast<CSQLTabButtonTheme*>(m_results->GetTheme());
}

void CSQLViewTabs::RefreshResultsTab() {
    if (m_results != nullptr && m_results->GetTheme() != nullptr) {
        // Painted at once, not queued as update() would, so the text follows the owner's state at
        // this moment.
        m_results->repaint();
    }
}
