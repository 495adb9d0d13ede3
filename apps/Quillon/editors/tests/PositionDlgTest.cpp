// The position page as the user sees it in the format and position dialog: the defaults without
// asterisks, an edited margin marked and written, the style Banner's width inherited and shown
// again after Reset to Defaults, the format page's style winning over the position's, the groups
// the server does not offer disabled, and the server's explanatory page asked for.
#include <map>
#include <string>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <gtest/gtest.h>

#include "connection/model/ServerList.h"
#include "definitions/ui/PropSheetResize.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "editors/ui/FormatPositionDlg.h"
#include "editors/ui/PositionDlg.h"
#include "lists/tests/FormatStandIn.h"
#include "lists/tests/ListTestWindow.h"
#include "zqbaseclient/PropertyCollection.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "webview/BrowserProfile.h"
#include "StandIn/ReportStyles.h"

namespace positionpagetest {
namespace {

using kestrel::WideString;
using liststest::Text;
using liststest::Texts;
using PositionTexts = kestrel::Array<WideString>;

// Opens the format and position dialog modally against a local server holding report styles, works
// its pages from inside the modal loop and checks the string arrays it gives back. The
// PositionPage fixture has two ways to that server: the designer's connection, passed to the
// dialog, and a CXmldbSoap client behind the reader installed in CPrimaryServerData. A test builds
// the dialog with open, hands whenModal a lambda that reads and edits controls and clicks OK, and
// then calls DoModal. What the lambda saw is kept in locals and compared after the dialog has
// closed. Position arrays begin with "600" and format arrays with "700", followed by the settings.
constexpr const char16_t* kElementGuid = u"{7D000000-0000-0000-0000-000000000001}";

standin::Scenario pageServer() {
    standin::Scenario s = shelltest::designerServer("7.5");
    standin::addReportStyles(s);
    return s;
}

QStringList joined(const kestrel::Array<WideString>& texts) {
    QStringList out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out << Text(texts[i]);
    }
    return out;
}

// What the page shows for one element: "value unit", with " *" when it is marked as set.
QString shownElement(CPositionDlg& page, int index) {
    // Qt calls a widget visible only while its parents are shown too, so the page must be in front
    // when this is read; otherwise the mark would be missing from the result even for an element
    // that is set.
    return page.ValueEdit(index)->text() + " " + page.UnitBox(index)->currentText() +
           (page.Asterisk(index)->isVisible() ? " *" : "");
}

// Typed over, then left with Tab (Enter would answer the dialog).
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The stand-in with the report styles: the designer's connection to it, and its database as the
// primary server's for the position rules.
class PositionPage : public testing::Test {
protected:
    PositionPage() : m_oldConfig(qgetenv("XDG_CONFIG_HOME")), server(pageServer()) {
        // Set before the logon, so that configuration kept under XDG_CONFIG_HOME goes to a
        // temporary folder that disappears with the fixture.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        connection = shelltest::logOnPrimary(server);
        const CSessionSettings settings(server.wideUrl("/vlt/locator").c_str());
        client = std::make_unique<CXmldbSoap>(server.wideUrl("/vlt/xmldb").c_str(), u"S-1", settings);
        kestrel::Ptr<kestrel::iPropertyCollection> identity(CPropertyCollection::newInstance());
        CXmldbSoap* database = client.get();
        CPrimaryServerData::Primary primary{kestrel::Ptr<kestrel::CountedObject>(identity.get()),
                                            [database]() -> std::unique_ptr<iServerDataReader> {
                                                return std::make_unique<CXmldbDataReader>(*database);
                                            }};
        // The installed function carries its own copy of primary, since the local one ends with
        // the constructor. The address of ui, in contrast, points into the fixture.
        CPrimaryServerData::Install([primary] { return primary; }, &ui);
        resources.profile = &profile;
    }
    // Withdraws what would outlive the fixture: the installed reader and user interface, which
    // refer to its members, the cached defaults and the entries of the server list singleton.
    // Members are destroyed only after this body has run.
    ~PositionPage() override {
        resources.profile = nullptr;
        CPrimaryServerData::Install(nullptr, nullptr);
        dataobjectdefaults::ClearCache();
        CQNServerList::GetInstance().Clear();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // The calls below show how the two numbers work: with pages 2 the sheet holds the Position tab
    // alone, with 3 it holds the format page first and the position page at index 1. The first
    // page is 2 or 1 to match.
    std::unique_ptr<CFormatPositionDlg> open(int firstPage, int pages, const PositionTexts& format,
                                             const PositionTexts& position,
                                             const char16_t* positionName = u"Position") {
        return std::make_unique<CFormatPositionDlg>(
            firstPage, pages, connection.get(), format, position, WideString(u"Format"), WideString(positionName),
            WideString(u"Table - Position"), nullptr, WideString(kElementGuid),
            WideString(kestrel::WideString(u"Stylesheets/Report")));
    }
    // Looks through the requests the server has received, so it can be polled while the dialog is
    // open and does not depend on the page having been drawn.
    bool pageAsked() const {
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.path == standin::kPositionPagePath) {
                return true;
            }
        }
        return false;
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    std::unique_ptr<CXmldbSoap> client;
    liststest::QuietUI ui;
    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
};

}  // namespace

TEST_F(PositionPage, AnEmptyValueOpensAtTheDefaultsAndAnEditedMarginIsMarkedAndWritten) {
    auto dialog = open(2, 2, PositionTexts(), PositionTexts());
    QStringList tabs;
    QStringList opened;
    QString zeroInches;
    QString twoPixels;
    bool marginEnabled = false;
    // Runs inside DoModal's event loop. Capturing by reference works because the dialog and the
    // locals live until the test ends.
    dialogtest::whenModal([&](QDialog&) {
        for (int i = 0; i < dialog->Sheet()->count(); ++i) {
            tabs << dialog->Sheet()->tabText(i);
        }
        CPositionDlg& page = *dialog->PositionPage();
        // The page's controls, made as it is first shown, appear once the queued shows have run.
        QTest::qWait(50);
        // Index 0 is the width, 4 the top margin, which comes back as "Margin Top" at the end, and
        // 18 belongs to the padding.
        for (int index : {0, 2, 4, 18}) {
            opened << shownElement(page, index);
        }
        marginEnabled = page.ValueEdit(4)->isEnabled() && page.ValueEdit(12)->isEnabled();
        typeInto(page.ValueEdit(4), "0");
        // The unit is changed with the arrow keys, as a user would do it, so the page hears of it
        // through the combo box's own signals. Each turn picks the direction from the current
        // index.
        page.UnitBox(4)->setFocus();
        const int inches = page.UnitBox(4)->findText("Inches");
        while (page.UnitBox(4)->currentIndex() != inches) {
            QTest::keyClick(page.UnitBox(4), page.UnitBox(4)->currentIndex() < inches ? Qt::Key_Down : Qt::Key_Up);
        }
        zeroInches = shownElement(page, 4);
        typeInto(page.ValueEdit(4), "2");
        page.UnitBox(4)->setCurrentIndex(page.UnitBox(4)->findText("Pixels"));
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand to let the page take the new unit.
        Q_EMIT page.UnitBox(4)->activated(page.UnitBox(4)->currentIndex());
        twoPixels = shownElement(page, 4);
        (void)QTest::qWaitFor([&] { return pageAsked(); }, 5000);
        // OK comes after the wait, so that the explanatory page has up to five seconds to be asked
        // for while the dialog is still open.
        dialogtest::click(dialog->GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    // Stops the test on any other answer, as the arrays read below are meaningful only after OK.
    ASSERT_EQ(dialog->DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(tabs, QStringList({"Position"}));
    EXPECT_EQ(opened, QStringList({"100.0 Percent", "100.0 Percent", "0.0 Pixels", "0.0 Pixels"}));
    EXPECT_TRUE(marginEnabled) << "the server offers every group for this element";
    EXPECT_EQ(zeroInches, QStringLiteral("0 Inches")) << "zero equals zero whatever the unit";
    EXPECT_EQ(twoPixels, QStringLiteral("2 Pixels *"));
    kestrel::Array<WideString> position;
    // Only the margin differs from its default, so one name with its value and unit follows "600".
    // The step through 0 Inches leaves nothing behind, and the untouched 100.0 Percent sizes are
    // not written.
    dialog->GetStrings(CFormatPositionDlg::kPositionPage, position);
    EXPECT_EQ(joined(position), QStringList({"600", "Margin Top", "2", "Pixels"}));
    EXPECT_TRUE(pageAsked()) << "the server's explanatory page is loaded";
}

TEST_F(PositionPage, ThePositionsStyleIsTakenByBothPagesItsWidthInheritedAndShownAgainAfterReset) {
    auto dialog = open(1, 3, Texts({u"700", u"Font Color", u"Red", u""}), Texts({u"600", u"Style", u"Banner"}));
    QString chosen;
    QString inherited;
    QString changed;
    QString reset;
    dialogtest::whenModal([&](QDialog&) {
        chosen = dialog->StyleBox()->currentText();
        // The position page comes second here, after the format page, and is shown for the first
        // time by this call.
        dialog->Sheet()->setCurrentIndex(1);
        CPositionDlg& page = *dialog->PositionPage();
        QTest::qWait(50);
        // The style's 80 Percent appears without an asterisk, because an inherited value does not
        // count as set on the element.
        inherited = shownElement(page, 0);
        typeInto(page.ValueEdit(0), "50");
        changed = shownElement(page, 0);
        // Reset takes away the element's own 50 Percent but leaves the style in place, so the
        // width returns to Banner's 80 and not to the built-in 100.0.
        dialogtest::click(FindDialogItem(&page, CPositionDlg::IDC_RESET));
        reset = shownElement(page, 0);
        dialogtest::click(dialog->GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog->DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(chosen, QStringLiteral("Banner")) << "the format page names no style: the position page's is used";
    EXPECT_EQ(inherited, QStringLiteral("80 Percent"));
    EXPECT_EQ(changed, QStringLiteral("50 Percent *"));
    EXPECT_EQ(reset, QStringLiteral("80 Percent"));
    kestrel::Array<WideString> format;
    dialog->GetStrings(CFormatPositionDlg::kFormatPage, format);
    // Settings in the format array come in threes, so the added style is followed by an empty
    // third text. In the position array the style takes two entries, name and value.
    EXPECT_EQ(joined(format), QStringList({"700", "Font Color", "Red", "", "Style", "Banner", ""}));
    kestrel::Array<WideString> position;
    dialog->GetStrings(CFormatPositionDlg::kPositionPage, position);
    EXPECT_EQ(joined(position), QStringList({"600", "Style", "Banner"})) << "read and written back unchanged";
    EXPECT_TRUE(dialog->StyleChosen());
}

TEST_F(PositionPage, GroupsTheServerDoesNotOfferForTheElementAreDisabledAndNoneDropsTheStyle) {
    // Carries a height of its own next to the style, so that the result can show the style being
    // dropped while the element's own setting stays. The name "Chart Position" in place of
    // "Position" is what changes the groups offered.
    auto dialog = open(2, 2, PositionTexts(), Texts({u"600", u"Style", u"Banner", u"Height", u"50", u"Pixels"}),
                       u"Chart Position");
    // Each flag starts as the opposite of what is expected, so a lambda that never ran would fail
    // the checks.
    bool widthEnabled = false;
    bool marginEnabled = true;
    bool paddingEnabled = true;
    dialogtest::whenModal([&](QDialog&) {
        CPositionDlg& page = *dialog->PositionPage();
        widthEnabled = page.ValueEdit(0)->isEnabled() && page.ValueEdit(2)->isEnabled();
        marginEnabled = page.ValueEdit(4)->isEnabled();
        paddingEnabled = page.UnitBox(18)->isEnabled();
        // The first entry stands for no style. Changing the index has to be enough here, since
        // activated is not emitted.
        dialog->StyleBox()->setCurrentIndex(0);
        dialogtest::click(dialog->GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog->DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_TRUE(widthEnabled);
    EXPECT_FALSE(marginEnabled);
    EXPECT_FALSE(paddingEnabled);
    kestrel::Array<WideString> position;
    dialog->GetStrings(CFormatPositionDlg::kPositionPage, position);
    // The style's name and value are gone, while the height keeps its value and unit.
    EXPECT_EQ(joined(position), QStringList({"600", "Height", "50", "Pixels"}));
    EXPECT_FALSE(dialog->StyleChosen());
}

}  // namespace positionpagetest

namespace positionpagetest {

TEST_F(PositionPage, TheFormatsStyleWinsOverThePositionsAndBothValuesTakeIt) {
    // Both arrays name a style and the names differ, so the one shown in the dialog's single style
    // box tells which array was followed.
    auto dialog = open(1, 3, Texts({u"700", u"Style", u"Corporate", u""}), Texts({u"600", u"Style", u"Banner"}));
    QString chosen;
    QString width;
    dialogtest::whenModal([&](QDialog&) {
        chosen = dialog->StyleBox()->currentText();
        dialog->Sheet()->setCurrentIndex(1);
        QTest::qWait(50);
        // Banner would give 80 Percent here, so 100.0 shows that nothing of the losing style is
        // left on the page.
        width = shownElement(*dialog->PositionPage(), 0);
        dialogtest::click(dialog->GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog->DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(chosen, QStringLiteral("Corporate"));
    EXPECT_EQ(width, QStringLiteral("100.0 Percent")) << "Corporate places nothing: the built-in width";
    kestrel::Array<WideString> position;
    dialog->GetStrings(CFormatPositionDlg::kPositionPage, position);
    // The position's own "Banner" is replaced although the test only looked at the page and
    // clicked OK, so both arrays leave the dialog with the same style.
    EXPECT_EQ(joined(position), QStringList({"600", "Style", "Corporate"}));
}

}  // namespace positionpagetest
