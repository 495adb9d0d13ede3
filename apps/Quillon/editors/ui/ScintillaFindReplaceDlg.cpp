// CScintillaFindReplaceDlg: the two layouts and their requests.
#include "editors/ui/ScintillaFindReplaceDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "appframe/Text.h"

namespace {

// The property that holds a widget's numeric id; setItemId writes it and Item searches by it.
constexpr char kItemId[] = "dialogItemId";

void setItemId(QWidget* widget, int id) { widget->setProperty(kItemId, id); }

}  // namespace

// Find and Replace share this one constructor. In the Find layout m_replace and m_inSelection stay
// null, so the methods that use them have to test for that.
CScintillaFindReplaceDlg::CScintillaFindReplaceDlg(bool findOnly, const kestrel::WideString& findText,
                                                   const kestrel::WideString& replaceText, bool matchCase,
                                                   bool wholeWord, bool inSelection, QWidget* parent)
    : QDialog(parent), m_findOnly(findOnly) {
    setWindowTitle(findOnly ? QStringLiteral("Find") : QStringLiteral("Replace"));
    // Closing destroys the dialog, so whoever opened it must hold a pointer that notices the
    // deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* grid = new QGridLayout(this);
    m_find = new QLineEdit(appframe::toQString(findText), this);
    setItemId(m_find, IDC_FINDTEXT);
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findLabel->setBuddy(m_find);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_find, 0, 1);
    // Counts the grid rows used so far. Find ends with 2, Replace with 4, and the button column
    // spans that many rows.
    int row = 1;
    if (!findOnly) {
        m_replace = new QLineEdit(appframe::toQString(replaceText), this);
        setItemId(m_replace, IDC_REPLACETEXT);
        auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
        replaceLabel->setBuddy(m_replace);
        grid->addWidget(replaceLabel, row, 0);
        grid->addWidget(m_replace, row, 1);
        ++row;
    }
    auto* options = new QGroupBox(findOnly ? QString() : QStringLiteral("Options"), this);
    auto* optionLayout = new QVBoxLayout(options);
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), options);
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), options);
    setItemId(m_wholeWord, IDC_WHOLEWORD);
    setItemId(m_matchCase, IDC_MATCHCASE);
    m_wholeWord->setChecked(wholeWord);
    m_matchCase->setChecked(matchCase);
    optionLayout->addWidget(m_wholeWord);
    optionLayout->addWidget(m_matchCase);
    grid->addWidget(options, row++, 0, 1, 2);
    if (!findOnly) {
        m_inSelection = new QCheckBox(QStringLiteral("Replace all within selected text only"), this);
        setItemId(m_inSelection, IDC_INSELECTION);
        m_inSelection->setChecked(inSelection);
        // Starts the remembered check with the given option, so it agrees with the box before the
        // selection state is first applied.
        m_rememberedInSelection = inSelection;
        grid->addWidget(m_inSelection, row++, 0, 1, 2);
    }
    // Made without a parent; addLayout hands it over to the grid.
    auto* buttons = new QVBoxLayout;
    grid->addLayout(buttons, 0, 2, row, 1);
    QPushButton* next = addButton(QStringLiteral("&Find Next"), 1);
    // The only default button. addButton switches auto-default off, so Enter in a text field runs
    // Find Next and no other button takes over that role.
    next->setDefault(true);
    buttons->addWidget(next);
    connect(next, &QPushButton::clicked, this, &CScintillaFindReplaceDlg::findNext);
    if (findOnly) {
        QPushButton* toReplace = addButton(QStringLiteral("&Replace \u00BB"), IDC_GOREPLACE);
        buttons->addWidget(toReplace);
        connect(toReplace, &QPushButton::clicked, this, [this] {
            // Set before the signal, so a receiver that asks IsGoReplace already gets true.
            m_goReplace = true;
            Q_EMIT goReplace();
        });
    } else {
        QPushButton* replace = addButton(QStringLiteral("&Replace"), IDC_REPLACE);
        QPushButton* all = addButton(QStringLiteral("Replace &All"), IDC_REPLACEALL);
        buttons->addWidget(replace);
        buttons->addWidget(all);
        connect(replace, &QPushButton::clicked, this, &CScintillaFindReplaceDlg::replaceCurrent);
        connect(all, &QPushButton::clicked, this, &CScintillaFindReplaceDlg::replaceAll);
    }
    QPushButton* cancel = addButton(QStringLiteral("Cancel"), 2);
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Leads to the deletion on close set above, so the dialog cannot be shown again after Cancel.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

// The button belongs to the dialog; the caller still has to put it in a layout and connect it.
QPushButton* CScintillaFindReplaceDlg::addButton(const QString& text, int id) {
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    setItemId(button, id);
    return button;
}

// Searches all descendants, since the option boxes sit inside the group and not directly in the
// dialog. An id must not be 0: a child without the property also reads as 0. Gives null when no
// child has the id.
QWidget* CScintillaFindReplaceDlg::Item(int id) const {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->property(kItemId).toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

kestrel::WideString CScintillaFindReplaceDlg::FindText() const { return appframe::toWideString(m_find->text()); }

// The Find layout has no replacement field and gives an empty text.
kestrel::WideString CScintillaFindReplaceDlg::ReplaceText() const {
    return m_replace != nullptr ? appframe::toWideString(m_replace->text()) : kestrel::WideString(u"");
}

bool CScintillaFindReplaceDlg::MatchCase() const { return m_matchCase->isChecked(); }

bool CScintillaFindReplaceDlg::WholeWord() const { return m_wholeWord->isChecked(); }

bool CScintillaFindReplaceDlg::IsReplaceInSelectionChecked() const {
    return m_inSelection != nullptr && m_inSelection->isChecked();
}

// Returning early when nothing changes matters: a second call with false would read the box after
// it was cleared and forget the user's check. With the box checked, false remembers true and
// clears it, a repeated false does nothing, and true checks it again.
void CScintillaFindReplaceDlg::EnableReplaceInSelection(bool enable) {
    if (m_inSelection == nullptr || m_inSelection->isEnabled() == enable) {
        return;
    }
    if (!enable) {
        m_rememberedInSelection = m_inSelection->isChecked();
    }
    // The box is checked only when it is enabled as well, so a greyed box reads as unchecked and a
    // replace covers the whole text.
    m_inSelection->setChecked(enable && m_rememberedInSelection);
    m_inSelection->setEnabled(enable);
}
