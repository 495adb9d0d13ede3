// The completion popup of calculable property names over an offscreen editor: which categories it
// lists, which it selects for the partial word, where it opens and what it writes.
#include <gtest/gtest.h>

#include "editor/Qsci.h"

#include <QtTest/QTest>

#include <initializer_list>

#include "editors/ui/IntelliTree.h"
#include "kestrel/StringArrayValue.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Exercises a CIntelliTree over a property collection that the fixture owns and an editor whose
// caret decides what the popup selects and where it opens. SetUp fills the collection before
// FillCategories, which gets at it through the callback given to the tree. Most tests then put
// text into the editor, show the popup at the caret and read the selection, the word's bounds or
// the geometry, or send it keys and clicks. Loops that open it repeatedly close it between rounds.
class CompletionTree : public ::testing::Test {
protected:
    void SetUp() override {
        // This name and "FO_10" both match "fo_1" when case is ignored, and they are defined in
        // the opposite of their sorted order. A selection of "FO_10" therefore shows that the list
        // is sorted and not kept in order of definition.
        category(u"fo_1x", {u"alpha", u"beta"});
        category(u"Zed", {u"zeta"});
        category(u"FO_10", {u"", u"ten"});  // the empty name is not listed
        category(u"", {u"nameless"});       // a category without a name is not listed
        category(u"Empty", {});             // nor one without names
        editor.resize(400, 300);
        editor.show();
        tree.FillCategories();
    }

    void category(const char16_t* name, std::initializer_list<const char16_t*> names) {
        kestrel::Array<kestrel::WideString> texts;
        for (const char16_t* text : names) {
            texts.add(kestrel::WideString(text));
        }
        categories->define(name, kestrel::StringArrayValue(texts), 0);
    }
    // Puts the text into the editor with the caret at its end and opens the popup.
    void openAfter(const char* text) {
        editor.setText(QString::fromUtf8(text));
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        tree.ShowAtCaret(editor.viewport()->rect(), &editor);
    }
    // Without a current item this is an empty text, so a missing selection fails a comparison
    // instead of following a null pointer.
    QString current() const { return tree.currentItem() != nullptr ? tree.currentItem()->text(0) : QString(); }
    // Searches the top level only, as the recursive flag is not given, and needs the name in the
    // case in which it is listed.
    QTreeWidgetItem* top(const char* text) const {
        const QList<QTreeWidgetItem*> found = tree.findItems(QString::fromUtf8(text), Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Declared before the tree and so destroyed after it, because the tree's callback reads this
    // member.
    kestrel::Ptr<CPropertyCollection> categories{CPropertyCollection::newInstance()};
    QsciScintilla editor;
    CIntelliTree tree{nullptr, [this] { return static_cast<kestrel::iPropertyCollection*>(categories.get()); }};
};

TEST_F(CompletionTree, ListsNamedCategoriesWithNamesEachWaitingToLoad) {
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        // The one "Loading..." child gives a category something to expand before its names are
        // there; expanding puts the names in its place.
        ASSERT_EQ(tree.topLevelItem(i)->childCount(), 1);
        EXPECT_EQ(tree.topLevelItem(i)->child(0)->text(0), QStringLiteral("Loading..."));
    }
    EXPECT_EQ(top(""), nullptr);
    EXPECT_EQ(top("Empty"), nullptr);
    EXPECT_EQ(tree.WidestText(), 5);  // only listed categories count: "nameless" does not
}

TEST_F(CompletionTree, ThePartialWordSelectsItsFirstCategoryInAnyCase) {
    struct Case {
        const char* text;
        const char* selected;
        int wordLength;
    };
    // Letters, digits and "_" make the word; after a blank the first category is chosen.
    for (const Case& row : {Case{"x = fo_1", "FO_10", 4}, Case{"x = FO_1x", "fo_1x", 5}, Case{"x = z", "Zed", 1},
                            Case{"x = ", "FO_10", 0}}) {
        // Cleared so that the selection left by the previous row cannot pass for this one's.
        tree.setCurrentItem(nullptr);
        openAfter(row.text);
        EXPECT_EQ(current().toStdString(), row.selected) << row.text;
        // In "x = fo_1" the word starts at 4 and the caret is at 8, which gives 4. In "x = " both
        // are at 4, which gives 0.
        EXPECT_EQ(tree.CaretPos() - tree.WordStart(), row.wordLength) << row.text;
        tree.Close(true);
    }
}

TEST_F(CompletionTree, ACategoryLoadsItsNamesOnceAndSkipsEmptyOnes) {
    QTreeWidgetItem* ten = top("FO_10");
    ASSERT_NE(ten, nullptr);
    ten->setExpanded(true);
    // One child means that the placeholder is gone and the empty name was skipped.
    ASSERT_EQ(ten->childCount(), 1);
    EXPECT_EQ(ten->child(0)->text(0), QStringLiteral("ten"));
    // The collection now offers two names. Collapsing and expanding again must still show one,
    // which proves that the names are not read a second time.
    category(u"FO_10", {u"ten", u"eleven"});
    ten->setExpanded(false);
    ten->setExpanded(true);
    EXPECT_EQ(ten->childCount(), 1);
}

// Under the caret's line at the left margin: on the last line too, where no line below gives the
// place.
TEST_F(CompletionTree, ItOpensUnderTheCaretLineAlsoOnTheLastLine) {
    for (const char* text : {"x = fo", "x = fo\nmore"}) {
        SCOPED_TRACE(text);
        editor.setText(QString::fromUtf8(text));
        // Position 6 is the end of "x = fo" in both texts: the last line in the first, a line with
        // another below it in the second.
        editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 6UL);
        const long lineTop = editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, 0L);
        const long lineHeight = editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);
        tree.ShowAtCaret(editor.viewport()->rect(), &editor);
        // The line's top plus its height is its lower edge. The 5 pixels from the left hold
        // wherever the caret stands in the line.
        const QPoint expected = editor.viewport()->mapToGlobal(QPoint(5, static_cast<int>(lineTop + lineHeight)));
        EXPECT_EQ(tree.geometry().topLeft(), expected);
        tree.Close(true);
    }
}

TEST_F(CompletionTree, NearTheBottomItOpensAboveTheCaretLineAtTheCaret) {
    // Forty lines are more than an editor 300 pixels high can show, so going to the end of the
    // document leaves the caret line near the lower edge.
    QString lines;
    for (int i = 0; i < 40; ++i) {
        lines += QStringLiteral("line\n");
    }
    editor.setText(lines + QStringLiteral("ab fo"));
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long lineStart = editor.SendScintilla(
        QsciScintillaBase::SCI_POSITIONFROMLINE, editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret));
    const QPoint caretLine(static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, caret)),
                           static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, lineStart)));
    tree.ShowAtCaret(editor.viewport()->rect(), &editor);
    const QPoint expected = editor.viewport()->mapToGlobal(caretLine);
    EXPECT_EQ(tree.geometry().left(), expected.x());
    // Top plus height, because QRect's bottom() is one pixel less. The popup's lower edge meets
    // the top of the caret line.
    EXPECT_EQ(tree.geometry().top() + tree.geometry().height(), expected.y());
}

TEST_F(CompletionTree, KeysAreSwallowedEscapeClosesADoubleClickWritesTheLeaf) {
    openAfter("x = fo_1");
    ASSERT_TRUE(tree.isVisible());
    // Neither key may act: Down leaves the selection where it is, and Return neither closes the
    // popup nor writes anything.
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_TRUE(tree.isVisible());
    EXPECT_EQ(current(), QStringLiteral("FO_10"));
    QTest::keyClick(&tree, Qt::Key_Escape);
    EXPECT_FALSE(tree.isVisible());
    EXPECT_EQ(editor.text(), QStringLiteral("x = fo_1"));

    openAfter("x = fo_1");
    QTreeWidgetItem* category = top("fo_1x");
    // Expanded first, because until then the only child is the placeholder. The names are alpha
    // and beta, so index 1 is beta.
    category->setExpanded(true);
    QTreeWidgetItem* beta = category->child(1);
    tree.setCurrentItem(beta);
    // Sent to the viewport, since visualItemRect answers in its coordinates. The name replaces the
    // partial word "fo_1" and is not added after it.
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(beta).center());
    EXPECT_FALSE(tree.isVisible());
    EXPECT_EQ(editor.text(), QStringLiteral("x = beta"));
}

}  // namespace
