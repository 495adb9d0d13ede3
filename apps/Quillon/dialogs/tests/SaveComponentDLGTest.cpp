// Tests of the save dialog, driven as a user drives it: where it starts, what OK hands back, and
// the name it insists on.
#include <memory>

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "dialogs/controls/ui/ComboInnerEdit.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace {

// The cast is unchecked, so the id must belong to a QLineEdit. An id of another control type would
// compile and then misread that widget, which is why check boxes, buttons and lists are fetched
// with casts of their own in the tests.
QLineEdit* saveEdit(QDialog& dialog, int id) { return static_cast<QLineEdit*>(FindDialogItem(&dialog, id)); }

// Builds the starting state the tests share. The flags are a set of bits, which callers join with
// | or pass as a sum, so 9 and 1 | 8 ask for the same mode. The name may carry a folder in front,
// as in Protocols/Shared/Counter, and the dialog splits it.
SaveDialogConfig saveConfig(const char16_t* initialName, unsigned int flags) {
    SaveDialogConfig config;
    config.title = u"Save Protocol";
    config.initialName = initialName;
    config.flags = flags;
    // Slot 2 is the summary and slot 3 the description: unless edited they come back as the
    // answer's purpose and description. Tests compare against these exact words, so changing them
    // here means changing the expectations too.
    config.texts[2] = u"Counts the rows.";
    config.texts[3] = u"A longer description.";
    return config;
}

}  // namespace

TEST(SaveComponentDLG, StartsInTheFolderOfTheInitialNameAndShowsTheOwnerBoxOnlyWhenAsked) {
    struct Row {
        const char16_t* initialName;
        unsigned int flags;
        const char* folder;
        const char* name;
        bool ownerShown;
        bool ownerChecked;
        const char* why;
    };
    // The rows pair flag 2 with a visible owner box and flag 4 with a ticked one. The separator
    // inside the folder is kept as given: Protocols\Shared\Counter yields Protocols\Shared, not a
    // path turned to forward slashes.
    const Row rows[] = {
        {u"Protocols/Shared/Counter", 1, "Protocols/Shared", "Counter", false, false, "a database path splits at its last /"},
        {u"Protocols\\Shared\\Counter", 1 | 2, "Protocols\\Shared", "Counter", true, false, "a backslash splits it too"},
        {u"New Protocol 3", 1 | 2 | 4, "", "New Protocol 3", true, true, "a bare name has no folder (no connection)"},
    };
    for (const Row& row : rows) {
        CSaveComponentDLG dialog(nullptr, saveConfig(row.initialName, row.flags));
        // The callback is handed over before DoModal because DoModal blocks until the dialog ends.
        // What is to be seen or done while the dialog is open has to happen inside the callback,
        // and the callback also has to bring about the end.
        dialogtest::whenModal([&](QDialog& shown) {
            EXPECT_EQ(shown.windowTitle(), QStringLiteral("Save Protocol")) << row.why;
            EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->text().toStdString(), row.folder) << row.why;
            EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_NAME)->text().toStdString(), row.name) << row.why;
            EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_SUMMARY)->text(), QStringLiteral("Counts the rows.")) << row.why;
            auto* owner = static_cast<QCheckBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_OWNER_ACCESS));
            EXPECT_EQ(owner->isVisible(), row.ownerShown) << row.why;
            EXPECT_EQ(owner->isChecked(), row.ownerChecked) << row.why;
            // Rejecting here is what lets the DoModal below return, with IDCANCEL, so that the
            // loop can go on to the next row with a new dialog.
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL) << row.why;
    }
}

TEST(SaveComponentDLG, OkHandsBackThePathTheNameTheCommentAndWhetherTheSummaryWasEdited) {
    // Flag 2 is there so that the owner box is offered and its tick can be handed back.
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 1 | 2));
    dialogtest::whenModal([](QDialog& shown) {
        saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->setText(QStringLiteral("u/Drafts"));
        // The blanks around the name are deliberate: they must be trimmed before the name is
        // joined to the folder. Thus u/Drafts and "  Counter 2 " give u/Drafts/Counter 2, with no
        // blank after the slash.
        saveEdit(shown, CSaveComponentDLG::IDC_NAME)->setText(QStringLiteral("  Counter 2 "));
        saveEdit(shown, CSaveComponentDLG::IDC_SUMMARY)->setText(QStringLiteral("Counts every row."));
        saveEdit(shown, CSaveComponentDLG::IDC_COMMENT)->setText(QStringLiteral("faster"));
        static_cast<QCheckBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_OWNER_ACCESS))->setChecked(true);
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CSaveComponentDLG::IDOK)));
    });
    // This is an ASSERT because the answer read below means something only after OK; with any
    // other result the remaining checks would just add noise.
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    const SaveDialogAnswer answer = dialog.GetAnswer();
    EXPECT_EQ(appframe::toQString(dialog.GetPathName()), QStringLiteral("u/Drafts/Counter 2"));
    EXPECT_EQ(appframe::toQString(answer.name), QStringLiteral("Counter 2"));
    EXPECT_EQ(appframe::toQString(answer.comment), QStringLiteral("faster"));
    EXPECT_TRUE(answer.ownerAccessOnly);
    // The summary now reads "Counts every row." where it started as "Counts the rows.", and that
    // difference counts as edited help. The description was left alone and comes back as it was
    // given.
    EXPECT_TRUE(answer.helpEdited);
    EXPECT_EQ(appframe::toQString(answer.purpose), QStringLiteral("Counts every row."));
    EXPECT_EQ(appframe::toQString(answer.description), QStringLiteral("A longer description."));
    // The flags hold no 512, so no package was offered and none may be reported.
    EXPECT_TRUE(answer.package.isEmpty());
}

TEST(SaveComponentDLG, AnEmptyNameIsRefusedAndTheDialogStaysOpen) {
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 1));
    // Prepares the reply to the message box the dialog is expected to raise and records what was
    // asked. It has to exist before DoModal, as the box appears inside that call and would
    // otherwise wait for a user.
    appframe::test::MessageBoxAnswers refusal{{QMessageBox::Ok, false}};
    dialogtest::whenModal([](QDialog& shown) {
        // Three blanks rather than an empty string: the field is not empty as text, so the refusal
        // shows that the name is judged after trimming.
        saveEdit(shown, CSaveComponentDLG::IDC_NAME)->setText(QStringLiteral("   "));
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CSaveComponentDLG::IDOK)));
        EXPECT_TRUE(shown.isVisible());
        // The refused OK left the dialog running, so the test must end it itself. The IDCANCEL
        // below therefore comes from this call and not from the click on OK.
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // Exactly one box: the ASSERT also guards the index 0 used on the next line.
    ASSERT_EQ(refusal.asked().size(), 1u);
    EXPECT_EQ(refusal.asked()[0].text, QStringLiteral("No file name found"));
}

// The user types over the folder and the name and presses Enter: each refused answer tells why and
// keeps the dialog open; the first good one closes it with the path typed.
TEST(SaveComponentDLG, TypedAnswersThatWouldSaveElsewhereAreRefusedUntilOneIsGood) {
    // The folder is a good one in each row, so the name alone causes the refusal. The order
    // matters as well: the texts recorded by the message boxes are compared with these rows by
    // index at the end of the test.
    const struct {
        const char* folder;
        const char* name;
        const char* refusal;
        const char* why;
    } typed[] = {
        {"Protocols/Shared", "Drafts/Counter", "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.",
         "a slash in the name would save into a sub-folder"},
        {"Protocols/Shared", "Drafts\\Counter", "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.",
         "so would a backslash"},
        {"Protocols/Shared", " ", "No file name found", "a blank is no name"},
    };
    // One prepared reply for each row of the table, three and three. A row added above needs
    // another reply here.
    appframe::test::MessageBoxAnswers refusals{{QMessageBox::Ok, false}, {QMessageBox::Ok, false},
                                               {QMessageBox::Ok, false}};
    // Replaces a field's text with real key events, since setText does not emit textEdited and so
    // would not act quite as a user's typing does. Select all and Delete come first, or the new
    // text would be added to the old; an empty text then sends no further keys and leaves the
    // field blank.
    const auto typeOver = [](QLineEdit* edit, const char* text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    };
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 1));
    dialogtest::whenModal([&](QDialog& shown) {
        QLineEdit* name = saveEdit(shown, CSaveComponentDLG::IDC_NAME);
        for (const auto& row : typed) {
            typeOver(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER), row.folder);
            typeOver(name, row.name);
            // Return in the name field stands for OK. The message box it raises is answered within
            // this call, so the next line already sees the dialog as it is after the refusal.
            QTest::keyClick(name, Qt::Key_Return);
            EXPECT_TRUE(shown.isVisible()) << row.why;
        }
        // No folder is the database root: OK cannot be pressed there, Enter does nothing.
        typeOver(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER), "");
        typeOver(name, "Counter");
        EXPECT_FALSE(FindDialogItem(&shown, CSaveComponentDLG::IDOK)->isEnabled());
        // No reply is prepared for this Enter: with OK disabled it must pass without a message
        // box, which the count of refusals after the dialog confirms.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(shown.isVisible());
        typeOver(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER), "Protocols/Shared");
        typeOver(name, "Counter 2");
        // The first answer with both a folder and a plain name: this Enter closes the dialog, so
        // the callback needs no reject or click.
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // Three refusals for three rows means that neither Enter with the empty folder nor the last,
    // good one raised a box. It also keeps the indexes in the loop below within range.
    ASSERT_EQ(refusals.asked().size(), std::size(typed));
    for (std::size_t i = 0; i < std::size(typed); ++i) {
        EXPECT_EQ(refusals.asked()[i].text.toStdString(), typed[i].refusal) << typed[i].why;
        EXPECT_EQ(refusals.asked()[i].buttonTexts, QStringList{QStringLiteral("OK")}) << typed[i].why;
    }
    EXPECT_EQ(appframe::toQString(dialog.GetPathName()), QStringLiteral("Protocols/Shared/Counter 2"));
}

namespace {

// The settings of a test in a folder of its own: the package chosen is remembered there.
class SaveTestSettings {
public:
    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether it
    // was set is kept apart in m_had. The initialisers run before the body, so the old value is
    // saved before qputenv replaces it. Create the object before the dialog that is to use the
    // folder.
    SaveTestSettings() : m_previous(qgetenv("XDG_CONFIG_HOME")), m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
    }
    // Puts back exactly what was there. A variable that did not exist is removed again, because
    // writing back the empty m_previous would leave it set.
    ~SaveTestSettings() {
        if (m_had) {
            qputenv("XDG_CONFIG_HOME", m_previous);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

private:
    // The folder is deleted with this member, which happens after the destructor's body has run.
    // The environment therefore no longer points at it when it goes.
    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_had;
};

// Which of the dialog's inputs the user sees, by their dialog ids.
std::string savedRowsShown(QDialog& dialog) {
    // The result has one character for each input in the order of the table, and a hidden input
    // leaves a '-' so the positions stay fixed. N-SC-O reads as name, summary, comment and owner
    // box shown, link text and package box hidden.
    std::string shown;
    const struct {
        int id;
        char letter;
    } inputs[] = {{CSaveComponentDLG::IDC_NAME, 'N'},        {CSaveComponentDLG::IDC_LINK_TEXT, 'K'},
                  {CSaveComponentDLG::IDC_SUMMARY, 'S'},     {CSaveComponentDLG::IDC_COMMENT, 'C'},
                  {CSaveComponentDLG::IDC_PACKAGE_BOX, 'P'}, {CSaveComponentDLG::IDC_OWNER_ACCESS, 'O'}};
    for (const auto& input : inputs) {
        // isVisible is true only while the parents are on screen too, so this helper has to be
        // called from inside the modal callback; before or after it, each place would read '-'.
        shown += FindDialogItem(&dialog, input.id)->isVisible() ? input.letter : '-';
    }
    return shown;
}

}  // namespace

// Each caller's mode shows its rows, closed up, and Help opens its own page.
TEST(SaveComponentDLG, TheModeShowsItsRowsClosedUpAndHelpOpensItsPage) {
    // The order of the rows counts: the row 9 | 512 sets the height that the row 24 is measured
    // against, so it has to come first.
    const struct {
        unsigned int flags;
        const char* rows;
        const char* topic;
    } rows[] = {
        {1 | 2, "N-SC-O", "user\\comps\\save_comps.htm"},
        {9 | 512, "N-SCP-", "user\\prots\\save_prots.htm"},
        {24, "N-----", "user\\report\\select_protocol_dialog.htm"},
        {80, "-K----", "user\\custom\\html_links.htm"},
    };
    std::vector<QString> topics;
    // The route is shared by the dialogs of the whole program and holds a reference to the local
    // topics, hence the reset at the end of the test. It records the page asked for and ignores
    // the number passed with it.
    CQuillonBaseDlg::SetHelpRoute([&](int, const kestrel::WideString& topic) { topics.push_back(appframe::toQString(topic)); });
    int fullHeight = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", row.flags));
        int height = 0;
        dialogtest::whenModal([&](QDialog& shown) {
            EXPECT_EQ(savedRowsShown(shown), row.rows);
            // The height is copied out while the dialog is shown, for the comparison made after it
            // has closed.
            height = shown.height();
            dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CQuillonBaseDlg::IDHELP)));
            shown.reject();
        });
        dialog.DoModal();
        // Four inputs are shown for 9 | 512 and one for 24, so the second dialog must be lower. If
        // the rows were swapped, fullHeight would still be 0 and the comparison would fail.
        if (row.flags == (9 | 512)) {
            fullHeight = height;
        } else if (row.flags == 24) {
            EXPECT_LT(height, fullHeight) << "the hidden rows leave no gap";
        }
        // The list is not cleared between rows, so back() is the latest page. Because the four
        // pages differ, a Help click that reported nothing would leave the former row's page there
        // and fail the next check.
        ASSERT_FALSE(topics.empty());
        EXPECT_EQ(topics.back().toStdString(), row.topic);
    }
    CQuillonBaseDlg::SetHelpRoute({});
}

// The generic protocol's summary is no summary: the field shows the grey prompt, and OK saves the
// name as the summary, reported changed.
TEST(SaveComponentDLG, TheGenericSummaryShowsThePromptAndAnEmptySummarySavesTheName) {
    // Returns the very words saveConfig puts into the summary. That match is what makes the dialog
    // treat the given summary as generic and show an empty field instead.
    CSaveComponentDLG::SetGenericSummarySource([](CQNServerConnection*) { return kestrel::WideString(u"Counts the rows."); });
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 9));
    dialogtest::whenModal([](QDialog& shown) {
        QLineEdit* summary = saveEdit(shown, CSaveComponentDLG::IDC_SUMMARY);
        EXPECT_TRUE(summary->text().isEmpty());
        EXPECT_EQ(summary->placeholderText().toStdString(), "Enter summary for fly-over (tooltip) help");
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CSaveComponentDLG::IDOK)));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // The source outlives the dialog. Left in place, it would make "Counts the rows." generic for
    // later dialogs as well, and the tests that expect to see that summary would find an empty
    // field.
    CSaveComponentDLG::SetGenericSummarySource({});
    // Nothing was typed, so the summary falls back to the name part of the path:
    // Protocols/Shared/Counter gives Counter. As this is not the summary passed in, it is reported
    // as edited.
    EXPECT_EQ(appframe::toQString(dialog.GetAnswer().purpose), QStringLiteral("Counter"));
    EXPECT_TRUE(dialog.GetAnswer().helpEdited);
}

// The user checks "Save into package", browses out of the protocol folders and back, and saves.
TEST(SaveComponentDLG, ThePackageBoxIsOnlyOfferedInsideTheSharedFoldersAndItsPackageIsHandedBack) {
    // Declared first so that it is destroyed last: the dialog is gone before the environment is
    // restored and the temporary folder is deleted.
    const SaveTestSettings settings;
    CSaveComponentDLG::SetPackageSource([](CQNServerConnection*) {
        using W = kestrel::WideString;
        // Each pair is the name shown and then the value handed back. Zeta is listed before Beta
        // on purpose, so that a list showing Beta first has been sorted by the dialog.
        return std::vector<savedialog::Package>{{W(u"Zeta Tools"), W(u"acme/zeta")}, {W(u"Beta Tools"), W(u"acme/beta")}};
    });
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 9 | 512));
    // A failed ASSERT inside the callback leaves only the callback, not the test. This flag is set
    // after the last check in there, so the test body can tell that they were all reached.
    bool checked = false;
    dialogtest::whenModal([&checked](QDialog& shown) {
        auto* box = static_cast<QCheckBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_PACKAGE_BOX));
        // The cast is a checked one because the control's type is itself under test: a plain combo
        // box gives null here, and the next line stops before it is used.
        auto* list = dynamic_cast<CComboEditEx*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_PACKAGE_LIST));
        ASSERT_NE(list, nullptr) << "the coloured item list";
        QLineEdit* folder = saveEdit(shown, CSaveComponentDLG::IDC_FOLDER);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(saveEdit(shown, CSaveComponentDLG::IDC_COMMENT)->isVisible());
        dialogtest::click(box);
        EXPECT_EQ(box->text().toStdString(), "Save into package:");
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(saveEdit(shown, CSaveComponentDLG::IDC_COMMENT)->isVisible()) << "the package takes the comment's place";
        EXPECT_EQ(list->itemText(0).toStdString(), "Beta Tools") << "sorted by name";
        EXPECT_TRUE(list->isEnabled());
        // The chosen package reads in grey, and cannot be typed over.
        ASSERT_NE(list->lineEdit(), nullptr);
        EXPECT_TRUE(list->lineEdit()->isReadOnly());
        EXPECT_EQ(list->lineEdit()->text().toStdString(), "Beta Tools");
        // The list is enabled, so the grey cannot come from a disabled state. The inner edit must
        // carry the disabled text colour in its own palette.
        EXPECT_EQ(list->GetInnerEdit()->palette().color(QPalette::Text),
                  QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        // Chosen from the opened list as the user chooses it.
        list->showPopup();
        QAbstractItemView* entries = list->view();
        // The popup is a window of its own, and its rows can be hit reliably only once it is on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(entries->window()));
        // visualRect is in the coordinates of the viewport, so the click is sent there and not to
        // the view. Row 1 is Zeta Tools, since sorting put Beta Tools at 0.
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entries->visualRect(entries->model()->index(1, 0)).center());
        // The popup may close some time after the click. Waiting for it, for at most five seconds,
        // lets the choice take effect before the field is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !entries->isVisible(); }, 5000));
        EXPECT_EQ(list->lineEdit()->text().toStdString(), "Zeta Tools");

        // u/Drafts lies outside the shared folders, so the offer is withdrawn: box disabled and
        // unticked, list hidden. The tick and the chosen row have to be remembered, because
        // Components/Lab brings both back.
        folder->setText(QStringLiteral("u/Drafts"));
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(list->isVisible());
        folder->setText(QStringLiteral("Components/Lab"));
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(box->isChecked()) << "its state comes back";
        EXPECT_EQ(list->currentIndex(), 1);
        checked = true;
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CSaveComponentDLG::IDOK)));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_TRUE(checked);
    CSaveComponentDLG::SetPackageSource({});
    // The chosen row is 1 in the sorted list, while position 1 in the source's order is Beta.
    // Getting acme/zeta shows that the value travels with its name through the sorting.
    EXPECT_EQ(appframe::toQString(dialog.GetAnswer().package), QStringLiteral("acme/zeta"));
    EXPECT_EQ(appframe::toQString(dialog.GetAnswer().packageDisplayName), QStringLiteral("Zeta Tools"));
    // The folder is the one set last, with the name that was never touched.
    EXPECT_EQ(appframe::toQString(dialog.GetPathName()), QStringLiteral("Components/Lab/Counter"));
}

TEST(SaveComponentDLG, CheckingThePackageBoxWithNoPackageListedDisablesOK) {
    // This test installs no package source and counts on the others having cleared theirs. The
    // flags still offer the box, so it can be ticked with nothing to choose from.
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 9 | 512));
    dialogtest::whenModal([](QDialog& shown) {
        QWidget* ok = FindDialogItem(&shown, CSaveComponentDLG::IDOK);
        EXPECT_TRUE(ok->isEnabled());
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_PACKAGE_BOX));
        // Ticking asks for a package and there is none to name, so OK must go off although folder
        // and name are both good.
        EXPECT_FALSE(ok->isEnabled());
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

namespace {

// The explorer's trees as the dialog reads them: one shared folder with a sub-folder and two
// protocols. The program's explorer installs its own trees in their place.
class SaveTestFolders : public savedialog::iDatabaseFolders {
public:
    // The records are added in neither sorted nor folders-first order, so the order seen in the
    // list is the dialog's work. Installing this object sets one pointer shared by all dialogs:
    // keep one such object at a time and declare it before the dialog, so that the dialog finds it
    // and is destroyed first.
    SaveTestFolders() {
        add(u"Protocols\\Shared\\item10", false, u"Counts to ten.");
        add(u"Protocols\\Shared\\Item2", false, u"Counts to two.");
        add(u"Protocols\\Shared\\Drafts", true, u"");
        CSaveComponentDLG::SetDatabaseFolders(this);
    }
    ~SaveTestFolders() override { CSaveComponentDLG::SetDatabaseFolders(nullptr); }

    // Matches the path exactly, including case and backslashes; a path written with / finds
    // nothing. The pointer returned still belongs to this object and is good until rebuild() or
    // destruction.
    const ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override {
        for (const auto& item : items) {
            if (item->path == path) {
                return item.get();
            }
        }
        return nullptr;
    }
    const ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString&) override { return nullptr; }
    bool IsFolderNameValid(const kestrel::WideString&) override { return true; }
    // Reports no record for a new folder and adds none, so the listing stays the same whatever
    // folder is made.
    const ComponentDefStruct* FolderCreated(CQNServerConnection*, const kestrel::WideString&, const kestrel::WideString&) override {
        return nullptr;
    }
    bool HasServersTree() override { return false; }
    // Answers for one folder, Protocols\Shared in any case of letters, and returns false for all
    // others, Protocols and Drafts included. It can hand over the entire list because each record
    // lies directly in that folder. It appends to children without clearing it, and the pointers
    // stay owned by this object.
    bool GetChildren(int pane, CQNServerConnection*, const kestrel::WideString& folder,
                     std::vector<const ComponentDefStruct*>& children) override {
        // Noted before the folder is checked, so requests that are turned down are recorded too.
        panes.push_back(pane);
        if (!folder.equalsNoCase(u"Protocols\\Shared")) {
            return false;
        }
        for (const auto& item : items) {
            children.push_back(item.get());
        }
        return true;
    }

    // The explorer's rebuild of its trees: every record handed out so far is gone, its like made anew.
    void rebuild() {
        // All copies are made while the old records still exist, so no new record can land at an
        // old address. A stale pointer therefore cannot happen to point at the right record.
        std::vector<std::unique_ptr<ComponentDefStruct>> fresh;
        for (const auto& item : items) {
            fresh.push_back(std::make_unique<ComponentDefStruct>(*item));
        }
        // The assignment destroys the old records: from here on the pointers given out by
        // FindItemPath and GetChildren are dangling.
        items = std::move(fresh);
    }

    // The pane numbers asked for, in the order of the calls, public so that a test can look at
    // them afterwards.
    std::vector<int> panes;

private:
    void add(const char16_t* path, bool folder, const char16_t* summary) {
        auto item = std::make_unique<ComponentDefStruct>();
        item->path = path;
        // The name is what follows the last backslash. In Protocols\Shared\item10 that backslash
        // is at index 16, so the name starts at 17 and is item10. Without a backslash rfind gives
        // npos, which plus 1 wraps to 0, and the whole path is the name.
        item->name = std::u16string(path).substr(std::u16string(path).rfind(u'\\') + 1).c_str();
        item->isFolder = folder;
        // The record's comment is where the dialog finds an item's summary: choosing item10 hands
        // "Counts to ten." back as the purpose.
        item->comment = summary;
        items.push_back(std::move(item));
    }
    // Held by pointer so that the records stay put when the vector grows; only the pointers move,
    // and those handed out earlier remain good.
    std::vector<std::unique_ptr<ComponentDefStruct>> items;
};

// Gives the texts in the order shown, so that joined with commas one comparison covers content and
// sorting. A row with an empty text shows up as nothing before its comma.
QStringList rowsOfList(QDialog& dialog) {
    auto* list = static_cast<QListWidget*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_FOLDER_LIST));
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        rows << list->item(i)->text();
    }
    return rows;
}

// Presses a row as a user would. The ASSERT leaves just this helper, so after a failure the
// caller's callback still runs on to its end and closes the dialog.
void doubleClickListRow(QDialog& dialog, const QString& text) {
    auto* list = static_cast<QListWidget*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_FOLDER_LIST));
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // The place is copied out before the clicks, because a double click can enter a folder and
    // refill the list; the item found is not used after that.
    const QRect place = list->visualItemRect(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
}

}  // namespace

// The dialog opens in the known item's folder, folders first and names in natural order; up goes
// to the top level with the folder left selected; a double click enters a folder.
TEST(SaveComponentDLG, TheFolderListShowsTheItemsFolderAndMovesUpAndIntoFolders) {
    // The folders come before the dialog in each test that uses them: they are installed by the
    // time it is built and removed after it is gone.
    SaveTestFolders folders;
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols\\Shared\\Item2", 9));
    dialogtest::whenModal([&](QDialog& shown) {
        EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->text().toStdString(), "Protocols\\Shared");
        EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_NAME)->text().toStdString(), "Item2");
        // Natural order compares the numbers as numbers and ignores case, so 2 comes before 10.
        // Compared letter by letter without case, item10 would precede Item2.
        EXPECT_EQ(rowsOfList(shown).join(',').toStdString(), "Drafts,Item2,item10");
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_UP));
        EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->text().toStdString(), "Protocols");
        // The second step up, from Protocols to the top level; the first went from
        // Protocols\Shared to Protocols.
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_UP));
        // The leading comma is a first row with an empty text, the user's own place, which has no
        // name without a user.
        EXPECT_EQ(rowsOfList(shown).join(',').toStdString(), ",Protocols,Components") << "the top level (no user here)";
        EXPECT_FALSE(FindDialogItem(&shown, CSaveComponentDLG::IDOK)->isEnabled()) << "nothing is saved at the root";
        doubleClickListRow(shown, QStringLiteral("Protocols"));
        EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->text().toStdString(), "Protocols");
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // Only the first request is checked, the one made for the folder the dialog opened in.
    EXPECT_EQ(folders.panes.front(), 1) << "the shared protocols are read from the Protocols tree";
}

// Choosing a folder, the read-only name field holds the full target path and follows the browsed
// folder; choosing an existing item, entering another folder empties the name of the one left.
TEST(SaveComponentDLG, TheNameFieldFollowsTheBrowsedFolderWhenAFolderOrAnItemIsChosen) {
    SaveTestFolders folders;
    // With these flags a folder is the thing chosen, so the two items are left out of the list and
    // the name field shows where Item2 would end up.
    CSaveComponentDLG move(nullptr, saveConfig(u"Protocols\\Shared\\Item2", 32 | 16));
    dialogtest::whenModal([&](QDialog& shown) {
        QLineEdit* name = saveEdit(shown, CSaveComponentDLG::IDC_NAME);
        EXPECT_TRUE(name->isReadOnly());
        EXPECT_EQ(name->text().toStdString(), "Protocols\\Shared\\Item2");
        EXPECT_EQ(rowsOfList(shown).join(',').toStdString(), "Drafts") << "folders only";
        doubleClickListRow(shown, QStringLiteral("Drafts"));
        EXPECT_EQ(name->text().toStdString(), "Protocols\\Shared\\Drafts\\Item2");
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_UP));
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_UP));
        // Two steps up lead from Protocols\Shared\Drafts to Protocols, and the target is put
        // together anew from the browsed folder and the item's own name, Item2.
        EXPECT_EQ(name->text().toStdString(), "Protocols\\Item2");
        shown.reject();
    });
    EXPECT_EQ(move.DoModal(), CQuillonBaseDlg::IDCANCEL);

    // The same folders with a mode that chooses an existing item: here the field holds a bare
    // name, which must not survive into a folder where no such item exists.
    CSaveComponentDLG select(nullptr, saveConfig(u"Protocols\\Shared\\Item2", 24));
    dialogtest::whenModal([&](QDialog& shown) {
        QLineEdit* name = saveEdit(shown, CSaveComponentDLG::IDC_NAME);
        EXPECT_EQ(name->text().toStdString(), "Item2") << "the item given";
        doubleClickListRow(shown, QStringLiteral("Drafts"));
        EXPECT_EQ(name->text().toStdString(), "") << "Item2 is not in Drafts";
        shown.reject();
    });
    EXPECT_EQ(select.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

// Over the folder list a move names what is chosen there, "Select folder:", and the link chooser
// "Select component:"; a save has no such label.
TEST(SaveComponentDLG, TheFolderListIsLabelledWithWhatIsChosenInIt) {
    SaveTestFolders folders;
    const struct {
        unsigned int flags;
        const char* label;  // null: none shown
    } rows[] = {
        {2224, "Select folder:"},
        {CSaveComponentDLG::FlagsLinkChooser, "Select component:"},
        {9, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols\\Shared\\Item2", row.flags));
        // The callback only collects and the checks follow after DoModal, so that the ASSERT on
        // the label ends the test itself rather than just the callback.
        bool labelled = false;
        bool shownLabel = false;
        std::string text;
        bool aboveTheList = false;
        dialogtest::whenModal([&](QDialog& shown) {
            auto* label = static_cast<QLabel*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_SELECT_LABEL));
            labelled = label != nullptr;
            if (labelled) {
                shownLabel = label->isVisible();
                text = label->text().toStdString();
                QWidget* list = FindDialogItem(&shown, CSaveComponentDLG::IDC_FOLDER_LIST);
                // geometry() is relative to the parent widget, so the two edges can be compared
                // only as long as the label and the list share a parent.
                aboveTheList = label->geometry().bottom() <= list->geometry().top();
            }
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
        // The label has to exist in every mode, the save included; in a save it is merely hidden,
        // which the next check covers.
        ASSERT_TRUE(labelled);
        EXPECT_EQ(shownLabel, row.label != nullptr);
        // A null label must not reach the comparison with a std::string, which would read through
        // the pointer.
        if (row.label != nullptr) {
            EXPECT_EQ(text, row.label);
            EXPECT_TRUE(aboveTheList);
        }
    }
}

namespace {

// The look-in combo's entries as it lists them, a ">" per level before each name.
QString lookInEntries(QComboBox& combo) {
    // The level is stored with each entry and not in its text, so it is turned into marks here.
    // Levels 0, 0, 1, 0 with an empty first name read as ",Protocols,>Shared,Components".
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i) {
        entries << QString(combo.itemData(i, CComboPathLookIn::IndentRole).toInt(), QLatin1Char('>')) + combo.itemText(i);
    }
    return entries.join(QLatin1Char(','));
}

// Opens the combo's list and clicks the entry, as the user chooses a folder there.
void chooseLookIn(QComboBox& combo, const QString& entry) {
    // Looks for the bare name without the > marks, since those are added by lookInEntries alone.
    // An entry that is not there gives -1 and stops the helper before the popup opens.
    const int index = combo.findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 0)).center());
    // Returns only after the list has closed, so that the caller's next checks see the folder
    // already changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 5000));
}

}  // namespace

// The path is shown in the look-in combo, the chain from the top level down to the browsed folder;
// entering a folder extends it, a folder chosen in it is browsed, and up climbs it.
TEST(SaveComponentDLG, TheLookInComboFollowsTheBrowsedFolderAndBrowsesTheFolderChosenInIt) {
    SaveTestFolders folders;
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols\\Shared\\Item2", 9));
    dialogtest::whenModal([&](QDialog& shown) {
        auto* lookIn = qobject_cast<QComboBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_LOOK_IN));
        ASSERT_NE(lookIn, nullptr);
        EXPECT_TRUE(lookIn->isVisible());
        // The field is hidden but keeps following the path, which is why this and other tests can
        // read the browsed folder from it.
        EXPECT_FALSE(FindDialogItem(&shown, CSaveComponentDLG::IDC_FOLDER)->isVisible()) << "the combo shows the path";
        EXPECT_EQ(lookInEntries(*lookIn).toStdString(), ",Protocols,>Shared,Components") << "no user here";
        // The closed combo shows the whole path although the entry itself is just called Shared.
        EXPECT_EQ(lookIn->currentText().toStdString(), "Protocols\\Shared");

        doubleClickListRow(shown, QStringLiteral("Drafts"));
        EXPECT_EQ(lookInEntries(*lookIn).toStdString(), ",Protocols,>Shared,>>Drafts,Components");
        EXPECT_EQ(lookIn->currentText().toStdString(), "Protocols\\Shared\\Drafts");

        // Shared is above the browsed Drafts. Choosing it must also cut the chain, so the >>Drafts
        // entry is gone in the check that follows.
        chooseLookIn(*lookIn, QStringLiteral("Shared"));
        EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->text().toStdString(), "Protocols\\Shared");
        EXPECT_EQ(rowsOfList(shown).join(',').toStdString(), "Drafts,Item2,item10") << "the chosen folder is listed";
        EXPECT_EQ(lookInEntries(*lookIn).toStdString(), ",Protocols,>Shared,Components");

        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_UP));
        EXPECT_EQ(lookIn->currentText().toStdString(), "Protocols");
        EXPECT_EQ(lookInEntries(*lookIn).toStdString(), ",Protocols,Components");
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

// A double click on an existing item ends the dialog at once, with what OK would have handed back:
// the owner-access box and the package chosen are not lost.
TEST(SaveComponentDLG, ADoubleClickOnAnItemKeepsTheOwnerAccessAndThePackageChosen) {
    // The three locals depend on their order: they are destroyed in reverse, the dialog first,
    // then the folders, then the settings.
    const SaveTestSettings settings;
    SaveTestFolders folders;
    CSaveComponentDLG::SetPackageSource([](CQNServerConnection*) {
        return std::vector<savedialog::Package>{{kestrel::WideString(u"Lab Tools"), kestrel::WideString(u"acme/lab")}};
    });
    // Flag 2 offers the owner box and 512 the package box, so one dialog has both answers to lose.
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols\\Shared\\Item2", 9 | 2 | 512));
    dialogtest::whenModal([&](QDialog& shown) {
        static_cast<QCheckBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_OWNER_ACCESS))->setChecked(true);
        // Ticking is enough to choose the package: Lab Tools is the single entry and is taken
        // without opening the list.
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_PACKAGE_BOX));
        // The double click itself ends the dialog with IDOK, so no click on OK follows.
        doubleClickListRow(shown, QStringLiteral("item10"));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    CSaveComponentDLG::SetPackageSource({});
    const SaveDialogAnswer answer = dialog.GetAnswer();
    EXPECT_EQ(appframe::toQString(answer.name).toStdString(), "item10");
    EXPECT_EQ(appframe::toQString(answer.pathName).toStdString(), "Protocols\\Shared\\item10");
    // The dialog started with Item2 and the summary "Counts the rows."; the item clicked replaces
    // both.
    EXPECT_EQ(appframe::toQString(answer.purpose).toStdString(), "Counts to ten.") << "the item's summary";
    EXPECT_TRUE(answer.ownerAccessOnly);
    EXPECT_EQ(appframe::toQString(answer.package).toStdString(), "acme/lab");
}

// The explorer rebuilds its trees on any change it hears of while the dialog is open (the folder the
// dialog makes among them): the rows listed before still name their items.
TEST(SaveComponentDLG, TheListedRowsOutliveTheExplorersRebuildOfItsTrees) {
    SaveTestFolders folders;
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols\\Shared\\Item2", 9));
    dialogtest::whenModal([&](QDialog& shown) {
        // The rows are already filled from the old records, which are destroyed here. The double
        // click can give the right path and summary only if a row no longer leans on those
        // records.
        folders.rebuild();
        doubleClickListRow(shown, QStringLiteral("item10"));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    const SaveDialogAnswer answer = dialog.GetAnswer();
    EXPECT_EQ(appframe::toQString(answer.pathName).toStdString(), "Protocols\\Shared\\item10");
    EXPECT_EQ(appframe::toQString(answer.purpose).toStdString(), "Counts to ten.");
}

// In the link chooser a clicked item offers its name as the link text until the user types one;
// Enter in the list chooses the item, Backspace goes up.
TEST(SaveComponentDLG, TheLinkTextFollowsTheClickedItemUntilTypedAndTheListsKeysChooseAndGoUp) {
    SaveTestFolders folders;
    SaveDialogConfig config = saveConfig(u"Protocols\\Shared\\Item2", CSaveComponentDLG::FlagsLinkChooser);
    CSaveComponentDLG dialog(nullptr, config);
    dialogtest::whenModal([&](QDialog& shown) {
        auto* list = static_cast<QListWidget*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_FOLDER_LIST));
        QLineEdit* link = saveEdit(shown, CSaveComponentDLG::IDC_LINK_TEXT);
        // The text must name a row in the list, as at(0) on an empty result is not allowed. A
        // single click selects the item without ending the dialog.
        const auto clickRow = [&](const char* text) {
            const QRect place = list->visualItemRect(list->findItems(QString::fromUtf8(text), Qt::MatchExactly).at(0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        };
        clickRow("Item2");
        EXPECT_EQ(link->text().toStdString(), "Item2");
        clickRow("item10");
        EXPECT_EQ(link->text().toStdString(), "item10") << "filled this way before: it follows";
        link->setFocus();
        // Setting the text by a click left the cursor at its end, so the keys extend "item10" to
        // "item10 here". From then on the text is the user's and a click on another item must not
        // replace it.
        QTest::keyClicks(link, " here");
        clickRow("Item2");
        EXPECT_EQ(link->text().toStdString(), "item10 here") << "typed: it stays";

        QTest::keyClick(list, Qt::Key_Backspace);
        EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->text().toStdString(), "Protocols");
        // Clears the current row, so that Return in the list has nothing to choose. Without this,
        // a current row could be chosen and close the dialog.
        list->setCurrentRow(-1);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(shown.isVisible()) << "no row: nothing chosen";
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

// The comment's "..." opens the larger editor captioned with the item; confirmed, the field shows
// the one-line form and the answer the whole text; cancelled, nothing changes.
TEST(SaveComponentDLG, TheCommentEditorsTextIsHandedBackWholeAndShownOnOneLine) {
    std::vector<std::string> captions;
    // Switched between the two clicks, so the one editor installed below first plays the user who
    // cancels and then the one who confirms.
    bool confirm = false;
    CSaveComponentDLG::SetTextEditor([&](QWidget*, const kestrel::WideString& caption, kestrel::WideString& text,
                                         kestrel::WideString& oneLine) {
        captions.push_back(appframe::toQString(caption).toStdString());
        if (!confirm) {
            // The text is changed even though the editor reports a cancel: the dialog must go by
            // the returned value and drop what was written into its arguments.
            text = u"thrown away";
            return false;
        }
        // The editor hands over two forms of one comment. The field can show a single line, so it
        // gets the second, while the dialog has to keep the first for the answer.
        text = u"faster\nand smaller";
        oneLine = u"faster and smaller";
        return true;
    });
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 9));
    dialogtest::whenModal([&](QDialog& shown) {
        QLineEdit* comment = saveEdit(shown, CSaveComponentDLG::IDC_COMMENT);
        comment->setText(QStringLiteral("typed"));
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_COMMENT_EDITOR));
        EXPECT_EQ(comment->text().toStdString(), "typed") << "cancelled: as it was";
        confirm = true;
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_COMMENT_EDITOR));
        EXPECT_EQ(comment->text().toStdString(), "faster and smaller");
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    CSaveComponentDLG::SetTextEditor({});
    // The line break is back: the answer comes from the stored text and not from the field, which
    // reads "faster and smaller".
    EXPECT_EQ(appframe::toQString(dialog.GetAnswer().comment).toStdString(), "faster\nand smaller");
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], "Comment for new version of Protocols/Shared/Counter");
}

// The summary's "..." edits the summary and the help text together; a confirmed edit shows the
// new summary and hands back the description trimmed, as edited help.
TEST(SaveComponentDLG, TheHelpTextEditorsSummaryIsShownAndItsDescriptionHandedBackTrimmed) {
    std::vector<std::string> seen;
    bool confirm = false;
    // Both texts are passed for change in place, and what arrives is recorded before anything is
    // altered. As in the comment's editor, the first call changes a text and cancels, which must
    // have no effect.
    CSaveComponentDLG::SetHelpTextEditor([&](QWidget*, CQNServerConnection*, kestrel::WideString& summary,
                                             kestrel::WideString& description) {
        seen.push_back(appframe::toQString(summary).toStdString() + "|" + appframe::toQString(description).toStdString());
        if (!confirm) {
            summary = u"thrown away";
            return false;
        }
        summary = u"Counts rows fast.";
        // The blanks and the line break around the sentence are there to be trimmed; the answer
        // must be "Reads each row once." alone.
        description = u"  Reads each row once.\n ";
        return true;
    });
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 9));
    dialogtest::whenModal([&](QDialog& shown) {
        QWidget* button = FindDialogItem(&shown, CSaveComponentDLG::IDC_HELP_TEXT);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->toolTip().toStdString(), "Edit Fly-over Text and Description");
        QLineEdit* summary = saveEdit(shown, CSaveComponentDLG::IDC_SUMMARY);
        dialogtest::click(button);
        EXPECT_EQ(summary->text().toStdString(), "Counts the rows.") << "cancelled: as it was";
        confirm = true;
        dialogtest::click(button);
        EXPECT_EQ(summary->text().toStdString(), "Counts rows fast.");
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    CSaveComponentDLG::SetHelpTextEditor({});
    const SaveDialogAnswer answer = dialog.GetAnswer();
    EXPECT_EQ(appframe::toQString(answer.purpose).toStdString(), "Counts rows fast.");
    EXPECT_EQ(appframe::toQString(answer.description).toStdString(), "Reads each row once.");
    EXPECT_TRUE(answer.helpEdited);
    ASSERT_EQ(seen.size(), 2u);
    // The first call received the texts of the configuration, summary and description in that
    // order, which shows that the editor starts from what the dialog holds.
    EXPECT_EQ(seen[0], "Counts the rows.|A longer description.");
}

// A summary of several lines shows on one line; a click into it opens the larger editor rather than
// flattening it in place, and OK hands it back whole. A comment of several lines does the same.
TEST(SaveComponentDLG, AClickIntoASummaryOrCommentOfSeveralLinesOpensItsLargerEditor) {
    int helpEdits = 0;
    // Counts its calls and cancels each time, so the two-line summary must still be whole when OK
    // is pressed.
    CSaveComponentDLG::SetHelpTextEditor([&](QWidget*, CQNServerConnection*, kestrel::WideString&, kestrel::WideString&) {
        ++helpEdits;
        return false;
    });
    int commentEdits = 0;
    CSaveComponentDLG::SetTextEditor([&](QWidget*, const kestrel::WideString&, kestrel::WideString& text,
                                         kestrel::WideString& oneLine) {
        ++commentEdits;
        text = u"first\nsecond";
        oneLine = u"first second";
        return true;
    });
    SaveDialogConfig config = saveConfig(u"Protocols/Shared/Counter", 9);
    // Has to be set before the dialog is built. The line break is what makes this summary one of
    // several lines; in the field it shows as a blank.
    config.texts[2] = u"Counts the rows\nof each table.";
    CSaveComponentDLG dialog(nullptr, config);
    dialogtest::whenModal([&](QDialog& shown) {
        QLineEdit* summary = saveEdit(shown, CSaveComponentDLG::IDC_SUMMARY);
        EXPECT_EQ(summary->text().toStdString(), "Counts the rows of each table.");
        QTest::mouseClick(summary, Qt::LeftButton);
        EXPECT_EQ(helpEdits, 1);
        QLineEdit* comment = saveEdit(shown, CSaveComponentDLG::IDC_COMMENT);
        QTest::mouseClick(comment, Qt::LeftButton);
        EXPECT_EQ(commentEdits, 0) << "an empty comment is typed in place";
        // The comment gets its two lines through the button, the first call of the editor. Only
        // now does a click into the field open the editor, which makes the second call and the
        // count of 2.
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_COMMENT_EDITOR));
        EXPECT_EQ(comment->text().toStdString(), "first second");
        QTest::mouseClick(comment, Qt::LeftButton);
        EXPECT_EQ(commentEdits, 2);
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    CSaveComponentDLG::SetHelpTextEditor({});
    CSaveComponentDLG::SetTextEditor({});
    // OK must not read the summary back from the field, where the break has become a blank. The
    // same goes for the comment on the next line.
    EXPECT_EQ(appframe::toQString(dialog.GetAnswer().purpose).toStdString(), "Counts the rows\nof each table.");
    EXPECT_EQ(appframe::toQString(dialog.GetAnswer().comment).toStdString(), "first\nsecond");
}

// Saving a template: the dialog opens in the templates folder, where there is no way up; one folder
// below it there is.
TEST(SaveComponentDLG, ATemplateIsSavedInTheTemplatesFolderWithoutAWayUpFromIt) {
    SaveTestFolders folders;
    // The name carries no folder, and in the first test such a name leaves the folder empty. Here
    // flag 8192 supplies the templates folder instead.
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Counter", 9 | 8192));
    dialogtest::whenModal([&](QDialog& shown) {
        QLineEdit* folder = saveEdit(shown, CSaveComponentDLG::IDC_FOLDER);
        EXPECT_EQ(folder->text().toStdString(), "Protocols\\Utilities\\Internals\\Templates");
        EXPECT_TRUE(folder->isVisible()) << "the templates folder is shown in place of the look-in combo";
        // In this mode the combo is not just hidden: there is no such control, so code that looks
        // it up has to allow for null.
        EXPECT_EQ(FindDialogItem(&shown, CSaveComponentDLG::IDC_LOOK_IN), nullptr);
        EXPECT_FALSE(FindDialogItem(&shown, CSaveComponentDLG::IDC_UP)->isVisible());
        EXPECT_TRUE(FindDialogItem(&shown, CSaveComponentDLG::IDOK)->isEnabled()) << "the templates folder takes templates";
        // Setting the text is enough to move the dialog: the up button is shown or hidden again
        // whenever the folder changes, not once at the start.
        folder->setText(QStringLiteral("Protocols\\Utilities\\Internals\\Templates\\Lab"));
        EXPECT_TRUE(FindDialogItem(&shown, CSaveComponentDLG::IDC_UP)->isVisible());
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

TEST(SaveComponentDLG, EnterInTheSummaryMovesOnToTheName) {
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 9));
    dialogtest::whenModal([&](QDialog& shown) {
        QLineEdit* summary = saveEdit(shown, CSaveComponentDLG::IDC_SUMMARY);
        summary->setFocus();
        // This one key does two things: it moves the focus to the name and then acts as OK. That
        // is why the callback ends without a click and DoModal still returns IDOK.
        QTest::keyClick(summary, Qt::Key_Return);
        // Asks the dialog for its own focus widget, which it remembers even when the window is no
        // longer active or shown.
        EXPECT_EQ(shown.focusWidget(), saveEdit(shown, CSaveComponentDLG::IDC_NAME));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK) << "then Enter is the dialog's OK";
}

// The tips of the folder buttons and of the summary's "..." stay half a minute and wrap at 500
// pixels, a long one too; OK and Cancel have none.
TEST(SaveComponentDLG, TheButtonsTipsStayHalfAMinuteAndWrapAtFiveHundredPixels) {
    SaveTestFolders folders;
    CSaveComponentDLG::SetHelpTextEditor([](QWidget*, CQNServerConnection*, kestrel::WideString&, kestrel::WideString&) {
        return false;
    });
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols\\Shared\\Item2", 9));
    dialogtest::whenModal([&](QDialog& shown) {
        // An empty tip means the control must show none. The half minute is checked for all five
        // controls, the width limit just for those with a tip.
        const struct {
            int id;
            const char* tip;
        } cases[] = {
            {CSaveComponentDLG::IDC_UP, "Up One Level"},
            {CSaveComponentDLG::IDC_NEW_FOLDER, "Create New Folder"},
            {CSaveComponentDLG::IDC_HELP_TEXT, "Edit Fly-over Text and Description"},
            {CQuillonBaseDlg::IDOK, ""},
            {CQuillonBaseDlg::IDCANCEL, ""},
        };
        for (const auto& each : cases) {
            QWidget* control = FindDialogItem(&shown, each.id);
            ASSERT_NE(control, nullptr) << each.id;
            const dialogtest::ShownTip tip = dialogtest::hoverTip(control);
            EXPECT_EQ(tip.text.toStdString(), each.tip) << each.id;
            EXPECT_EQ(tip.shownMs, 30000) << each.id;
            if (!tip.text.isEmpty()) {
                EXPECT_EQ(tip.maximumWidth, 500) << each.id;
            }
        }
        // A tip wider than that is wrapped, not cut: its window stays within the width.
        QWidget* up = FindDialogItem(&shown, CSaveComponentDLG::IDC_UP);
        // Eight times 48 characters make 384, far more than fits in 500 pixels on one line, so the
        // tip has to wrap to stay within the limit.
        up->setToolTip(QString(QStringLiteral("Up one level to the folder that holds this one. ")).repeated(8));
        const dialogtest::ShownTip wide = dialogtest::hoverTip(up);
        EXPECT_TRUE(wide.text.startsWith(QStringLiteral("Up one level")));
        // Without this check a tip that had no window, and so a width of 0, would pass the upper
        // limit on the next line.
        EXPECT_GT(wide.width, 0);
        EXPECT_LE(wide.width, 500);
        // The tip would otherwise stay up for its half minute, past the end of the dialog and into
        // the next test.
        QToolTip::hideText();
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    CSaveComponentDLG::SetHelpTextEditor({});
}
