// The script and text views offscreen against the stand-in: text in and out, braces, the find
// dialog, the KestrelScript view's typing aids and function keys, the language views, printing.
#include <gtest/gtest.h>

#include "editor/Qsci.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <fstream>
#include <regex>
#include <string>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/ConnectionDataSource.h"
#include "connection/model/ServerList.h"
#include "editor/EditorPrinter.h"
#include "editor/EditorView.h"
#include "editors/ui/GoToLineDlg.h"
#include "editors/ui/IntelliTree.h"
#include "editors/ui/KestrelScriptView.h"
#include "editors/ui/LanguageViews.h"
#include "editors/ui/ScintillaFindReplaceDlg.h"
#include "editors/ui/ScriptWords.h"
#include "editor/KestrelScriptLexer.h"
#include "editors/model/HtmlHelpText.h"
#include "editors/ui/ViewHTML.h"
#include "editors/ui/TextDlg.h"
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>
#include "dialogs/ui/SaveComponentDLG.h"
#include "dialogs/tests/DialogDriver.h"
#include "shell/model/ComponentLookups.h"
#include "shell/model/WyvNetDocShellServices.h"
#include "grids/model/CalculablePropertyCache.h"
#include "shell/model/IntellisenseLists.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "shell/tests/ServerDataFixture.h"

namespace {

using shelltest::arrayList;

// Failures of the lists' reads are counted; none is expected.
class CountingUI : public iShellUI {
public:
    // The fixture's destructor expects this count to be 0, so a failed read shows up even in a
    // test that never looks at the lists.
    void ShowExceptionDialog(kestrel::Exception&) override { ++reports; }
    void PostLostSession() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    int reports = 0;
};

// The tests lean on these exact names: "He" must complete to Height, "Clamp(" must find its
// signature, and POSIX must appear as an object of its own beside Functions.
standin::Scenario scriptScenario() {
    standin::Scenario s = shelltest::designerServer("9.0");
    s.database.calculableCategories = {{"Size", {"Width", "Height"}}};
    s.database.dataObjects = {
        {"ExpKeyWords", arrayList({{"Keywords", {"while", "loop", "end"}}})},
        {"KestrelScriptFunctions", arrayList({{"Functions", {"Number Clamp(x, lo, hi)"}}})},
        {"PerlKeyWords", arrayList({{"Keywords", {"my"}}})},
        {"PerlFunctions", arrayList({{"Functions", {"length(EXPR)"}}, {"POSIX", {"num floor(x)"}}})},
        {"PythonKeywords", arrayList({{"Keywords", {"def"}}})},
        {"PythonFunctions", arrayList({{"Functions", {"abs(x)"}}})},
        {"VBFunctions", arrayList({{"Functions", {"MsgBox"}}})},
        {"VBKeyWords", arrayList({{"Keywords", {"Dim"}}})},
    };
    return s;
}

class ScriptViews : public testing::Test {
protected:
    ScriptViews() : server(scriptScenario()) {
        primary = shelltest::logOnPrimary(server);
        lists = std::make_unique<CIntellisenseLists>(ConnectionDataSource(primary.get()), ui);
        // The script words get a plain pointer and the fixture keeps ownership, so the pointer has
        // to be cleared before lists is destroyed.
        scriptwords::SetLists(lists.get());
        // Collects the text of each message box for the tests to compare. The lambda holds this,
        // so it must not stay registered after the fixture is gone.
        appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes << box.text(); });
    }
    ~ScriptViews() override {
        EXPECT_EQ(ui.reports, 0);
        appframe::MessageBox::setAnswerer(nullptr);
        scriptwords::SetLists(nullptr);
        // The property cache and the server list are reached through static accessors and would
        // otherwise carry one test's data into another.
        CCalculablePropertyCache::GetApplicationCache().Clear();
        CQNServerList::GetInstance().Clear();
    }

    // Sets the view up in the order the tests rely on: the editor is initialised before it gets
    // its text, and the view is shown and focused before a test types into it.
    template <class View>
    std::unique_ptr<View> shown(const char16_t* text = u"") {
        auto view = std::make_unique<View>();
        view->resize(500, 300);
        view->InitializeEditor(false);
        view->SetText(kestrel::WideString(text));
        view->show();
        view->activateWindow();
        view->setFocus();
        return view;
    }

    // Sends a press and a release per character to the inner control, not to the view around it.
    // Indentation, lists and tips answer to typing, so tests of those go through here and not
    // through SetText.
    static void type(CScintillaView& view, const QString& text) { QTest::keyClicks(&view.Control(), text); }
    static void key(CScintillaView& view, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&view.Control(), k, mods);
    }
    // The text as the view hands it out, with lone line feeds. Positions in the tests count the
    // control's own text, where a line end is two characters.
    static QString textOf(const CScintillaView& view) { return appframe::toQString(view.GetText()); }
    static QString line(const CScintillaView& view, int n) { return view.Control().text(n); }
    // Turns a menu into strings that can be compared whole: "-" for a separator and " (grey)"
    // after a disabled item.
    static QStringList menuTexts(QMenu& menu) {
        QStringList texts;
        for (QAction* action : menu.actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (grey)"));
        }
        return texts;
    }
    // Counts what the server has received since the fixture began, logon included, so callers
    // compare a count before an action with one after it.
    int requests(const std::string& operation) const {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == operation ? 1 : 0;
        }
        return count;
    }

    // Members are destroyed in reverse order: lists goes before the ui and the primary it was
    // built with, and the server goes last. Keep this order when adding a member.
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    CountingUI ui;
    std::unique_ptr<CIntellisenseLists> lists;
    QStringList boxes;
};

// Counts page objects in the raw bytes of the file. This relies on their dictionaries standing
// uncompressed in it.
int pdfPages(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string pdf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The last class needs one more character that is not "s", so the "/Type /Pages" node that
    // groups the pages is not counted as a page.
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// The text dialog's information panel: a Perl text (its type name in any case) lists what the
// server's Perl catalog offers in place of the view; an XML text has no such panel.
TEST_F(ScriptViews, ThePerlTextDialogListsTheCatalogAndAnXmlTextHasNoPanel) {
    CTextDlg perl(kestrel::WideString(u"print 1"), kestrel::WideString(u"Script"), kestrel::WideString(u"perlscripttype"),
                  nullptr);
    perl.Create();
    perl.show();
    // Lets pending show and layout events run before visibility is tested.
    QCoreApplication::processEvents();
    QToolButton* info = perl.ToolButton(CEditorBaseDlg::IDC_INFO);
    ASSERT_TRUE(info->isVisible());
    info->click();
    QTreeWidget* tree = perl.GetInfoTree();
    EXPECT_TRUE(tree->isVisible());
    EXPECT_FALSE(perl.GetView()->isVisible()) << "the panel takes the view's place";
    QStringList rows;
    // The iterator walks the tree flat, parents first. The depth is recovered by climbing to the
    // root and written as two blanks a level.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) {
            ++depth;
        }
        rows << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    // "Functions" stays at the root while "POSIX" goes below Objects. Globals is listed although
    // the scenario gives Perl none, and the Perl keyword "my" does not appear in the tree.
    EXPECT_EQ(rows.join(QLatin1Char('|')).toStdString(), "Objects|  POSIX|    num floor(x)|Functions|  length(EXPR)|Globals")
        << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(perl.findChild<QPlainTextEdit*>()->toPlainText().startsWith(QStringLiteral("Perl Functions are available")));
    // The same button works as a toggle: a second click brings the view back and hides the tree.
    info->click();
    EXPECT_TRUE(perl.GetView()->isVisible());
    EXPECT_FALSE(tree->isVisible());
    perl.OnCancel();

    // The same steps with another type name; besides the hidden button, the tree must have stayed
    // empty.
    CTextDlg xml(kestrel::WideString(u"<a/>"), kestrel::WideString(u"Document"), kestrel::WideString(u"XMLDocumentType"),
                 nullptr);
    xml.Create();
    xml.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(xml.ToolButton(CEditorBaseDlg::IDC_INFO)->isVisible());
    EXPECT_EQ(xml.GetInfoTree()->topLevelItemCount(), 0);
    xml.OnCancel();
}

}  // namespace

TEST_F(ScriptViews, TextGoesInWithCarriageReturnLineFeedsAndComesOutWithLineFeeds) {
    struct Row {
        kestrel::WideString in;
        QString inside;
        QString out;
        const char* proves;
    };
    const Row rows[] = {
        {kestrel::WideString(), QString(), QString(), "null empties the control"},
        {kestrel::WideString(u""), QString(), QString(), "an empty text too"},
        {kestrel::WideString(u"a\nb\rc\r"), QStringLiteral("a\r\nb\r\nc"), QStringLiteral("a\nb\nc"),
         "lone line feeds and returns become pairs, a final return goes"},
        {kestrel::WideString(u"x \u2013 \u2014 \u201Cq\u201D \u2018s\u2019"), QStringLiteral("x - - \"q\" 's'"),
         QStringLiteral("x - - \"q\" 's'"), "dashes and curly quotes as ASCII"},
    };
    // Starts with some text, so that the first row, a null string, has something to erase. One
    // view then serves all the rows in turn.
    auto view = shown<CScintillaView>(u"old text");
    for (const Row& row : rows) {
        view->SetText(row.in);
        EXPECT_EQ(view->Control().documentText(), row.inside) << row.proves;
        EXPECT_EQ(textOf(*view), row.out) << row.proves;
    }
}

TEST_F(ScriptViews, TheLongestLineSetsTheScrollRangeAndTheCaretStaysInTheText) {
    // The longest line is the eighth of nine, so a width taken from the first or the last line
    // alone would be too small.
    auto view = shown<CScintillaView>(u"1\n2\n3\n4\n5\n6\n7\nthe longest line of them all, line seven\n9");
    // The control measures the line itself, which keeps the check independent of the font the
    // machine offers.
    const long longest = view->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 32, "the longest line of them all, line seven");
    EXPECT_GE(view->SendScintilla(QsciScintillaBase::SCI_GETSCROLLWIDTH), longest);
    EXPECT_EQ(view->GetCaretPosition(), 0);
    // Positions outside the text are clamped to its ends and not refused: -5 gives 0 and 10,000
    // gives the end.
    view->SetCaretPosition(-5);
    EXPECT_EQ(view->GetCaretPosition(), 0);
    view->SetCaretPosition(10'000);
    // The text is plain ASCII, so its length in characters equals the byte position at its end,
    // line-end pairs included.
    EXPECT_EQ(view->GetCaretPosition(), static_cast<int>(view->Control().documentText().size()));
}

// HighlightBraces returns the position of the brace and that of its match, with -1 where there is
// none. In "f(a)" the caret at 4 stands just after the ")" at 3, whose partner is at 1; in "f(a"
// the "(" at 1 has no partner.
TEST_F(ScriptViews, TheBraceNextToTheCaretAndItsMatchAreHighlighted) {
    struct Row {
        const char16_t* text;
        int caret;
        std::pair<int, int> braces;
        const char* proves;
    };
    const Row rows[] = {
        {u"f(a)", 4, {3, 1}, "after the closing parenthesis: it and its opening"},
        {u"f(a", 2, {1, -1}, "an unmatched one is a bad brace"},
        {u"f a", 2, {-1, -1}, "no brace: cleared"},
        {u"", 0, {-1, -1}, "no text: cleared"},
    };
    auto view = shown<CScintillaView>();
    for (const Row& row : rows) {
        view->SetText(kestrel::WideString(row.text));
        view->SetCaretPosition(row.caret);
        EXPECT_EQ(view->HighlightBraces(), row.braces) << row.proves;
    }
}

TEST_F(ScriptViews, FindOpensWithTheSelectionAndReplaceSwitchKeepsTheTextAndOptions) {
    auto view = shown<CScintillaView>(u"one two one");
    view->SetSelectionRange(4, 7);
    key(*view, Qt::Key_F, Qt::ControlModifier);
    // A guarded pointer, because switching to Replace may delete this dialog. It then turns null,
    // and the later check accepts either a deleted or a hidden one.
    QPointer<CScintillaFindReplaceDlg> find = view->FindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->IsFindOnly());
    EXPECT_EQ(appframe::toQString(find->FindText()), QStringLiteral("two"));
    EXPECT_EQ(find->Item(CScintillaFindReplaceDlg::IDC_REPLACEALL), nullptr) << "Find has no Replace All";
    // Set before the switch, to show that the option is carried over along with the text.
    static_cast<QCheckBox*>(find->Item(CScintillaFindReplaceDlg::IDC_MATCHCASE))->setChecked(true);
    static_cast<QPushButton*>(find->Item(CScintillaFindReplaceDlg::IDC_GOREPLACE))->click();
    // Polls, since the other dialog need not exist yet when the click returns.
    QTRY_VERIFY(view->FindDialog() != nullptr && !view->FindDialog()->IsFindOnly());
    // Fetched afresh; the earlier pointer belongs to the Find dialog.
    CScintillaFindReplaceDlg* replace = view->FindDialog();
    EXPECT_EQ(appframe::toQString(replace->FindText()), QStringLiteral("two"));
    EXPECT_TRUE(replace->MatchCase());
    QTRY_VERIFY(find == nullptr || !find->isVisible());

    // The selection from the start of the test would otherwise decide where the search begins.
    view->SetCaretPosition(0);
    ASSERT_TRUE(view->FindNextFromDialog(kestrel::WideString(u"one"), false, false));
    EXPECT_EQ(view->GetSelectionRange(), std::make_pair(0, 3));
    // F3 repeats the last search from the end of the selection at 3, passes over "two" and selects
    // the second "one", from 8 to 11.
    key(*view, Qt::Key_F3);
    EXPECT_EQ(view->GetSelectionRange(), std::make_pair(8, 11)) << "F3 goes on to the next match";
}

TEST_F(ScriptViews, ReplaceAllInTheSelectionReplacesOnlyWhatLiesInsideAndSaysSo) {
    auto view = shown<CScintillaView>(u"ab ab ab ab");
    // Covers the second and third "ab", at 3 to 5 and 6 to 8. The first replacement adds a
    // character and pushes the third "ab" to 7 to 9, past the old end of 8, so the end of the
    // range must move with the text for both to be replaced.
    view->SetSelectionRange(3, 8);
    key(*view, Qt::Key_H, Qt::ControlModifier);
    CScintillaFindReplaceDlg* dialog = view->FindDialog();
    ASSERT_NE(dialog, nullptr);
    auto* inSelection = static_cast<QCheckBox*>(dialog->Item(CScintillaFindReplaceDlg::IDC_INSELECTION));
    ASSERT_TRUE(inSelection->isEnabled());
    inSelection->setChecked(true);
    // Set explicitly, so the search does not depend on what the dialog took from the selection
    // when it opened.
    static_cast<QLineEdit*>(dialog->Item(CScintillaFindReplaceDlg::IDC_FINDTEXT))->setText(QStringLiteral("ab"));
    static_cast<QLineEdit*>(dialog->Item(CScintillaFindReplaceDlg::IDC_REPLACETEXT))->setText(QStringLiteral("xyz"));
    static_cast<QPushButton*>(dialog->Item(CScintillaFindReplaceDlg::IDC_REPLACEALL))->click();
    EXPECT_EQ(textOf(*view), QStringLiteral("ab xyz xyz ab"));
    // Compares the whole list, so a second message would fail the test too.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("2 replacements were made within the selected text.")});
    // Moving the caret drops the selection while the dialog is still open, and its box has to
    // follow at once: greyed, and no longer checked.
    view->SetCaretPosition(0);
    EXPECT_FALSE(inSelection->isEnabled()) << "no selection: the box greys";
    EXPECT_FALSE(inSelection->isChecked());
}

TEST_F(ScriptViews, KestrelScriptIndentsItsBlocksAndShowsCallTipsOutsideQuotes) {
    auto view = shown<CKestrelScriptView>();
    type(*view, QStringLiteral("while x"));
    key(*view, Qt::Key_Return);
    EXPECT_EQ(line(*view, 1), QStringLiteral("\t"));
    // The tip comes from the server's catalog in the scenario; the opening parenthesis after a
    // known name brings it up.
    type(*view, QStringLiteral("y = Clamp("));
    ASSERT_TRUE(view->Control().callTipShown());
    EXPECT_EQ(view->Control().callTipText(), QStringLiteral("Number Clamp(x, lo, hi)"));
    const int caret = view->GetCaretPosition();
    // Left then Right must end where they began. If the open tip swallowed a key, or a key were
    // handled twice, the caret would be off or the tip closed.
    key(*view, Qt::Key_Left);
    key(*view, Qt::Key_Right);
    EXPECT_EQ(view->GetCaretPosition(), caret) << "the arrows move the caret once each while the tip is open";
    EXPECT_TRUE(view->Control().callTipShown());
    // The call is still open after this text, so the tip has to stay for the parameters to come.
    type(*view, QStringLiteral("\"a,b\""));
    EXPECT_TRUE(view->Control().callTipShown()) << "the quoted comma moves nothing";
    type(*view, QStringLiteral(")"));
    EXPECT_FALSE(view->Control().callTipShown()) << "a closing parenthesis outside quotes closes the tip";
    type(*view, QStringLiteral("Nothing("));
    EXPECT_FALSE(view->Control().callTipShown()) << "an unknown name has no tip";
}

TEST_F(ScriptViews, KestrelScriptFunctionKeysListTheServersNamesAndReloadThem) {
    auto view = shown<CKestrelScriptView>();
    // Height comes from the scenario's "Size" category of calculable properties, which also holds
    // Width; the typed "He" picks it out.
    type(*view, QStringLiteral("x = He"));
    key(*view, Qt::Key_F4);
    ASSERT_TRUE(view->Control().completionListShown());
    EXPECT_EQ(view->Control().currentCompletion(), QStringLiteral("Height")) << "the primary's names, the typed part chosen";
    // Closes the list first, so that F6 goes to the view and not to an open list.
    view->Control().cancelCompletionList();
    key(*view, Qt::Key_F6);
    ASSERT_NE(view->GetIntelliTree(), nullptr);
    EXPECT_TRUE(view->GetIntelliTree()->isVisible());
    view->GetIntelliTree()->Close(true);
    // Filling the F4 list may already have asked the server, so just the difference made by F7
    // counts.
    const int before = requests("GetCalculableProperties");
    key(*view, Qt::Key_F7);
    EXPECT_EQ(requests("GetCalculableProperties"), before + 1) << "F7 asks the server again";
}

// KestrelScript's own keywords and built-in functions are coloured and offered beside the server's:
// F5 and Ctrl+Space list them for the word typed, and the text shows them in their styles.
TEST_F(ScriptViews, KestrelScriptOffersAndColoursTheLanguagesWordsBesideTheServers) {
    // Both keys have to offer the same words, so the same steps run for each in a new view.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* proves;
    } keys[] = {
        {Qt::Key_F5, Qt::NoModifier, "F5, Keywords and Functions"},
        {Qt::Key_Space, Qt::ControlModifier, "Ctrl+Space"},
    };
    for (const auto& row : keys) {
        SCOPED_TRACE(row.proves);
        auto view = shown<CKestrelScriptView>();
        // "foreach" and "calculate" are not in the scenario's catalogs, so the language itself
        // must supply them; "Clamp" comes from the server. Each word is typed in part and the list
        // must choose the whole.
        for (const auto& [typed, offered] : {std::pair{"forea", "foreach"}, std::pair{"calcul", "calculate"},
                                             std::pair{"Cla", "Clamp"}}) {
            view->SetText(kestrel::WideString(u""));
            type(*view, QString::fromLatin1(typed));
            key(*view, row.key, row.modifiers);
            ASSERT_TRUE(view->Control().completionListShown()) << typed;
            EXPECT_EQ(view->Control().currentCompletion(), QString::fromLatin1(offered));
            // An open list would take part in the next round's typing.
            view->Control().cancelCompletionList();
        }
    }
    // "foreach" starts at 0, "calculate" at 8, "Clamp" at 18 and the plain name x at 24; the
    // positions checked below are these starts.
    auto view = shown<CKestrelScriptView>(u"foreach calculate(Clamp(x)) end");
    const auto styleAt = [&view](int position) {
        // Colours the text before asking, since the control otherwise styles it when it needs to,
        // for example on painting, and an earlier style could be read.
        view->Control().recolor();
        return static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
    };
    EXPECT_EQ(styleAt(0), editor::KestrelScriptLexer::Keyword) << "the language's keyword the server did not list";
    EXPECT_EQ(styleAt(8), editor::KestrelScriptLexer::Function) << "a built-in function";
    EXPECT_EQ(styleAt(18), editor::KestrelScriptLexer::Function) << "the server's function";
    EXPECT_EQ(styleAt(24), editor::KestrelScriptLexer::Variable);
}

// The JavaScript view's lists mark functions "?1" and properties "?2": the user sees the entries'
// names with the view's image for each kind, and a completion inserts the name alone.
TEST_F(ScriptViews, AJavaScriptListShowsItsImagesBesideTheNames) {
    auto view = shown<CJavaScriptView>(u"x = le");
    // Puts the caret behind the "le" of "x = le", the word that the list completes.
    view->Control().setCaretOffset(6);
    view->ShowNamesList("alert?1\nlength?2\nplain");
    ASSERT_TRUE(view->Control().completionListShown());
    // Found by its object name, to check what the user sees in the rows and not just the text
    // passed in.
    const auto* list = view->Control().findChild<QListView*>(QStringLiteral("completionList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    const QAbstractItemModel& rows = *list->model();
    ASSERT_EQ(rows.rowCount(), 3);
    const QStringList names{"alert", "length", "plain"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rows.index(row, 0).data().toString(), names[row]);
        // Only the last entry, the one without a mark, may lack an image.
        EXPECT_EQ(rows.index(row, 0).data(Qt::DecorationRole).value<QPixmap>().isNull(), row == 2) << names[row].toStdString();
    }
    EXPECT_NE(rows.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().toImage(),
              rows.index(1, 0).data(Qt::DecorationRole).value<QPixmap>().toImage())
        << "a function's image and a property's differ";
    EXPECT_EQ(view->Control().currentCompletion(), QStringLiteral("length"));
    // Return accepts the chosen entry and adds no line. The name replaces the typed "le", so the
    // text is neither "lelength" nor does it keep the "?2" mark.
    key(*view, Qt::Key_Return);
    EXPECT_EQ(textOf(*view), QStringLiteral("x = length"));
    EXPECT_FALSE(list->isVisible());
}

TEST_F(ScriptViews, KestrelScriptBlockCommentsAndItsMenuByScriptType) {
    auto view = shown<CKestrelScriptView>(u"a\nb\nc");
    view->SetSelectionRange(0, 4);  // ends at the start of line 2
    // Puts the slashes at the very start of each line the selection touches, so "a" and "b" are
    // commented and "c" is left alone.
    view->RunCommand(CKestrelScriptView::CmdBlockComment);
    EXPECT_EQ(textOf(*view), QStringLiteral("//a\n//b\nc"));
    // Here the slashes stand behind two blanks; uncommenting has to find them there and keep the
    // blanks.
    view->SetText(kestrel::WideString(u"  //x"));
    view->SetSelectionRange(0, 5);
    view->RunCommand(CKestrelScriptView::CmdBlockUncomment);
    EXPECT_EQ(textOf(*view), QStringLiteral("  x"));
    // The check is shared by all views, so it is removed again below. With the role granted, the
    // script type alone decides whether the preview is offered.
    scriptwords::SetDeveloperRoleCheck([] { return true; });
    for (const int scriptType : {0, 1}) {
        view->SetScriptType(scriptType);
        const std::unique_ptr<QMenu> menu = view->BuildContextMenu();
        EXPECT_EQ(menuTexts(*menu).contains(QStringLiteral("Show Preview")), scriptType != 0) << scriptType;
        EXPECT_EQ(menuTexts(*menu).last(), scriptType != 0 ? QStringLiteral("Show Preview") : QStringLiteral("Block Uncomment"));
    }
    scriptwords::SetDeveloperRoleCheck(nullptr);
    // The script type is still 1 from the last pass of the loop, so the item can be missing only
    // because the role check is gone.
    const std::unique_ptr<QMenu> menu = view->BuildContextMenu();
    EXPECT_FALSE(menuTexts(*menu).contains(QStringLiteral("Show Preview"))) << "not without the developer role";
}

TEST_F(ScriptViews, LanguageViewsIndentListAndTipAsTheirLanguagesDo) {
    auto python = shown<CPythonView>();
    type(*python, QStringLiteral("x = 1  # note: here"));
    // Return goes through the same kind of rule as the indentation tests, but here the view turns
    // the result into text.
    key(*python, Qt::Key_Return);
    EXPECT_EQ(line(*python, 1), QString()) << "a colon only in the comment adds nothing";
    type(*python, QStringLiteral("if x:"));
    key(*python, Qt::Key_Return);
    EXPECT_EQ(line(*python, 2), QStringLiteral("    ")) << "blanks, not tabs";

    auto vb = shown<CVBScriptView>();
    // After "data." the view offers the members of that name, with the first one chosen. Another
    // name before the dot, as in " other.", gives no list.
    type(*vb, QStringLiteral("data."));
    ASSERT_TRUE(vb->Control().completionListShown());
    EXPECT_EQ(vb->Control().currentCompletion(), QStringLiteral("GetIthPropertyName"));
    vb->Control().cancelCompletionList();
    type(*vb, QStringLiteral(" other."));
    EXPECT_FALSE(vb->Control().completionListShown());
    key(*vb, Qt::Key_F6);
    ASSERT_NE(vb->GetIntelliTree(), nullptr);
    EXPECT_TRUE(vb->GetIntelliTree()->isVisible()) << "F6 opens the completion tree";
    vb->GetIntelliTree()->Close(true);
    vb->SetText(kestrel::WideString(u"Dim x ' note"));
    // Styles the whole text from 0 to its end, so that the styles asked for next are up to date.
    vb->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1L);
    EXPECT_EQ(vb->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0), 3) << "the server's keyword";
    // In "Dim x ' note" the apostrophe is at 6, so position 7 lies inside the comment.
    EXPECT_EQ(vb->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 7), 1) << "the comment";

    auto perl = shown<CPerlView>();
    // The same function the text dialog's tree lists, this time as a tip while typing.
    type(*perl, QStringLiteral("length("));
    ASSERT_TRUE(perl->Control().callTipShown());
    EXPECT_EQ(perl->Control().callTipText(), QStringLiteral("length(EXPR)"));

    auto xml = shown<CXMLView>();
    // XML has neither tips nor indentation: the parenthesis shows nothing and Return starts an
    // empty line.
    type(*xml, QStringLiteral("<a>("));
    EXPECT_FALSE(xml->Control().callTipShown());
    key(*xml, Qt::Key_Return);
    EXPECT_EQ(line(*xml, 1), QString()) << "no indentation";
    const std::unique_ptr<QMenu> menu = xml->BuildContextMenu();
    // The typing above can be undone, so Undo is enabled; with nothing selected, Cut, Copy and
    // Delete are grey.
    EXPECT_EQ(menuTexts(*menu), QStringList({"Undo", "Redo (grey)", "-", "Cut (grey)", "Copy (grey)", "Paste",
                                             "Delete (grey)", "-", "Select All"}));
    xml->Control().setReadOnly(true);
    // A selection in a read-only text leaves Copy and Select All, and the commands that would
    // change the text go grey, Undo included.
    xml->SetSelectionRange(0, 2);
    const std::unique_ptr<QMenu> readOnly = xml->BuildContextMenu();
    EXPECT_EQ(menuTexts(*readOnly), QStringList({"Undo (grey)", "Redo (grey)", "-", "Cut (grey)", "Copy", "Paste (grey)",
                                                 "Delete (grey)", "-", "Select All"}));
}

TEST_F(ScriptViews, PrintingGivesAPageForAShortTextAndOnlyTheSelectionWhenAsked) {
    QString text;
    // Enough lines to need more than one page, which gives the selection print something to be
    // shorter than.
    for (int i = 1; i <= 200; ++i) {
        text += QStringLiteral("line %1\n").arg(i);
    }
    auto view = shown<CScintillaView>();
    view->SetText(appframe::toWideString(text));
    view->SetTitle(kestrel::WideString(u"Notes"));
    QTemporaryDir dir;
    // Prints to a PDF in the temporary folder and returns its page count. The file is read while
    // the printer still exists, so PrintOn must have finished the document when it returns.
    const auto print = [&](const char* name, bool selectionOnly) {
        editor::EditorPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(view->PrintOn(printer, selectionOnly));
        EXPECT_EQ(printer.docName(), QStringLiteral("Notes"));
        return pdfPages(dir.filePath(QString::fromUtf8(name)));
    };
    const int whole = print("whole.pdf", false);
    EXPECT_GT(whole, 1);
    view->SetSelectionRange(0, 20);
    EXPECT_EQ(print("selection.pdf", true), 1);
    view->SetText(kestrel::WideString(u"short"));
    EXPECT_EQ(print("short.pdf", false), 1);
}

// The page setup dialog's top margin in inches as it shows it, whatever unit it shows.
double pageSetupTopInches(QDialog& dialog) {
    auto* top = dialog.findChild<QDoubleSpinBox*>("topMargin");
    auto* unit = dialog.findChild<QComboBox*>("unitCombo");
    // This check does not stop the function, which must return a value, so the lines below test
    // the pointers again before using them.
    EXPECT_TRUE(top != nullptr && unit != nullptr);
    const QString shown = unit != nullptr ? unit->currentText() : QString();
    // Units in one inch: a field showing 18.29 mm gives 18.29 / 25.4 = 0.72. A unit not named here
    // is read as inches.
    const double perInch = shown.contains("mm") ? 25.4 : shown.contains("cm") ? 2.54 : shown.contains("pt") ? 72.0 : 1.0;
    return top != nullptr ? top->value() / perInch : 0.0;
}

// Every view's menu ends with "Page Setup..."; the dialog starts from the view's margins, OK keeps
// what the user set for the view's prints (a deeper top margin gives more pages), Cancel nothing.
TEST_F(ScriptViews, PageSetupFromTheMenuSetsTheMarginsTheViewPrintsWith) {
    QString text;
    for (int i = 1; i <= 200; ++i) {
        text += QStringLiteral("line %1\n").arg(i);
    }
    auto view = shown<CScintillaView>();
    view->SetText(appframe::toWideString(text));
    auto kestrelView = shown<CKestrelScriptView>();
    // Checks the base class and a derived view with a menu of its own, as the entry must come last
    // in both.
    for (CScintillaView* each : {view.get(), static_cast<CScintillaView*>(kestrelView.get())}) {
        // ContextMenu is the menu with the page setup entry at its end; BuildContextMenu, used in
        // other tests, gives the view's items without it.
        const std::unique_ptr<QMenu> menu = each->ContextMenu();
        ASSERT_GE(menu->actions().size(), 2);
        EXPECT_TRUE(menu->actions().at(menu->actions().size() - 2)->isSeparator());
        EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Page Setup..."));
        EXPECT_EQ(menu->actions().last()->data().toInt(), CScintillaView::CmdPageSetup);
    }
    QTemporaryDir dir;
    // Prints the whole text with the view's present margins, so calls before and after a change
    // can be compared.
    const auto pages = [&](const char* name) {
        editor::EditorPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(view->PrintOn(printer, false));
        return pdfPages(dir.filePath(QString::fromUtf8(name)));
    };
    const int before = pages("before.pdf");

    // Prepares the reply to the next dialog and has to be called before the command, which does
    // not return while the dialog is open. The result goes through the pointer, whose target must
    // live until then.
    const auto answer = [](double topInches, QDialogButtonBox::StandardButton button, double* shownTop) {
        dialogtest::whenModal([=](QDialog& dialog) {
            ASSERT_NE(qobject_cast<QPageSetupDialog*>(&dialog), nullptr);
            *shownTop = pageSetupTopInches(dialog);
            auto* top = dialog.findChild<QDoubleSpinBox*>("topMargin");
            // Scales the field in its own unit, whichever that is: 18.29 mm * 4.0 / 0.72 is about
            // 101.6 mm, or 4 inches.
            top->setValue(top->value() * topInches / *shownTop);
            dialogtest::click(dialog.findChild<QDialogButtonBox*>()->button(button));
        });
    };
    double shownTop = 0;
    // Cancels after changing the field, to show that the changed value is not taken over.
    answer(4.0, QDialogButtonBox::Cancel, &shownTop);
    // The command counts as handled even when the user cancels, so it returns true here as well.
    ASSERT_TRUE(view->RunCommand(CScintillaView::CmdPageSetup));
    EXPECT_NEAR(shownTop, 0.72, 0.01) << "the view's own margins at first";
    // The view keeps its margins in thousandths of an inch, so 720 is the 0.72 the dialog showed.
    EXPECT_EQ(view->PageMargins(), (std::array<int, 4>{720, 720, 720, 720})) << "cancelled";

    answer(4.0, QDialogButtonBox::Ok, &shownTop);
    ASSERT_TRUE(view->RunCommand(CScintillaView::CmdPageSetup));
    // Index 1 is the top margin. The tolerance of 10, a hundredth of an inch, allows for rounding
    // in the dialog's unit.
    EXPECT_NEAR(view->PageMargins()[1], 4000, 10);
    EXPECT_NEAR(view->PageMargins()[0], 720, 10);
    EXPECT_GT(pages("after.pdf"), before) << "the deeper top margin leaves less room on each page";

    answer(4.0, QDialogButtonBox::Cancel, &shownTop);
    ASSERT_TRUE(view->RunCommand(CScintillaView::CmdPageSetup));
    EXPECT_NEAR(shownTop, 4.0, 0.01) << "opened again on what was kept";
}

TEST_F(ScriptViews, TheHelpEditorWrapsTheSelectionAndInsertsEscapedLinks) {
    auto view = shown<CViewHTML>(u"abc");
    view->SetSelectionRange(0, 3);
    view->RunCommand(htmlhelp::CmdBold);
    EXPECT_EQ(textOf(*view), QStringLiteral("<strong>abc</strong>"));
    view->SetText(kestrel::WideString(u""));
    // With nothing selected the command inserts an empty pair of tags, and typing shows where the
    // caret was left.
    view->RunCommand(htmlhelp::CmdBold);
    type(*view, QStringLiteral("x"));
    EXPECT_EQ(textOf(*view), QStringLiteral("<strong>x</strong>")) << "the caret lands between the tags";

    struct Row {
        const char* address;
        const char* text;
        QString inserted;
    };
    // The address sits in a quoted string inside a script link, so its backslashes are doubled.
    // The apostrophe becomes %5C%27, which decodes to a backslash and an apostrophe and so does
    // not end the string. An empty address or an empty text inserts nothing, even on OK.
    const Row rows[] = {
        {"C:\\docs\\it's.htm", "Guide",
         QStringLiteral("<a href=\"javascript:DoLink('C:\\\\docs\\\\it%5C%27s.htm')\">Guide</a>")},
        {"", "Guide", QString()},
        {"http://x", "", QString()},
    };
    for (const Row& row : rows) {
        view->SetText(kestrel::WideString(u""));
        // Registered before the command runs, because the dialog blocks until it is answered.
        dialogtest::whenModal([&](QDialog& dialog) {
            auto& link = static_cast<CHttpLinkDlg&>(dialog);
            EXPECT_EQ(link.windowTitle(), QStringLiteral("HTTP Link"));
            link.GetAddressEdit()->setText(QString::fromUtf8(row.address));
            link.GetLinkTextEdit()->setText(QString::fromUtf8(row.text));
            dialogtest::click(link.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        view->RunCommand(htmlhelp::CmdHttpLink);
        EXPECT_EQ(textOf(*view), row.inserted) << row.address << " / " << row.text;
    }

    view->SetText(kestrel::WideString(u"abc"));
    // With text selected, the commands that wrap it stay enabled, while those that would insert a
    // skeleton are grey.
    view->SetSelectionRange(0, 1);
    const std::unique_ptr<QMenu> menu = view->BuildContextMenu();
    const QStringList items = menuTexts(*menu);
    EXPECT_TRUE(items.contains(QStringLiteral("Bulleted List (grey)"))) << "no skeletons over a selection";
    EXPECT_TRUE(items.contains(QStringLiteral("Bold <strong>")));
}

TEST_F(ScriptViews, ALinkToAComponentTheServerDoesNotKnowSaysSoAndGivesNoIdentity) {
    CComponentLookups lookups(ui);
    CWyvNetDocShellServices services(lookups, nullptr);
    // A plain pointer to a local object, so it has to be reset before this test returns.
    iWyvNetDocServices::Set(&services);
    auto view = shown<CViewHTML>(u"see");
    view->SetSelectionRange(0, 3);
    dialogtest::whenModal([](QDialog& dialog) {
        auto& chooser = static_cast<CSaveComponentDLG&>(dialog);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Create Link to Component"));
        auto* text = static_cast<QLineEdit*>(chooser.GetDlgItem(CSaveComponentDLG::IDC_LINK_TEXT));
        EXPECT_EQ(text->text(), QStringLiteral("see")) << "the selection is the link's text";
        EXPECT_FALSE(chooser.GetDlgItem(CSaveComponentDLG::IDC_SUMMARY)->isVisible());
        // Folder and name together make the path in the message, joined by a backslash. The
        // scenario has no component at that path.
        static_cast<QLineEdit*>(chooser.GetDlgItem(CSaveComponentDLG::IDC_FOLDER))->setText(QStringLiteral("Components"));
        static_cast<QLineEdit*>(chooser.GetDlgItem(CSaveComponentDLG::IDC_NAME))->setText(QStringLiteral("Nowhere"));
        dialogtest::click(chooser.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    view->RunCommand(htmlhelp::CmdComponentLink);
    // Exactly one message, and after it the selected text stands unchanged.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Unable to find component Components\\Nowhere")});
    EXPECT_EQ(textOf(*view), QStringLiteral("see")) << "no link without an identity";
    iWyvNetDocServices::Set(nullptr);
}

TEST_F(ScriptViews, TheEditorsKeysStayInTheEditorAndGoToLineMovesTheCaret) {
    QWidget frame;
    // Owned by its parent, the frame, hence no smart pointer. The view needs a window around it
    // here, because the frame's shortcuts are what the keys could wrongly reach.
    auto* view = new CScintillaView(&frame);
    view->InitializeEditor(false);
    view->SetText(kestrel::WideString(u"one\ntwo\nthree"));
    frame.resize(400, 300);
    frame.show();
    frame.activateWindow();
    view->setFocus();
    // Shortcuts fire only in the active window. Without this wait a count of 0 might just mean
    // that the frame was not active yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    int frameShortcuts = 0;
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_N)}) {
        auto* shortcut = new QShortcut(keys, &frame);
        QObject::connect(shortcut, &QShortcut::activated, [&frameShortcuts] { ++frameShortcuts; });
    }
    // Sent to the inner control, from where an unhandled key could trigger the frame's shortcut of
    // the same keys.
    key(*view, Qt::Key_S, Qt::ControlModifier);
    key(*view, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(frameShortcuts, 0) << "swallowed by the editor";
    EXPECT_EQ(textOf(*view), QStringLiteral("one\ntwo\nthree")) << "and nothing typed";

    dialogtest::whenModal([](QDialog& dialog) {
        auto& goTo = static_cast<CGoToLineDlg&>(dialog);
        // The dialog counts lines from 1 and opens on the caret's line, here the first.
        EXPECT_EQ(goTo.GetEdit()->value(), 1);
        EXPECT_EQ(goTo.GetEdit()->maximum(), 32000);
        goTo.GetEdit()->setValue(3);
        dialogtest::click(goTo.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    key(*view, Qt::Key_G, Qt::ControlModifier);
    // "one" and "two" take 3 characters each and their line ends 2 each, so the third line starts
    // at 10.
    EXPECT_EQ(view->GetCaretPosition(), 10) << "the start of the third line (line ends are pairs inside)";
}

TEST_F(ScriptViews, AStyleFacePassesAsUtf8WhateverItsCharacters) {
    auto view = shown<CScintillaView>();
    // The face mixes ASCII with characters of two and three bytes in UTF-8, so a conversion
    // through a local code page would lose some of them.
    view->SetStyle(5, -1, -1, u"Schrift \u03A9\u4E2D", 1, -1);
    // Large enough for the 13 bytes of the name and its closing zero; the control writes into this
    // buffer without being told its size.
    char face[64] = {};
    view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, 5, face);
    EXPECT_EQ(QString::fromUtf8(face), QStringLiteral("Schrift \u03A9\u4E2D"));
}
