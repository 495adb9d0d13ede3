// CIntelliTree: the completion popup of calculable property names beside a script editor.
#include "editors/ui/IntelliTree.h"

#include "editor/Qsci.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>

#include <vector>

#include "grids/model/CalculablePropertyCache.h"
#include "grids/model/CompletionTreeRules.h"
#include "appframe/Text.h"
#include "kestrel/Array.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// The editor's messages, by their numbers.
constexpr unsigned kGetLength = 2006;
// These numbers are part of the editor component's message interface, so they must stay as they
// are; Send and SendScintilla pass them on unchanged.
constexpr unsigned kGetCharAt = 2007;
constexpr unsigned kGetCurrentPos = 2008;
constexpr unsigned kSetSel = 2160;
constexpr unsigned kGetTextRange = 2162;
constexpr unsigned kPointXFromPosition = 2164;
constexpr unsigned kPointYFromPosition = 2165;
constexpr unsigned kLineFromPosition = 2166;
constexpr unsigned kPositionFromLine = 2167;
constexpr unsigned kReplaceSel = 2170;
constexpr unsigned kGetLineCount = 2154;
constexpr unsigned kGetMarginWidthN = 2243;
constexpr unsigned kTextHeight = 2279;

// A null property gives an empty array, so callers can loop over the result without a check of
// their own.
kestrel::Array<kestrel::WideString> namesOf(const kestrel::iProperty* property) {
    kestrel::Array<kestrel::WideString> names;
    if (property != nullptr) {
        property->getValue().getArray(names);
    }
    return names;
}

}  // namespace

// The children of a category are made on demand: itemExpanded leads to LoadCategory. The font is
// kept as a member because ShowAtCaret both sets it on the tree and measures with it, and the two
// must agree for the popup size to fit.
CIntelliTree::CIntelliTree(QWidget* parent, CategorySource source)
    : QTreeWidget(parent), m_source(std::move(source)), m_font(QStringLiteral("Courier New"), 8) {
    setWindowFlags(Qt::Popup);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { LoadCategory(item); });
}

CIntelliTree::~CIntelliTree() = default;

// Asked again at each use and not kept, so a reload of the properties leaves no old collection
// pointer behind in the tree. The result may be null, which both callers check.
kestrel::iPropertyCollection* CIntelliTree::Categories() const {
    return m_source ? m_source() : CCalculablePropertyCache::GetApplicationCache().GetPropertiesByCategory();
}

// Rebuilds the tree from nothing: old items are deleted, and the width starts again at 0 so that
// it can also shrink. Categories that were expanded come back collapsed, with a placeholder each.
void CIntelliTree::FillCategories() {
    kestrel::guarded(u"CIntelliTree", u"FillCategories", [&] {
        clear();
        m_widestText = 0;
        kestrel::iPropertyCollection* categories = Categories();
        for (std::uint32_t i = 0; categories != nullptr && i < categories->getSize(); ++i) {
            const kestrel::iProperty* category = categories->get(i);
            const kestrel::Array<kestrel::WideString> names = namesOf(category);
            const char16_t* name = category->getName();
            // LoadCategory finds a category again by its shown name, so one without a name could
            // not be loaded. One without property names would open to nothing.
            if (names.getSize() == 0 || name == nullptr || *name == 0) {
                continue;
            }
            auto* item = new QTreeWidgetItem(this, QStringList(appframe::toQString(name)));
            // Counts characters over the category and all its names, though the names are not in
            // the tree yet, so expanding a category later needs no new width. A category of 4
            // characters with names of 6 and 11 gives 11.
            m_widestText = std::max(m_widestText, static_cast<int>(kestrel::WideString(name).getLength()));
            for (std::uint32_t j = 0; j < names.getSize(); ++j) {
                m_widestText = std::max(m_widestText, static_cast<int>(names[j].getLength()));
            }
            // This child gives the category its expand arrow and marks it as not loaded yet. The
            // item belongs to its parent, so the pointer need not be kept.
            new QTreeWidgetItem(item, QStringList(QString::fromLatin1(kLoading)));
        }
        // Only the categories: their placeholders stay where they are.
        sortItems(0, Qt::AscendingOrder);
    });
}

// Fills a category in place of its placeholder. Property names, which have a parent, and a null
// item are left alone.
void CIntelliTree::LoadCategory(QTreeWidgetItem* item) {
    if (item == nullptr || item->parent() != nullptr) {
        return;
    }
    // A first child with any other text means the names are already there. Expanding a category a
    // second time therefore costs nothing and keeps its items.
    if (item->childCount() != 0 && item->child(0)->text(0) != QLatin1String(kLoading)) {
        return;
    }
    setUpdatesEnabled(false);
    // takeChildren only detaches the items and hands them over, so they must be deleted here.
    qDeleteAll(item->takeChildren());
    kestrel::iPropertyCollection* categories = Categories();
    // The shown text is the key, since the sort in FillCategories means an item's row no longer
    // tells its index in the collection.
    const kestrel::WideString name = appframe::toWideString(item->text(0));
    const kestrel::iProperty* category = categories != nullptr ? categories->find(name.c_str()) : nullptr;
    const kestrel::Array<kestrel::WideString> names = namesOf(category);
    // Names keep the order of the array, as the tree was sorted before they were added. Empty
    // names are skipped.
    for (std::uint32_t j = 0; j < names.getSize(); ++j) {
        if (!names[j].isEmpty()) {
            new QTreeWidgetItem(item, QStringList(appframe::toQString(names[j].c_str())));
        }
    }
    setUpdatesEnabled(true);
}

// The texts are gathered in child order, blanks included, so the index that FirstMatch gives is
// also the child index. Without a match the current item stays as it was.
void CIntelliTree::SelectMatch(QTreeWidgetItem* parent, const QString& prefix) {
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    kestrel::Array<kestrel::WideString> texts;
    for (int i = 0; i < count; ++i) {
        texts.add(appframe::toWideString((parent != nullptr ? parent->child(i) : topLevelItem(i))->text(0)));
    }
    const int match = completiontree::FirstMatch(texts, appframe::toWideString(prefix).c_str());
    if (match < 0) {
        return;
    }
    QTreeWidgetItem* item = parent != nullptr ? parent->child(match) : topLevelItem(match);
    setCurrentItem(item);
    scrollToItem(item);
}

// Answers 0 when there is no editor. The QPointer turns null if the editor is destroyed, so a tree
// that outlives it sends nothing.
long CIntelliTree::Send(unsigned message, unsigned long wParam, long lParam) const {
    return m_owner != nullptr ? m_owner->SendScintilla(message, wParam, lParam) : 0;
}

bool CIntelliTree::ShowAtCaret(const QRect& editorClient, QsciScintilla* editor) {
    // Recorded before anything else because Send works through it. A null editor also clears the
    // one from an earlier call.
    m_owner = editor;
    if (editor == nullptr) {
        return true;
    }
    m_caretPos = static_cast<int>(Send(kGetCurrentPos));
    const long line = Send(kLineFromPosition, static_cast<unsigned long>(m_caretPos));
    const int lineStart = static_cast<int>(Send(kPositionFromLine, static_cast<unsigned long>(line)));
    // Positions count bytes, not characters. The cast to unsigned char keeps bytes above 127
    // positive: a byte read as -61 reaches the word test as 195.
    m_wordStart = completiontree::PartialWordStart(m_caretPos, lineStart, [&](int position) {
        return static_cast<int>(static_cast<unsigned char>(Send(kGetCharAt, static_cast<unsigned long>(position))));
    });
    // One byte more than the word, for the closing zero: a word from 10 to 14 needs 5 bytes. With
    // no partial word the buffer holds just the zero.
    std::vector<char> prefix(static_cast<std::size_t>(m_caretPos - m_wordStart) + 1, 0);
    editor->SendScintilla(kGetTextRange, static_cast<long>(m_wordStart), static_cast<long>(m_caretPos), prefix.data());
    // Null means the top level, so the partial word is matched against category names; the
    // property names below them are not searched.
    SelectMatch(nullptr, QString::fromUtf8(prefix.data()));

    setFont(m_font);
    const QFontMetrics metrics(m_font);
    completiontree::PlacementInput input;
    // Right and bottom lie one past the last pixel, unlike QRect::right() and bottom(): a client
    // at 0 with width 200 gives 200, not 199. The size taken from the placed rectangle below
    // counts the same way.
    input.client = {editorClient.left(), editorClient.top(), editorClient.left() + editorClient.width(),
                    editorClient.top() + editorClient.height()};
    input.widestText = m_widestText;
    input.averageCharWidth = metrics.averageCharWidth();
    input.textHeight = metrics.height();
    // The last line has no line below it to measure: the tree opens under the text's last row
    // instead of over the line being typed.
    if (line + 1 < Send(kGetLineCount)) {
        input.nextLineTop = static_cast<int>(
            Send(kPointYFromPosition, 0, Send(kPositionFromLine, static_cast<unsigned long>(line + 1))));
    } else {
        input.nextLineTop = static_cast<int>(Send(kPointYFromPosition, 0, Send(kGetLength)) +
                                             Send(kTextHeight, static_cast<unsigned long>(line)));
    }
    input.caretLineTop = static_cast<int>(Send(kPointYFromPosition, 0, lineStart));
    input.caretX = static_cast<int>(Send(kPointXFromPosition, 0, m_caretPos));
    input.marginShown = Send(kGetMarginWidthN, 0) != 0;
    const completiontree::Rect placed = completiontree::PopupPlacement(input);
    // The placement is reckoned in the editor's viewport, but a popup is a window of its own and
    // is placed in screen coordinates.
    const QPoint topLeft = editor->viewport()->mapToGlobal(QPoint(placed.left, placed.top));
    setGeometry(QRect(topLeft, QSize(placed.right - placed.left, placed.bottom - placed.top)));
    show();
    setFocus();
    return true;
}

// A name is written only for an item that has a parent and no children, so a selected category
// just closes the popup. The focus goes back to the editor whether or not text was written.
void CIntelliTree::Close(bool cancel) {
    QTreeWidgetItem* chosen = currentItem();
    hide();
    if (!cancel && chosen != nullptr && chosen->childCount() == 0 && chosen->parent() != nullptr &&
        m_owner != nullptr) {
        // The editor holds UTF-8: every name can be written as it is.
        const QByteArray text = chosen->text(0).toUtf8();
        // Uses the word bounds that ShowAtCaret recorded, so the editor's text must not change
        // while the popup is open. With a partial word from 10 to 13, those three bytes are
        // selected and the name replaces them; with equal bounds it is inserted at the caret.
        Send(kSetSel, static_cast<unsigned long>(m_wordStart), m_caretPos);
        m_owner->SendScintilla(kReplaceSel, text.constData());
    }
    if (m_owner != nullptr) {
        m_owner->setFocus();
    }
}

void CIntelliTree::HideAndReturnFocus() {
    hide();
    if (m_owner != nullptr) {
        m_owner->setFocus();
    }
}

bool CIntelliTree::event(QEvent* event) {
    // Every key is the tree's while it is open: neither the window's shortcuts nor the main
    // window's keys take one from it.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting this event tells Qt to deliver the key as a plain key press, which then
        // arrives in keyPressEvent, instead of firing a shortcut.
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void CIntelliTree::keyPressEvent(QKeyEvent* event) {
    // Every key that reaches the tree stops here; F4 and F5 go on to the editor's own functions.
    event->accept();
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        HideAndReturnFocus();
    } else if (key == Qt::Key_F4 || key == Qt::Key_F5) {
        HideAndReturnFocus();
        if (m_owner != nullptr) {
            // sendEvent delivers at once and does not take ownership, so a local event is enough.
            // It goes out after the popup is hidden and the focus is back, so the editor's
            // function starts with the editor in front.
            QKeyEvent forwarded(event->type(), key, event->modifiers(), event->text());
            QCoreApplication::sendEvent(m_owner, &forwarded);
        }
    }
}

void CIntelliTree::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Accepts only a name under a category that is already the current item, since Close writes
    // the current item and not the one under the mouse. A double click on a category goes on to
    // the base, which may expand it.
    if (item != nullptr && item == currentItem() && item->childCount() == 0 && item->parent() != nullptr) {
        event->accept();
        Close(false);
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CIntelliTree::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    // A popup loses the focus to its own window system now and then; only a real loss closes it.
    if (isVisible() && event->reason() != Qt::PopupFocusReason && !isActiveWindow()) {
        HideAndReturnFocus();
    }
}
