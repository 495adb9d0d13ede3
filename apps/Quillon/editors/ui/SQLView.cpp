/*
 * Sets an editor up for SQL and offers completion while the user types. A typed "." looks up the
 * word before it in the FROM clause, asks the owner for that table's columns and lists them;
 * Ctrl+Space or F4 lists tables according to where the caret stands. Both paths share the text
 * scan and the owner, a raw pointer that may be null, in which case no columns are offered and the
 * page tabs do nothing. Caret places are counted in UTF-16 units and turned into the control's
 * byte positions just before a raw insert.
 */
#include "editors/ui/SQLView.h"

#include <string_view>
#include <vector>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "core/model/UIText.h"
#include "editor/EditorView.h"
#include "editors/ui/ScriptWords.h"
#include "kestrelCore/CatchProtocol.h"
#include "shell/model/IntellisenseLists.h"
#include "sqldesigner/model/SQLCompletionLists.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLTextScan.h"
#include "sqldesigner/ui/SQLDesignerHost.h"

namespace {

constexpr int kSqlKeywordSet = 1;

// A null string is turned into an empty one here, because building a std::u16string from a null
// pointer is undefined.
std::u16string sqlViewPlain(const kestrel::WideString& text) { return text.isNull() ? u"" : text.c_str(); }

std::vector<std::u16string> sqlViewTexts(const kestrel::Array<kestrel::WideString>& texts) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out.push_back(sqlViewPlain(texts[i]));
    }
    return out;
}

}  // namespace

// GetText gives the system form of the line ends, so the text is put back into the UI form that
// SetText shows; a caller comparing or storing statements relies on that form.
kestrel::WideString CSQLView::GetSQLText() const {
    kestrel::WideString text = GetText();
    UIText::StandardizeForUI(text);
    return text;
}

CSQLView::CSQLView(QWidget* parent) : CScintillaView(parent) {
    // The base constructor has already made the layout and the control, so they can be adjusted
    // here.
    SetLanguageName(u"SQL");
    // The editor fills the view less the strip of page tabs along the bottom.
    layout()->setContentsMargins(0, 0, 0, GetTabsHeight());
    CreateTabs(this);
    ResultsButton()->SetCheckedState(true);
    connect(&Control(), &editor::EditorView::completionSelected, this,
            [this](const QString& item, int offset) { OnCompletionSelected(item, offset); });
    // The base class has its own connection to the same signal, which tells the script host; this
    // one is in addition to it.
    connect(&Control(), &QsciScintilla::textChanged, this, [this] { OnTextChanged(); });
}

CSQLView::~CSQLView() = default;

// The owner is kept as a plain pointer and must outlive its use here, or be taken back with a
// null. With null the tabs keep their last font and marks, since markTabs then returns at once.
void CSQLView::SetOwner(iSQLDesignerHost* owner) {
    m_owner = owner;
    if (owner != nullptr) {
        CSQLViewTabs::SetTabsFont(owner->GetWhereListFont(), owner);
    }
    markTabs();
}

// A -1 leaves an attribute as InitializeDefaults set it, because SetStyle skips negative colours
// and sizes. Colours are written red first: 0x0000C0 is a blue of 192, and SetStyle swaps the
// bytes for the control.
void CSQLView::GetStyleTable(ScintillaStyleTable& table) {
    table = {
        {32, -1, -1, 1, -1, u"Default", u""},
        {16, 0x0000C0, -1, 1, -1, u"Keyword", u""},
        {6, 0xC00000, -1, 1, -1, u"String", u""},
        {1, 0xC08020, -1, 1, -1, u"Comment", u""},
        {3, 0xC08020, -1, 1, -1, u"CommentDoc", u""},
        {15, 0xC08020, -1, 1, -1, u"Comment Line Doc", u""},
    };
}

// The defaults must come first: they copy the default style over all the others, so a style table
// applied earlier would be wiped out. In graphical mode the white background given here is
// replaced by grey.
void CSQLView::applyLook(bool graphical) {
    InitializeDefaults(graphical, 0x000000, 0xFFFFFF, u"Courier New", 1, 10);
    ScintillaStyleTable table;
    GetStyleTable(table);
    ApplyStyleTable(table);
    SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, 2, 0L);
    // Turns off the control's built-in popup, since the view shows its own menu.
    SendScintilla(QsciScintillaBase::SCI_USEPOPUP, 0);
}

// The read-only flag also becomes the graphical flag, so a read-only start is grey and its text
// changes are not reported to the owner as edits. Without completion lists the language is still
// set, just without keywords.
void CSQLView::InitializeLexer(bool readOnly) {
    kestrel::guarded(u"CSQLView", u"InitializeLexer", [&] {
        m_graphical = readOnly;
        Control().setLanguage(QStringLiteral("SQL"));
        if (CIntellisenseLists* lists = scriptwords::Lists()) {
            lists->BuildSQLIntel();
            const kestrel::NarrowString& words = lists->SQLKeywords();
            Control().setKeywords(kSqlKeywordSet, QString::fromUtf8(words.c_str() != nullptr ? words.c_str() : ""));
        }
        Control().setReadOnly(readOnly);
        applyLook(readOnly);
    });
}

// Keeps the flag, the read-only state, the background and the tab marks in step. SetReadOnly
// changes only the control, so a view locked that way still counts as being in text mode.
void CSQLView::SetGraphicalMode(bool graphical) {
    m_graphical = graphical;
    Control().setReadOnly(graphical);
    applyLook(graphical);
    markTabs();
}

void CSQLView::SetReadOnly(bool readOnly) { Control().setReadOnly(readOnly); }

// The insert takes a byte position and UTF-8 text, while the selection takes UTF-16 offsets. An
// inserted "é" is two bytes but one unit, so the selection end comes from the QString's size and
// not from the byte count.
void CSQLView::InsertTextAndSelect(const kestrel::WideString& text) {
    const int start = Control().caretOffset();
    const QString inserted = appframe::toQString(text);
    const QByteArray bytes = inserted.toUtf8();
    SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(Control().positionFromOffset(start)),
                  bytes.constData());
    Control().setSelectionOffsets(start, start + static_cast<int>(inserted.size()));
}

std::u16string CSQLView::lineBeforeOffset(int offset) const {
    const QString text = Control().documentText();
    const int clamped = std::clamp(offset, 0, static_cast<int>(text.size()));
    const int lineStart = static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), clamped - 1)) + 1;
    return text.mid(lineStart, clamped - lineStart).toStdU16String();
}

// Copies and scans the whole statement on every call, so it is meant for single keystrokes and not
// for loops.
int CSQLView::getCurrentLocation() const {
    return SQLTextScan::getCurrentLocation(Control().documentText().toStdU16String(),
                                           static_cast<std::size_t>(Control().caretOffset()));
}

// The caret must stand right after the ".". In "SELECT o." it is at 9, so the line is read up to 8
// and the last word is "o", which is then matched against the names and aliases of the FROM
// clause. The word is filled in even when false is returned; true means there is at least one
// column.
bool CSQLView::GetCurrentTableColumns(std::u16string& word, std::vector<std::u16string>& columns) {
    columns.clear();
    word = SQLTextScan::getLastWordFromPosition(lineBeforeOffset(Control().caretOffset() - 1));
    kestrel::Array<kestrel::WideString> names;
    kestrel::Array<kestrel::WideString> aliases;
    SQLTextScan::parseFromClause(Control().documentText().toStdU16String(), names, aliases);
    const std::u16string table = sqlcompletion::tableForWord(word, names, aliases);
    if (m_owner == nullptr || table.empty()) {
        return false;
    }
    // A table not read yet is read from the server now, on this thread.
    appframe::WaitCursor wait;
    kestrel::Array<kestrel::WideString> found;
    if (!m_owner->GetTableColumnsByName(kestrel::WideString(table.c_str()), found)) {
        return false;
    }
    columns = sqlViewTexts(found);
    return !columns.empty();
}

void CSQLView::showList(int typedLength, const std::u16string& list) {
    Control().showCompletionText(typedLength, QString::fromStdU16String(list));
}

void CSQLView::OnCharAdded(int character) {
    if (character != '.') {
        return;
    }
    kestrel::guardedCatch(u"CSQLView", u"OnCharAdded", [&] {
        std::u16string word;
        std::vector<std::u16string> columns;
        if (!GetCurrentTableColumns(word, columns)) {
            return;
        }
        int location = SQLTextScan::NoFrom;
        // A failure while finding the location is caught on its own, so the columns are still
        // listed as if there were no FROM clause.
        kestrel::guardedCatch(u"CSQLView", u"OnCharAddedGetCurLoc", [&] { location = getCurrentLocation(); });
        const std::vector<std::u16string> list = sqlcompletion::columnList(columns, location);
        // Entries are joined by line feeds without one at the end: "id" and "name" become
        // "id\nname".
        std::u16string joined;
        for (const auto& entry : list) {
            joined += (joined.empty() ? u"" : u"\n") + entry;
        }
        if (!list.empty()) {
            // The typed length is 0 because nothing has been typed after the "." yet.
            showList(0, joined);
        }
    });
}

// Only the entry for all columns is handled here; any other item returns at once and is left to
// the control.
void CSQLView::OnCompletionSelected(const QString& item, int offset) {
    if (item.compare(QString::fromUtf16(sqlcompletion::kAll), Qt::CaseInsensitive) != 0) {
        return;
    }
    kestrel::guardedCatch(u"CSQLView", u"OnCharAdded", [&] {
        std::u16string word;
        std::vector<std::u16string> columns;
        if (!GetCurrentTableColumns(word, columns)) {
            return;
        }
        // The list is closed before the text is changed, and the columns' text is inserted instead
        // of the chosen entry.
        Control().cancelCompletionList();
        const QString text = QString::fromStdU16String(sqlcompletion::allColumnsText(columns, word));
        const QByteArray bytes = text.toUtf8();
        SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(Control().positionFromOffset(offset)),
                      bytes.constData());
        // The caret goes right after what was inserted.
        Control().setCaretOffset(offset + static_cast<int>(text.size()));
    });
}

// Must name the same keys as HandleKey: the base event filter uses this answer to claim a key
// before a shortcut can take it.
bool CSQLView::TakesKey(const QKeyEvent& event) const {
    const bool tableKey = event.key() == Qt::Key_F4 ||
                          (event.key() == Qt::Key_Space && (event.modifiers() & Qt::ControlModifier) != 0);
    return tableKey || CScintillaView::TakesKey(event);
}

bool CSQLView::HandleKey(QKeyEvent& event) {
    const bool tableKey = event.key() == Qt::Key_F4 ||
                          (event.key() == Qt::Key_Space && (event.modifiers() & Qt::ControlModifier) != 0);
    if (!tableKey) {
        return CScintillaView::HandleKey(event);
    }
    int location = SQLTextScan::NoFrom;
    kestrel::guardedCatch(u"CSQLView", u"PreTranslateMessageGetCurLoc", [&] { location = getCurrentLocation(); });
    // Inside a string or comment the key is not consumed, so it goes on to the control and a
    // Ctrl+Space or F4 there opens no list.
    if (location == SQLTextScan::InString || location == SQLTextScan::InComment) {
        return false;
    }
    kestrel::guardedCatch(u"CSQLView", u"PreTranslateMessage", [&] {
        // The catalogue's names are read where the parser holds them; the list made from them below
        // copies them before anything can change the parser.
        std::vector<std::u16string_view> catalogue;
        std::vector<std::u16string> names;
        std::vector<std::u16string> aliases;
        // Without a FROM clause, or inside its list, the parser's whole catalogue is offered;
        // elsewhere only the tables the statement already names, with their aliases.
        if (location == SQLTextScan::NoFrom || location == SQLTextScan::FromList) {
            SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
            if (parser != nullptr) {
                catalogue = parser->GetTableNames();
            }
        } else {
            kestrel::Array<kestrel::WideString> fromNames;
            kestrel::Array<kestrel::WideString> fromAliases;
            SQLTextScan::parseFromClause(Control().documentText().toStdU16String(), fromNames, fromAliases);
            names = sqlViewTexts(fromNames);
            aliases = sqlViewTexts(fromAliases);
        }
        // These views point into names and aliases, which therefore have to stay alive and
        // unchanged until the list is built.
        const std::vector<std::u16string_view> nameViews(names.begin(), names.end());
        const std::vector<std::u16string_view> aliasViews(aliases.begin(), aliases.end());
        const sqlcompletion::TableListAnswer answer = sqlcompletion::tableList(location, catalogue, nameViews, aliasViews);
        if (!answer.message.empty()) {
            appframe::MessageBox(QString(), QString::fromStdU16String(answer.message), QMessageBox::Ok).exec(this);
            return;
        }
        // Here the word runs right up to the caret, with no "." to step over: after "FROM ord" the
        // typed length is 3.
        const std::u16string typed = SQLTextScan::getLastWordFromPosition(lineBeforeOffset(Control().caretOffset()));
        showList(static_cast<int>(typed.size()), answer.list);
    });
    // The key counts as used even when a message was shown or an error was caught, so it does not
    // also reach the control.
    return true;
}

void CSQLView::OnTextChanged() {
    m_notice.Send();
    // Changes in graphical mode are not passed to the owner, so text put there by the designer
    // does not count as the user's own edit.
    if (!m_graphical && m_owner != nullptr) {
        m_owner->UpdateGraphicsModeParameter(false);
    }
    update();
}

bool CSQLView::OnPaneCommand(int command) {
    if (m_owner == nullptr) {
        return false;
    }
    switch (command) {
        case kResultsCommand:
            m_owner->ShowResults();
            return true;
        case kBuildCommand:
            m_owner->SwitchToGraphical();
            return true;
        case kEditCommand:
            m_owner->SwitchToEdit();
            return true;
        default:
            return false;
    }
}

// Edit and Build get opposite states from the owner's mode, and Results is marked in both modes.
void CSQLView::markTabs() {
    if (m_owner == nullptr) {
        return;
    }
    const bool textMode = m_owner->GetMode() == 0;
    EditButton()->SetCheckedState(!textMode);
    BuildButton()->SetCheckedState(textMode);
    ResultsButton()->SetCheckedState(true);
}

void CSQLView::resizeEvent(QResizeEvent* event) {
    CScintillaView::resizeEvent(event);
    // The tabs are given the area above their strip. The height is held at 0 or more, because a
    // pane lower than the strip would otherwise give a negative rectangle.
    LayoutTabs(QRect(0, 0, width(), std::max(0, height() - GetTabsHeight())));
    markTabs();
}
