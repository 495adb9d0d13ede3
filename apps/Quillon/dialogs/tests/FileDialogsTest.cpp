// The open, image and import file dialogs offscreen: how each opens, the folder it starts in, its
// Help button and the page it opens, and what it hands back.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "appframe/FileDialog.h"
#include "appframe/Text.h"
#include "core/ui/FileDialogFolder.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/FileDialogs.h"
#include "dialogs/ui/QuillonBaseDlg.h"

namespace {

using Flags = CHelpFileDialog;

// One dialog to build and what it must look like. The first field names the case in failure
// messages, the second builds a fresh dialog on each call, and the others are expected values, the
// last being the help page with its backslashes as the help route receives it.
struct DialogCase {
    const char* what;
    std::function<std::unique_ptr<CHelpFileDialog>(QWidget*)> make;
    QString title;
    QFileDialog::AcceptMode mode;
    QFileDialog::FileMode files;
    QDialogButtonBox::StandardButton accept;
    const char* topic;
};

// Each dialog as its caller in the designer builds it.
const std::vector<DialogCase>& dialogCases() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<DialogCase> cases = {
        {"File > Open",
         [](QWidget* parent) {
             // The first argument is true for opening and false for saving. The filter is a run of
             // name and pattern pairs split by "|" and closed by "||"; one pattern may hold
             // several endings split by ";".
             return std::make_unique<COpenFileDialog>(true, QStringLiteral("*.qnxml"), QString(),
                                                      Flags::OFN_FILEMUSTEXIST | Flags::OFN_SHOWHELP,
                                                      QStringLiteral("Quillon Files (*.qnxml;*.xml)|*.qnxml;*.xml||"), parent);
         },
         QStringLiteral("Open"), QFileDialog::AcceptOpen, QFileDialog::ExistingFile, QDialogButtonBox::Open,
         "user\\prots\\open_prots.htm"},
        {"the diagram saved as an image",
         [](QWidget* parent) {
             // A file to be saved need not exist yet, so this case has no OFN_FILEMUSTEXIST and
             // expects AnyFile. The accepting button is Save here, not Open.
             return std::make_unique<CImageFileDialog>(false, QStringLiteral("png"), QString(),
                                                       Flags::OFN_OVERWRITEPROMPT | Flags::OFN_SHOWHELP,
                                                       QStringLiteral("PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg||"), parent);
         },
         QStringLiteral("Save As"), QFileDialog::AcceptSave, QFileDialog::AnyFile, QDialogButtonBox::Save,
         "user\\ui\\dialogs\\save_as_image.htm"},
        {"the explorer's import, several files at once",
         [](QWidget* parent) {
             // OFN_ALLOWMULTISELECT is what turns the expected mode from ExistingFile into
             // ExistingFiles; the other flags match the first case.
             return std::make_unique<CImportFileDialog>(
                 true, QStringLiteral("*.qnxml"), QString(),
                 Flags::OFN_FILEMUSTEXIST | Flags::OFN_ALLOWMULTISELECT | Flags::OFN_SHOWHELP,
                 QStringLiteral("Quillon Files (*.qnxml;*.xml)|*.qnxml;*.xml||"), parent);
         },
         QStringLiteral("Open"), QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, QDialogButtonBox::Open,
         "user\\prots\\import_prots.htm"},
    };
    return cases;
}

// Each dialog opens as its caller wants it, in the folder the designer's file dialogs keep, with
// its accept button the default and a Help button under it that opens the dialog's own page and
// leaves the dialog open.
TEST(FileDialogs, EachOpensInTheKeptFolderAndItsHelpOpensItsOwnPage) {
    QTemporaryDir kept;
    // The folder is kept before any dialog is built, because each one is expected to start in it.
    filedialogfolder::Keep(kept.path());
    std::vector<std::pair<int, QString>> shown;
    // The route is set on the class and not on one dialog, so a single recorder serves every case.
    // It holds a reference to the local list.
    CQuillonBaseDlg::SetHelpRoute(
        [&shown](int kind, const kestrel::WideString& topic) { shown.emplace_back(kind, appframe::toQString(topic)); });
    for (const DialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the single entry expected below comes from this dialog's
        // own Help button.
        shown.clear();
        // Without a parent the unique_ptr is the only owner, and the dialog is gone before the
        // next case builds its own.
        const std::unique_ptr<CHelpFileDialog> dialog = c.make(nullptr);
        // Shown without DoModal, so the test keeps control and can look at the dialog and click in
        // it directly.
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_EQ(dialog->acceptMode(), c.mode);
        EXPECT_EQ(dialog->fileMode(), c.files);
        // Both sides go through QDir, so the two paths are compared in the same form.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(kept.path()).absolutePath());
        const auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        ASSERT_NE(buttons->button(c.accept), nullptr);
        EXPECT_TRUE(buttons->button(c.accept)->isDefault());
        EXPECT_EQ(dialogtest::defaultButton(*dialog), buttons->button(c.accept)->text());
        QPushButton* help = dialog->GetHelpButton();
        ASSERT_NE(help, nullptr);
        // The dialog's own accessor and the button box must lead to the same button, not to two
        // Help buttons.
        EXPECT_EQ(buttons->button(QDialogButtonBox::Help), help);
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->isEnabled());
        // A style may put a mnemonic mark into the text: "&Help" and "Help" both pass.
        EXPECT_EQ(help->text().remove(QLatin1Char('&')), QStringLiteral("Help"));
        dialogtest::click(help);
        // An ASSERT, because the entry is read by index right after it.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, 2);
        EXPECT_EQ(shown[0].second, QString::fromUtf8(c.topic));
        EXPECT_TRUE(dialog->isVisible());
        // The joined name is a temporary that lives until the end of this statement, so the
        // pointer taken from it is valid during the call.
        dialogtest::saveShot(*dialog, (std::string("file-dialog-") + dialog->metaObject()->className()).c_str());
    }
    // The route is taken away here because it refers to a list that ends with this test.
    CQuillonBaseDlg::SetHelpRoute(nullptr);
}

// Without the help flag there is no Help button; a save dialog without the overwrite flag leaves
// the question to its caller; the filter's "|" form becomes the dialog's filters.
TEST(FileDialogs, TheFlagsAndTheFilterShapeTheDialog) {
    COpenFileDialog plain(true, QString(), QString(), Flags::OFN_FILEMUSTEXIST,
                          QStringLiteral("WSDL (*.wsdl)|*.wsdl|All Files (*.*)|*.*||"), nullptr);
    EXPECT_EQ(plain.GetHelpButton(), nullptr);
    // The box is asked as well, since a null accessor alone would not show that the box has no
    // Help button.
    EXPECT_EQ(plain.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Help), nullptr);
    // Of the four parts between the bars, the first and third become the filters. The second and
    // fourth only repeat the patterns already given in brackets.
    EXPECT_EQ(plain.nameFilters(), (QStringList{QStringLiteral("WSDL (*.wsdl)"), QStringLiteral("All Files (*.*)")}));
    // The suffix is given with a dot here and without one in the dialogs above; both forms must
    // end up as "png".
    CImageFileDialog image(false, QStringLiteral(".png"), QString(), 0, QString(), nullptr);
    // Qt's option is the reverse of the flag: leaving out OFN_OVERWRITEPROMPT sets
    // DontConfirmOverwrite, and giving the flag clears it.
    EXPECT_TRUE(image.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(image.defaultSuffix(), QStringLiteral("png"));
    CImageFileDialog asking(false, QStringLiteral("png"), QString(), Flags::OFN_OVERWRITEPROMPT, QString(), nullptr);
    EXPECT_FALSE(asking.testOption(QFileDialog::DontConfirmOverwrite));
}

// DoModal answers 1 with every file chosen, 2 when the user cancels.
TEST(FileDialogs, DoModalHandsBackEveryFileChosen) {
    const QStringList chosen{QStringLiteral("/data/a.qnxml"), QStringLiteral("/data/b.qnxml")};
    // The answerer reads this variable by reference, so assigning to it changes what the next
    // DoModal gets. A list with files stands for a choice, an empty list for Cancel.
    std::optional<QStringList> answer = chosen;
    // The answerer is shared by all file dialogs, so the one in place before is remembered and put
    // back at the end.
    const appframe::FileDialog::Answerer previous =
        appframe::FileDialog::setAnswerer([&](const QFileDialog&) { return answer; });
    CImportFileDialog dialog(true, QString(), QString(), Flags::OFN_ALLOWMULTISELECT, QString(), nullptr);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetPathNames(), chosen);
    // With several files chosen, the single path is the first of them.
    EXPECT_EQ(appframe::toQString(dialog.GetPathName()), chosen.front());
    answer = QStringList();
    EXPECT_EQ(dialog.DoModal(), 2);
    // The same dialog was accepted a moment ago, so this also shows that a cancelled run does not
    // leave the earlier path behind.
    EXPECT_TRUE(dialog.GetPathName().isEmpty());
    appframe::FileDialog::setAnswerer(previous);
}

}  // namespace
