// The format and position dialog as the user sees it: the Format tab alone for a format parameter,
// the element's style kept and marked when the stylesheet lacks it, and OK collecting the format
// value in the current form.
#include <map>
#include <string>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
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
#include "shell/ui/WyvNetApp.h"
#include "webview/BrowserProfile.h"
#include "zqcore/Settings.h"

namespace formatpositiontest {
namespace {

using kestrel::WideString;
using liststest::Text;
using liststest::Texts;

constexpr const char16_t* kElementGuid = u"{7C000000-0000-0000-0000-000000000001}";

std::map<std::string, std::string> elementObjects() {
    return {{"FormatOptions", liststest::arrayList({{"Defaults", {}}, {"Text", {"Font", "Font Color", "Bold"}}})},
            {"FormatParameters", liststest::arrayList({{"Text", {"^\\{7C000000-0000-0000-0000-000000000001\\}!Format$"}}})}};
}

QStringList joined(const kestrel::Array<WideString>& texts) {
    QStringList out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out << Text(texts[i]);
    }
    return out;
}

class FormatPositionDialog : public testing::Test {
protected:
    FormatPositionDialog() : m_oldConfig(qgetenv("XDG_CONFIG_HOME")), data(elementObjects()), primary(data) {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        application.SetBrowserProfile(&profile);
    }
    ~FormatPositionDialog() override {
        application.SetBrowserProfile(nullptr);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    liststest::StandInData data;
    liststest::PrimaryStandIn primary;
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
};

}  // namespace

TEST_F(FormatPositionDialog, AFormatParameterAloneShowsTheFormatTabAndOKWritesOnlyTheFormat) {
    const kestrel::Array<WideString> position = Texts({u"600", u"Width", u"80", u"Percent"});
    CFormatPositionDlg dialog(1, 1, nullptr, Texts({u"700", u"Font Color", u"Red", u"", u"Style", u"Banner", u""}),
                              position, WideString(u"Format"), WideString(u""), WideString(u"Edit Format"), nullptr,
                              WideString(kElementGuid), WideString(u"Corporate Sheet"));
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
        styleColour = dialog.StyleBox()->palette().color(QPalette::ButtonText);
        CFormatListCtrl* list = dialog.FormatPage()->List();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            shownRows.push_back(Text(list->GetItemText(row, 0)).toStdString() + "|" +
                                Text(list->GetItemText(row, 1)).toStdString());
        }
        if (!qEnvironmentVariableIsEmpty("QUILLON_TEST_SHOTS")) {
            QTest::qWait(1500);
            dialogtest::saveShot(dialog, "format-position-dialog");
        }
        dialog.StyleBox()->setCurrentIndex(0);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(tabs, QStringList({"Format"}));
    EXPECT_EQ(stylesheet, QStringLiteral("<stylesheet missing>"));
    EXPECT_EQ(styles, QStringList({"None", "Banner"})) << "the element's own style is offered though the sheet lacks it";
    EXPECT_EQ(chosen, QStringLiteral("Banner"));
    EXPECT_EQ(styleColour, QColor(239, 24, 33));
    EXPECT_EQ(shownRows, std::vector<std::string>{"Font Color|Red"}) << "the style row is no list row";

    kestrel::Array<WideString> format;
    dialog.GetStrings(CFormatPositionDlg::kFormatPage, format);
    EXPECT_EQ(joined(format), QStringList({"700", "Font Color", "Red", ""})) << "None takes the style away";
    kestrel::Array<WideString> positionBack;
    dialog.GetStrings(CFormatPositionDlg::kPositionPage, positionBack);
    EXPECT_EQ(joined(positionBack), joined(position));
    EXPECT_FALSE(dialog.StyleChosen());
}

}  // namespace formatpositiontest
