// The job share dialog: the lists round trip through their edits, the expiry choices come back,
// a duration of 0 asks before the job is deleted at once, and without sharing only the expiry shows.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "jobs/ui/JobShareDlg.h"

namespace {

CJobShareDlg::Texts Names(std::initializer_list<const char16_t*> names) {
    CJobShareDlg::Texts texts;
    for (const char16_t* name : names) {
        texts.add(kestrel::WideString(name));
    }
    return texts;
}

std::string Joined(const CJobShareDlg::Texts& texts) {
    std::string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += appframe::toQString(texts[i]).toStdString() + "|";
    }
    return out;
}

template <class W>
W* Item(CJobShareDlg& dialog, int id) {
    return qobject_cast<W*>(dialog.GetDlgItem(id));
}

class JobShareDlgTest : public testing::Test {
protected:
    JobShareDlgTest() {
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            questions.push_back(box.text().toStdString());
            box.button(answer)->click();
        });
    }
    ~JobShareDlgTest() override { appframe::MessageBox::setAnswerer(previous); }

    appframe::MessageBox::Answerer previous;
    std::vector<std::string> questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
};

TEST_F(JobShareDlgTest, ListsAndNeverRoundTrip) {
    CJobShareDlg dialog(Names({u"a", u"b"}), Names({u"g"}), -2, 0, true);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Job Sharing and Expiration");
    EXPECT_EQ(Item<QLineEdit>(dialog, CJobShareDlg::IDC_USERS)->text().toStdString(), "a;b");
    EXPECT_EQ(Item<QLineEdit>(dialog, CJobShareDlg::IDC_GROUPS)->text().toStdString(), "g");
    EXPECT_TRUE(Item<QRadioButton>(dialog, CJobShareDlg::IDC_NEVER)->isChecked());
    EXPECT_FALSE(Item<QLineEdit>(dialog, CJobShareDlg::IDC_AMOUNT)->isEnabled());
    Item<QLineEdit>(dialog, CJobShareDlg::IDC_USERS)->setText(QStringLiteral("a;c;d"));
    dialog.OnOK();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Joined(dialog.GetUsers()), "a|c|d|");
    EXPECT_EQ(Joined(dialog.GetGroups()), "g|");
    EXPECT_EQ(dialog.GetExpiry(), -2);
    EXPECT_TRUE(questions.empty());
}

TEST_F(JobShareDlgTest, ADurationOfNothingAsksBeforeTheJobGoesAtOnce) {
    const struct {
        QMessageBox::StandardButton answer;
        bool stays;
    } cases[] = {{QMessageBox::No, true}, {QMessageBox::Yes, false}};
    for (const auto& c : cases) {
        questions.clear();
        answer = c.answer;
        CJobShareDlg dialog(Names({}), Names({}), -1, 0, true);
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(Item<QRadioButton>(dialog, CJobShareDlg::IDC_DEFAULT)->isChecked());
        Item<QRadioButton>(dialog, CJobShareDlg::IDC_DURATION)->setChecked(true);
        EXPECT_TRUE(Item<QLineEdit>(dialog, CJobShareDlg::IDC_AMOUNT)->isEnabled());
        Item<QLineEdit>(dialog, CJobShareDlg::IDC_AMOUNT)->setText(QStringLiteral("0"));
        dialog.OnOK();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "This expiration would result in the job immediately deleting.  Are you sure you want to do this?");
        EXPECT_EQ(dialog.isVisible(), c.stays);
        EXPECT_EQ(dialog.GetExpiry(), 0);
    }
}

TEST_F(JobShareDlgTest, ADurationBeforeTheMinimumOffersTheMinimum) {
    answer = QMessageBox::Yes;
    const std::int64_t dayAhead = static_cast<std::int64_t>(QDateTime::currentSecsSinceEpoch()) + 86400;
    CJobShareDlg dialog(Names({}), Names({}), -1, dayAhead, true);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.GetDlgItem(CJobShareDlg::IDC_MINIMUM)->isVisible());
    Item<QRadioButton>(dialog, CJobShareDlg::IDC_DURATION)->setChecked(true);
    Item<QLineEdit>(dialog, CJobShareDlg::IDC_AMOUNT)->setText(QStringLiteral("1"));
    Item<QComboBox>(dialog, CJobShareDlg::IDC_UNIT)->setCurrentText(QStringLiteral("Hours"));
    dialog.OnOK();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].rfind("Your selected expiration is prior to this job's minimum expiration of ", 0), 0u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NEAR(static_cast<double>(dialog.GetExpiry()), 86400.0, 5.0);
}

TEST_F(JobShareDlgTest, WithoutSharingOnlyTheExpiryShows) {
    CJobShareDlg dialog(Names({u"a"}), Names({}), 3600, 0, false);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Job Expiration");
    EXPECT_FALSE(dialog.GetDlgItem(CJobShareDlg::IDC_USERS)->isVisible());
    EXPECT_FALSE(dialog.GetDlgItem(CJobShareDlg::IDC_GROUPS)->isVisible());
    EXPECT_TRUE(Item<QRadioButton>(dialog, CJobShareDlg::IDC_DATETIME)->isChecked());
    EXPECT_TRUE(dialog.GetDlgItem(CJobShareDlg::IDC_NEVER)->isVisible());
    EXPECT_FALSE(dialog.GetDlgItem(CJobShareDlg::IDC_MINIMUM)->isVisible()) << "no minimum, no label";
}

}  // namespace
