// The override prompt as the user sees it, and the rule of asking it with the remembered choice.
#include <filesystem>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "lists/model/OverrideFormatRules.h"
#include "lists/ui/OverrideFormatDlg.h"
#include "core/model/RegistryKeys.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace {

// Runs the override prompt with its answer arranged beforehand, and checks what it shows and what
// it remembers. answerPrompt installs a handler for the next modal dialog, which copies the texts,
// sets the box and clicks a button; ask then opens the prompt, so the two must come in that order.
// gtest builds a new fixture for each test, and with it a new temporary settings folder.
class OverridePrompt : public testing::Test {
protected:
    OverridePrompt() : m_oldConfig(qgetenv("XDG_CONFIG_HOME")) {
        // Has to come before the folder and the key are created, so that they land in the
        // temporary folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        zqRegistry registry;
        registry.Connect(zqRegistry::keyCurrentUser);
        // A fresh folder holds no keys, so the main key is made before a test uses it.
        registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);
    }
    // Answers the next prompt, the box checked or not; counts the prompts shown.
    void answerPrompt(bool addFormat, bool dontAsk) {
        dialogtest::whenModal([this, addFormat, dontAsk](QDialog& dialog) {
            ++shown;
            // The cast is unchecked: the next modal dialog after answerPrompt must be the override
            // prompt.
            auto& prompt = static_cast<COverrideFormatDlg&>(dialog);
            caption = prompt.windowTitle();
            message = static_cast<QLabel*>(prompt.GetDlgItem(COverrideFormatDlg::IDC_MESSAGE))->text();
            okText = static_cast<QPushButton*>(prompt.GetDlgItem(CQuillonBaseDlg::IDOK))->text();
            static_cast<QCheckBox*>(prompt.GetDlgItem(COverrideFormatDlg::IDC_DONT_ASK))->setChecked(dontAsk);
            dialogtest::saveShot(dialog, "override-format");
            dialogtest::click(prompt.GetDlgItem(addFormat ? CQuillonBaseDlg::IDOK : CQuillonBaseDlg::IDCANCEL));
        });
    }
    // This body runs before the members are destroyed, so the variable no longer names the
    // temporary folder when that is removed.
    ~OverridePrompt() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    static bool ask() { return COverrideFormatDlg::AskToOverride(kestrel::WideString(u"Font"), kestrel::WideString(u"Corporate"), nullptr); }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    int shown = 0;
    QString caption;
    QString message;
    QString okText;
};

}  // namespace

TEST_F(OverridePrompt, ShowsTheFormatAndStyleAndCancelChangesNothing) {
    // Cancel comes with the box checked, the one combination in which a choice could be stored by
    // mistake.
    answerPrompt(false, true);
    EXPECT_FALSE(ask());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, QStringLiteral("Override Font Format"));
    EXPECT_EQ(okText, QStringLiteral("Add Format"));
    EXPECT_EQ(message, QStringLiteral("\"Font\" format is inherited from the style \"Corporate\" and cannot be modified. You "
                                      "can only override it by adding a new format.\n\nWould you like to add a new \"Font\" "
                                      "format now?"));
    EXPECT_FALSE(overrideformat::AlwaysOverrideStyles()) << "Cancel remembers nothing, the box checked or not";
}

TEST_F(OverridePrompt, AddFormatAsksAgainUnlessTheBoxWasCheckedThenNotAtAll) {
    answerPrompt(true, false);
    EXPECT_TRUE(ask());
    EXPECT_FALSE(overrideformat::AlwaysOverrideStyles());
    answerPrompt(true, true);
    EXPECT_TRUE(ask());
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(overrideformat::AlwaysOverrideStyles());
    // No answer is waiting for this call, so a prompt would find nobody to close it; the count
    // staying at 2 confirms that none appeared.
    EXPECT_TRUE(ask()) << "no prompt: the own format comes at once";
    EXPECT_EQ(shown, 2);
}
