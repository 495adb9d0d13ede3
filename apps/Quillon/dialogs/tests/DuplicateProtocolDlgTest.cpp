// The already-open notice: what it says and how each way of closing it answers.
#include "dialogs/ui/DuplicateProtocolDlg.h"

#include <functional>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace duplicatenoticetest {
namespace {

TEST(DuplicateProtocolNotice, EachWayOfClosingHasItsOwnAnswer) {
    struct Case {
        const char* how;
        std::function<void(CDuplicateProtocolDlg&)> close;
        int answer;
    } cases[] = {
        {"Escape", [](CDuplicateProtocolDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, CQuillonBaseDlg::IDCANCEL},
        {"Use Open Copy",
         [](CDuplicateProtocolDlg& d) {
             static_cast<QPushButton*>(d.GetDlgItem(CDuplicateProtocolDlg::IDC_USE_OPEN_COPY))->click();
         },
         CQuillonBaseDlg::IDOK},
        {"Enter", [](CDuplicateProtocolDlg& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Return); },
         CQuillonBaseDlg::IDOK},
        {"Open New Copy",
         [](CDuplicateProtocolDlg& d) {
             static_cast<QPushButton*>(d.GetDlgItem(CDuplicateProtocolDlg::IDC_OPEN_NEW_COPY))->click();
         },
         0},
    };
    for (const Case& c : cases) {
        CDuplicateProtocolDlg dialog(kestrel::WideString(u"Protocols/Demo/P"));
        QString shown;
        QTimer::singleShot(0, &dialog, [&] {
            shown = static_cast<QPlainTextEdit*>(dialog.GetDlgItem(CDuplicateProtocolDlg::IDC_MESSAGE))->toPlainText();
            c.close(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), c.answer) << c.how;
        EXPECT_EQ(shown.toStdString(), "Protocols/Demo/P is already open") << c.how;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Duplicate Protocol");
    }
}

}  // namespace
}  // namespace duplicatenoticetest
