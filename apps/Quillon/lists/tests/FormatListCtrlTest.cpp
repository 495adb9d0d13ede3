// The format list against the stand-in's "Format" options and a style sheet with a "Corporate"
// style: stored rows read and written back, own rows above the style's greyed rows, overriding a
// style's format, and what the preview is told.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

#include "core/model/RegistryKeys.h"
#include "dialogs/tests/DialogDriver.h"
#include "kestrel/Stylesheet.h"
#include "kestrelCore/Exception.h"
#include "kestrel/StringArrayValue.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "lists/model/FormatPreview.h"
#include "lists/model/OverrideFormatRules.h"
#include "lists/tests/FormatStandIn.h"
#include "lists/tests/ListTestWindow.h"
#include "lists/ui/FormatListCtrl.h"
#include "lists/ui/InPlaceEditors.h"
#include "lists/ui/OverrideFormatDlg.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace {

using kestrel::WideString;
using liststest::Text;
using liststest::Texts;

// The same GUID stands, with its braces escaped, in the FormatParameters pattern below, followed
// by "!Format". Both must be changed together, or the pattern no longer fits the control the
// fixture creates.
constexpr const char16_t* kFormatGuid = u"{7B000000-0000-0000-0000-000000000001}";

// Five format types are offered for "Text". Names outside this list, such as Glow, are dropped by
// the tests' lists.
std::map<std::string, std::string> formatListObjects() {
    return {{"FormatOptions",
             liststest::arrayList({{"Defaults", {}}, {"Text", {"Font", "Font Color", "Borders", "Bold", "Effects"}}})},
            {"FormatParameters", liststest::arrayList({{"Text", {"^\\{7B000000-0000-0000-0000-000000000001\\}!Format$"}}})}};
}

// The preview as the list drives it: every call, in order.
class RecordingPreview : public iFormatPreview {
public:
    void ResetFormatInfo(bool) override { calls.push_back(u"reset"); }
    void FormatsSent() override { calls.push_back(u"sent"); }
    void SetIsImage(bool on) override { calls.push_back(on ? u"image" : u"text"); }
    void SetIsLine(bool on) override { calls.push_back(on ? u"line" : u"box"); }
    void SetIsValid(bool valid) override { calls.push_back(valid ? u"valid" : u"incomplete"); }
    // The type is written as one digit, which works for 0 to 9 only. The flag in the last
    // parameter is not recorded, so the tests say nothing about it.
    void SetFormat(int type, const WideString& text, bool) override {
        calls.push_back(std::u16string(u"format ") + static_cast<char16_t>(u'0' + type) + u"=" + text.c_str());
    }
    std::vector<std::u16string> calls;
};

// A per-user settings key of its own, so that the remembered override choice starts unset.
class FormatListTest : public testing::Test {
protected:
    // Members are initialised in the order of their declaration, so the old environment value is
    // saved before the body replaces it, and data exists before primary is built on it.
    FormatListTest() : m_oldConfig(qgetenv("XDG_CONFIG_HOME")), data(formatListObjects()), primary(data) {
        // Must come before the settings folder and the registry are first used here, so that they
        // work in the temporary directory.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        zqRegistry registry;
        registry.Connect(zqRegistry::keyCurrentUser);
        // The override choice is stored only if this key already exists. Without it
        // SetAlwaysOverrideStyles would have no effect and the prompt would keep coming.
        registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);

        window = std::make_unique<liststest::ListWindow<CFormatListCtrl>>(
            nullptr, nullptr, WideString(u"Format"), WideString(kFormatGuid), corporate.styles.get());
        // A shortcut to the list inside the window; the window's owner is the unique_ptr, so this
        // pointer is good only as long as that is.
        list = window->list;
    }
    ~FormatListTest() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    // Every row as "Format|Value|Condition", expressions marked "=".
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const QString shown = (list->IsValueExpression(row) ? QStringLiteral("=") : QString()) +
                                  Text(list->GetItemText(row, 0)) + "|" + Text(list->GetItemText(row, 1)) + "|" +
                                  Text(list->GetItemText(row, 2));
            out.push_back(shown.toStdString());
        }
        return out;
    }
    // Gives the flat form that is saved: type, value and condition for each row. For an expression
    // the value is empty and the third text holds the expression.
    QStringList stored() const {
        kestrel::Array<WideString> out;
        list->GetStrings(out);
        QStringList texts;
        for (std::uint32_t i = 0; i < out.getSize(); ++i) {
            texts << Text(out[i]);
        }
        return texts;
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    liststest::StandInData data;
    liststest::PrimaryStandIn primary;
    liststest::CorporateStylesheet corporate;
    std::unique_ptr<liststest::ListWindow<CFormatListCtrl>> window;
    CFormatListCtrl* list = nullptr;
};

}  // namespace

TEST_F(FormatListTest, StoredRowsAreMappedToTheOfferedTypesAndWrittenBackAsTheyCame) {
    // Thirteen texts make four triples and a stray "Bold". In a triple with an empty value the
    // third text is an expression, as for Font Color; beside a value it is a condition, as "X = 1"
    // is for Font.
    list->Initialize(Texts({u"Border", u"True", u"", u"Glow", u"On", u"", u"Font Color", u"", u"IfColor()", u"Font",
                            u"Arial", u"X = 1", u"Bold"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Borders|True|", "=Font Color|IfColor()|", "Font|Arial|X = 1"}))
        << "Border is the element's Borders; Glow is not offered; the incomplete triple is dropped";
    EXPECT_EQ(stored(), QStringList({"Borders", "True", "", "Font Color", "", "IfColor()", "Font", "Arial", "X = 1"}));
    EXPECT_TRUE(list->IsDisabled(1, 2)) << "an expression has no condition";
    EXPECT_FALSE(list->IsDisabled(2, 2));

    // An expression emptied by the user is left out.
    list->SetItemText(1, 1, WideString(u""));
    EXPECT_EQ(stored(), QStringList({"Borders", "True", "", "Font", "Arial", "X = 1"}));
}

TEST_F(FormatListTest, AStylesRowsFollowTheOwnRowsGreyedAndOnlyTheStyleIsWrittenBack) {
    list->Initialize(Texts({u"Font Color", u"Red", u"", u"Font", u"Arial", u""}));
    list->SetStyle(WideString(u"Corporate"));
    // The style's Font row is listed although an own Font row exists; own rows do not hide the
    // style's.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Font Color|Red|", "Font|Arial|", "Font|Courier|", "Bold|True|"}));
    EXPECT_EQ(list->GetOwnRowCount(), 2);
    EXPECT_TRUE(list->IsStyleRow(2));
    EXPECT_TRUE(list->IsDisabled(2, 0));
    EXPECT_FALSE(list->IsDisabled(1, 1));
    // The style is saved as one more triple after the own rows, carrying its name. Its two rows
    // are not saved, since they come from the sheet.
    EXPECT_EQ(stored(), QStringList({"Font Color", "Red", "", "Font", "Arial", "", "Style", "Corporate", ""}));

    // Remove and move do nothing on a style row, nor move an own row among them.
    list->OnDeleteRow(3);
    list->SetSelectedRow(2);
    // Row 2 is the first style row. Moving it up would carry it in among the own rows, and moving
    // row 1 down would do the reverse, so both are refused.
    EXPECT_FALSE(list->MoveCurrentSelectionUp());
    list->SetSelectedRow(1);
    EXPECT_FALSE(list->MoveCurrentSelectionDown());
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_TRUE(list->MoveCurrentSelectionUp());
    EXPECT_EQ(rows().front(), "Font|Arial|");

    // Back to the style's rows alone, then no style at all.
    list->ResetToDefaults();
    // Resetting removes the own rows but keeps the chosen style.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Font|Courier|", "Bold|True|"}));
    EXPECT_EQ(list->GetSelectedRow(), 0);
    list->SetStyle(WideString(u""));
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(stored().isEmpty());

    // A style the sheet does not hold contributes nothing, and says nothing.
    list->SetStyle(WideString(u"Banner"));
    EXPECT_TRUE(rows().empty());
    // The unknown name is still written back, so a document does not lose its style just because
    // the sheet at hand lacks it.
    EXPECT_EQ(stored(), QStringList({"Style", "Banner", ""}));
}

TEST_F(FormatListTest, AddFormatThenEscapeLeavesTheListAsItWas) {
    window->Show();
    list->Initialize(Texts({u"Font", u"Arial", u""}));
    list->SetStyle(WideString(u"Corporate"));
    list->AddNewRow();
    // Lets the pending events run, so that the type choice is open and holds the focus before it
    // is looked up.
    liststest::DrainEvents();
    QWidget* chooser = QApplication::focusWidget();
    // Asserted because the key press below needs a real widget; on the list itself, Escape would
    // not test the cancelling of the choice.
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser, list) << "the type choice is open";
    QTest::keyClick(chooser, Qt::Key_Escape);
    liststest::DrainEvents();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Font|Arial|", "Font|Courier|", "Bold|True|"}));
    EXPECT_EQ(list->GetOwnRowCount(), 1);
}

TEST_F(FormatListTest, ToggledToAnExpressionAValueIsQuotedAndTogglingBackRestoresItAndItsCondition) {
    window->Show();
    list->Initialize(Texts({u"Font", u"Arial", u"X = 1"}));
    list->SetSelectedRow(0);
    list->ToggleIsValueExpression();
    liststest::TakeFocus(list);
    EXPECT_EQ(rows(), (std::vector<std::string>{"=Font|\"Arial\"|"}));
    // While the row is an expression, its condition is neither shown nor stored. The list still
    // remembers it, as the second toggle brings "X = 1" back.
    EXPECT_EQ(stored(), QStringList({"Font", "", "\"Arial\""}));
    list->ToggleIsValueExpression();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Font|Arial|X = 1"}));
}

TEST_F(FormatListTest, EditingAStylesValueOffersAnOwnRowOnTopAndAsksNoMoreOnceToldNotTo) {
    list->Initialize(Texts({u"Font Color", u"Red", u""}));
    list->SetStyle(WideString(u"Corporate"));
    int asked = 0;
    // Set up before the edit begins, because the modal dialog holds up BeginEdit until it is
    // answered. The handler counts the question and presses Cancel.
    dialogtest::whenModal([&](QDialog& dialog) {
        ++asked;
        dialogtest::click(static_cast<COverrideFormatDlg&>(dialog).GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    list->BeginEdit(1, 1, false, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list->GetOwnRowCount(), 1) << "Cancel adds nothing";

    overrideformat::SetAlwaysOverrideStyles();
    // Row 2 is still the style's Bold, as the cancelled attempt inserted nothing. This time a copy
    // goes in at the top with the style's value and becomes the selected row, while the style's
    // own Bold row stays at the bottom.
    list->BeginEdit(2, 1, false, true);
    EXPECT_EQ(asked, 1) << "not asked again";
    EXPECT_EQ(rows(), (std::vector<std::string>{"Bold|True|", "Font Color|Red|", "Font|Courier|", "Bold|True|"}));
    EXPECT_EQ(list->GetOwnRowCount(), 2);
    EXPECT_EQ(list->GetSelectedRow(), 0);
}

TEST_F(FormatListTest, ThePreviewShowsRowsBottomUpAndStaysIncompleteWhileARowHasACondition) {
    list->Initialize(Texts({u"Font Color", u"Red", u"", u"Font", u"Arial", u"X = 1"}));
    list->SetStyle(WideString(u"Corporate"));
    RecordingPreview preview;
    // Attaching the preview sends it the whole list at once.
    list->SetFormatPreview(&preview);
    // From the bottom up the rows are Bold, Courier, Arial and Red. Arial is left out because of
    // its condition, which also makes the result incomplete. The type numbers are not positions in
    // the offered list: Font Color is second there but is sent as 2, and Bold as 3.
    EXPECT_EQ(preview.calls, (std::vector<std::u16string>{u"text", u"box", u"reset", u"format 3=True", u"format 0=Courier",
                                                          u"format 2=Red", u"sent", u"incomplete"}));
    preview.calls.clear();
    list->OnDeleteRow(1);
    // The formats sent are the same as before, since the deleted row never was among them. Only
    // the verdict changes, as no condition is left. The image and line settings are not repeated.
    EXPECT_EQ(preview.calls, (std::vector<std::u16string>{u"reset", u"format 3=True", u"format 0=Courier",
                                                          u"format 2=Red", u"sent", u"valid"}));
}
