// The help text page: its preview, and the page run as a dialog of its own.
#include <string>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include "browser/ui/HelpPreview.h"
#include "browser/ui/PurposeDescriptionPage.h"
#include "dialogs/tests/DialogDriver.h"
#include "editors/ui/ViewHTML.h"

namespace {

std::string purposeNarrow(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* c = text.c_str(); c != nullptr && *c != 0; ++c) {
        out += static_cast<char>(*c);
    }
    return out;
}

QPushButton* buttonNamed(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(PurposeDescriptionPage, PreviewShowsTheSummaryAsAHeadingWhenMovingToIt) {
    CPurposeDescriptionPage page(nullptr, kestrel::WideString(u"S"), kestrel::WideString(u"<p>Body</p>"));
    page.resize(500, 400);
    page.show();
    ASSERT_NE(page.Tabs(), nullptr);
    page.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(purposeNarrow(page.Preview()->GetHelpHtml()).rfind("<h6>S</h6>", 0), 0U)
        << purposeNarrow(page.Preview()->GetHelpHtml());
    page.Tabs()->setCurrentIndex(0);
    page.SummaryEditor()->SetText(kestrel::WideString(u""));
    page.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(purposeNarrow(page.Preview()->GetHelpHtml()), "<p>Body</p>") << "no heading without a summary";
    EXPECT_EQ(purposeNarrow(page.GetPurpose()), "") << "in a sheet the editors are read";
}

TEST(PurposeDescriptionPage, StandAloneCancelKeepsTheTextsAndOkTakesThem) {
    CPurposeDescriptionPage page(nullptr, kestrel::WideString(u"Old"), kestrel::WideString(u"Text"));
    QSize shown;
    QSize smallest;
    dialogtest::whenModal([&](QDialog& dialog) {
        shown = page.size();
        smallest = dialog.minimumSize();
        dialog.resize(50, 50);
        page.SummaryEditor()->SetText(kestrel::WideString(u"New"));
        buttonNamed(dialog, QStringLiteral("Cancel"))->click();
    });
    EXPECT_EQ(page.DoModal(QStringLiteral("Help Text"), nullptr), CDualModePropertyPage::IDCANCEL);
    EXPECT_FALSE(page.IsAccepted());
    EXPECT_EQ(purposeNarrow(page.GetPurpose()), "Old");
    EXPECT_GE(smallest.width(), page.minimumWidth()) << "the dialog cannot shrink below its page";
    EXPECT_GE(smallest.height(), page.minimumHeight());

    dialogtest::whenModal([&](QDialog& dialog) {
        page.SummaryEditor()->SetText(kestrel::WideString(u"New"));
        buttonNamed(dialog, QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(page.DoModal(QStringLiteral("Help Text"), nullptr), CDualModePropertyPage::IDOK);
    EXPECT_TRUE(page.IsAccepted());
    EXPECT_EQ(purposeNarrow(page.GetPurpose()), "New");
    EXPECT_EQ(purposeNarrow(page.GetDescription()), "Text");
}

}  // namespace
