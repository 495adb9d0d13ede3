// The Perl, Python, JavaScript, VBScript and XML views.
#include "editors/ui/LanguageViews.h"

#include <functional>

#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>

#include "editor/EditorView.h"
#include "editor/Qsci.h"

#include "appframe/Text.h"
#include "editors/model/ScriptIndent.h"
#include "editors/model/ScriptText.h"
#include "editors/ui/IntelliTree.h"
#include "editors/ui/ScriptWords.h"
#include "grids/model/CalculablePropertyCache.h"
#include "shell/model/IntellisenseLists.h"

namespace {

// Sent to the control by number, because setUp selects a lexer by language name only.
constexpr int kVBScriptLexer = 28;

// Turns both a null string object and a null text into "", so the result can go straight to
// QString::fromUtf8, ShowNamesList or a Scintilla message. The pointer still belongs to the string
// passed in and is good only as long as that string is.
const char* orEmpty(const kestrel::NarrowString* text) {
    return text != nullptr && text->c_str() != nullptr ? text->c_str() : "";
}

// Compares without regard to case, a null text counting as empty. Besides type names it also
// compares identifiers read from the script and group names.
bool sameLanguageFolded(const kestrel::WideString& a, const char16_t* b) {
    return QString::fromUtf16(a.c_str() != nullptr ? a.c_str() : u"").compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
}

// The standard set-up of a language view: lexer, keyword list 0, defaults, colours.
void setUp(CScintillaView& view, const QString& language, const kestrel::NarrowString* keywords, bool grey) {
    // The lexer goes first because Scintilla hands a keyword list to the lexer in force; a list
    // sent earlier would not reach the new one.
    view.Control().setLanguage(language);
    // Null keywords leave list 0 alone: XML has none, VBScript sends its own afterwards, and the
    // other views pass null when the word lists are not available.
    if (keywords != nullptr) {
        view.Control().setKeywords(0, QString::fromUtf8(orEmpty(keywords)));
    }
    // The general defaults go before the style table, so that the language's colours are laid over
    // them and not the reverse. GetStyleTable is virtual, which lets this one function colour each
    // of the views.
    view.InitializeDefaults(grey, 0x000000, 0xFFFFFF, u"Courier New", 1, 10);
    ScintillaStyleTable table;
    view.GetStyleTable(table);
    view.ApplyStyleTable(table);
}

// Looks at the key code alone, so F5 with Shift or Ctrl still counts as F5. A caller that tells
// modifiers apart, as the VBScript view does for Shift+F4, has to test them itself.
bool isFunctionKey(const QKeyEvent& event, std::initializer_list<int> keys) {
    for (int key : keys) {
        if (event.key() == key) {
            return true;
        }
    }
    return false;
}

// A list of an object's members shown after its name; nothing for an unknown name.
void showMembers(CScintillaView& view, const kestrel::NarrowString* list) {
    if (list != nullptr && list->c_str() != nullptr && list->c_str()[0] != 0) {
        // The list holds one name per line. Skipping empty parts keeps a closing line break from
        // adding a blank entry: two names, each followed by a line break, give two entries and not
        // three.
        view.Control().showCompletionList(0, QString::fromUtf8(list->c_str()).split(u'\n', Qt::SkipEmptyParts));
    }
}

// The identifier ending n bytes before the name that ends at column.
int groupEnd(int nameColumn, const kestrel::WideString& name, int gap) {
    // Columns count bytes, so the name is measured in UTF-8 and not in characters. In "math.sqrt("
    // the name ends at column 9; 9 - 4 - 1 gives 4, the end of "math". With nothing before the
    // name the result is zero or negative, which the caller must test.
    return nameColumn - static_cast<int>(QString::fromUtf16(name.c_str()).toUtf8().size()) - gap;
}

// An XPM image: the first string gives width, height, number of colours and characters per pixel,
// then come the colours and the pixel rows. With four colours the twelve rows start at the sixth
// string; the counts have to be kept in step with the strings.
const char* const kArrowXpm[] = {"12 12 4 1", "  c None", ". c #1D19FF", "+ c #6966FF", "@ c #0400FF",
                                 "            ", "     .      ", "     @+     ", "     @@+    ",
                                 " .@@@@@@+   ", " .@@@@@@@+  ", " .@@@@@@@+  ", " .@@@@@@+   ",
                                 "     @@+    ", "     @+     ", "     .      ", "            "};
// The same layout with three colours, so the pixel rows start at the fifth string.
const char* const kDotXpm[] = {"12 12 3 1", "  c None", ". c #0000FF", "+ c #4C4C4C",
                               "            ", "            ", "    ++++    ", "   +....+   ",
                               "  +......+  ", "  +......+  ", "  +......+  ", "  +......+  ",
                               "   +....+   ", "    ++++    ", "            ", "            "};

// The call tip of the name typed before "(", from the map of its group (the identifier gap bytes
// before the name): the first argument highlighted unless the group is the built-in functions.
void showGroupCallTip(CScintillaView& view, int gap,
                      const std::function<IntellisenseDescriptionMap*(kestrel::WideString&, const char16_t*)>& mapOf) {
    // The caret already stands behind the "(", so one byte back is the end of the name.
    const int column = view.CaretColumnBytes() - 1;
    const kestrel::WideString name = view.IdentifierBefore(column);
    if (name.isEmpty()) {
        return;
    }
    const int end = groupEnd(column, name, gap);
    // A name at the start of the line has no group: "sqrt(" gives 4 - 4 - 1 = -1, and the lookup
    // starts with an empty one. The group is passed by reference and compared again below, so a
    // change made by the lookup also decides the highlighting.
    kestrel::WideString group = end > 0 ? view.IdentifierBefore(end) : kestrel::WideString(u"");
    if (IntellisenseDescriptionMap* map = mapOf(group, name.c_str())) {
        const auto found = map->find(name);
        if (found != map->end()) {
            // One position back anchors the tip at the "(" itself.
            view.ShowCallTipAt(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - 1,
                               CScintillaView::FromUtf8(found->getValue().c_str()), !sameLanguageFolded(group, u"Functions"));
        }
    }
}

// F5 and F6: the functions and the globals of a language.
void showFunctionsOrGlobals(CScintillaView& view, int key, const std::function<const kestrel::NarrowString*(const char16_t*)>& listOf) {
    // Any key other than F5 means the globals, so callers let only F5 and F6 through. A language
    // without the list passes null, which becomes an empty text.
    view.ShowNamesList(orEmpty(listOf(key == Qt::Key_F5 ? u"Functions" : u"globals")));
}

}  // namespace

// ---- Perl

void CPerlView::InitializeEditor(bool greyBackground) {
    SetLanguageName(u"Perl");
    CIntellisenseLists* lists = scriptwords::Lists();
    // The lists are built before the keywords are read from them. Without lists the editor still
    // gets its lexer and colours, just no keywords.
    if (lists != nullptr) {
        lists->BuildPerlIntel();
    }
    setUp(*this, QStringLiteral("Perl"), lists != nullptr ? &lists->Perl().keywords : nullptr, greyBackground);
    UseControlMenu(true);
}

// Each entry starts with the number the Perl lexer gives a style, so the table fits that lexer
// only. Number 32 is Scintilla's default style; it comes first and is the one entry here with a
// background, a size and a font.
void CPerlView::GetStyleTable(ScintillaStyleTable& table) {
    table = {
        {32, 0x000000, 0xFFFFFF, 1, 10, u"Default", u"Courier New"},
        {5, 0x0000FF, -1, 1, -1, u"Instruction Word"}, {20, 0xFFFF00, -1, 1, -1, u"Backticks"},
        {9, 0x804000, -1, 1, -1, u"Preprocessor"}, {2, 0x008000, -1, 1, -1, u"Comment Line"},
        {6, 0x808080, -1, 1, -1, u"String"}, {26, 0x808080, -1, 1, -1, u"String Q"},
        {27, 0x808080, -1, 1, -1, u"String QQ"}, {30, 0x808080, -1, 1, -1, u"String QW"},
        {29, 0x808080, -1, 1, -1, u"String QR"}, {28, 0x808080, -1, 1, -1, u"String QX"},
        {1, 0xFF80C0, -1, 1, -1, u"Error"}, {3, 0xFF80C0, -1, 1, -1, u"POD"},
        {4, 0xFF0000, -1, 1, -1, u"Number"}, {7, 0x808080, -1, 1, -1, u"Character"},
        {8, 0x804000, -1, 1, -1, u"Punctuation"}, {10, 0x000080, -1, 1, -1, u"Operator"},
        {12, 0xFF8000, -1, 1, -1, u"Scalar"}, {13, 0xCF34CF, -1, 1, -1, u"Array"},
        {14, 0x8080C0, -1, 1, -1, u"Hash"}, {17, 0x8080FF, -1, 1, -1, u"Regex"},
        {18, 0x808040, -1, 1, -1, u"Regex Substitution"},
    };
}

void CPerlView::OnCharAdded(int character) {
    CIntellisenseLists* lists = scriptwords::Lists();
    // Handled before the test for the lists, because indentation needs only the text. The caret is
    // already on the new line, which is therefore the line to indent.
    if (IsLineEnd(character)) {
        const int target = LineOfCaret();
        ApplyIndentation(target, scriptindent::Perl(Lines(), target));
        return;
    }
    if (lists == nullptr) {
        return;
    }
    if (character == '>') {
        // Two bytes back skips the "->": in "$obj->" the caret is at column 6 and the name ends at
        // column 4.
        const kestrel::WideString name = IdentifierBefore(CaretColumnBytes() - 2);
        if (!name.isEmpty()) {
            showMembers(*this, lists->GetPerlMemberList(name.c_str()));
        }
        return;
    }
    if (character == '(') {
        // The gap of 2 is the width of "->". In "$obj->run(" the name ends at column 9, and 9 - 3
        // - 2 gives 4, the end of "obj".
        showGroupCallTip(*this, 2, [lists](kestrel::WideString& group, const char16_t* name) {
            return lists->GetPerlFunctionMap(group, name);
        });
        return;
    }
    TrackCallTipCharacter(character);
}

// Claims the keys that HandleKey answers itself; a key added to one belongs in the other too.
bool CPerlView::TakesKey(const QKeyEvent& event) const {
    return isFunctionKey(event, {Qt::Key_F5, Qt::Key_F6}) || CScintillaView::TakesKey(event);
}

bool CPerlView::HandleKey(QKeyEvent& event) {
    if (isFunctionKey(event, {Qt::Key_F5, Qt::Key_F6})) {
        // Without lists nothing is shown, but the key still counts as handled and does not go on
        // to the base class.
        if (CIntellisenseLists* lists = scriptwords::Lists()) {
            showFunctionsOrGlobals(*this, event.key(), [lists](const char16_t* name) { return lists->GetPerlMemberList(name); });
        }
        return true;
    }
    // The call tip gets the key first; the base class sees it only if the tip has no use for it.
    return MovesInCallTip(event) || CScintillaView::HandleKey(event);
}

// ---- Python

void CPythonView::InitializeEditor(bool greyBackground) {
    SetLanguageName(u"Python");
    CIntellisenseLists* lists = scriptwords::Lists();
    if (lists != nullptr) {
        lists->BuildPythonIntel();
    }
    setUp(*this, QStringLiteral("Python"), lists != nullptr ? &lists->Python().keywords : nullptr, greyBackground);
    // Makes Scintilla indent with blanks, since Python does not accept an inconsistent mix of tabs
    // and blanks. It follows setUp so that the defaults applied there cannot undo it.
    SendScintilla(QsciScintillaBase::SCI_SETUSETABS, 0);
    UseControlMenu(true);
}

// Style 0 is the Python lexer's own default for plain text, separate from 32, Scintilla's general
// default, so both have an entry.
void CPythonView::GetStyleTable(ScintillaStyleTable& table) {
    table = {
        {32, 0x000000, 0xFFFFFF, 1, 10, u"Default", u"Courier New"},
        {0, 0x808080, -1, 1, -1, u"Python Default Style"}, {5, 0x0000FF, -1, 1, -1, u"Instruction Word"},
        {1, 0x008000, -1, 1, -1, u"Comment Line"}, {12, 0x008000, -1, 1, -1, u"Comment Block"},
        {8, 0x008080, -1, 1, -1, u"Classname"}, {9, 0x008080, -1, 1, -1, u"Defname"},
        {3, 0x808080, -1, 1, -1, u"String"}, {6, 0x808080, -1, 1, -1, u"TripleString"},
        {7, 0x808080, -1, 1, -1, u"TripleDoubleString"}, {16, 0x808080, -1, 1, -1, u"FString"},
        {18, 0x808080, -1, 1, -1, u"FTripleString"}, {19, 0x808080, -1, 1, -1, u"FTripleDoubleString"},
        {2, 0xFF0000, -1, 1, -1, u"Number"}, {4, 0x808080, -1, 1, -1, u"Character"},
        {10, 0x000080, -1, 1, -1, u"Operator"},
    };
}

void CPythonView::OnCharAdded(int character) {
    CIntellisenseLists* lists = scriptwords::Lists();
    if (IsLineEnd(character)) {
        const int target = LineOfCaret();
        ApplyIndentation(target, scriptindent::Python(Lines(), target));
        return;
    }
    if (lists == nullptr) {
        return;
    }
    if (character == '.') {
        // One byte back skips the ".": in "os." the caret is at column 3 and the name ends at
        // column 2.
        const kestrel::WideString name = IdentifierBefore(CaretColumnBytes() - 1);
        if (!name.isEmpty()) {
            showMembers(*this, lists->GetPythonMemberList(name.c_str()));
        }
        return;
    }
    if (character == '(') {
        // The gap of 1 is the width of the "." between object and function.
        showGroupCallTip(*this, 1, [lists](kestrel::WideString& group, const char16_t* name) {
            return lists->GetPythonFunctionMap(group, name);
        });
        return;
    }
    TrackCallTipCharacter(character);
}

bool CPythonView::TakesKey(const QKeyEvent& event) const {
    return isFunctionKey(event, {Qt::Key_F5, Qt::Key_F6}) || CScintillaView::TakesKey(event);
}

bool CPythonView::HandleKey(QKeyEvent& event) {
    if (isFunctionKey(event, {Qt::Key_F5, Qt::Key_F6})) {
        // As in the Perl view, F5 and F6 are used up even when there are no lists to show.
        if (CIntellisenseLists* lists = scriptwords::Lists()) {
            showFunctionsOrGlobals(*this, event.key(), [lists](const char16_t* name) { return lists->GetPythonMemberList(name); });
        }
        return true;
    }
    return MovesInCallTip(event) || CScintillaView::HandleKey(event);
}

// ---- JavaScript

void CJavaScriptView::InitializeEditor(bool greyBackground) {
    SetLanguageName(u"JavaScript");
    CIntellisenseLists* lists = scriptwords::Lists();
    if (lists != nullptr) {
        lists->BuildJavaScriptIntel();
    }
    setUp(*this, QStringLiteral("JavaScript"), lists != nullptr ? &lists->JavaScript().keywords : nullptr, greyBackground);
    // Completion entries refer to their images by these numbers, so 1 has to stay the arrow and 2
    // the dot.
    Control().registerCompletionImage(1, QPixmap(kArrowXpm));
    Control().registerCompletionImage(2, QPixmap(kDotXpm));
    UseControlMenu(true);
}

void CJavaScriptView::GetStyleTable(ScintillaStyleTable& table) {
    table = {
        {32, 0x000000, 0xFFFFFF, 1, 10, u"Default", u"Courier New"},
        {1, 0x008000, -1, 1, -1, u"Comment"}, {2, 0x008000, -1, 1, -1, u"Comment Line"},
        {3, 0x008000, -1, 1, -1, u"Comment Doc"}, {15, 0x008000, -1, 1, -1, u"Comment Line Doc"},
        {4, 0xFF8000, -1, 1, -1, u"Number"}, {5, 0x0000FF, -1, 1, -1, u"Keyword"},
        {6, 0x808080, -1, 1, -1, u"String"}, {7, 0x808080, -1, 1, -1, u"Character"},
        {9, 0x808000, -1, 1, -1, u"Preprocessor"}, {10, 0x000080, -1, 1, -1, u"Operator"},
    };
}

void CJavaScriptView::OnCharAdded(int character) {
    CIntellisenseLists* lists = scriptwords::Lists();
    if (IsLineEnd(character)) {
        const int target = LineOfCaret();
        // The Perl rule serves JavaScript as well; both languages mark their blocks with braces.
        ApplyIndentation(target, scriptindent::Perl(Lines(), target));
        return;
    }
    // Unlike in the Perl and Python views, a missing list does not end the work here: the
    // character still goes to the call tip tracking.
    if (lists == nullptr || (character != '.' && character != '(')) {
        TrackCallTipCharacter(character);
        return;
    }
    // The whole line up to the caret is handed over, typed character included, because the lookup
    // works on the member chain and not on a single name.
    const kestrel::WideString line = FromUtf8(GetTextBeforeCaret().c_str());
    if (character == '.') {
        showMembers(*this, lists->GetJavaScriptMemberList(line.c_str()));
        return;
    }
    const kestrel::NarrowString* tip = lists->GetJavaScriptCallTip(line.c_str());
    if (tip != nullptr && tip->c_str() != nullptr && tip->c_str()[0] != 0) {
        ShowCallTipAt(SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), FromUtf8(tip->c_str()), true);
    }
}

bool CJavaScriptView::TakesKey(const QKeyEvent& event) const {
    return isFunctionKey(event, {Qt::Key_F5}) || CScintillaView::TakesKey(event);
}

bool CJavaScriptView::HandleKey(QKeyEvent& event) {
    if (event.key() == Qt::Key_F5) {
        if (CIntellisenseLists* lists = scriptwords::Lists()) {
            // Builds again before reading, so that F5 also finds the functions when the lists were
            // not yet available at set-up.
            lists->BuildJavaScriptIntel();
            ShowNamesList(orEmpty(CIntellisenseLists::FindMemberList(lists->JavaScript().objects, u"Functions")));
        }
        return true;
    }
    return MovesInCallTip(event) || CScintillaView::HandleKey(event);
}

// ---- VBScript

CVBScriptView::~CVBScriptView() { delete m_tree.data(); }

void CVBScriptView::InitializeEditor(bool greyBackground) {
    CIntellisenseLists* lists = scriptwords::Lists();
    if (lists != nullptr) {
        lists->BuildVBIntel();
    }
    // The empty language and null keywords leave lexer and words to the messages below. Those have
    // to come after setUp, whose setLanguage would otherwise replace the lexer.
    setUp(*this, QString(), nullptr, greyBackground);
    // The control's own VBScript lexer; QScintilla has no class for it.
    SendScintilla(QsciScintillaBase::SCI_SETLEXER, kVBScriptLexer);
    if (lists != nullptr) {
        SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 0, orEmpty(&lists->VBScript().keywords));
    }
    // Restyles the document from its start to its end (-1), so that text already present takes on
    // the lexer and keywords just set.
    SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1L);
    // Created once, so a repeated set-up keeps the filled tree. It stays hidden until F6.
    if (m_tree == nullptr) {
        m_tree = new CIntelliTree(this);
        m_tree->hide();
        m_tree->FillCategories();
    }
    UseControlMenu(true);
}

void CVBScriptView::GetStyleTable(ScintillaStyleTable& table) {
    table = {
        {32, 0x000000, 0xFFFFFF, 1, 10, u"Default", u"Courier New"},
        {3, 0x0000C0, -1, 1, -1, u"Keyword"},
        {4, 0xC00000, -1, 1, -1, u"String"},
        {1, 0xC08020, -1, 1, -1, u"Comment"},
    };
}

void CVBScriptView::OnCharAdded(int character) {
    CIntellisenseLists* lists = scriptwords::Lists();
    if (IsLineEnd(character)) {
        const int target = LineOfCaret();
        ApplyIndentation(target, scriptindent::VBScript(Lines(), target));
        return;
    }
    if (lists == nullptr) {
        return;
    }
    // A reference into the shared lists, not a copy.
    const IntellisenseVBScript& vb = lists->VBScript();
    if (character == '.') {
        const kestrel::WideString name = IdentifierBefore(CaretColumnBytes() - 1);
        // Only these four names have members to list, in any case of letters, as VBScript itself
        // ignores case. After any other name the "." shows nothing.
        if (sameLanguageFolded(name, u"Data") || sameLanguageFolded(name, u"Parameters") || sameLanguageFolded(name, u"Globals")) {
            showMembers(*this, &vb.propertyFunctions);
        } else if (sameLanguageFolded(name, u"Component")) {
            showMembers(*this, &vb.componentFunctions);
        }
        return;
    }
    if (character == '(' || character == '=') {
        int column = CaretColumnBytes() - 1;
        if (character == '=' && column > 0) {
            const QByteArray before = GetTextBeforeCaret().c_str();
            // Steps over one blank before the "=". In "Total =" the column is first 6; the byte at
            // 7 - 2 = 5 is a blank, so the name ends at column 5. With "Total=" the column is 5 at
            // once. The size test keeps the index from going below zero.
            if (before.size() >= 2 && before.at(before.size() - 2) == ' ') {
                --column;
            }
        }
        const kestrel::WideString name = IdentifierBefore(column);
        if (name.isEmpty()) {
            return;
        }
        const auto found = vb.descriptions.find(name);
        if (found != vb.descriptions.end()) {
            const long position = SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - 1;
            // After "=" there is no argument list, so the first argument is highlighted only for
            // "(".
            ShowCallTipAt(position, FromUtf8(found->getValue().c_str()), character == '(');
        }
        return;
    }
    TrackCallTipCharacter(character);
}

// The same five keys as the cases in HandleKey.
bool CVBScriptView::TakesKey(const QKeyEvent& event) const {
    return isFunctionKey(event, {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F9}) ||
           CScintillaView::TakesKey(event);
}

bool CVBScriptView::HandleKey(QKeyEvent& event) {
    CIntellisenseLists* lists = scriptwords::Lists();
    switch (event.key()) {
        // Refreshes the cache shared by the whole application, which is also where F4 takes its
        // names from. It needs no word lists.
        case Qt::Key_F7: CCalculablePropertyCache::GetApplicationCache().Refresh(); return true;
        case Qt::Key_F4:
            // Shift+F4 does the same as F9; plain F4 lists the calculable properties.
            if ((event.modifiers() & Qt::ShiftModifier) != 0) {
                ShowEditedNodeNames();
            } else {
                const kestrel::NarrowString& names = CCalculablePropertyCache::GetApplicationCache().GetPropertyNames();
                ShowNamesList(orEmpty(&names));
            }
            return true;
        case Qt::Key_F9: ShowEditedNodeNames(); return true;
        case Qt::Key_F5:
            if (lists != nullptr) {
                ShowNamesList(orEmpty(&lists->VBScript().functions));
            }
            return true;
        case Qt::Key_F6:
            // The tree is null until InitializeEditor has run, and again if it was destroyed
            // elsewhere, since the QPointer then clears itself.
            if (m_tree != nullptr) {
                m_tree->ShowAtCaret(Control().viewport()->rect(), &Control());
            }
            return true;
        default: break;
    }
    return MovesInCallTip(event) || CScintillaView::HandleKey(event);
}

// ---- XML

void CXMLView::InitializeEditor(bool greyBackground) {
    SetLanguageName(u"XML");
    // Passes no keywords; the colours depend on the lexer's styles alone.
    setUp(*this, QStringLiteral("XML"), nullptr, greyBackground);
}

// Here the default style leaves colours and size at -1, unlike in the other tables, and only
// comments name a font and a size of their own.
void CXMLView::GetStyleTable(ScintillaStyleTable& table) {
    table = {
        {32, -1, -1, 2, -1, u"Default"},
        {12, 0xFF0000, -1, 1, -1, u"XML Start"}, {13, 0xFF0000, -1, 1, -1, u"XML End"},
        {9, 0x008000, -1, 1, 8, u"Comment", u"Comic Sans MS"}, {5, 0xFF0000, -1, 1, -1, u"Number"},
        {1, 0x0000FF, -1, 1, -1, u"Tag"}, {11, 0x0000FF, -1, 1, -1, u"Tag End"},
        {3, 0xFF0000, -1, 1, -1, u"Attribute"}, {6, 0x8000FF, -1, 2, -1, u"Double String"},
        {7, 0x8000FF, -1, 2, -1, u"Single String"}, {17, 0xFF8000, -1, 1, -1, u"CDATA"},
    };
}

// An empty or unknown name gives the plain view, and so does VBScript, which has no type name
// here. The view is only constructed: the caller still has to run InitializeEditor. A parent takes
// ownership; without one the caller has it.
CScintillaView* CreateViewForType(const kestrel::WideString& typeName, QWidget* parent) {
    if (sameLanguageFolded(typeName, u"PerlScriptType")) {
        return new CPerlView(parent);
    }
    if (sameLanguageFolded(typeName, u"PythonScriptType")) {
        return new CPythonView(parent);
    }
    if (sameLanguageFolded(typeName, u"JavaScriptType")) {
        return new CJavaScriptView(parent);
    }
    if (sameLanguageFolded(typeName, u"XMLDocumentType")) {
        return new CXMLView(parent);
    }
    return new CScintillaView(parent);
}
