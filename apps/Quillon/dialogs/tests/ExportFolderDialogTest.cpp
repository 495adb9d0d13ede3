// The export folder chooser offscreen: the "Save As Type:" row under the folders as the chooser is
// resized, the width it may not go below, the type and folder it answers, and the plain chooser
// without types.
#include <string>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitter>

#include <gtest/gtest.h>

#include "appframe/Text.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/ExportFolderDialog.h"
#include "dialogs/ui/SubClassWnd.h"

namespace {

// Picks the button by its role, not its text, so a changed label does not matter. The answer is
// nullptr both when there is no box named "buttonBox" and when no button in it has the accept
// role, so callers check it before use.
QAbstractButton* acceptButtonOf(const QFileDialog& dialog) {
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (QAbstractButton* button : buttons != nullptr ? buttons->buttons() : QList<QAbstractButton*>()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            return button;
        }
    }
    return nullptr;
}

// Chooses the folder as the user does: its path in the name field, then the accepting button.
void chooseFolder(QFileDialog& dialog, const QString& folder) {
    // Qt's chooser enables its accepting button by the text of this field, so the text goes in
    // before the button is looked at.
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(folder);
    QAbstractButton* choose = acceptButtonOf(dialog);
    // A failed ASSERT returns from this helper only, not from the test that called it, and it
    // needs the helper to return void.
    ASSERT_NE(choose, nullptr);
    ASSERT_TRUE(choose->isEnabled());
    dialogtest::click(choose);
}

// Keeps the order given: a name's position here is its row in the type list and the index the
// chooser answers.
kestrel::Array<kestrel::WideString> typesOf(std::initializer_list<const char16_t*> names) {
    kestrel::Array<kestrel::WideString> types;
    for (const char16_t* name : names) {
        types.add(kestrel::WideString(name));
    }
    return types;
}

TEST(ExportFolderDialog, TheTypeRowStaysUnderTheFoldersAndAnswersTheChosenType) {
    QTemporaryDir folder;
    // Made before the chooser opens, so that the path entered later names a folder that exists.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Out")));
    const QString out = folder.filePath(QStringLiteral("Out"));
    CExportFolderDialog chooser(nullptr);
    chooser.SetTitle(kestrel::WideString(u"Export To Folder"));
    chooser.SetExportTypes(typesOf({u"Protocol only", u"Protocol and components"}));
    // The steps are handed over before DoModal, because that call returns only once the chooser
    // has closed. What the chooser answers is therefore checked after it.
    dialogtest::whenModal([&](QDialog& shown) {
        auto& dialog = static_cast<QFileDialog&>(shown);
        // Lets the waiting show and layout events run, so that the positions read below are
        // settled.
        QApplication::processEvents();
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("exportTypeLabel"));
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("exportType"));
        const auto* tree = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
        const QAbstractButton* ok = acceptButtonOf(dialog);
        // The four are looked up by object name, which gives nullptr for a missing widget, and all
        // are dereferenced below.
        ASSERT_TRUE(label != nullptr && list != nullptr && tree != nullptr && ok != nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Save As Type:"));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(1), QStringLiteral("Protocol and components"));
        EXPECT_EQ(list->currentIndex(), 0);
        // The opening width depends on font and style, so each later size is given relative to it.
        const int firstWidth = dialog.width();
        EXPECT_EQ(dialog.minimumWidth(), firstWidth) << "the minimum is the last layout's width";
        // Wider, taller, then an attempt to go back: the minimum grew with the width.
        const int height = dialog.height();
        // If the chooser opens 600 wide, the passes ask for 800, 800 and 600. The last one stays
        // at 800, because the minimum has already grown to 800 and a resize cannot go below it.
        // That is why all three passes expect the same width.
        for (const QSize size :
             {QSize(firstWidth + 200, height), QSize(firstWidth + 200, height + 150), QSize(firstWidth, height)}) {
            dialog.resize(size);
            QApplication::processEvents();
            const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
            EXPECT_EQ(dialog.width(), firstWidth + 200) << at;
            EXPECT_EQ(dialog.minimumWidth(), firstWidth + 200) << at;
            const QRect l = label->geometry();
            const QRect c = list->geometry();
            EXPECT_TRUE(label->isVisible() && list->isVisible()) << at;
            EXPECT_EQ(l.x(), 10) << at;
            // The label is measured in its own font, so its text is not cut off whatever font the
            // platform uses.
            EXPECT_GE(l.width(), label->fontMetrics().horizontalAdvance(label->text())) << at;
            // The button lies inside the button box, so its corner is mapped to the dialog before
            // it is compared. With the button's top at 400 and a label 24 high, the label starts
            // at 366.
            EXPECT_EQ(l.y() + l.height(), ok->mapTo(&dialog, QPoint(0, 0)).y() - 10)
                << at << ": 10 pixels above the button";
            // In a chooser 800 wide with a label 90 wide, the list starts at 110 and ends at 790.
            EXPECT_EQ(c.x(), l.x() + l.width() + 10) << at;
            EXPECT_EQ(c.x() + c.width(), dialog.width() - 10) << at << ": to 10 pixels from the right";
            EXPECT_EQ(c.y(), l.y()) << at;
            EXPECT_EQ(c.height(), l.height()) << at;
            EXPECT_GE(c.height(), list->sizeHint().height()) << at;
            EXPECT_EQ(tree->geometry().y() + tree->geometry().height(), l.y() - 10) << at << ": the folders end above";
        }
        // The second type is chosen because the list opened on index 0: an answer of 1 can only
        // come from this choice.
        list->setCurrentIndex(1);
        dialogtest::saveShot(dialog, "CExportFolderDialog");
        chooseFolder(dialog, out);
    });
    EXPECT_EQ(chooser.DoModal(), 1);
    EXPECT_EQ(appframe::toQString(chooser.GetFolderPath()), out);
    EXPECT_EQ(chooser.GetExportTypeIndex(), 1);
}

// SetExportTypes is not called here, and that alone must keep the type row, the hook and the fixed
// minimum width away.
TEST(ExportFolderDialog, WithoutTypesTheChooserIsUnchangedAndAnswersTypeZero) {
    QTemporaryDir folder;
    CExportFolderDialog chooser(nullptr);
    chooser.SetTitle(kestrel::WideString(u"Import Folder"));
    dialogtest::whenModal([&](QDialog& shown) {
        auto& dialog = static_cast<QFileDialog&>(shown);
        QApplication::processEvents();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Folder"));
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("exportType")), nullptr);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("exportTypeLabel")), nullptr);
        EXPECT_EQ(GetFirstHook(&dialog), nullptr) << "nothing stands in front of the chooser's events";
        // The opposite of the chooser with types, whose minimum width equals its width as soon as
        // it opens.
        EXPECT_LT(dialog.minimumWidth(), dialog.width()) << "it may get narrower";
        chooseFolder(dialog, folder.path());
    });
    EXPECT_EQ(chooser.DoModal(), 1);
    EXPECT_EQ(appframe::toQString(chooser.GetFolderPath()), folder.path());
    // Zero is also the index a list with types opens on, so the index alone does not tell a caller
    // whether there were types.
    EXPECT_EQ(chooser.GetExportTypeIndex(), 0);
}

}  // namespace
