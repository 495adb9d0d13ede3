// Tests of the template chooser driven as a user drives it: the folder list, the up button,
// double clicks into a folder and on a template, and Create's state.
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "dialogs/tests/DialogDriver.h"
#include <filesystem>

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "zqcore/Settings.h"
#include "shell/tests/TemplateFolderTree.h"
#include "shell/ui/ChooseTemplateDlg.h"
#include "appframe/Text.h"

namespace {

// The last used template is read from a settings store of the test's own.
class ChooseTemplateDialog : public testing::Test {
protected:
    ChooseTemplateDialog() : previousConfig(qgetenv("XDG_CONFIG_HOME")), hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        tree.add(u"", u"Lab", true);
        tree.add(u"", u"Counter", false);
        tree.add(u"Lab", u"Assay", false);
        tree.add(u"", u"Empty", true);
    }
    ~ChooseTemplateDialog() override {
        if (hadConfig) {
            qputenv("XDG_CONFIG_HOME", previousConfig);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    CChooseTemplateModel::HelpFetch help() {
        return [this](const kestrel::WideString& path) {
            ++fetches;
            kestrel::WideString text(u"<p>Help of ");
            text += path;
            text += u"</p>";
            return text;
        };
    }
    static QListWidget* list(QDialog& dialog) {
        return static_cast<QListWidget*>(FindDialogItem(&dialog, CChooseTemplateDlg::IDC_LIST));
    }
    static void doubleClickRow(QDialog& dialog, int row) {
        QListWidget* rows = list(dialog);
        const QRect place = rows->visualItemRect(rows->item(row));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    }

    QTemporaryDir config;
    QByteArray previousConfig;
    bool hadConfig;
    TemplateFolderTree tree;
    int fetches = 0;
};

TEST_F(ChooseTemplateDialog, TheUserOpensAFolderGoesUpAndCreatesFromATemplate) {
    CQNTemplates::SetLastUsedTemplate(u"Protocols\\Utilities\\Internals\\Templates\\Counter");
    CChooseTemplateDlg dialog(help());
    dialogtest::whenModal([&](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle().toStdString(), "Create Protocol from Template");
        QWidget* up = FindDialogItem(&shown, CChooseTemplateDlg::IDC_UP);
        QWidget* create = FindDialogItem(&shown, CQuillonBaseDlg::IDOK);
        auto* path = static_cast<QLineEdit*>(FindDialogItem(&shown, CChooseTemplateDlg::IDC_PATH));
        EXPECT_EQ(list(shown)->count(), 3);
        EXPECT_EQ(list(shown)->currentItem()->text().toStdString(), "Counter") << "the last used template";
        EXPECT_FALSE(up->isEnabled()) << "at the templates folder";
        EXPECT_TRUE(create->isEnabled());
        EXPECT_EQ(appframe::toQString(dialog.GetShownHelp()).toStdString(),
                  "<p>Help of Protocols\\Utilities\\Internals\\Templates\\Counter</p>");
        dialogtest::saveShot(shown, "ChooseTemplate");

        doubleClickRow(shown, 2);  // "Empty"
        EXPECT_EQ(path->text().toStdString(), "Protocols\\Utilities\\Internals\\Templates\\Empty");
        EXPECT_EQ(list(shown)->count(), 0);
        EXPECT_TRUE(up->isEnabled()) << "one folder down";
        EXPECT_FALSE(create->isEnabled());
        EXPECT_EQ(appframe::toQString(dialog.GetShownHelp()).toStdString(), "No protocol templates are stored in this folder.");

        dialogtest::click(up);
        EXPECT_FALSE(up->isEnabled()) << "back at the templates folder";
        list(shown)->setCurrentRow(0);  // "Lab"
        EXPECT_FALSE(create->isEnabled()) << "a folder is no template";
        doubleClickRow(shown, 0);
        ASSERT_EQ(list(shown)->count(), 1);
        list(shown)->setCurrentRow(0);
        doubleClickRow(shown, 0);  // "Assay": creates
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(appframe::toQString(dialog.GetSelectedTemplate()).toStdString(),
              "Protocols\\Utilities\\Internals\\Templates\\Lab\\Assay");
}

TEST_F(ChooseTemplateDialog, SelectingATemplateAgainShowsItsHelpWithoutAskingTheServerAgain) {
    CChooseTemplateDlg dialog(help());
    dialogtest::whenModal([&](QDialog& shown) {
        list(shown)->setCurrentRow(1);
        list(shown)->setCurrentRow(0);
        list(shown)->setCurrentRow(1);
        EXPECT_EQ(appframe::toQString(dialog.GetShownHelp()).toStdString(),
                  "<p>Help of Protocols\\Utilities\\Internals\\Templates\\Counter</p>");
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_EQ(fetches, 1);
}

}  // namespace
