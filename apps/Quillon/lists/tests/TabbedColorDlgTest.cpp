// The colour dialog as the user drives it: the page it opens on, the swatch framed, what OK and
// Cancel give and keep, and, with the picker page in the browser offscreen, the Custom page's
// colour fetched on OK, one request at a time.
#include <memory>
#include <string>

#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>
#include <gtest/gtest.h>

#include "definitions/ui/PropSheetResize.h"
#include "dialogs/tests/DialogDriver.h"
#include "editors/ui/EmbeddedHtmlPage.h"
#include "lists/tests/ListTestWindow.h"
#include "lists/ui/NamedColorsPage.h"
#include "lists/ui/QNColors.h"
#include "lists/ui/TabbedColorDlg.h"
#include "shell/model/DialogUtils.h"
#include "core/tests/PageAnswer.h"
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "webview/BrowserProfile.h"

namespace {

constexpr int kPickerWaitMs = 20000;

QString qtext(const kestrel::WideString& text) { return appframe::toQString(text); }

int swatchOf(const char16_t* name) { return CQN_NamedColors::IndexToId(CQN_NamedColors::FindByName(name)); }

class ColourDialog : public testing::Test {
protected:
    ColourDialog() {
        resources.profile = &profile;
        iEmbeddedPage::SetFactory(&CEmbeddedHtmlPage::Make);
        previousAnswerer = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            boxes << box.text();
            box.button(QMessageBox::Ok) != nullptr ? box.button(QMessageBox::Ok)->click() : box.reject();
        });
    }
    ~ColourDialog() override {
        appframe::MessageBox::setAnswerer(previousAnswerer);
        iEmbeddedPage::SetFactory(nullptr);
        resources.profile = nullptr;
    }

    // The dialog up, modeless, so that the test goes on while it is open.
    static void open(CTabbedColorDlg& dialog) {
        ASSERT_TRUE(dialog.Create());
        QTest::qWait(0);
    }
    static QPushButton* button(CTabbedColorDlg& dialog, int id) { return static_cast<QPushButton*>(dialog.GetDlgItem(id)); }
    static QString shownName(CTabbedColorDlg& dialog) { return dialog.GetStandardPage()->GetColorNameLabel()->text(); }

    // A script's answer in the picker page, once the page shows.
    static QString inPicker(CTabbedColorDlg& dialog, const QString& script) {
        auto* view = dialog.GetCustomPage()->findChild<QWebEngineView*>();
        if (view == nullptr) {
            ADD_FAILURE() << "no browser on the Custom page";
            return {};
        }
        const auto answer = coretest::askPage(*view->page(), script);
        EXPECT_TRUE(QTest::qWaitFor([answer] { return answer->done; }, kPickerWaitMs)) << script.toStdString();
        return answer->text;
    }
    // The picker page loaded, holding the dialog's colour, and shown.
    static bool pickerShows(CTabbedColorDlg& dialog, const QString& digits) {
        return QTest::qWaitFor(
            [&] {
                QWidget* page = dialog.GetCustomPage()->GetPage() != nullptr ? dialog.GetCustomPage()->GetPage()->Widget() : nullptr;
                return page != nullptr && page->isVisible() &&
                       inPicker(dialog, QStringLiteral("document.getElementById('Hex') ? document.getElementById('Hex').value : ''")) == digits;
            },
            kPickerWaitMs);
    }
    static void pickInPicker(CTabbedColorDlg& dialog, const char* digits) {
        inPicker(dialog, QStringLiteral("setColorValue('%1'); 'done'").arg(QString::fromLatin1(digits)));
    }

    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
    appframe::MessageBox::Answerer previousAnswerer;
    QStringList boxes;
};

}  // namespace

// A named colour, whatever its letter case or written as its "#rrggbb", opens the Standard page with
// its swatch framed and its name shown; OK gives the name as the table spells it. Text that reads as
// no colour is black.
TEST_F(ColourDialog, ANamedColourOpensTheStandardPageWithItsSwatchFramedAndOkGivesItsName) {
    struct Case {
        const char16_t* text;
        const char16_t* name;
        COLORREF color;
    };
    const Case cases[] = {
        {u"red", u"Red", MakeColorRef(0xFF, 0, 0)},
        {u"#1e90ff", u"DodgerBlue", MakeColorRef(0x1E, 0x90, 0xFF)},
        {u"", u"Black", 0},
        {u"zz", u"Black", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qtext(kestrel::WideString(c.text)).toStdString());
        CTabbedColorDlg dialog(nullptr, kestrel::WideString(c.text));
        dialog.SetTitle(kestrel::WideString(u"Counter - Shade"));
        open(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Counter - Shade"));
        EXPECT_EQ(dialog.GetSheet()->GetActiveIndex(), CTabbedColorDlg::StandardPage);
        EXPECT_EQ(dialog.GetSheet()->tabPosition(), QTabWidget::South);
        EXPECT_EQ(dialog.GetStandardPage()->GetSelectedId(), swatchOf(c.name));
        EXPECT_EQ(shownName(dialog), qtext(kestrel::WideString(c.name)));
        CColorSwatch* framed = dialog.GetStandardPage()->GetSwatch(swatchOf(c.name));
        ASSERT_NE(framed, nullptr);
        const QImage picture = framed->grab().toImage();
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(0, 0, 0)) << "the selected swatch is framed black";
        dialogtest::click(button(dialog, CQuillonBaseDlg::IDOK));
        EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
        EXPECT_EQ(qtext(dialog.GetColorString()), qtext(kestrel::WideString(c.name)));
        EXPECT_EQ(dialog.GetSelectedColor(), c.color);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// A click on a swatch frames it instead of the old one and names it; OK gives it. Cancel gives
// nothing: the caller keeps what it had. The placement is kept on both.
TEST_F(ColourDialog, ASwatchClickedIsWhatOkGivesAndBothOkAndCancelKeepThePlacement) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        liststest::ScopedSettingsFolder settings;
        CTabbedColorDlg dialog(nullptr, kestrel::WideString(u"Red"));
        open(dialog);
        CQN_NamedColorsPage& page = *dialog.GetStandardPage();
        dialogtest::click(page.GetSwatch(swatchOf(u"Blue")));
        EXPECT_EQ(page.GetSelectedId(), swatchOf(u"Blue"));
        EXPECT_EQ(shownName(dialog), QStringLiteral("Blue"));
        EXPECT_NE(page.GetSwatch(swatchOf(u"Red"))->grab().toImage().pixelColor(0, 0), QColor(0, 0, 0));
        QTest::mouseMove(page.GetSwatch(swatchOf(u"Navy")));
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Navy"); }, 2000))
            << "the swatch's name comes as its tooltip";
        dialogtest::saveShot(dialog, "colour-dialog-standard");
        dialogtest::click(button(dialog, ok ? CQuillonBaseDlg::IDOK : CQuillonBaseDlg::IDCANCEL));
        EXPECT_EQ(dialog.result(), ok ? CQuillonBaseDlg::IDOK : CQuillonBaseDlg::IDCANCEL);
        EXPECT_EQ(qtext(dialog.GetColorString()), ok ? QStringLiteral("Blue") : QStringLiteral("Red"));
        CQuillonBaseDlg placed(844, nullptr, 0);
        EXPECT_TRUE(placed.LoadWindowPos(kestrel::WideString(u"ColorDialog")));
    }
}

// The dialog's colour text never becomes empty: the button face (the table's unnamed entry) is
// written as its "#RRGGBB"; a colour made from a COLORREF takes its name when it has one.
TEST_F(ColourDialog, TheButtonFaceIsWrittenAsItsHexadecimalFormNeverAsAnEmptyText) {
    CTabbedColorDlg dialog(nullptr, kestrel::WideString(u"Red"));
    dialog.SetSelectedColor(CQN_NamedColors::GetColor(0));
    EXPECT_EQ(qtext(dialog.GetColorString()), qtext(DialogUtils::HexStringFromCOLORREF(CQN_NamedColors::GetColor(0))));
    EXPECT_FALSE(dialog.GetColorString().isEmpty());
    CTabbedColorDlg fromColour(nullptr, MakeColorRef(0xFF, 0, 0));
    EXPECT_EQ(qtext(fromColour.GetColorString()), QStringLiteral("Red"));
    EXPECT_EQ(fromColour.GetStyleFlags(), 15u);
    CTabbedColorDlg other(nullptr, MakeColorRef(0x12, 0x34, 0x57));
    EXPECT_EQ(qtext(other.GetColorString()), QStringLiteral("#123457"));
    for (int opening = 0; opening < 10; ++opening) {
        CTabbedColorDlg again(nullptr, kestrel::WideString(u"Red"));
        open(again);
        again.OnCancel();
    }
    EXPECT_EQ(CQN_NamedColors::GetCount(), 145) << "the table is built once, however often the dialog opens";
}

// A colour no entry has opens the picker on the Custom page holding it (the text loses its blanks);
// OK asks the page for its colour and the dialog ends with the answer: a named colour's name, else
// the hexadecimal form.
TEST_F(ColourDialog, OkOnTheCustomPageTakesThePickersColour) {
    struct Case {
        const char* picked;
        const char* text;
    };
    // The button face (the table's unnamed entry, #F0F0F0 without the program's palette) has no
    // name: its hexadecimal form, never an empty text.
    for (const Case& c : {Case{"FF0000", "Red"}, Case{"123457", "#123457"}, Case{"F0F0F0", "#F0F0F0"}}) {
        SCOPED_TRACE(c.picked);
        CTabbedColorDlg dialog(nullptr, kestrel::WideString(u" #123456 "));
        EXPECT_EQ(qtext(dialog.GetColorString()), QStringLiteral("#123456"));
        open(dialog);
        EXPECT_EQ(dialog.GetSheet()->GetActiveIndex(), CTabbedColorDlg::CustomPage);
        ASSERT_TRUE(pickerShows(dialog, QStringLiteral("123456")));
        dialogtest::saveShot(dialog, "colour-dialog-custom");
        pickInPicker(dialog, c.picked);
        dialogtest::click(button(dialog, CQuillonBaseDlg::IDOK));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kPickerWaitMs));
        EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
        EXPECT_EQ(qtext(dialog.GetColorString()), QString::fromLatin1(c.text));
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// One request at a time: a second OK while the first is outstanding sends nothing, an answer to
// another request changes nothing, and a failed request is reported and leaves the dialog open
// until an answer comes.
TEST_F(ColourDialog, TheCustomPageCountsOnlyTheAnswerToItsPendingRequest) {
    CTabbedColorDlg dialog(nullptr, kestrel::WideString(u"#123456"));
    open(dialog);
    ASSERT_TRUE(pickerShows(dialog, QStringLiteral("123456")));
    CQN_Colors& custom = *dialog.GetCustomPage();

    custom.RequestColorValue();
    const kestrel::WideString pending = custom.GetPendingRequest();
    ASSERT_FALSE(pending.isEmpty());
    dialog.OnOK();
    EXPECT_EQ(qtext(custom.GetPendingRequest()), qtext(pending)) << "the second OK sends nothing new";
    EXPECT_TRUE(dialog.IsClosePending());
    custom.OnPageAnswer(kestrel::WideString(u"another"), kestrel::WideString(u"#00FF00"));
    EXPECT_EQ(qtext(dialog.GetColorString()), QStringLiteral("#123456"));
    EXPECT_TRUE(dialog.isVisible());

    custom.OnPageError(pending, kestrel::WideString(u"the page broke"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Error calling getColorValue: the page broke"))) << boxes[0].toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsClosePending());
    EXPECT_TRUE(custom.GetPendingRequest().isEmpty());

    // Whatever answers were still on their way have come; the next OK's answer closes the dialog.
    QTest::qWait(200);
    ASSERT_TRUE(dialog.isVisible());
    dialogtest::click(button(dialog, CQuillonBaseDlg::IDOK));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kPickerWaitMs));
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(qtext(dialog.GetColorString()), QStringLiteral("#123456"));
}

// Leaving the Standard page carries its swatch into the dialog, so the picker starts there; leaving
// the Custom page carries nothing, so the Standard page shows the dialog's colour again.
TEST_F(ColourDialog, TheStandardPagesChoiceCarriesToThePickerButThePickersDoesNotCarryBack) {
    CTabbedColorDlg dialog(nullptr, kestrel::WideString(u"Red"));
    open(dialog);
    dialogtest::click(dialog.GetStandardPage()->GetSwatch(swatchOf(u"Blue")));
    dialog.GetSheet()->setCurrentIndex(CTabbedColorDlg::CustomPage);
    EXPECT_EQ(qtext(dialog.GetColorString()), QStringLiteral("Blue"));
    ASSERT_TRUE(pickerShows(dialog, QStringLiteral("0000FF")));
    pickInPicker(dialog, "00FF00");
    dialog.GetSheet()->setCurrentIndex(CTabbedColorDlg::StandardPage);
    EXPECT_EQ(dialog.GetStandardPage()->GetSelectedId(), swatchOf(u"Blue"));
    EXPECT_EQ(shownName(dialog), QStringLiteral("Blue"));
    dialogtest::click(button(dialog, CQuillonBaseDlg::IDOK));
    EXPECT_EQ(qtext(dialog.GetColorString()), QStringLiteral("Blue"));
}

// Cancel while the picker's answer is on its way ends the dialog as cancelled; the late answer does
// not end it again as OK.
TEST_F(ColourDialog, ALateAnswerAfterCancelLeavesTheDialogCancelled) {
    CTabbedColorDlg dialog(nullptr, kestrel::WideString(u"#123456"));
    open(dialog);
    ASSERT_TRUE(pickerShows(dialog, QStringLiteral("123456")));
    dialog.OnOK();
    const kestrel::WideString pending = dialog.GetCustomPage()->GetPendingRequest();
    ASSERT_FALSE(pending.isEmpty());
    dialogtest::click(button(dialog, CQuillonBaseDlg::IDCANCEL));
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDCANCEL);
    dialog.GetCustomPage()->OnPageAnswer(pending, kestrel::WideString(u"#FF0000"));
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
}

// The picker's fields follow each other: the "#" field sets H, S, V and R, G, B; a changed R, G or
// B (text that is no number counting as 0) or H, S or V sets the rest; getColorValue answers "#"
// and upper-case digits.
TEST_F(ColourDialog, ThePickersFieldsFollowEachOther) {
    CTabbedColorDlg dialog(nullptr, kestrel::WideString(u"#123456"));
    open(dialog);
    ASSERT_TRUE(pickerShows(dialog, QStringLiteral("123456")));
    const QString fields = QStringLiteral("['H','S','V','R','G','B','Hex'].map(function (id) { "
                                          "return document.getElementById(id).value; }).join(' ')");
    pickInPicker(dialog, "1e90ff");
    EXPECT_EQ(inPicker(dialog, fields), QStringLiteral("210 88 100 30 144 255 1E90FF"));
    EXPECT_EQ(inPicker(dialog, QStringLiteral("getColorValue()")), QStringLiteral("#1E90FF"));
    const auto change = [&](const char* field, const char* text) {
        inPicker(dialog, QStringLiteral("var f = document.getElementById('%1'); f.value = '%2'; "
                                        "f.dispatchEvent(new Event('change')); 'done'")
                             .arg(QString::fromLatin1(field), QString::fromLatin1(text)));
    };
    change("R", "zz");
    EXPECT_EQ(inPicker(dialog, fields), QStringLiteral("206 100 100 0 144 255 0090FF"));
    change("V", "50");
    EXPECT_EQ(inPicker(dialog, fields), QStringLiteral("206 100 50 0 72 128 004880"));
    change("Hex", "not a colour");
    EXPECT_EQ(inPicker(dialog, QStringLiteral("getColorValue()")), QStringLiteral("#004880")) << "nothing changes";
    dialog.OnCancel();
}
