// The dialogs' combos and display control offscreen, in a dialog of the test's own: the folder
// chain as the user sees and chooses it, the coloured item list, the edit's third click, and the
// display page with its links handed to the owner.
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <gtest/gtest.h>

#include "browser/tests/PageClick.h"
#include "dialogs/controls/ui/ComboEditEx.h"
#include "dialogs/controls/ui/ComboInnerEdit.h"
#include "dialogs/controls/ui/ComboPathLookIn.h"
#include "browser/ui/HtmlDisplayCtrl.h"
#include "core/tests/PageAnswer.h"
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "appframe/Text.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace combocontrolstest {
namespace {

using coretest::kPageWaitMs;

std::string textOf(const kestrel::WideString& text) { return appframe::toQString(text).toStdString(); }

// Saves a picture for a person to look at, where the test run asks for them.
void keepPicture(QWidget& widget, const char* name) {
    // Without the variable nothing is saved, and the pause for painting is skipped too.
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        widget.grab().save(QDir(folder).filePath(name));
    }
}

// The entries as the combo shows them: a ">" per level before each name.
std::string shown(const QComboBox& combo) {
    std::string text;
    for (int i = 0; i < combo.count(); ++i) {
        // The level comes from the item's own data, not from its text: levels 0, 1, 2, 0 give
        // "Protocols >A >>B Shared". An item without that data reads as level 0.
        text += (i > 0 ? " " : "") + std::string(static_cast<std::size_t>(combo.itemData(i, CComboPathLookIn::IndentRole).toInt()), '>') +
                combo.itemText(i).toStdString();
    }
    return text;
}

// Opens the combo's list and clicks the entry, as the user chooses one.
void choose(QComboBox& combo, int index) {
    // The assertions here end only this helper, not the test that called it; the caller's own
    // checks still run afterwards.
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // The rectangle is in the viewport's coordinates, so the click has to go to the viewport and
    // not to the list itself.
    const QRect place = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    // The choice is finished once the list has closed; callers check the edit and the owner's
    // notices right after this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, kPageWaitMs));
}

// One object plays the owner for all the controls under test. Their notices go into one list, so
// an empty list proves that none of them reported anything.
class Owners final : public iPathLookInOwner, public iComboEditExOwner, public iHtmlCtrlOwner {
public:
    void OnLookInSelChange(const kestrel::WideString& path) override { told.push_back(textOf(path)); }
    void OnComboSelChange(int index, const kestrel::WideString& text) override {
        // The index comes before the text, so choosing the second item reads "1 Second".
        told.push_back(std::to_string(index) + " " + textOf(text));
    }
    void OnHtmlDocumentComplete(CHtmlCtrl&) override { ++loaded; }
    void OnHtmlLink(CHtmlCtrl&, const kestrel::WideString& link) override { told.push_back(textOf(link)); }

    std::vector<std::string> told;
    int loaded = 0;
};

class ComboControls : public testing::Test {
protected:
    ComboControls() {
        // The controls find the browser profile through these resources, so it is set before a
        // control is made and taken back in the destructor, while the profile still exists.
        resources.profile = &profile;
        dialog.resize(360, 220);
        lookIn = new CComboPathLookIn(&owners, &dialog);
        lookIn->setGeometry(10, 10, 340, 24);
        lookIn->Init();
        // These two top folders fix the indexes used in the tests: a loaded chain is inserted
        // between them, so Protocols\A\B gives Protocols 0, A 1, B 2 and Shared 3.
        lookIn->SetTopLevelDirs({{kestrel::WideString(u"Protocols"), {}}, {kestrel::WideString(u"Shared"), {}}});
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    ~ComboControls() override { resources.profile = nullptr; }

    // Before the dialog, so that a display control's page goes before the browser it stands on.
    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
    // Declared before the dialog and so destroyed after it: the dialog's controls hold this
    // object's address.
    Owners owners;
    QDialog dialog;
    CComboPathLookIn* lookIn;  // the dialog's
};

TEST_F(ComboControls, ThePathListShowsTheChainBelowItsTopFolderAndTheEditThePath) {
    lookIn->Load(kestrel::WideString(u"Protocols\\A\\B"));
    EXPECT_EQ(shown(*lookIn), "Protocols >A >>B Shared");
    // Index 2 is B, the deepest folder of the chain. The list shows a folder by its name alone,
    // while the edit shows the full path.
    EXPECT_EQ(lookIn->currentIndex(), 2);
    EXPECT_EQ(lookIn->currentText().toStdString(), "Protocols\\A\\B");
    EXPECT_TRUE(lookIn->GetInnerEdit()->isReadOnly());
    EXPECT_FALSE(lookIn->itemIcon(1).isNull()) << "every entry shows the folder image";
    lookIn->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lookIn->view()->window()));
    keepPicture(*lookIn->view()->window(), "combo-path-look-in.png");
    lookIn->hidePopup();

    // No top folder is called Elsewhere, so the chain of the earlier load is removed and nothing
    // is selected, which leaves the edit empty.
    lookIn->Load(kestrel::WideString(u"Elsewhere\\A"));
    EXPECT_EQ(shown(*lookIn), "Protocols Shared");
    EXPECT_EQ(lookIn->currentIndex(), -1);
    EXPECT_EQ(lookIn->currentText().toStdString(), "");
    EXPECT_TRUE(owners.told.empty()) << "a load tells the owner nothing";
}

TEST_F(ComboControls, ChoosingAFolderTellsTheOwnerAndDropsTheDeeperEntries) {
    struct Case {
        int chosen;
        const char* told;
        const char* entries;
        const char* edit;
        const char* why;
    };
    // What is dropped depends on where the choice lies: Protocols removes A and B, A removes only
    // B, and Shared lies outside the chain and removes nothing.
    const Case cases[] = {
        {0, "Protocols", "Protocols Shared", "Protocols", "a top folder by its name"},
        {1, "Protocols\\A", "Protocols >A Shared", "Protocols\\A", "a folder of the chain by its path"},
        {3, "Shared", "Protocols >A >>B Shared", "Shared", "another top folder leaves the chain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The list is cleared and the path loaded again for each case, because the previous choice
        // may have shortened the chain. The load adds no notice of its own, so the one expected
        // comes from the click.
        owners.told.clear();
        lookIn->Load(kestrel::WideString(u"Protocols\\A\\B"));
        choose(*lookIn, c.chosen);
        EXPECT_EQ(owners.told, std::vector<std::string>{c.told});
        EXPECT_EQ(shown(*lookIn), c.entries);
        EXPECT_EQ(lookIn->currentText().toStdString(), c.edit);
    }
}

TEST_F(ComboControls, MoveUpGoesToTheFolderAboveWithoutTellingTheOwner) {
    lookIn->Load(kestrel::WideString(u"Protocols\\A\\B"));
    // Each step selects the entry above and removes the one left behind: from index 2 to 1 without
    // B, then to 0 without A. At index 0 there is nothing above, and the third call changes
    // nothing.
    lookIn->MoveUp();
    EXPECT_EQ(shown(*lookIn), "Protocols >A Shared");
    EXPECT_EQ(lookIn->currentText().toStdString(), "Protocols\\A");
    lookIn->MoveUp();
    EXPECT_EQ(shown(*lookIn), "Protocols Shared");
    EXPECT_EQ(lookIn->currentText().toStdString(), "Protocols");
    lookIn->MoveUp();
    EXPECT_EQ(lookIn->currentIndex(), 0) << "a top folder stays";
    EXPECT_TRUE(owners.told.empty());
}

TEST_F(ComboControls, ClosingTheListWithoutAChoiceKeepsTheSelection) {
    lookIn->Load(kestrel::WideString(u"Protocols\\A\\B"));
    lookIn->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lookIn->view()->window()));
    // Escape closes the list without a choice. Opening it must therefore not alter the selection,
    // the path in the edit or the chain, since no later step would restore them.
    QTest::keyClick(lookIn->view(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lookIn->view()->isVisible(); }, kPageWaitMs));
    EXPECT_EQ(lookIn->currentIndex(), 2);
    EXPECT_EQ(lookIn->currentText().toStdString(), "Protocols\\A\\B");
    EXPECT_EQ(shown(*lookIn), "Protocols >A >>B Shared");
    EXPECT_TRUE(owners.told.empty());
}

TEST_F(ComboControls, TheEditLosingTheFocusWithNothingSelectedGetsTheRememberedEntryBack) {
    lookIn->Load(kestrel::WideString(u"Protocols\\A"));
    // This clears the selection but not the entry the control remembers, index 1 for A, which is
    // what comes back when the edit loses the focus.
    lookIn->setCurrentIndex(-1);
    // The focus needs somewhere to go: a second edit in the same dialog takes it.
    auto* elsewhere = new QLineEdit(&dialog);
    elsewhere->setGeometry(10, 180, 100, 24);
    elsewhere->show();
    // Widgets get the keyboard focus only in an active window, so the dialog is activated first.
    // The inner edit must then really have the focus before it can lose it.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    lookIn->GetInnerEdit()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookIn->GetInnerEdit()->hasFocus(); }, kPageWaitMs));
    elsewhere->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere->hasFocus(); }, kPageWaitMs));
    EXPECT_EQ(lookIn->currentIndex(), 1);
    EXPECT_EQ(lookIn->currentText().toStdString(), "Protocols\\A");
}

TEST_F(ComboControls, TheItemListShowsTheChosenItemInItsColours) {
    CComboEditEx* items = new CComboEditEx(&owners, &dialog);
    items->setGeometry(10, 50, 340, 24);
    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 200);
    const QColor pale(250, 240, 200);
    // The first table holds the text colours and the second the backgrounds. The last two numbers
    // of an item index them in that order.
    items->Init(true, {red, blue}, {pale});
    // Second asks for text colour 1, blue, and background 5, which a table of one entry does not
    // have. Third asks for text colour 7, also outside its table, and background 0, pale. An index
    // outside the table falls back to the palette's colour.
    items->SetItemList({{kestrel::WideString(u"First"), kestrel::WideString(u"one"), 0, 0},
                        {kestrel::WideString(u"Second"), kestrel::WideString(u"two"), 1, 5},
                        {kestrel::WideString(u"Third"), kestrel::WideString(u"three"), 7, 0}});
    items->show();
    ASSERT_EQ(items->count(), 3);
    EXPECT_EQ(items->currentText().toStdString(), "First") << "the first item is selected";
    EXPECT_TRUE(items->GetInnerEdit()->isReadOnly());
    struct Case {
        int chosen;
        QColor text;
        QColor back;
        const char* why;
    };
    // The order matters: item 0 is already selected after the list is set, so going 1, 2, 0 makes
    // each choice a real change.
    const Case cases[] = {
        {1, blue, QGuiApplication::palette().color(QPalette::Base), "a background index outside its table: the system's"},
        {2, QGuiApplication::palette().color(QPalette::Text), pale, "a text index outside its table: the system's"},
        {0, red, pale, "both from the tables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        owners.told.clear();
        choose(*items, c.chosen);
        EXPECT_EQ(owners.told, std::vector<std::string>{std::to_string(c.chosen) + " " + items->itemText(c.chosen).toStdString()});
        const QPalette colours = items->GetInnerEdit()->palette();
        EXPECT_EQ(colours.color(QPalette::Text), c.text);
        EXPECT_EQ(colours.color(QPalette::Base), c.back);
        // The palette alone does not prove what is painted, so a pixel is read near the right edge
        // at half height, clear of the short text on the left.
        const QImage picture = items->GetInnerEdit()->grab().toImage();
        EXPECT_EQ(QColor(picture.pixel(picture.width() - 3, picture.height() / 2)), c.back) << "what the edit shows";
    }
    choose(*items, 1);
    keepPicture(dialog, "combo-edit-ex.png");
    // The text set beforehand shows whether the item is filled in: here the call returns index 1
    // and copies the second item over it.
    ComboEditExItem item{kestrel::WideString(u"untouched"), {}, 0, 0};
    EXPECT_EQ(items->GetSelectedItem(item), 1);
    EXPECT_EQ(textOf(item.text2), "two");
}

TEST_F(ComboControls, ASingleItemIsSelectedButNotCopiedOutNorReported) {
    CComboEditEx* items = new CComboEditEx(&owners, &dialog);
    items->Init(true);
    items->SetItemList({{kestrel::WideString(u"Only"), {}, 0, 0}});
    ComboEditExItem item{kestrel::WideString(u"untouched"), {}, 0, 0};
    // With a single item the index 0 is returned, but the caller's item is left as it was. A
    // caller therefore cannot rely on it being filled.
    EXPECT_EQ(items->GetSelectedItem(item), 0);
    EXPECT_EQ(textOf(item.text), "untouched");
    // The handler is called directly, as there is no other item to change to, and still the owner
    // is not told.
    items->OnSelChange();
    EXPECT_TRUE(owners.told.empty());
}

TEST_F(ComboControls, AThirdClickAfterADoubleClickSelectsTheWholeText) {
    CComboInnerEdit edit(&dialog);
    edit.setGeometry(10, 90, 200, 24);
    edit.setText(QStringLiteral("alpha beta gamma"));
    edit.show();
    // Eight pixels from the left lies inside the first word, so the double click selects "alpha"
    // and not a neighbour.
    const QPoint onAlpha(8, edit.height() / 2);
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, onAlpha);
    EXPECT_EQ(edit.selectedText().toStdString(), "alpha") << "a double click selects the word";
    // This click follows at once on the same spot and so counts as the third of a series. Taken as
    // a single click, it would clear the selection instead of extending it to the whole text.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, onAlpha);
    EXPECT_EQ(edit.selectedText().toStdString(), "alpha beta gamma");
}

TEST_F(ComboControls, TheDisplayControlShowsItsPageAndHandsLinksToItsOwner) {
    auto* placeholder = new QLabel(&dialog);
    placeholder->setGeometry(10, 50, 340, 150);
    auto* display = new CHtmlDisplayCtrl(&owners);
    // The control takes its geometry from the placeholder, so the label has to be placed before
    // this call.
    ASSERT_TRUE(display->OnInit(placeholder));
    EXPECT_EQ(display->geometry(), QRect(10, 50, 340, 150)) << "in the placeholder's place";
    ASSERT_TRUE(QTest::qWaitFor([&] { return owners.loaded > 0; }, kPageWaitMs));
    // The page answers later through a callback. The answer and the flag are shared with that
    // callback, so they still exist if it arrives after the wait has timed out; "(none)" is then
    // what the caller gets.
    auto evaluate = [&](const QString& script) {
        auto answer = std::make_shared<QString>(QStringLiteral("(none)"));
        auto done = std::make_shared<bool>(false);
        display->GetClient()->GetBrowser()->page()->runJavaScript(script, [answer, done](const QVariant& value) {
            *answer = value.toString();
            *done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return *done; }, kPageWaitMs));
        return answer->toStdString();
    };
    EXPECT_EQ(evaluate("typeof DoLink"), "function") << "the program's page with its link bridge";
    EXPECT_EQ(evaluate("getComputedStyle(document.body).margin"), "5px 8px");
    EXPECT_EQ(evaluate("getComputedStyle(document.body).color"), "rgb(0, 0, 0)");
    const QColor face = display->palette().color(QPalette::Button);
    // The colour may be set after the page has loaded, so it is polled. The page reports it as rgb
    // with three numbers, so a face colour of 240, 240, 240 has to read "rgb(240, 240, 240)".
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("getComputedStyle(document.body).backgroundColor") ==
                                                QStringLiteral("rgb(%1, %2, %3)").arg(face.red()).arg(face.green()).arg(face.blue()).toStdString(); },
                                kPageWaitMs))
        << "the dialog's face colour";

    // The text comes from a server or a protocol: what could run goes, the help's own link stays
    // and reaches the owner when the user clicks it, not when a script does.
    display->UpdateTemplateHelp(kestrel::WideString(
        u"<b>Rows</b> to read. <a onclick=\"DoLink('LinkAction::Script')\" href=\"javascript:DoLink('LinkAction::More')\">More</a>"));
    // The new text reaches the page some time after the call, so its appearance at the very start
    // of the body is waited for before the link is examined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.body.innerText").find("Rows to read.") == 0; }, kPageWaitMs));
    // The onclick attribute is gone as a whole, while the address that calls DoLink is kept
    // unchanged.
    EXPECT_EQ(evaluate("document.querySelector('a').outerHTML"), "<a href=\"javascript:DoLink('LinkAction::More')\">More</a>");
    keepPicture(dialog, "html-display-ctrl.png");
    // Two attempts by script, one through the link and one directly at the bridge; neither may
    // reach the owner. The final 1 gives evaluate a plain value.
    evaluate("document.querySelector('a').click(); qnExternal.DoLink('LinkAction::Script'); 1");
    QTest::qWait(300);
    EXPECT_TRUE(owners.told.empty());
    // The same link is now clicked as the user would. The owner receives the link text whole, its
    // kind "LinkAction::" included.
    ASSERT_TRUE(browsertest::clickInPage(*display, "document.querySelector('a')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owners.told.empty(); }, kPageWaitMs));
    EXPECT_EQ(owners.told, std::vector<std::string>{"LinkAction::More"});
}

}  // namespace
}  // namespace combocontrolstest
