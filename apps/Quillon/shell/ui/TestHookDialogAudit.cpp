// What the test hook finds wrong in a dialog: cut texts, unnamed or unreachable controls, mnemonics used twice.
#include "shell/ui/TestHookDialogAudit.h"

#include <map>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "appframe/ControlLabels.h"
#include "appframe/MessageBox.h"

namespace testhook {

namespace {

using appframe::withoutMnemonics;

// A pixel of rounding is no cut.
constexpr int kSlack = 1;
// How many rows of a list are looked at.
constexpr int kRowsLooked = 100;

// The letter a text's single "&" marks, or a null character.
QChar mnemonicOf(const QString& text) {
    // "&&" is a literal ampersand and is skipped as a pair: "A && &B" gives "b". A "&" at the very
    // end marks nothing. Lower case makes "&Save" and "&save" count as the same key.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text[i + 1].toLower();
            }
            ++i;
        }
    }
    return QChar();
}

QString shownText(const QWidget& widget) {
    // A button without text, such as one with only an icon, goes on to its accessible name,
    // tooltip and object name. Labels and group boxes return their own text even when it is empty.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button != nullptr && !button->text().isEmpty()) {
        return withoutMnemonics(button->text());
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return withoutMnemonics(label->text());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        return withoutMnemonics(group->title());
    }
    if (!widget.accessibleName().isEmpty()) {
        return widget.accessibleName();
    }
    if (!widget.toolTip().isEmpty()) {
        return widget.toolTip();
    }
    return widget.objectName();
}

QString described(const QWidget& widget, const QString& text) {
    // simplified() turns line breaks into single spaces, so a text of several lines stays on one
    // line of the report.
    return QString::fromUtf8(widget.metaObject()->className()) + QStringLiteral(" \"") + text.simplified() + QLatin1Char('"');
}

QString described(const QWidget& widget) { return described(widget, shownText(widget)); }

QString cut(const QWidget& widget, const QString& text, int needs, int has) {
    // The two arg() calls belong to the literal alone, so a "%1" inside the widget's text is not
    // replaced. A result reads: QLabel "Name": needs 80 px, has 60.
    return described(widget, text) + QStringLiteral(": needs %1 px, has %2").arg(needs).arg(has);
}

// The parts of a compound control (a combo's edit, a spin box's edit, a list's scroll bars, a tab
// bar's arrows) are the control's own.
bool isPartOfAControl(const QWidget& widget) {
    // The walk starts at the parent, so a combo or a list is not a part of itself, and it goes all
    // the way up because parts may sit several levels deep.
    for (const QWidget* above = widget.parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (qobject_cast<const QComboBox*>(above) != nullptr || qobject_cast<const QAbstractSpinBox*>(above) != nullptr ||
            qobject_cast<const QTabBar*>(above) != nullptr) {
            return true;
        }
        if (qobject_cast<const QAbstractItemView*>(above) != nullptr) {
            return true;  // its scroll bars, its header, an editor in a cell
        }
    }
    // A scroll bar counts as a part wherever it stands, also outside the controls tested above.
    return qobject_cast<const QScrollBar*>(&widget) != nullptr;
}

bool shown(const QWidget& window, const QWidget& widget) {
    // The window test drops children of nested windows, such as a combo's popup, which
    // findChildren() returns too. isVisibleTo() asks whether the widget would show along with the
    // window, so the window itself need not be on screen.
    return widget.window() == &window && widget.isVisibleTo(&window) && !widget.size().isEmpty();
}

void cutLabel(const QLabel& label, QStringList& found) {
    // A label that shows a picture or only blanks has no text to cut.
    if (label.text().trimmed().isEmpty() || !label.pixmap().isNull()) {
        return;
    }
    const QString text = withoutMnemonics(label.text());
    const QSize hint = label.sizeHint();
    // A wrapped text adapts to the width, so only the height it takes at the present width can cut
    // it.
    if (label.wordWrap()) {
        const int needs = label.heightForWidth(label.width());
        // A quarter of a line is tolerated: with a line of 16 px and a label 16 px high, a need of
        // 20 passes and 21 is reported.
        if (needs > label.height() + label.fontMetrics().height() / 4) {
            found << cut(label, text, needs, label.height()) + QStringLiteral(" (height)");
        }
        return;
    }
    // The width is tested first and the height only when the width fits, so a label yields at most
    // one finding.
    if (hint.width() > label.width() + kSlack) {
        found << cut(label, text, hint.width(), label.width());
    } else if (hint.height() > label.height() + label.fontMetrics().height() / 4) {
        found << cut(label, text, hint.height(), label.height()) + QStringLiteral(" (height)");
    }
}

void cutButton(const QAbstractButton& button, QStringList& found) {
    const QString text = withoutMnemonics(button.text());
    if (text.isEmpty()) {
        return;
    }
    // The text of an icon-only tool button is not drawn, so it cannot be cut.
    if (const auto* tool = qobject_cast<const QToolButton*>(&button); tool != nullptr &&
                                                                    tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
        return;
    }
    int needs = 0;
    if (qobject_cast<const QPushButton*>(&button) != nullptr) {
        // The style's least width of a push button is its own; the text, its icon and the margins
        // are what must fit, counted as the style counts them for the button's own size.
        const QStyle* style = button.style();
        // With a text of 60 px, a margin of 6, a frame of 2 and no icon the need is 60 + 6 + 4 =
        // 70; a button 69 wide passes through kSlack and one 68 wide is reported.
        needs = button.fontMetrics().horizontalAdvance(text) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button) +
                (button.icon().isNull() ? 0 : button.iconSize().width() + 4);
        const int height = button.fontMetrics().height() + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        // A button that is too low is reported for its height alone; the return skips the width
        // test.
        if (height > button.height() + kSlack) {
            found << cut(button, text, height, button.height()) + QStringLiteral(" (height)");
            return;
        }
    } else {
        // Check boxes, radio buttons and tool buttons with text take their size hint, which
        // already includes the indicator or icon beside the text.
        needs = button.sizeHint().width();
    }
    if (needs > button.width() + kSlack) {
        found << cut(button, text, needs, button.width());
    }
}

void cutGroup(const QGroupBox& group, QStringList& found) {
    const QString title = withoutMnemonics(group.title());
    if (title.isEmpty()) {
        return;
    }
    // A title 100 px wide needs 116, and the width of the indicator plus 6 more when the group has
    // a check box.
    int needs = group.fontMetrics().horizontalAdvance(title) + 16;
    if (group.isCheckable()) {
        needs += group.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &group) + 6;
    }
    if (needs > group.width() + kSlack) {
        found << cut(group, title, needs, group.width());
    }
}

void cutTabs(const QTabBar& tabs, QStringList& found) {
    const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
    for (int i = 0; i < tabs.count(); ++i) {
        const QString text = withoutMnemonics(tabs.tabText(i));
        const int needs = tabs.fontMetrics().horizontalAdvance(text) + space +
                          (tabs.tabIcon(i).isNull() ? 0 : tabs.iconSize().width() + 4);
        // Each tab is measured against its own rectangle, not the bar's width, and the finding
        // carries that tab's text. Hidden tabs are left out.
        if (tabs.isTabVisible(i) && tabs.tabRect(i).width() + kSlack < needs) {
            found << cut(tabs, text, needs, tabs.tabRect(i).width());
        }
    }
}

void cutCombo(const QComboBox& combo, QStringList& found) {
    // Only the current text of a list-only combo is measured; longer entries further down its list
    // are not looked at. An editable combo scrolls its text in its edit.
    if (combo.isEditable() || combo.currentText().isEmpty()) {
        return;
    }
    QStyleOptionComboBox option;
    // initFrom() fills in just what all widgets share. The combo's own fields must be set by hand,
    // since the style uses them to place the edit field.
    option.initFrom(&combo);
    option.editable = false;
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const int needs = combo.fontMetrics().horizontalAdvance(combo.currentText()) + 4 +
                      (combo.itemIcon(combo.currentIndex()).isNull() ? 0 : combo.iconSize().width() + 4);
    if (needs > field.width() + kSlack) {
        found << cut(combo, combo.currentText(), needs, field.width());
    }
}

void cutList(const QAbstractItemView& view, QStringList& found) {
    const QHeaderView* header = nullptr;
    if (const auto* tree = qobject_cast<const QTreeView*>(&view)) {
        header = tree->header();
    } else if (const auto* table = qobject_cast<const QTableView*>(&view)) {
        header = table->horizontalHeader();
    } else {
        return;  // a plain list scrolls sideways to what it holds
    }
    const QAbstractItemModel* model = view.model();
    if (model == nullptr) {
        return;
    }
    int lastShown = -1;
    // Users or code may have moved columns, so the rightmost one is found by visual position and
    // kept as a logical index, which is what the loop below counts in. It stays -1 when all
    // columns are hidden.
    for (int visual = header->count() - 1; visual >= 0 && lastShown < 0; --visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual))) {
            lastShown = header->logicalIndex(visual);
        }
    }
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) {
            continue;
        }
        // The heading is measured for the last column too; only the cells of a stretched last
        // column are passed over below.
        if (!header->isHidden() && header->sectionSizeHint(column) > header->sectionSize(column) + kSlack) {
            found << cut(view, QStringLiteral("header ") + model->headerData(column, Qt::Horizontal).toString(),
                         header->sectionSizeHint(column), header->sectionSize(column));
        }
        // This column is given whatever width is left over, so its cells are not held against it.
        if (column == lastShown && header->stretchLastSection()) {
            continue;
        }
        // rowCount() and index() are called without a parent, so in a tree just the top-level rows
        // are looked at. Of 250 rows, 0 to 99 are visited.
        for (int row = 0; row < model->rowCount() && row < kRowsLooked; ++row) {
            const QModelIndex index = model->index(row, column);
            const QRect rect = view.visualRect(index);
            // A cell outside the visible part of the list is passed over, so the result depends on
            // how far the list is scrolled.
            if (rect.isEmpty() || !view.viewport()->rect().intersects(rect)) {
                continue;
            }
            // The view's own way to fill this option is protected, so the font, icon size and
            // rectangle that the delegate measures with are set here.
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.rect = rect;
            option.font = view.font();
            option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
            option.features = QStyleOptionViewItem::HasDisplay;
            const int needs = view.itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (needs > rect.width() + kSlack) {
                found << cut(view, QStringLiteral("cell ") + index.data().toString(), needs, rect.width());
                break;  // one cell tells of its column
            }
        }
    }
}

// The controls a user works: what they type into, choose from, press or tick.
bool isControl(const QWidget& widget) {
    // Tested first, so that the line edit inside a combo or spin box is not counted as a second
    // control.
    if (isPartOfAControl(widget)) {
        return false;
    }
    // A read-only text area only displays something and is no control. A line edit counts even
    // when it is read-only.
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget)) {
        return !text->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget)) {
        return !text->isReadOnly();
    }
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr || qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(&widget) != nullptr || qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
           qobject_cast<const QTabBar*>(&widget) != nullptr;
}

std::vector<const QWidget*> tabChain(const QWidget& window) {
    std::vector<const QWidget*> chain;
    // The focus chain is a ring that leads back to the window, which ends the walk; the window
    // itself is not in the result.
    for (const QWidget* widget = window.nextInFocusChain(); widget != nullptr && widget != &window;
         widget = widget->nextInFocusChain()) {
        // The bit test accepts Qt::StrongFocus, which includes Qt::TabFocus, and rejects
        // Qt::ClickFocus. A widget with a focus proxy is left out, as the proxy takes the focus
        // for it.
        if (widget->window() == &window && (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr &&
            widget->isVisibleTo(&window) && widget->isEnabled()) {
            chain.push_back(widget);
        }
    }
    return chain;
}

// A key of its own: a mnemonic or a shortcut of a button, a key its tooltip names ("Cut (Ctrl+X)"),
// Ctrl+Tab for the tabs of a tab widget, Enter for the default button.
bool hasKeyOfItsOwn(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (!mnemonicOf(button->text()).isNull() || !button->shortcut().isEmpty()) {
            return true;
        }
        if (const auto* push = qobject_cast<const QPushButton*>(button); push != nullptr && push->isDefault()) {
            return true;
        }
    }
    const QString tip = widget.toolTip();
    // For "Cut (Ctrl+X)" the text after the last "(" is "Ctrl+X)" and chopping one character
    // leaves "Ctrl+X". Empty brackets give an empty sequence and count as no key.
    if (tip.endsWith(QLatin1Char(')')) && tip.contains(QLatin1Char('('))) {
        const QString keys = tip.mid(tip.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
        if (!QKeySequence(keys).isEmpty()) {
            return true;
        }
    }
    // A tab bar that stands alone, without a QTabWidget as its parent, does not get this credit.
    return qobject_cast<const QTabBar*>(&widget) != nullptr && qobject_cast<const QTabWidget*>(widget.parentWidget()) != nullptr;
}

QString accessibleNameOf(const QWidget& widget) {
    // Qt's accessible name also draws on the control's text or its buddy label, so a line edit
    // with a buddy has a name without setting one. The cast is needed because the query takes a
    // non-const object.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&widget));
    return face != nullptr ? face->text(QAccessible::Name).trimmed() : widget.accessibleName();
}

}  // namespace

QStringList CutTexts(const QWidget& window) {
    QStringList found;
    const QString title = window.windowTitle();
    // The title is measured in the bold application font plus a fixed allowance for the frame. A
    // widget embedded in another window has no title bar and skips this.
    if (window.isWindow() && !title.isEmpty()) {
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int needs = QFontMetrics(bold).horizontalAdvance(title) + appframe::kWindowTitleFrame;
        if (needs > window.width()) {
            found << QStringLiteral("title \"%1\": needs %2 px, has %3").arg(title).arg(needs).arg(window.width());
        }
    }
    // findChildren() goes down through all levels. A list's header is an item view as well and
    // reaches cutList(), which returns at once because it is neither a tree nor a table.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!shown(window, *widget)) {
            continue;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            cutLabel(*label, found);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button != nullptr && !isPartOfAControl(*button)) {
            cutButton(*button, found);
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            cutGroup(*group, found);
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            cutTabs(*tabs, found);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            cutCombo(*combo, found);
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            cutList(*view, found);
        }
    }
    return found;
}

QStringList UnnamedControls(const QWidget& window) {
    QStringList found;
    // Going by the Tab chain leaves out disabled controls and those that Tab does not reach;
    // KeyboardProblems() looks for the latter.
    for (const QWidget* widget : tabChain(window)) {
        if (isControl(*widget) && accessibleNameOf(*widget).isEmpty()) {
            found << described(*widget) + QStringLiteral(" has no name");
        }
    }
    return found;
}

QStringList KeyboardProblems(const QWidget& window) {
    QStringList found = UnnamedControls(window);
    const std::vector<const QWidget*> chain = tabChain(window);
    // Keyed by the lower-case letter across buttons, labels, groups and tabs together, so a label
    // "&Name" and a button "&New" meet under "n".
    std::map<QChar, QStringList> mnemonics;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!shown(window, *widget)) {
            continue;
        }
        // Disabled controls are not reported, since tabChain() leaves them out for being disabled
        // and not for a fault in the order.
        if (isControl(*widget) && widget->isEnabled() && std::find(chain.begin(), chain.end(), widget) == chain.end() &&
            !hasKeyOfItsOwn(*widget)) {
            found << described(*widget) + QStringLiteral(" is out of the keyboard's reach");
        }
        // Stays empty for widgets without a mnemonic text; mnemonicOf() then returns a null
        // character and nothing is recorded.
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // In rich text "&" begins an entity: "&lt;" would be taken for the mnemonic "l". Such
            // labels are treated as having no mnemonic.
            text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()) ? QString() : label->text();
            // A label cannot take the focus itself, so its mnemonic works only through a buddy.
            if (!mnemonicOf(text).isNull() && label->buddy() == nullptr) {
                found << described(*widget) + QStringLiteral(": its mnemonic leads to no control");
            }
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            text = group->title();
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            // A bar has one text per tab, so these go into the map directly and text stays empty
            // for the common step below.
            for (int i = 0; i < tabs->count(); ++i) {
                if (const QChar letter = mnemonicOf(tabs->tabText(i)); !letter.isNull()) {
                    mnemonics[letter] << withoutMnemonics(tabs->tabText(i));
                }
            }
        }
        if (const QChar letter = mnemonicOf(text); !letter.isNull()) {
            mnemonics[letter] << withoutMnemonics(text);
        }
    }
    for (const auto& [letter, texts] : mnemonics) {
        // "&Save" and "&Stop" in one window give: mnemonic &s: "Save", "Stop".
        if (texts.size() > 1) {
            found << QStringLiteral("mnemonic &%1: \"%2\"").arg(letter).arg(texts.join(QStringLiteral("\", \"")));
        }
    }
    return found;
}

QStringList TabOrder(const QWidget& window) {
    QStringList order;
    for (const QWidget* widget : tabChain(window)) {
        // The accessible name is listed here and not the shown text, so a control without one
        // appears with empty quotes.
        order << described(*widget, accessibleNameOf(*widget));
    }
    return order;
}

void AuditDialog(const QDir& folder, const QWidget& window) {
    // For a dialog class without Q_OBJECT this is the name of its nearest base class that has it.
    const QString name = QString::fromUtf8(window.metaObject()->className());
    QStringList found = CutTexts(window);
    found << KeyboardProblems(window);
    QFile file(folder.filePath(QStringLiteral("audit.txt")));
    // Appending collects the results of many dialogs in one file. When it cannot be opened the
    // findings are dropped without a message.
    if (!file.open(QIODevice::Append)) {
        return;
    }
    // A dialog without findings still gets a line, which tells it from one that was not audited.
    if (found.isEmpty()) {
        found << QStringLiteral("ok");
    }
    for (const QString& line : found) {
        file.write((name + QStringLiteral(": ") + line + QLatin1Char('\n')).toUtf8());
    }
}

}  // namespace testhook
