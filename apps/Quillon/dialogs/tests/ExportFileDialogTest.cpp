// The export file dialog offscreen: its name box under the file name, kept there as the dialog
// grows, the label by the title, and the names it refuses before taking the file.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/ExportFileDialog.h"
#include "dialogs/ui/QuillonBaseDlg.h"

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
    const auto* typeList = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    const auto* typeLabel = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
    ASSERT_NE(typeList, nullptr);
    ASSERT_NE(typeLabel, nullptr);
    const QLabel* nameLabel = dialog.GetNameLabel();
    int nameLeft = -1;
    // Wider, taller, both smaller, and the same size once more (a pass in which the layout moves
    // nothing must not move the rows again).
    for (const QSize size : {QSize(640, 420), QSize(900, 600), QSize(700, 460), QSize(700, 460)}) {
        dialog.resize(size);
        QApplication::processEvents();
        const QRect file = dialog.GetFileNameBox()->geometry();
        const QRect name = dialog.GetNameBox()->geometry();
        EXPECT_EQ(name.left(), file.left());
        EXPECT_EQ(name.width(), file.width());
        EXPECT_GT(name.top(), file.bottom());
        EXPECT_LE(name.top() - file.top(), 40) << "directly under the file name";
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        EXPECT_EQ(name.top() - file.top(), 30) << at;
        EXPECT_EQ(name.height(), file.height()) << at;
        if (nameLeft < 0) {
            nameLeft = name.left();
        }
        EXPECT_EQ(name.left(), nameLeft) << at << ": the left edge remembered";
        // The type row one row further down, under the name row, all of it inside the dialog.
        EXPECT_EQ(typeList->geometry().top() - file.top(), 60) << at;
        EXPECT_EQ(typeList->geometry().left(), file.left()) << at;
        EXPECT_GT(typeList->geometry().top(), name.bottom()) << at;
        EXPECT_TRUE(dialog.rect().contains(typeList->geometry())) << at;
        EXPECT_TRUE(dialog.rect().contains(typeLabel->geometry())) << at;
        // The name label on the name row, left of its box, its whole text shown.
        EXPECT_TRUE(nameLabel->isVisible());
        EXPECT_TRUE(dialog.GetNameBox()->isVisible());
        EXPECT_LT(nameLabel->geometry().right(), name.left()) << at;
        EXPECT_GE(nameLabel->width(), nameLabel->sizeHint().width()) << at;
        EXPECT_EQ(nameLabel->geometry().center().y(), name.center().y()) << at;
        EXPECT_EQ(nameLabel->geometry().left(), typeLabel->geometry().left()) << at;
        EXPECT_GT(typeLabel->geometry().top(), nameLabel->geometry().bottom()) << at;
        EXPECT_LE(std::abs(typeLabel->geometry().center().y() - typeList->geometry().center().y()), 1)
            << at << ": the type label beside its list";
    }
    // Tab goes from the file name to the component name.
    EXPECT_EQ(dialog.GetFileNameBox()->nextInFocusChain(), dialog.GetNameBox());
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

TEST(ExportFileDialog, HelpOpensTheExportTopicAndLeavesTheDialogOpen) {
    QTemporaryDir folder;
    CExportFileDialog dialog(kestrel::WideString(u"Sorter"), QStringLiteral("Export Component"), folder.path(),
                             QString(), nullptr);
    dialog.show();
    QApplication::processEvents();
    QPushButton* help = dialog.GetHelpButton();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->text().remove(QLatin1Char('&')), QStringLiteral("Help"));
    // Under Export and Cancel, in the dialog's button column.
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Help), help);
    EXPECT_EQ(buttons->buttonRole(help), QDialogButtonBox::HelpRole);
    std::vector<std::pair<int, QString>> shown;
    CQuillonBaseDlg::SetHelpRoute(
        [&shown](int kind, const kestrel::WideString& topic) { shown.emplace_back(kind, appframe::toQString(topic)); });
    dialogtest::click(help);
    CQuillonBaseDlg::SetHelpRoute(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, 2);
    EXPECT_EQ(shown[0].second, QStringLiteral("user\\prots\\export_prots.htm"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetComponentName(), kestrel::WideString(u"Sorter"));
}

}  // namespace
