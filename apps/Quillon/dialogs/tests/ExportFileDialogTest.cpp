// The export file dialog offscreen: its name box under the file name, kept there as the dialog
// grows, the label by the title, and the names it refuses before taking the file.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "appframeTestSupport/MessageBoxAnswers.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/ExportFileDialog.h"

namespace {

QString labelOf(const CExportFileDialog& dialog) {
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("componentNameLabel"));
    return label != nullptr ? label->text() : QString();
}

TEST(ExportFileDialog, TheNameBoxStaysUnderTheFileNameAtItsWidth) {
    QTemporaryDir folder;
    CExportFileDialog dialog(kestrel::WideString(u"Sorter"), QStringLiteral("Export Component"), folder.path(),
                             QString(), nullptr);
    dialog.show();
    QApplication::processEvents();
    ASSERT_NE(dialog.GetFileNameBox(), nullptr);
    EXPECT_EQ(labelOf(dialog), QStringLiteral("Component name:"));
    EXPECT_EQ(dialog.GetNameBox()->text(), QStringLiteral("Sorter"));
    for (const QSize size : {QSize(640, 420), QSize(900, 600)}) {
        dialog.resize(size);
        QApplication::processEvents();
        const QRect file = dialog.GetFileNameBox()->geometry();
        const QRect name = dialog.GetNameBox()->geometry();
        EXPECT_EQ(name.left(), file.left());
        EXPECT_EQ(name.width(), file.width());
        EXPECT_GT(name.top(), file.bottom());
        EXPECT_LE(name.top() - file.top(), 40) << "directly under the file name";
    }
    dialogtest::saveShot(dialog, "CExportFileDialog");
    CExportFileDialog protocol(kestrel::WideString(u"Demo"), QStringLiteral("Export Protocol"), folder.path(),
                               QString(), nullptr);
    EXPECT_EQ(labelOf(protocol), QStringLiteral("Protocol name:"));
}

TEST(ExportFileDialog, RefusedNamesKeepTheDialogOpen) {
    QTemporaryDir folder;
    CExportFileDialog dialog(kestrel::WideString(u"Sorter"), QStringLiteral("Export Component"), folder.path(),
                             QString(), nullptr);
    dialog.show();
    dialog.selectFile(folder.filePath(QStringLiteral("Sorter.qnxml")));
    const struct {
        const char* name;
        const char* refusal;
    } refused[] = {
        {"", "No name found.  Please enter a valid name."},
        {"new protocol", "Illegal name for a component.  Please enter a valid name"},
        {"a/b", "Illegal name for a component.  A component cannot have a \"\\\" or a \"/\".  Please enter a valid name"},
    };
    for (const auto& c : refused) {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        dialog.GetNameBox()->setText(QString::fromUtf8(c.name));
        dialog.accept();
        ASSERT_EQ(answers.asked().size(), 1u) << c.name;
        EXPECT_EQ(answers.asked()[0].text.toStdString(), c.refusal);
        EXPECT_TRUE(dialog.isVisible()) << c.name;
        EXPECT_EQ(dialog.GetComponentName(), kestrel::WideString(u"Sorter"));
    }
    dialog.GetNameBox()->setText(QStringLiteral("New Protocol 2"));
    dialog.GetFileNameBox()->setText(folder.filePath(QStringLiteral("Typed.qnxml")));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetComponentName(), kestrel::WideString(u"New Protocol 2"));
    EXPECT_EQ(dialog.selectedFiles(), QStringList{folder.filePath(QStringLiteral("Typed.qnxml"))});
}

}  // namespace
