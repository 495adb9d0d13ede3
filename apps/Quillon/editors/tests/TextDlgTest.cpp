// The text dialog offscreen: the view of each type, Apply that hands the text over each time, the
// close box's save question.
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "editor/EditorView.h"
#include "editors/ui/TextDlg.h"

namespace {

// Opens the text dialog without blocking, types into its editor view as a user would, and checks
// what Apply, Cancel and the close box do with the text. openTextDialog creates the dialog on the
// field name "Notes" and lets pending events run, so its view and buttons are ready when a test
// uses them. typeAtTextEnd makes the change that Apply and the save question depend on. What the
// dialog took over is then read from WasSaved, GetText and the notifications.
std::unique_ptr<CTextDlg> openTextDialog(const char16_t* text, const char16_t* type) {
    auto dialog = std::make_unique<CTextDlg>(kestrel::WideString(text), kestrel::WideString(u"Notes"),
                                             kestrel::WideString(type), nullptr);
    dialog->Create();
    QCoreApplication::processEvents();
    return dialog;
}

void typeAtTextEnd(CScintillaView& view, const char* text) {
    // Far behind the end of these short texts; the view stops the caret at the end, so "hello" and
    // " world" give "hello world".
    view.SetCaretPosition(1 << 20);
    // Sends key events to the inner control, so the change arrives as typing does and enables
    // Apply.
    QTest::keyClicks(&view.Control(), QString::fromUtf8(text));
    QCoreApplication::processEvents();
}

TEST(TextDialog, EachTypeNameInAnyCaseOpensItsView) {
    const struct {
        const char16_t* type;
        const char* view;
        const char* help;
        bool information;  // the script languages list their functions
    } cases[] = {
        {u"perlscripttype", "CPerlView", "user\\ui\\dialogs\\perl_script_dialog.htm", true},
        {u"JavaScriptType", "CJavaScriptView", "user\\ui\\dialogs\\javascript_dialog.htm", true},
        {u"PythonScriptType", "CPythonView", "user\\custom\\text_edit_dialog.htm", true},
        {u"XMLDocumentType", "CXMLView", "user\\custom\\text_edit_dialog.htm", false},
        {u"DynamicCSharpType", "CScintillaView", "user\\custom\\text_edit_dialog.htm", false},
        {u"TextType", "CScintillaView", "user\\custom\\text_edit_dialog.htm", false},
    };
    for (const auto& c : cases) {
        auto dialog = openTextDialog(u"x", c.type);
        // Compares the exact class name, so a view of a base or a derived class would not pass.
        EXPECT_STREQ(dialog->GetView()->metaObject()->className(), c.view) << c.view;
        EXPECT_EQ(appframe::toQString(dialog->GetHelpTopic()).toStdString(), c.help) << c.view;
        EXPECT_FALSE(dialog->ToolButton(CEditorBaseDlg::IDC_CHECK)->isVisible()) << c.view;
        EXPECT_EQ(dialog->ToolButton(CEditorBaseDlg::IDC_INFO)->isVisible(), c.information) << c.view;
        dialog->OnCancel();
    }
    // Checks one more type by its number alone, in lower case, without opening a dialog.
    EXPECT_EQ(CTextDlg::ScriptTypeOf(kestrel::WideString(u"dynamicvbdotnettype")), CTextDlg::VBDotNet);
}

TEST(TextDialog, ApplyTwiceWithoutAChangeTakesTheTextOnceAndNotifiesTwice) {
    auto dialog = openTextDialog(u"hello", u"TextType");
    std::vector<std::string> notified;
    dialog->SetNotifyTarget(
        [&notified](const AppliedText& record) {
            // The record keeps the text under the field name the dialog was opened with; at()
            // throws if "Notes" is not there.
            notified.push_back(appframe::toQString(record.values.at(u"Notes")).toStdString());
        },
        nullptr);
    auto* apply = qobject_cast<QPushButton*>(dialog->GetDlgItem(CQuillonBaseDlg::IDAPPLY));
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());
    typeAtTextEnd(*dialog->GetView(), " world");
    EXPECT_TRUE(apply->isEnabled());
    dialog->OnApply();
    EXPECT_TRUE(dialog->WasSaved());
    EXPECT_FALSE(apply->isEnabled());
    // Calls the handler directly, as a click on the now disabled button would do nothing. The
    // target is told again, with the same text.
    dialog->OnApply();
    EXPECT_EQ(notified, std::vector<std::string>({"hello world", "hello world"}));
    EXPECT_EQ(appframe::toQString(dialog->GetText()), QStringLiteral("hello world"));
}

TEST(TextDialog, TheCloseBoxEndsWithOkAndTakesTheTextOnlyOnYes) {
    const struct {
        QMessageBox::StandardButton answer;
        bool open;
        bool saved;
    } cases[] = {
        {QMessageBox::No, false, false},
        {QMessageBox::Yes, false, true},
        {QMessageBox::Cancel, true, false},
    };
    for (const auto& c : cases) {
        auto dialog = openTextDialog(u"hello", u"TextType");
        typeAtTextEnd(*dialog->GetView(), "!");
        // Has to be in place before close(), which asks its question at once; it also keeps the
        // question from waiting for a user.
        appframe::test::MessageBoxAnswers answers({appframe::MessageBoxAnswer{c.answer, false}});
        dialog->close();
        QCoreApplication::processEvents();
        ASSERT_EQ(answers.asked().size(), 1U);
        EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Would you like to save your changes?"));
        EXPECT_EQ(dialog->isVisible(), c.open) << c.answer;
        EXPECT_EQ(dialog->WasSaved(), c.saved) << c.answer;
        // Only a closed dialog has a result to check. No and Yes both end with IDOK, so a caller
        // has to ask WasSaved whether the text was taken.
        if (!c.open) {
            EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDOK) << c.answer;
        }
    }
}

}  // namespace
