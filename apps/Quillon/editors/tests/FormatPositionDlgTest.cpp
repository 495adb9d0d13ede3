// The format and position dialog as the user sees it: the Format tab alone for a format parameter,
// the element's style kept and marked when the stylesheet lacks it, and OK collecting the format
// value in the current form.
#include <map>
#include <string>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <gtest/gtest.h>

#include "definitions/ui/PropSheetResize.h"
#include "dialogs/tests/DialogDriver.h"
#include "editors/ui/FormatGridPage.h"
#include "editors/ui/FormatPositionDlg.h"
#include "lists/tests/FormatStandIn.h"
#include "lists/tests/ListTestWindow.h"
#include "lists/ui/FormatListCtrl.h"
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "webview/BrowserProfile.h"
#include "zqcore/Settings.h"

namespace formatpositiontest {
namespace {

using kestrel::WideString;
using liststest::Text;
using liststest::Texts;

// elementObjects() spells this same id inside its pattern, so the two must change together.
constexpr const char16_t* kElementGuid = u"{7C000000-0000-0000-0000-000000000001}";

// The pattern is anchored at both ends and its braces are escaped, so it matches only the element
// id in braces followed by "!Format". "Text" offers three options, while "Defaults" stays empty.
std::map<std::string, std::string> elementObjects() {
    return {{"FormatOptions", liststest::arrayList({{"Defaults", {}}, {"Text", {"Font", "Font Color", "Bold"}}})},
            {"FormatParameters", liststest::arrayList({{"Text", {"^\\{7C000000-0000-0000-0000-000000000001\\}!Format$"}}})}};
}

// Keeps the order and the empty strings, so a comparison also catches a lost or shifted entry.
QStringList joined(const kestrel::Array<WideString>& texts) {
    QStringList out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out << Text(texts[i]);
    }
    return out;
}

// Each test runs with XDG_CONFIG_HOME pointing at its own temporary directory, so configuration
// looked up there afterwards is not the user's.
class FormatPositionDialog : public testing::Test {
protected:
    // The old value is read in the initialiser list, before the body overwrites the variable.
    FormatPositionDialog() : m_oldConfig(qgetenv("XDG_CONFIG_HOME")), data(elementObjects()), primary(data) {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        resources.profile = &profile;
    }
    // The body runs before any member is destroyed: the profile pointer is withdrawn while the
    // profile still exists, and the variable is restored before the temporary directory goes.
    ~FormatPositionDialog() override {
        resources.profile = nullptr;
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    // Must stay declared before primary, which is constructed from it.
    liststest::StandInData data;
    liststest::PrimaryStandIn primary;
    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
};

}  // namespace

TEST_F(FormatPositionDialog, AFormatParameterAloneShowsTheFormatTabAndOKWritesOnlyTheFormat) {
    // Both arrays start with a number and then hold three strings per row: here the name Width,
    // the value 80 and the unit Percent. In the format array below the third string is empty.
    const kestrel::Array<WideString> position = Texts({u"600", u"Width", u"80", u"Percent"});
    CFormatPositionDlg dialog(1, 1, nullptr, Texts({u"700", u"Font Color", u"Red", u"", u"Style", u"Banner", u""}),
                              position, WideString(u"Format"), WideString(u""), WideString(u"Edit Format"), nullptr,
                              WideString(kElementGuid), WideString(u"Corporate Sheet"));
    // DoModal() blocks, so the callback copies what the open dialog shows into these locals and
    // the checks follow after it returns. A failing ASSERT inside the callback would leave it
    // before OK is clicked.
    QStringList tabs;
    QString stylesheet;
    QStringList styles;
    QString chosen;
    QColor styleColour;
    std::vector<std::string> shownRows;
    dialogtest::whenModal([&](QDialog&) {
        for (int i = 0; i < dialog.Sheet()->count(); ++i) {
            tabs << dialog.Sheet()->tabText(i);
        }
        stylesheet = static_cast<QLineEdit*>(dialog.GetDlgItem(CFormatPositionDlg::IDC_STYLESHEET))->text();
        for (int i = 0; i < dialog.StyleBox()->count(); ++i) {
            styles << dialog.StyleBox()->itemText(i);
        }
        chosen = dialog.StyleBox()->currentText();
        // Read while Banner is still the current style, before the selection moves to None further
        // down.
        styleColour = dialog.StyleBox()->palette().color(QPalette::ButtonText);
        CFormatListCtrl* list = dialog.FormatPage()->List();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            shownRows.push_back(Text(list->GetItemText(row, 0)).toStdString() + "|" +
                                Text(list->GetItemText(row, 1)).toStdString());
        }
        // Pictures are taken only on request, so an ordinary run skips the wait of 1.5 seconds.
        if (!qEnvironmentVariableIsEmpty("QUILLON_TEST_SHOTS")) {
            QTest::qWait(1500);
            dialogtest::saveShot(dialog, "format-position-dialog");
        }
        // Index 0 is "None", as the expected style list below shows.
        dialog.StyleBox()->setCurrentIndex(0);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(tabs, QStringList({"Format"}));
    // The name passed in was "Corporate Sheet", yet the field shows this text in its place.
    EXPECT_EQ(stylesheet, QStringLiteral("<stylesheet missing>"));
    EXPECT_EQ(styles, QStringList({"None", "Banner"})) << "the element's own style is offered though the sheet lacks it";
    EXPECT_EQ(chosen, QStringLiteral("Banner"));
    EXPECT_EQ(styleColour, QColor(239, 24, 33));
    EXPECT_EQ(shownRows, std::vector<std::string>{"Font Color|Red"}) << "the style row is no list row";

    kestrel::Array<WideString> format;
    dialog.GetStrings(CFormatPositionDlg::kFormatPage, format);
    // Seven strings went in; the three of the Style row are gone and the leading number and the
    // Font Color row remain.
    EXPECT_EQ(joined(format), QStringList({"700", "Font Color", "Red", ""})) << "None takes the style away";
    kestrel::Array<WideString> positionBack;
    dialog.GetStrings(CFormatPositionDlg::kPositionPage, positionBack);
    // The position had no tab to be edited in, and must come back string for string.
    EXPECT_EQ(joined(positionBack), joined(position));
    EXPECT_FALSE(dialog.StyleChosen());
}

// The format page's buttons follow the selected row: Remove, Up, Down and the expression switch act
// only on the element's own rows, Up but on the first, Down but on the last own row; Remove All
// while there are own rows, Add always. The moves, clicked, reorder the rows.
TEST_F(FormatPositionDialog, TheFormatButtonsFollowTheSelectedRow) {
    // Declared before the page, which receives a raw pointer to its styles, so that it is
    // destroyed after the page.
    liststest::CorporateStylesheet corporate;
    CFormatGridPage page(nullptr, Texts({u"700", u"Font Color", u"Red", u"", u"Bold", u"False", u"", u"Font", u"Arial", u""}),
                         WideString(u"Format"), nullptr, WideString(kElementGuid), corporate.styles.get());
    // Appends the style's Font and Bold below the three own rows, so both names then appear twice.
    page.SetStyle(WideString(u"Corporate"));
    page.resize(600, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    CFormatListCtrl* list = page.List();
    ASSERT_NE(list, nullptr);
    // Gives the names of the enabled buttons, separated by spaces in the order listed here; the
    // expected strings in the table depend on that order.
    const auto buttons = [&] {
        return dialogtest::enabledOf({{"add", FindDialogItem(&page, CFormatGridPage::IDC_ADD)},
                                      {"remove", FindDialogItem(&page, CFormatGridPage::IDC_REMOVE)},
                                      {"all", FindDialogItem(&page, CFormatGridPage::IDC_REMOVE_ALL)},
                                      {"up", FindDialogItem(&page, CFormatGridPage::IDC_UP)},
                                      {"down", FindDialogItem(&page, CFormatGridPage::IDC_DOWN)},
                                      {"expression", FindDialogItem(&page, CFormatGridPage::IDC_CONVERT)}});
    };
    const auto rows = [&] {
        std::vector<std::string> out;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            out.push_back(Text(list->GetItemText(row, 0)).toStdString());
        }
        return out;
    };
    ASSERT_EQ(rows(), (std::vector<std::string>{"Font Color", "Bold", "Font", "Font", "Bold"}))
        << "three own rows, then the style's two";
    // The steps build on each other, since the row order and selection carry over. Row -1 keeps
    // the current selection. Font, own row 2, moves up to 1, then to 0, where Up goes off, then
    // down to 1 again; this holds only if the selection travels with the moved row.
    const struct {
        const char* step;
        int row;     // the row clicked, or -1
        int button;  // the button clicked after, or 0
        const char* enabled;
    } steps[] = {
        {"opened, nothing selected", -1, 0, "add all"},
        {"the first own row", 0, 0, "add remove all down expression"},
        {"a middle own row", 1, 0, "add remove all up down expression"},
        {"the last own row, above the style", 2, 0, "add remove all up expression"},
        {"a style row", 3, 0, "add all"},
        {"the last row, the style's", 4, 0, "add all"},
        {"the last own row moved up", 2, CFormatGridPage::IDC_UP, "add remove all up down expression"},
        {"and up to the top", -1, CFormatGridPage::IDC_UP, "add remove all down expression"},
        {"and down again", -1, CFormatGridPage::IDC_DOWN, "add remove all up down expression"},
    };
    std::vector<std::string> seen;
    for (const auto& step : steps) {
        if (step.row >= 0) {
            // visualRect() answers in viewport coordinates, so the click goes to the viewport and
            // not to the list itself.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualRect(list->model()->index(step.row, 0)).center());
            // A click may open an editor in the row, which then holds the focus. Escape closes it
            // without taking over a value; when the list itself has the focus, no key is sent.
            if (QWidget* editor = QApplication::focusWidget(); editor != nullptr && editor != list) {
                QTest::keyClick(editor, Qt::Key_Escape);  // the row's editor, when one opened
            }
        }
        if (step.button != 0) {
            dialogtest::click(FindDialogItem(&page, step.button));
        }
        // Recorded after both the click and the button, so it shows the state the whole step
        // leaves behind.
        seen.push_back(buttons());
    }
    // Each step added one entry, so index i names the same step in both.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], steps[i].enabled) << steps[i].step;
    }
    // Two moves up and one down leave Font one place higher, ahead of the own Bold. The style's
    // rows 3 and 4 have not moved.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Font Color", "Font", "Bold", "Font", "Bold"}));
}

}  // namespace formatpositiontest
